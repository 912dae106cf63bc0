// The display options by property number: the view options of the current
// worksheet window, the splits that are checked against the window, the
// print layout of the current format set, and the properties that are not
// options at all.
#include <gtest/gtest.h>

#include <win/user.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "attrstore.h"
#include "dispdefaults.h"
#include "dispwork.h"
#include "displayer.h"
#include "fmtstate.h"
#include "fmtutil.h"
#include "fonttable.h"
#include "openfile.h"
#include "pagesettings.h"
#include "printer.h"
#include "ritext.h"
#include "undo.h"
#include "valstack.h"
#include "view.h"
#include "view_fixture.h"
#include "viewrec.h"

namespace {

// Base fixture for the tests that act on the window. `options` points into the window's sheet view
// and is no copy, so a test sees what DisplayOptionSet wrote without fetching the record again. It
// stays valid only as long as the window of this test does.
class Options : public ViewProgram {
 protected:
  void SetUp() override {
    ViewProgram::SetUp();
    // A failed ASSERT in the base SetUp just returns from that function; it does not stop this
    // one. Without this check the next lines would go on to use a window that may not exist. The
    // derived fixtures repeat the check for the same reason.
    if (HasFatalFailure()) return;
    window = CurrentWorksheetWindow();
    options = &WindowSheetView(window)->options;
  }
  // DisplayOptionSet takes a bare address for bytes, words, texts, ranges and long doubles alike,
  // so the caller must choose the width that the property reads. The address is that of the
  // parameter itself, which lives just until the call returns.
  int SetByte(uint16_t property, uint8_t value) { return DisplayOptionSet(&value, 0, property); }
  int SetWord(uint16_t property, uint16_t value) { return DisplayOptionSet(&value, 0, property); }
  WindowRec* window = nullptr;
  WindowDisplayOptions* options = nullptr;
};

TEST_F(Options, ViewPropertiesChangeTheWindowsOptions) {
  struct Case {
    uint16_t property;
    uint8_t value;
    // A predicate and not an expected value, because the properties land in different fields and
    // some rows look at one bit of a field while others compare the whole of it.
    std::function<bool(const WindowDisplayOptions&)> holds;
    const char* what;
  };
  const Case cases[] = {
      {616, 0, [](const WindowDisplayOptions& o) { return o.frameKind == kFrameNone; }, "616 no frame"},
      {617, 12, [](const WindowDisplayOptions& o) { return o.gridColour == 12; }, "617 grid colour"},
      {625, 40, [](const WindowDisplayOptions& o) { return o.gridColour == 40; }, "625 grid colour"},
      {618, kGridPageBreaks, [](const WindowDisplayOptions& o) { return o.gridFlags == kGridPageBreaks; }, "618"},
      {1161, 1, [](const WindowDisplayOptions& o) { return (o.gridFlags & kGridLines) != 0; }, "1161 grid on"},
      {1162, 0, [](const WindowDisplayOptions& o) { return (o.gridFlags & kGridPageBreaks) == 0; }, "1162 off"},
      {1163, 0, [](const WindowDisplayOptions& o) { return o.objectsShown == 0; }, "1163 objects hidden"},
      {1164, 0, [](const WindowDisplayOptions& o) { return o.frameKind == kFrameNone; }, "1164 no frame"},
      {1164, 1, [](const WindowDisplayOptions& o) { return o.frameKind == kFrameStandard; }, "1164 a frame again"},
  };
  // The rows run in order on the same options with no reset between them. Row 1162 clears the page
  // break bit that row 618 stored, and the last row needs the frame that the row before it
  // removed, since 1164 with 1 brings a frame back from none.
  for (const Case& c : cases) {
    EXPECT_EQ(SetByte(c.property, c.value), 0) << c.what;
    EXPECT_TRUE(c.holds(*options)) << c.what;
  }
}

// The view's undo entries as the replay would get them.
std::vector<std::vector<uint8_t>> g_viewEntries;
// Copies the bytes out, so that the test can read them after UndoPerform has returned. It does not
// put the old options back: with this handler in place an undo reports the entry and leaves the
// window as it is.
int ViewEntry(void* data, uint16_t size) {
  const auto* b = static_cast<const uint8_t*>(data);
  g_viewEntries.emplace_back(b, b + size);
  return 0;
}

TEST_F(Options, AViewOptionIsSavedForUndoBeforeItChanges) {
  if (UndoState() == kUndoOff) {
    ASSERT_EQ(UndoEnable(), 0);
  }
  UndoBeginCommand();
  // Written straight into the record, past the setter, to give the entry a known old value. The
  // entries are counted after this, so the difference of one further down belongs to the call with
  // 44 alone.
  options->gridColour = 33;
  const int before = UndoEntryCount();
  EXPECT_EQ(SetByte(617, 44), 0);
  EXPECT_EQ(options->gridColour, 44);
  ASSERT_EQ(UndoEntryCount(), before + 1);
  g_viewEntries.clear();
  // The handler has to be in place before UndoPerform, which hands the saved entry to whatever is
  // set for this kind.
  ASSERT_EQ(UndoTypeHandlerSet(kUndoKindView, ViewEntry), 0);
  UndoPerform();
  ASSERT_EQ(g_viewEntries.size(), 1u);
  const std::vector<uint8_t>& e = g_viewEntries[0];
  // Two bytes of sub-kind, low byte first, and then 16 bytes of options. That the sub-kind is 18
  // as well is a coincidence with this size. The old grid colour is at offset 4: two bytes for the
  // sub-kind and two for the fields before it.
  ASSERT_EQ(e.size(), 18u);
  EXPECT_EQ(e[0] | (e[1] << 8), 18);   // the display options' sub-kind
  // The options as they were, from the frame kind on: the grid colour is
  // their third byte.
  EXPECT_EQ(e[2 + 2], 33);
}

TEST_F(Options, RulerUnitsSetTheFrameAndItsDivisions) {
  struct Case {
    uint8_t units;
    uint8_t kind;
    uint16_t across, down;
  } cases[] = {{2, kFrameRuler, 800, 720}, {3, kFrameRuler, 315, 283}, {1, kFrameRuler, 80, 120},
               {0, kFrameStandard, 800, 720}};
  for (const Case& c : cases) {
    EXPECT_EQ(SetByte(906, c.units), 0);
    // The unary plus passes an int copy: a failure then prints a number instead of a character,
    // and no reference is bound to the record's own field.
    EXPECT_EQ(+options->frameKind, c.kind) << int(c.units);
    EXPECT_EQ(+options->frameType, c.units);
    uint16_t pair[2];
    // Takes the first four bytes of frameSize as two words, whatever its declared type or
    // alignment. For units 3 they must read 315 across and 283 down.
    std::memcpy(pair, options->frameSize, sizeof pair);
    EXPECT_EQ(pair[0], c.across) << int(c.units);
    EXPECT_EQ(pair[1], c.down) << int(c.units);
  }
  // Units past the four kinds are no units: nothing changes.
  EXPECT_EQ(SetByte(906, 5), 0);
  // The 0 is what the last row of the table left behind, so this check depends on that row staying
  // last. The refusal itself is silent: the call answers 0 just as it does for valid units. Units
  // 4 are still taken, as the next test shows.
  EXPECT_EQ(+options->frameType, 0);
}

TEST_F(Options, FrameKindsOneAndTwoAreIgnoredAndAFrameOnlyComesBackWhenNoneIsShown) {
  // Starting from a ruler makes both checks tell something. 1164 with 1 turns no frame into the
  // standard one, so if it did the same here the ruler would be lost and the last check would
  // fail.
  ASSERT_EQ(SetByte(906, 4), 0);
  ASSERT_EQ(options->frameKind, kFrameRuler);
  for (uint8_t v : {uint8_t(1), uint8_t(2)}) {
    EXPECT_EQ(SetByte(616, v), 0);
    EXPECT_EQ(+options->frameKind, kFrameRuler) << int(v);
  }
  // A ruler is a frame already: 1164 with 1 leaves it.
  EXPECT_EQ(SetByte(1164, 1), 0);
  EXPECT_EQ(+options->frameKind, kFrameRuler);
}

TEST_F(Options, ZoomAndTheBitsAbovePropertyNumbers) {
  // 619 is 0x26B, passed here as 0xF26B. The top four bits must be dropped before the property is
  // looked up, or the number would match no option and the zoom would stay as it was.
  EXPECT_EQ(SetWord(0xF000 | 619, 150), 0);
  EXPECT_EQ(+options->zoom, 150);
}

TEST_F(Options, PropertiesThatAreNoOptionsAnswerZeroAndChangeNothing) {
  const WindowDisplayOptions before = *options;
  // The answer 0 does not tell an unknown property from one that was set, so the comparison of the
  // whole record is the real check. The value is 1 so that a stray store into a cleared field
  // would show.
  for (uint16_t p : {uint16_t(5), uint16_t(700), uint16_t(1167), uint16_t(4000)}) {
    EXPECT_EQ(SetWord(p, 1), 0) << p;
    EXPECT_EQ(std::memcmp(&before, options, sizeof before), 0) << p;
  }
}

// Fixture for the split properties, whose values are pixel positions in the window. The limits are
// worked out from the real window, so the tests hold for different window sizes and fonts. The
// view record is global and is rewritten by Split, hence the copy in `kept`.
class Splits : public Options {
 protected:
  void SetUp() override {
    Options::SetUp();
    if (HasFatalFailure()) return;
    kept = g_currentView;
    RECT rc;
    GetClientRect(window->window, &rc);
    height = rc.bottom;
    width = rc.right;
    row = window->children->lineHeight;
    column = window->children->charWidth;
    // What lies above the first row of cells: the tab strip when it is shown, and one line for the
    // frame when there is one. A split height is counted from the top of the client area, so both
    // have to be added to a number of rows.
    tabs = options->tabsShown ? TabStripHeight() : 0;
    caption = options->frameKind != kFrameNone ? row : 0;
  }
  void TearDown() override {
    // Put back before the base TearDown, so that the window is taken down with the panes it really
    // had and not with the ones made up by Split.
    g_currentView = kept;
    Options::TearDown();
  }
  // Two panes one above the other (or side by side), rows 4-13 and 15-24.
  void Split(bool stacked) {
    WindowViewRec& v = g_currentView;
    v.paneCount = 2;
    // The second pane starts as a full copy of the first, so the fields that the calls below do
    // not set hold usable values. After that just the rows or the columns are moved apart.
    v.panes[1] = v.panes[0];
    if (stacked) {
      PaneRowsSet(0, 4, 10);
      PaneRowsSet(1, 15, 10);
    } else {
      PaneColumnsSet(0, 4, 20);
      // Side by side, the panes show columns 4-23 and 28-47 with four columns between them; one
      // above the other, a single row lies between. The tests expect the same gaps after a split
      // has moved.
      PaneColumnsSet(1, 28, 20);
      PaneRowsSet(1, v.panes[0].frameTop, v.panes[0].frameHeight);
    }
    // Layout kinds as used here: 0 for one pane, 1 for one above the other, 2 for side by side.
    // The ASSERT leaves just this helper; the calling test goes on.
    ASSERT_EQ(PaneLayoutKind(), stacked ? 1 : 2);
  }
  WindowViewRec kept{};
  int height = 0, width = 0, row = 0, column = 0, tabs = 0, caption = 0;
};

TEST_F(Splits, AnUnsplitWindowIgnoresTheSplitProperties) {
  ASSERT_EQ(PaneLayoutKind(), 0);
  const WindowViewRec before = g_currentView;
  EXPECT_EQ(SetWord(627, 1), 0);
  // With two panes, a width past the window's edge is refused with 9250. The answer 0 here shows
  // that the layout is looked at before the size is checked.
  EXPECT_EQ(SetWord(628, 30000), 0);
  EXPECT_EQ(std::memcmp(&before, &g_currentView, sizeof before), 0);
}

TEST_F(Splits, AHeightTallerThanTheWindowIsRefusedAndChangesNothing) {
  Split(true);
  const WindowViewRec before = g_currentView;
  // Two limits with two messages. One pixel past the client height is too tall, 9250. One pixel
  // less than the tab strip, the frame and a single row leaves no whole row for the upper pane,
  // 9251.
  EXPECT_EQ(SetWord(627, static_cast<uint16_t>(height + 1)), 9250);
  EXPECT_EQ(SetWord(627, static_cast<uint16_t>(tabs + caption + row - 1)), 9251);
  EXPECT_EQ(std::memcmp(&before, &g_currentView, sizeof before), 0);
}

TEST_F(Splits, AHeightInsideTheWindowMovesTheSplitToThatRow) {
  Split(true);
  ASSERT_GT(height, tabs + caption + 6 * row);
  // Six and a half rows below the frame. The half row is dropped, so the upper pane gets 6 rows
  // from row 4. The lower one starts at 4 + 6 + 1 = 11 and gets 14 rows, which keeps its end where
  // it was: 11 + 14 = 15 + 10.
  EXPECT_EQ(SetWord(627, static_cast<uint16_t>(tabs + caption + 6 * row + row / 2)), 0);
  EXPECT_EQ(g_currentView.panes[0].frameTop, 4);
  EXPECT_EQ(g_currentView.panes[0].frameHeight, 6);
  EXPECT_EQ(g_currentView.panes[1].frameTop, 11);
  EXPECT_EQ(g_currentView.panes[1].frameHeight, 14);
  EXPECT_EQ(PaneLayoutKind(), 1);
}

TEST_F(Splits, AWidthIsCheckedAgainstTheWindowAndFiveCharacters) {
  Split(false);
  const WindowViewRec before = g_currentView;
  EXPECT_EQ(SetWord(628, static_cast<uint16_t>(width + 1)), 9250);
  EXPECT_EQ(SetWord(628, static_cast<uint16_t>(4 * column)), 9251);
  EXPECT_EQ(std::memcmp(&before, &g_currentView, sizeof before), 0);
  const int border = GetSystemMetrics(SM_CXBORDER);
  // The window border on top of ten columns still comes to ten whole columns. The right pane then
  // starts at column 18, and its end stays at 48 = 28 + 20, so it grows by what the left pane
  // gives up.
  EXPECT_EQ(SetWord(628, static_cast<uint16_t>(10 * column + border)), 0);
  EXPECT_EQ(g_currentView.panes[0].frameWidth, 10);
  EXPECT_EQ(g_currentView.panes[1].frameLeft, 4 + 10 + 4);
  EXPECT_EQ(g_currentView.panes[1].frameLeft + g_currentView.panes[1].frameWidth, 48);
}

// Fixture for the properties kept in a format set. The setters reach the layout through the global
// CurrentFormatSet, so a set of the test's own is put there, and the tests can look into `set`
// directly.
class PrintLayout : public Options {
 protected:
  void SetUp() override {
    Options::SetUp();
    if (HasFatalFailure()) return;
    ViewTestFile();
    FormatSetInit(&set);
    PageSettingsDefault(&set.page);
    PageNumberingDefault(&set.numbering);
    kept = CurrentFormatSet;
    CurrentFormatSet = &set;
  }
  void TearDown() override {
    // `set` is a member and goes away with the fixture, so the global must stop pointing at it
    // before then.
    CurrentFormatSet = kept;
    Options::TearDown();
  }
  FormatSet set{};
  FormatSet* kept = nullptr;
};

TEST_F(PrintLayout, NumbersOfTheLayoutAreStored) {
  struct Case {
    uint16_t property;
    uint16_t value;
    std::function<int(const FormatSet&)> field;
  };
  // 609 and 632 store into the same field, the number of copies. They use different values here,
  // so the second row cannot pass on what the first one left.
  const Case cases[] = {
      {609, 3, [](const FormatSet& s) { return int(s.numbering.copies); }},
      {632, 2, [](const FormatSet& s) { return int(s.numbering.copies); }},
      {610, 4, [](const FormatSet& s) { return int(s.numbering.firstPage); }},
      {611, 9, [](const FormatSet& s) { return int(s.numbering.lastPage); }},
      {612, 7, [](const FormatSet& s) { return int(s.numbering.startNumber); }},
      {613, 60, [](const FormatSet& s) { return int(s.page.compression); }},
      {325, 250, [](const FormatSet& s) { return int(s.page.left); }},
      {326, 260, [](const FormatSet& s) { return int(s.page.right); }},
      {327, 270, [](const FormatSet& s) { return int(s.page.top); }},
      {328, 280, [](const FormatSet& s) { return int(s.page.bottom); }},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SetWord(c.property, c.value), 0) << c.property;
    EXPECT_EQ(c.field(set), c.value) << c.property;
  }
}

// What a setter stores, the query by the same number reads back.
TEST_F(PrintLayout, WhatIsSetIsReadBack) {
  // The query's key holds the property in the high word and the style in the low one: 609 is
  // 0x261, so its key is 0x02610000. `out` starts at -99 to show up a query that writes nothing.
  // EXPECT is used because ASSERT cannot stand in a lambda that returns a value.
  auto read = [](uint16_t property, uint16_t style = 0) {
    int16_t out = -99;
    EXPECT_EQ(DisplayOptionGet(&out, uint32_t(property) << 16 | style, 0), 0) << property;
    return out;
  };
  const struct {
    uint16_t property, value;
    int16_t answer;
  } words[] = {
      {609, 3, 3}, {610, 4, 4}, {611, 9, 9}, {612, 7, 7}, {613, 60, 60}, {901, 1, 1}, {1166, 1, 1},
      {900, 2, 2}, {908, 3, 3}, {900, 0, 0}, {619, 150, 150}, {617, 12, 12}, {1161, 0, 0}, {1163, 0, 0},
      {616, 0, 0}, {1164, 0, 0}, {897, 40, 40}, {899, 41, 41}, {623, 9, 9},
  };
  // SetWord serves the byte properties as well: the low byte comes first in memory on this
  // platform, and the values in the table fit in one byte. The rows share the format set and the
  // window, so each value is read back before the next row is applied.
  for (const auto& w : words) {
    EXPECT_EQ(SetWord(w.property, w.value), 0) << w.property;
    EXPECT_EQ(read(w.property), w.answer) << w.property;
  }
  EXPECT_EQ(read(632), 3) << "the copies again";

  char text[kPageTextSize] = {};
  ASSERT_EQ(DisplayOptionSet("Page &p", 0, 129), 0);
  ASSERT_EQ(DisplayOptionGet(text, 129u << 16, 0), 0);
  EXPECT_STREQ(text, "Page &p");
  ASSERT_EQ(DisplayOptionGet(text, 1473u << 16, 0), 0);
  EXPECT_STREQ(text, "FM?");

  // A margin as a text in the unit the user measures in.
  set.page.left = 1500;
  // Margins are kept in thousandths of an inch, so 1500 stands for 1.5 inches. The expected text
  // comes from MeasureToText itself, which ties the query to that function's format instead of
  // fixing the decimals here.
  MeasureUnitSet(kMeasureInches);
  ASSERT_EQ(DisplayOptionGet(text, 321u << 16, 0), 0);
  char expected[40];
  EXPECT_STREQ(text, MeasureToText(1500, expected, sizeof expected, false));

  // The ranges repeated on every page come back as they were set.
  const RangeBounds rows{0, 0, 2, 0, 0, 4};
  ASSERT_EQ(DisplayOptionSet(&rows, 0, 449), 0);
  RangeBounds back{};
  ASSERT_EQ(DisplayOptionGet(&back, 449u << 16, 0), 0);
  EXPECT_EQ(std::memcmp(&back, &rows, sizeof rows), 0);
}

// A named style answers its name and description once it has a name of
// its own; an unnamed one writes nothing.
TEST_F(PrintLayout, NamedStylesAnswerTheirNamesOnceNamed) {
  // The marker text shows whether the query wrote at all. It answers 0 in either case, so a caller
  // must fill its buffer beforehand to notice a style without a name.
  char text[64] = "untouched";
  ASSERT_EQ(DisplayOptionGet(text, 80u << 16 | 2, 0), 0);
  EXPECT_STREQ(text, "untouched");
  ASSERT_EQ(DisplayOptionSet("Money", 2, 80), 0);
  ASSERT_EQ(DisplayOptionSet("Totals in dollars", 2, 88), 0);
  // Set by 80 and read by 135: both numbers lead to the style names, and the style is picked by
  // the low word of the key, not by the property number.
  ASSERT_EQ(DisplayOptionGet(text, 135u << 16 | 2, 0), 0);
  EXPECT_STREQ(text, "Money");
  ASSERT_EQ(DisplayOptionGet(text, 88u << 16 | 2, 0), 0);
  EXPECT_STREQ(text, "Totals in dollars");
  const char* pointer = nullptr;
  // 96 writes an address and not a text. It points into the format set itself, so the caller holds
  // the live description, which changes with the set and ends with it.
  ASSERT_EQ(DisplayOptionGet(&pointer, 96u << 16 | 2, 0), 0);
  EXPECT_EQ(pointer, set.styleDescriptions[2]);
  std::strcpy(text, "untouched");
  ASSERT_EQ(DisplayOptionGet(text, 80u << 16 | 3, 0), 0);
  EXPECT_STREQ(text, "untouched") << "another style stays unnamed";
}

// The styles listed by their descriptions, and the first one still free.
TEST_F(PrintLayout, TheStylesAreListedByDescriptionAndTheFirstFreeOneIsFound) {
  ASSERT_EQ(DisplayOptionSet("Totals", 0, 88), 0);
  ASSERT_EQ(DisplayOptionSet("Money in dollars", 2, 88), 0);
  // No NUL is left in the field, so the list has to stop by count. A plain string copy would run
  // on into whatever follows the last description.
  std::memset(set.styleDescriptions[15], 'x', sizeof set.styleDescriptions[15]);   // a full field
  char list[1024];
  ASSERT_EQ(StyleDescriptionList(list, sizeof list), 16);
  std::vector<std::string> texts;
  // The texts follow one another, each with its NUL, and an empty one ends the list. A style
  // without a description still gives its number, as in "2-", so it cannot be mistaken for the
  // end.
  for (const char* t = list; *t; t += std::strlen(t) + 1) texts.emplace_back(t);
  ASSERT_EQ(texts.size(), 16u);
  EXPECT_EQ(texts[0], "1-Totals");
  EXPECT_EQ(texts[1], "2-");
  EXPECT_EQ(texts[2], "3-Money in dollars");
  EXPECT_EQ(texts[15], "16-" + std::string(37, 'x')) << "a full field is read to its end";
  // A list that cannot take every text keeps whole ones and its end.
  char small[16];
  // Filled with a value other than 0, so that the end mark found at offset 12 must have been
  // written. "1-Totals" takes 9 bytes with its NUL and "2-" takes 3, which makes 12. The third
  // text would need 19 more and is left out whole.
  std::memset(small, 0x55, sizeof small);
  ASSERT_EQ(StyleDescriptionList(small, sizeof small), 2);
  EXPECT_STREQ(small, "1-Totals");
  EXPECT_STREQ(small + 9, "2-");
  EXPECT_EQ(small[12], 0) << "the list's end";
  // The first style whose description is the cleared one (this program's
  // texts have none: the empty text).
  EXPECT_EQ(StyleDescriptionFind(), 2);
  CurrentFormatSet = nullptr;
  EXPECT_EQ(StyleDescriptionList(list, sizeof list), 0);
  EXPECT_EQ(StyleDescriptionFind(), 0);
  CurrentFormatSet = &set;
}

// The attribute query reads direct properties through the same table, and
// the protection of the selection's cells.
TEST_F(PrintLayout, TheAttributeQueryAnswersDirectProperties) {
  FontTableEntry entry{};
  set.fontTable = &entry;
  int16_t out = -99;
  ASSERT_EQ(SetWord(610, 5), 0);
  // The key has bit 0x800 set in its low word for this direct property, while 821 further down is
  // asked without it.
  EXPECT_EQ(AttrQueryById(610u << 16 | 0x800, &out, 0), 0);
  EXPECT_EQ(out, 5);
  // The cell pointer's cell without a selection; the object contexts
  // answer past the sheet's three states.
  const CellAddr at = CellPointerAddress();
  const struct {
    uint32_t word;
    uint16_t context;
    int16_t answer;
  } protection[] = {{0x71, 0, 0}, {0xF1, 0, 1}, {0x71, 1, 3}, {0x71, 2, 4}, {0x71, 3, 5}};
  for (const auto& p : protection) {
    ASSERT_EQ(CellAttrSet(at, p.word), 0);
    out = -99;
    EXPECT_EQ(AttrQueryById(821u << 16, &out, p.context), 0);
    EXPECT_EQ(out, p.answer) << p.word << " " << p.context;
  }
  // The entry lives on this function's stack while `set` outlives the function, so the pointer is
  // taken out before the test ends.
  set.fontTable = nullptr;
}

TEST_F(PrintLayout, LandscapeExchangesThePageSidesOnce) {
  // The sides are exchanged only when the orientation really changes, with the option bit as its
  // record. If setting landscape twice exchanged them twice, the page would be upright again while
  // the bit still said landscape.
  const int16_t w = set.page.width, h = set.page.height;
  EXPECT_EQ(SetWord(901, 1), 0);
  EXPECT_NE(set.page.options & kPageLandscape, 0);
  EXPECT_EQ(+set.page.width, h);
  EXPECT_EQ(+set.page.height, w);
  // Landscape again changes nothing; portrait turns the page back.
  EXPECT_EQ(SetWord(901, 1), 0);
  EXPECT_EQ(+set.page.width, h);
  EXPECT_EQ(SetWord(901, 0), 0);
  EXPECT_EQ(set.page.options & kPageLandscape, 0);
  EXPECT_EQ(+set.page.width, w);
}

TEST_F(PrintLayout, APrintRangeMustLieInTheCurrentFile) {
  // The ranges below rely on the file having sheet 0 alone. A corner is given as column, sheet,
  // row, so `outside` lies on sheet 3, which the file lacks, and `inside` covers columns 0-2 and
  // rows 0-9 of sheet 0.
  ASSERT_EQ(FileLastSheet(0), 0);
  const RangeBounds before = set.page.printRange;
  const RangeBounds outside{0, 3, 0, 2, 3, 9};
  EXPECT_EQ(DisplayOptionSet(&outside, 0, 1601), 9323);
  EXPECT_EQ(std::memcmp(&set.page.printRange, &before, sizeof before), 0);
  const RangeBounds inside{0, 0, 0, 2, 0, 9};
  EXPECT_EQ(DisplayOptionSet(&inside, 0, 1601), 0);
  EXPECT_EQ(std::memcmp(&set.page.printRange, &inside, sizeof inside), 0);
}

// A range chosen earlier (in the print menu, as a list) gives way to the one
// set as an option; a refused range leaves the list as it was.
TEST_F(PrintLayout, APrintRangeReplacesTheRangesChosenBefore) {
  ASSERT_EQ(FileLastSheet(0), 0);
  auto** table = static_cast<void**>(FmtAllocJournaled(uint16_t(sizeof(void*) * (kFmtSlotTable + 1))));
  ASSERT_NE(table, nullptr);
  // The slots are cleared first, because a null slot is what counts as empty, and just the first
  // one is filled below.
  std::memset(table, 0, sizeof(void*) * (kFmtSlotTable + 1));
  auto* earlier = static_cast<RangeDesc*>(FmtAllocJournaled(uint16_t(sizeof(RangeDesc))));
  ASSERT_NE(earlier, nullptr);
  *earlier = RangeDesc{kRangeDescType, kRdBuilt, MakeCellAddr(0, 0, 0), MakeCellAddr(5, 0, 50)};
  PrintRangeSlotSet(table, 0, earlier);
  set.printRanges = table;

  const RangeBounds outside{0, 3, 0, 2, 3, 9};
  EXPECT_EQ(DisplayOptionSet(&outside, 0, 1601), 9323);
  // The same pointer as before, so the range is checked before the earlier choice is dropped. In
  // the other order a refused range would cost the user the list as well.
  EXPECT_EQ(PrintRangeSlot(table, 0), earlier);

  const RangeBounds inside{0, 0, 0, 2, 0, 9};
  EXPECT_EQ(DisplayOptionSet(&inside, 0, 1601), 0);
  // The slot is emptied but the table stays in use, since it is read here after the call.
  EXPECT_EQ(PrintRangeSlot(table, 0), nullptr);
  EXPECT_EQ(std::memcmp(&set.page.printRange, &inside, sizeof inside), 0);
}

TEST_F(PrintLayout, FitAllOrTheFullSize) {
  EXPECT_EQ(SetWord(1166, 1), 0);
  EXPECT_EQ(set.page.options & kPageCompressionMask, kPageFitAll);
  // A percentage is put in by hand, so that turning the fit off must do both things: clear the
  // mode bits and bring the compression back to its neutral value.
  set.page.compression = 50;
  EXPECT_EQ(SetWord(1166, 0), 0);
  EXPECT_EQ(set.page.options & kPageCompressionMask, 0);
  EXPECT_EQ(+set.page.compression, kCompressionNone);
}

TEST_F(PrintLayout, TheTitlesAreClearedOneWayOrTheOtherAndUndoBringsThemBack) {
  const RangeBounds rows{0, 0, 0, 255, 0, 1}, columns{0, 0, 0, 1, 0, 8191};
  struct Case {
    uint8_t value;
    bool rowsKept, columnsKept;
  } cases[] = {{1, true, false}, {0, false, true}, {7, true, false}};
  for (const Case& c : cases) {
    set.page.titleRows = rows;
    set.page.titleColumns = columns;
    EXPECT_EQ(SetByte(1170, c.value), 0) << int(c.value);
    EXPECT_EQ(std::memcmp(&set.page.titleRows, &rows, sizeof rows) == 0, c.rowsKept) << int(c.value);
    EXPECT_EQ(std::memcmp(&set.page.titleColumns, &columns, sizeof columns) == 0, c.columnsKept) << int(c.value);
    EXPECT_TRUE(c.rowsKept || RangeBoundsIsEmpty(&set.page.titleRows));
    EXPECT_TRUE(c.columnsKept || RangeBoundsIsEmpty(&set.page.titleColumns));
  }

  if (UndoState() == kUndoOff) {
    ASSERT_EQ(UndoEnable(), 0);
  }
  // The format journal is switched on for this part, before the command begins, so that clearing
  // the columns is recorded for undo. The direct store after it goes past the setter and just
  // supplies the value that UndoPerform must bring back.
  FormatJournalSwitch(1);
  UndoBeginCommand();
  set.page.titleColumns = columns;
  EXPECT_EQ(SetByte(1170, 1), 0);
  EXPECT_TRUE(RangeBoundsIsEmpty(&set.page.titleColumns));
  UndoPerform();
  FormatJournalSwitch(0);
  EXPECT_EQ(std::memcmp(&set.page.titleColumns, &columns, sizeof columns), 0);
}

// The driver's settings reach the page only when the driver takes them; a
// name it does not know, or a printer that is not in the list, changes
// nothing.
TEST_F(PrintLayout, PrinterSettingsReachThePageOnlyWhenTheDriverTakesThem) {
  const long double tooHigh = 40000;
  const uint16_t height = 14000;
  struct Case {
    uint16_t property;
    const void* value;
    int result;
  } refused[] = {
      {162, "No such paper", 0},
      {163, "No such tray", 0},
      {633, &tooHigh, 0},
      {333, "No such quality", 9324},   // not a name of the quality group
      {333, nullptr, 0},
      {164, "No such printer on LPT9:", 9617},
      {164, "", 9617},
      {162, nullptr, 0},
      {164, nullptr, 0},
  };
  const PageSettings before = set.page;
  for (const Case& c : refused) {
    EXPECT_EQ(DisplayOptionSet(c.value, 0, c.property), c.result) << c.property;
    EXPECT_EQ(std::memcmp(&set.page, &before, sizeof before), 0) << c.property;
  }
  // A page length the printer's paper list holds: the page takes the
  // length and the paper's number, and keeps its width.
  EXPECT_EQ(DisplayOptionSet(&height, 0, 334), 0);
  EXPECT_EQ(set.page.height, 14000);
  EXPECT_EQ(set.page.width, before.width);
}

// The printer's name, place and list, the quality and the page's size as
// the print layer reports them; switches no layer keeps read as off.
TEST_F(PrintLayout, ThePrinterAndThePageAreReadBackThroughThePrintLayer) {
  char printer[kPrinterSpecSize] = "";
  ASSERT_EQ(DisplayOptionGet(printer, 159u << 16 | 0x2800, 0), 0);
  ASSERT_NE(printer[0], 0);
  // Starts below the valid range, so an index that was not written fails the check. Printers are
  // counted from 1 here.
  int16_t index = -5;
  ASSERT_EQ(DisplayOptionGet(&index, 902u << 16, 0), 0);
  EXPECT_GE(index, 1);
  std::vector<char> list(3072, 1);
  ASSERT_EQ(DisplayOptionGet(list.data(), 164u << 16, 0), 0);
  // The list holds the current printer among its NUL-separated entries.
  bool found = false;
  for (const char* p = list.data(); *p && p < list.data() + list.size(); p += std::strlen(p) + 1)
    found = found || std::strcmp(p, printer) == 0;
  EXPECT_TRUE(found) << printer;
  int16_t quality = -99;
  ASSERT_EQ(DisplayOptionGet(&quality, 333u << 16, 0), 0);
  EXPECT_NE(quality, -99);
  // Windows gives the named print qualities as negative numbers, -1 for draft to -4 for high, and
  // others as dots per inch. The query must have turned the negative ones into 0 to 3, so none of
  // them may come through as they are.
  EXPECT_FALSE(quality < 0 && quality >= -4) << "named qualities read as 0 to 3";

  const uint16_t height = 14000;
  ASSERT_EQ(DisplayOptionSet(&height, 0, 334), 0);
  // These queries give their result on the value stack and not through the pointer. The depth
  // shows that exactly one value was pushed, and each query is followed by its pop so that the
  // stack ends as it began.
  const int depth = VsDepth();
  ASSERT_EQ(DisplayOptionGet(printer, 334u << 16, 0), 0);
  ASSERT_EQ(VsDepth(), depth + 1);
  double inches = 0;
  VsPopFloat8(&inches);
  EXPECT_DOUBLE_EQ(inches, CurrentPageSettings()->height / 1000.0);
  ASSERT_EQ(DisplayOptionGet(printer, 335u << 16, 0), 0);
  VsPopFloat8(&inches);
  EXPECT_DOUBLE_EQ(inches, CurrentPageSettings()->width / 1000.0);
  // A margin is pushed the same way, and the query answers 0 for it too.
  ASSERT_EQ(DisplayOptionGet(printer, 325u << 16, 0), 0);
  VsPopFloat8(&inches);
  EXPECT_DOUBLE_EQ(inches, set.page.left / 1000.0);

  const struct {
    uint16_t property;
    int16_t answer;
  } switches[] = {{909, 3}, {1153, 0}, {1154, 0}, {1165, 1}, {1171, 0}, {1172, 0}, {907, 0}};
  for (const auto& c : switches) {
    int16_t out = -99;
    ASSERT_EQ(DisplayOptionGet(&out, uint32_t(c.property) << 16, 0), 0);
    EXPECT_EQ(out, c.answer) << c.property;
  }
  // 1060: bit 8 of the current sheet's default word.
  const int sheet = CurrentSheet();
  // The second argument is the mask and the third the new bits. With 0x100 in both, bit 8 is set;
  // with 0 as the third it is cleared again, and the query must follow both times.
  ASSERT_EQ(SheetDefaultAttrChange(sheet, 0x100, 0x100), 0);
  int16_t out = -99;
  ASSERT_EQ(DisplayOptionGet(&out, 1060u << 16, 0), 0);
  EXPECT_EQ(out, 1);
  ASSERT_EQ(SheetDefaultAttrChange(sheet, 0x100, 0), 0);
  ASSERT_EQ(DisplayOptionGet(&out, 1060u << 16, 0), 0);
  EXPECT_EQ(out, 0);
  // No text object keeps a text: nothing is written.
  char text[8] = "kept";
  ASSERT_EQ(DisplayOptionGet(text, 66u << 16, 0), 0);
  EXPECT_STREQ(text, "kept");
}

// A style that keeps the name a format set starts it with ("n:" and the
// default name) answers nothing, nor does a description that is the
// default one; the two font set prompts answer from their third character.
TEST_F(PrintLayout, DefaultStyleNamesAnswerNothingAndThePromptsLoseTheirMark) {
  const std::string unnamed = TextById(3380), none = TextById(3379);
  ASSERT_FALSE(unnamed.empty());
  // The number in a default name counts from 1, so the style at index 4 starts with "5:". A name
  // equal to this whole text counts as unnamed.
  std::snprintf(set.styleNames[4], sizeof set.styleNames[4], "5:%s", unnamed.c_str());
  char text[64] = "untouched";
  ASSERT_EQ(DisplayOptionGet(text, 80u << 16 | 4, 0), 0);
  EXPECT_STREQ(text, "untouched");
  std::strcpy(set.styleNames[4], "Named");
  std::snprintf(set.styleDescriptions[4], sizeof set.styleDescriptions[4], "%s", none.c_str());
  // The style has a name by now but still the default description. Nothing is written, so the two
  // texts are judged apart from each other.
  ASSERT_EQ(DisplayOptionGet(text, 88u << 16 | 4, 0), 0);
  EXPECT_STREQ(text, "untouched") << "the default description";
  ASSERT_EQ(DisplayOptionGet(text, 80u << 16 | 4, 0), 0);
  EXPECT_STREQ(text, "Named");
  const struct {
    uint16_t property, message;
  } prompts[] = {{1474, 3435}, {1475, 3434}};
  for (const auto& p : prompts) {
    ASSERT_EQ(DisplayOptionGet(text, uint32_t(p.property) << 16, 0), 0);
    // The first two characters of the message are a mark that the query leaves out, so the
    // comparison starts at the third.
    EXPECT_EQ(std::string(text), std::string(TextById(p.message) + 2)) << p.property;
  }
}

TEST_F(PrintLayout, WithoutAFormatSetTheLayoutHasNothingToChange) {
  // Only the global is cleared. `set` can still be read, and its copies must be at the default of
  // 1 although 3 was asked for, while both calls answer 0.
  CurrentFormatSet = nullptr;
  EXPECT_EQ(SetWord(609, 3), 0);
  EXPECT_EQ(SetWord(901, 1), 0);
  EXPECT_EQ(+set.numbering.copies, 1);
}

TEST_F(PrintLayout, NamedStyleTextsAndPageTextsAreCutToTheirFields) {
  const std::string longText(300, 'x');
  struct Case {
    uint16_t property, style;
    const char* value;
    std::function<std::string(const FormatSet&)> field;
    std::string want;
  };
  // The field sizes show in the results: 8 characters for a name, 37 for a description, 240 for a
  // page text. "Totals of the year" becomes "Totals o". Row 87 writes to style 15, so here too the
  // style argument picks the entry, not the property number.
  const Case cases[] = {
      {80, 0, "Heading", [](const FormatSet& s) { return std::string(s.styleNames[0]); }, "Heading"},
      {87, 15, "Totals of the year", [](const FormatSet& s) { return std::string(s.styleNames[15]); }, "Totals o"},
      {136, 3, "Third", [](const FormatSet& s) { return std::string(s.styleNames[3]); }, "Third"},
      {88, 2, "A description longer than the thirty-seven characters",
       [](const FormatSet& s) { return std::string(s.styleDescriptions[2]); },
       std::string("A description longer than the thirty-seven characters").substr(0, 37)},
      {158, 9, "Ninth", [](const FormatSet& s) { return std::string(s.styleDescriptions[9]); }, "Ninth"},
      {129, 0, "Header &P", [](const FormatSet& s) { return std::string(s.header); }, "Header &P"},
      {130, 0, longText.c_str(), [](const FormatSet& s) { return std::string(s.footer); }, longText.substr(0, 240)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DisplayOptionSet(c.value, c.style, c.property), 0) << c.property;
    EXPECT_EQ(c.field(set), c.want) << c.property;
  }
  // A style beyond the sixteen, or no text at all, changes nothing.
  const std::string before = set.styleNames[0];
  // Styles run from 0 to 15, so 16 is the first index outside. The loop below looks through the
  // other names as well, in case the store went to a wrong entry instead of being dropped.
  EXPECT_EQ(DisplayOptionSet("Other", 16, 80), 0);
  EXPECT_EQ(DisplayOptionSet(nullptr, 0, 80), 0);
  EXPECT_EQ(std::string(set.styleNames[0]), before);
  for (int k = 1; k < kNamedStyleCount; ++k) EXPECT_NE(std::string(set.styleNames[k]), "Other") << k;
}

TEST_F(Options, TheDisplayFlagsByteKeepsRowsOfTheirOwnHeight) {
  const uint8_t before = DisplayFlagsGet();
  EXPECT_EQ(SetByte(621, 0x01), 0);
  // 1 reads back as 3 and 0 as 2: bit 0x02 is on whatever the value passed in says. The flags are
  // kept outside the window's options, so the old ones are put back at the end.
  EXPECT_EQ(DisplayFlagsGet(), 0x03);
  EXPECT_EQ(SetByte(621, 0x00), 0);
  EXPECT_EQ(DisplayFlagsGet(), 0x02);
  DisplayFlagsSet(before);
}

TEST_F(Options, TheSheetsColoursAreTheDisplayColoursAndTheTextStaysApartFromTheBackground) {
  struct Case {
    uint16_t property;
    uint8_t value;
    uint8_t background, text;
  };
  DisplayColoursReset();
  const Case cases[] = {
      {623, 4, 4, 255},     // a background of its own
      {624, 12, 4, 12},     // a text colour of its own
      {624, 4, 4, 255},     // the text asked equal to the background: black
      {623, 255, 255, 15},  // no background of its own: the black text turns white
  };
  // Each row builds on the one before. The third finds background 4 and moves an equal text colour
  // to 255. The fourth then sets the background to 255, the number the text holds at that moment,
  // so the text has to move again, to 15.
  for (const Case& c : cases) {
    EXPECT_EQ(SetByte(c.property, c.value), 0) << c.property << " " << +c.value;
    const DisplayColours& d = DisplayColoursGet();
    EXPECT_EQ(+d.sheetBackground, c.background) << c.property << " " << +c.value;
    EXPECT_EQ(+d.defaultText, c.text) << c.property << " " << +c.value;
  }
  DisplayColoursReset();
}

TEST_F(Options, TheUserHeightBitOfThePointersRowTakesTheValuesTopBit) {
  const CellAddr at = CellPointerAddress();
  const int sheet = int(CellAddrSheet(at)), row = int(CellAddrRow(at));
  const uint16_t before = RowHeightGet(sheet, row);
  // The test needs a row without the bit; otherwise setting it would show nothing.
  ASSERT_EQ(before & 0x8000, 0);
  // The lowest bit is set on purpose and must be ignored: a row word of 0x0014 has to become
  // 0x8014, not 0x8015 and not 0x8001.
  EXPECT_EQ(SetWord(614, 0x8001), 0);
  EXPECT_EQ(RowHeightGet(sheet, row), uint16_t(before | 0x8000)) << "only the bit; the height stays";
  EXPECT_EQ(RowHeightGet(sheet, row + 1) & 0x8000, 0) << "the next row is not touched";
  EXPECT_EQ(SetWord(614, 0x0000), 0);
  EXPECT_EQ(RowHeightGet(sheet, row), before);
}

TEST_F(PrintLayout, MarginsFromMeasurementTextsAndNumbers) {
  // A text without a unit is read in the user's unit, so "0.75" gives 750 only with inches chosen
  // here. "1.2in" names its unit itself.
  MeasureUnitSet(kMeasureInches);
  struct Case {
    uint16_t property;
    const char* text;       // a measurement text (329-332)
    long double number;     // or a number (321-324)
    int want;               // the margin, or -1 when refused with 9324
    std::function<int(const FormatSet&)> field;
  };
  const Case cases[] = {
      {329, "0.75", 0, 750, [](const FormatSet& s) { return int(s.page.left); }},
      {330, "1.2in", 0, 1200, [](const FormatSet& s) { return int(s.page.right); }},
      {331, "wide", 0, -1, [](const FormatSet& s) { return int(s.page.top); }},
      {321, nullptr, 1.5L, 1500, [](const FormatSet& s) { return int(s.page.left); }},
      {324, nullptr, 0.25L, 250, [](const FormatSet& s) { return int(s.page.bottom); }},
      {322, nullptr, -2.0L, -1, [](const FormatSet& s) { return int(s.page.right); }},
      {323, nullptr, 50000.0L, -1, [](const FormatSet& s) { return int(s.page.top); }},
  };
  for (const Case& c : cases) {
    const int before = c.field(set);
    const int answer = c.text != nullptr ? DisplayOptionSet(c.text, 0, c.property)
                                         : DisplayOptionSet(&c.number, 0, c.property);
    // A negative `want` marks a refusal. A text that is no measurement, a number below zero and
    // one far too large (50000 inches would be 50,000,000 thousandths) are all refused with 9324
    // and leave the margin alone.
    if (c.want < 0) {
      EXPECT_EQ(answer, 9324) << c.property;
      EXPECT_EQ(c.field(set), before) << c.property << ": a refused margin keeps its value";
    } else {
      EXPECT_EQ(answer, 0) << c.property;
      EXPECT_EQ(c.field(set), c.want) << c.property;
    }
  }
  MeasureUnitSet(kMeasureInches);
}

TEST_F(PrintLayout, TitleRangesAndPrintSizes) {
  const RangeBounds rows{0, 0, 0, 255, 0, 1};
  const RangeBounds columns{0, 0, 0, 1, 0, 8191};
  EXPECT_EQ(DisplayOptionSet(&rows, 0, 449), 0);
  EXPECT_EQ(DisplayOptionSet(&columns, 0, 450), 0);
  EXPECT_EQ(std::memcmp(&set.page.titleRows, &rows, sizeof rows), 0);
  EXPECT_EQ(std::memcmp(&set.page.titleColumns, &columns, sizeof columns), 0);
  struct Case {
    uint16_t property;
    uint8_t value;
    uint8_t mode;
    int16_t compression;
  };
  const Case cases[] = {
      {900, 1, kPageFitAll, 60},   {908, 2, kPageFitWidth, 60}, {900, 3, kPageFitHeight, 60},
      {908, 4, 0, 60},             {900, 7, 0, kCompressionNone},
  };
  for (const Case& c : cases) {
    set.page.compression = 60;
    // Each row starts with another mode already on, so the new mode must replace the old bits and
    // not be added to them. The grid bit lies outside the mask and has to survive. 4 clears the
    // mode and keeps the 60, while 7 also resets the percentage.
    set.page.options = static_cast<uint8_t>(kPageGrid | kPageCompressionOnePass);
    EXPECT_EQ(DisplayOptionSet(&c.value, 0, c.property), 0) << c.property << " " << +c.value;
    EXPECT_EQ(set.page.options & kPageCompressionMask, c.mode) << +c.value;
    EXPECT_EQ(set.page.options & kPageGrid, kPageGrid) << "the other options stay";
    EXPECT_EQ(+set.page.compression, c.compression) << +c.value;
  }
}

TEST_F(PrintLayout, TheDefaultFontTakesAFaceWithASizeOrASizeAlone) {
  // The face itself contains spaces, so just the number at the end is taken as the size and "Times
  // New Roman" remains.
  EXPECT_EQ(DisplayOptionSet("Times New Roman 14", 0, 161), 0);
  const FontDescription* r = FontRecordIn(&set, 0);
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(r->face, "Times New Roman");
  EXPECT_EQ(+r->size, 14);
  EXPECT_EQ(FontRecordIn(&set, 8), r) << "the bold variant shares the description";
  const uint8_t ten = 10;
  EXPECT_EQ(DisplayOptionSet(&ten, 0, 626), 0);
  // The record is fetched again after each change instead of going on with `r`, as a change may
  // put another description in its place.
  EXPECT_STREQ(FontRecordIn(&set, 0)->face, "Times New Roman");
  EXPECT_EQ(+FontRecordIn(&set, 0)->size, 10);
  // A face without a size keeps the size; a face longer than the field is
  // cut to it.
  EXPECT_EQ(DisplayOptionSet("Arial", 0, 161), 0);
  EXPECT_STREQ(FontRecordIn(&set, 0)->face, "Arial");
  EXPECT_EQ(+FontRecordIn(&set, 0)->size, 10);
  const std::string longFace(60, 'F');
  EXPECT_EQ(DisplayOptionSet(longFace.c_str(), 0, 161), 0);
  // One character less than the field, which leaves room for the closing NUL that the comparison
  // relies on.
  EXPECT_EQ(std::string(FontRecordIn(&set, 0)->face), longFace.substr(0, kFontFaceSize - 1));
  // Setting the font gave the set a font table. The fixture's TearDown just swaps the global
  // pointer back, so the table is released here.
  FontTableFree(&set);
}

TEST_F(Options, TheZoomSettingIsAFittingModeOrAPercentage) {
  const uint16_t zoom = options->zoom;
  // 1 is stored as a mode in zoomCopy and leaves the real zoom alone; 150 is a percentage and goes
  // to both fields. 3, 10 and 1000 are neither and are dropped with the answer 0, so both fields
  // still hold 150 afterwards.
  EXPECT_EQ(SetWord(620, 1), 0);
  EXPECT_EQ(+options->zoomCopy, 1);
  EXPECT_EQ(+options->zoom, zoom) << "a fitting mode leaves the zoom";
  EXPECT_EQ(SetWord(622, 150), 0);
  EXPECT_EQ(+options->zoomCopy, 150);
  EXPECT_EQ(+options->zoom, 150);
  for (uint16_t refused : {uint16_t(3), uint16_t(10), uint16_t(1000)}) {
    EXPECT_EQ(SetWord(620, refused), 0) << refused;
    EXPECT_EQ(+options->zoomCopy, 150) << refused;
    EXPECT_EQ(+options->zoom, 150) << refused;
  }
}

}  // namespace
