// The print settings sheet as the control panel shows it, the setters of the
// print menu and the menu tree's answers, driven by scripted keys.
#include <gtest/gtest.h>
#include <win/dos.h>

#include <deque>
#include <string>

#include "classicpanel.h"
#include "dispprint.h"
#include "fmtutil.h"
#include "panelprint.h"
#include "printjob_internal.h"
#include "printjob_support.h"
#include "printmenu.h"
#include "layoutlib.h"
#include "redisplay.h"
#include "ritext.h"

// The sheet's selected range, as the tests choose it.
RangeBounds g_selection{0xFF, 0xFF, 0xFFFF, 0xFF, 0xFF, 0xFFFF};
// Stands in for the program's selection query, so a test picks the range by assigning g_selection;
// SetUp puts back the 0xFF and 0xFFFF filling before each test.
RangeBounds SelectionBoundsGet() { return g_selection; }
void SelectionPackedGet(CellAddr* start, CellAddr* end) {
  *start = MakeCellAddr(g_selection.startColumn, g_selection.startSheet, g_selection.startRow);
  *end = MakeCellAddr(g_selection.endColumn, g_selection.endSheet, g_selection.endRow);
}

// The layout library as the output request reaches it.
struct LayoutCall {
  // The fields start at -1 so that an argument recorded as 0 can be told from no call at all.
  int calls = 0, retrieve = -1, how = -1, kind = -1;
} g_layout;
// Records its arguments and opens nothing. Only the last call's arguments are kept, while calls
// counts them all until a test assigns a fresh LayoutCall.
int LayoutLibrarySave(int retrieveFlag, int how, int kind) {
  ++g_layout.calls;
  g_layout.retrieve = retrieveFlag;
  g_layout.how = how;
  g_layout.kind = kind;
  return -3;
}

namespace {

std::deque<uint32_t> g_keys;
// Whole answers for the text prompt, kept apart from the single keys in g_keys. A null entry
// stands for a cancelled prompt.
std::deque<const char*> g_typed;
int g_prompts = 0;
// Hands out the scripted keys in order, then 0 once the script is used up, so a test that must
// prove its whole path also checks that g_keys is empty.
uint32_t nextKey() {
  if (g_keys.empty()) return 0;
  const uint32_t k = g_keys.front();
  g_keys.pop_front();
  return k;
}
// Static, because PanelPromptSeamsSet is given its address and the table has to outlive every test
// that installs it.
const PanelPromptSeams kSeams = {
    nextKey,
    [](const char*, char* buffer, int size, int) -> char* {
      // Counted before the answer is looked up, so cancelled prompts count too.
      ++g_prompts;
      // An empty queue cancels just as a null entry does, but only the null entry is removed; the
      // next prompt then gets the answer behind it.
      if (g_typed.empty() || !g_typed.front()) {
        if (!g_typed.empty()) g_typed.pop_front();
        return nullptr;
      }
      snprintf(buffer, size_t(size), "%s", g_typed.front());
      g_typed.pop_front();
      return buffer;
    },
    [] {},
    [](const char*, void**) -> void** { return nullptr; },
    []() -> uint16_t { return 0; },
    [](int) {}};

std::string line(int n) { return PanelLineText(n); }
bool lineHas(int n, const std::string& s) { return line(n).find(s) != std::string::npos; }

struct PrintMenu : ::testing::Test {
  FakeSheet sheet;
  PrintFixtureSet fixture;
  void SetUp() override {
    char dos[260];
    // If the host path cannot be converted the program directory stays as it was; the check on
    // FormatTextsLoaded below then decides whether the test can go on.
    if (DosPathFromHost(VLX_BIN_DIR, dos, sizeof dos) == 0) TextFileProgramDirSet(dos);
    FormatTextsLoad();
    ASSERT_EQ(FormatTextsLoaded(), 1);
    sheet.install();
    // Sizes and margins are expected as inch texts, such as 8.5 x 11 in, so the unit is fixed
    // here.
    MeasureUnitSet(kMeasureInches);
    g_keys.clear();
    g_typed.clear();
    g_prompts = 0;
    PanelPromptSeamsSet(&kSeams);
    // Menus and prompts draw from the same queue, so a script lists its keys in the order the two
    // ask for them.
    PanelMenuKeysSet(nextKey);
    ClassicWindowResize(0, 24);
    PanelClear();
    g_selection = RangeBounds{0xFF, 0xFF, 0xFFFF, 0xFF, 0xFF, 0xFFFF};
  }
  void TearDown() override {
    // The call is a toggle: made without the test for a shown sheet, it would show one instead of
    // hiding it.
    if (PrintSettingsSheetShown()) SettingsSheetToggle();
    PanelPromptSeamsSet(nullptr);
    PanelMenuKeysSet(nullptr);
    PrintSheetOpsSet(nullptr);
    ClassicWindowResize(1, 0);
    FormatTextsFree();
  }
  // The set the setters write to. A test that changes it directly calls FormatDefaultsCopy before
  // it expects the change in a name or a drawing.
  PageSettings& stored() { return fixture.set.page; }
  // Leaves the sheet shown whatever its state before. If it was already up, the first toggle hides
  // it and the second brings it back with the new settings, so a test may draw repeatedly.
  void draw() {
    PanelClear();
    FormatDefaultsCopy();
    ScratchByteMark();
    SettingsSheetToggle();
    if (!PrintSettingsSheetShown()) SettingsSheetToggle();
  }
};

TEST_F(PrintMenu, ALandscapePageShowsTheFirstPaperNameWithItsSizesExchanged) {
  // Sizes are in thousandths of an inch: 11000 by 8500 is Letter on its side, and the sheet is
  // expected to show it as 8.5 x 11 with the orientation on a line of its own.
  stored().width = 11000;
  stored().height = 8500;
  stored().options = kPageLandscape;
  FormatDefaultsCopy();
  EXPECT_STREQ(PaperSizeName(), "Letter");
  draw();
  // Entry 2 (paper type) at column 4 of line 7, entry 3 (size) on line 8.
  EXPECT_EQ(line(7).substr(4, 14), "Paper type... ");
  EXPECT_TRUE(lineHas(7, "Letter")) << line(7);
  EXPECT_TRUE(lineHas(8, "8.5 x 11 in")) << line(8);
  EXPECT_TRUE(lineHas(20, "Landscape")) << line(20);
  EXPECT_EQ(PanelAttributeAt(8, 18), 2) << "values in attribute 2";
  stored().width = 8500;
  stored().height = 11000;
  stored().options = 0;
  FormatDefaultsCopy();
  EXPECT_STREQ(PaperSizeName(), "Letter");
  // 8000 by 11000 matches no known paper, and the name is then an empty string, not null.
  stored().width = 8000;
  FormatDefaultsCopy();
  EXPECT_STREQ(PaperSizeName(), "");
}

TEST_F(PrintMenu, ThreeRangesShowTheFirstAndAnEllipsis) {
  // Arguments run column, sheet, row for the start and then the end, all from 0: columns 0 to 3
  // and rows 0 to 9 read as A1..D10.
  fixture.addRange(0, 0, 0, 3, 0, 9);
  fixture.addRange(5, 0, 0, 6, 0, 9);
  fixture.addRange(0, 1, 0, 1, 1, 1);
  stored().printRange = RangeBounds{0, 0, 0, 3, 0, 9};
  draw();
  EXPECT_TRUE(lineHas(4, "Print range....... A1..D10; ...")) << line(4);
  fixture.ranges.resize(1);
  // The null in the second slot ends the list for the sheet, so the ellipsis goes.
  fixture.list[1] = nullptr;
  draw();
  EXPECT_TRUE(lineHas(4, "A1..D10")) << line(4);
  EXPECT_FALSE(lineHas(4, "; ...")) << line(4);
}

TEST_F(PrintMenu, CompressionForms) {
  struct Case {
    uint8_t mode;
    int16_t percent;
    const char* shown;
  };
  // A fitting mode shows as Automatic with its percentage, even at 100; without a mode 100 reads
  // None and other values stand alone.
  const Case cases[] = {{kPageFitWidth, 100, "Automatic (100 %)"}, {kPageFitAll, 60, "Automatic (60 %)"},
                        {0, 75, "75 %"}, {0, 100, "None"}};
  for (const Case& c : cases) {
    stored().options = c.mode;
    stored().compression = c.percent;
    draw();
    EXPECT_TRUE(lineHas(14, std::string("Compression.. ") + c.shown)) << line(14);
  }
}

TEST_F(PrintMenu, TheMarginsAreDrawnAroundThePagePicture) {
  stored().top = 500;
  stored().left = 750;
  draw();
  // 500 thousandths are shown as 0.5 without trailing zeros; the closing blank in the expected
  // text proves it.
  EXPECT_EQ(line(6).substr(55, 8), "Top 0.5 ") << line(6);
  EXPECT_EQ(line(9).substr(47, 4), "Left") << line(9);
  EXPECT_EQ(line(10).substr(47, 4), "0.75") << line(10);
  EXPECT_EQ(line(9).substr(66, 5), "Right") << line(9);
  EXPECT_TRUE(lineHas(4, "Margins (in)")) << line(4);
}

TEST_F(PrintMenu, TypingAPercentageReplacesAFittingMode) {
  stored().options = kPageFitWidth | kPageGrid;
  stored().compression = 100;
  FormatDefaultsCopy();
  // The key opens the entry, and the prompt's answer is the whole text, so 60 comes from g_typed
  // alone.
  g_keys = {'6'};
  g_typed = {"60"};
  EXPECT_EQ(SettingsEntryPrompt(8), -1);
  EXPECT_EQ(+stored().compression, 60);
  // Only the fitting bit goes; the grid bit shares the same options field and must survive.
  EXPECT_EQ(stored().options, kPageGrid);
  g_keys = {12};
  g_typed = {nullptr};
  EXPECT_EQ(SettingsEntryPrompt(8), -2) << "cancelled";
  EXPECT_EQ(+stored().compression, 60);
}

TEST_F(PrintMenu, CompressionChoices) {
  struct Case {
    int choice;
    uint8_t mode;
    int16_t percent;
  };
  // Choice 2 keeps the 70 percent already stored, while the others set it back to 100.
  const Case cases[] = {{0, 0, 100}, {2, kPageFitAll, 70}, {3, kPageFitWidth, 100}, {4, kPageFitHeight, 100}};
  for (const Case& c : cases) {
    // Starting from a mode and a percentage other than 100 makes a choice that does nothing fail.
    // For choice 4 the mode already matches, so there the percentage alone shows the change.
    stored().options = kPageFitHeight;
    stored().compression = 70;
    FormatDefaultsCopy();
    EXPECT_EQ(CompressionChoose(c.choice), -1);
    EXPECT_EQ(stored().options & kPageCompressionMask, c.mode) << c.choice;
    EXPECT_EQ(+stored().compression, c.percent) << c.choice;
  }
}

TEST_F(PrintMenu, ClearingTheOptionsKeepsTheMenuOpenOnlyWithFlag0x80) {
  stored().options = kPageGrid | kPageFrame | kPageFurther | kPageLandscape;
  fixture.set.numbering.firstPage = 3;
  fixture.set.numbering.copies = 4;
  FormatDefaultsCopy();
  // 129 is 0x80 plus 1: the same clearing as 1 below, but answered with -2 instead of -1, which
  // keeps the menu open. The landscape bit is not among those cleared.
  EXPECT_EQ(PrintSettingsClear(129), -2);
  EXPECT_EQ(stored().options, kPageLandscape);
  EXPECT_EQ(+fixture.set.numbering.firstPage, 1);
  EXPECT_EQ(+fixture.set.numbering.lastPage, 9999);
  EXPECT_EQ(+fixture.set.numbering.copies, 1);
  EXPECT_EQ(PrintSettingsClear(1), -1);
  std::snprintf(fixture.set.header, sizeof fixture.set.header, "Head");
  EXPECT_EQ(PrintSettingsClear(kClearHeader), -1);
  EXPECT_STREQ(fixture.set.header, "");
}

TEST_F(PrintMenu, OptionBitsAreSetAndCleared) {
  EXPECT_EQ(PrintOptionBitSet(kPageGrid), -1);
  EXPECT_EQ(stored().options, kPageGrid);
  PrintOptionBitSet(8);
  // A negative argument clears the bit of its absolute value. Grid goes and the bit set by 8
  // stays, which is kPageFurther.
  PrintOptionBitSet(-kPageGrid);
  EXPECT_EQ(stored().options, kPageFurther);
}

TEST_F(PrintMenu, ASelectedRangeBecomesThePrintRangeWithoutAQuestion) {
  // An empty table of the test's own, so that the descriptor found in slot 0 can only come from
  // the call.
  void* table[kPrintRangesMax] = {};
  fixture.set.printRanges = table;
  // Columns 1 to 3 and rows 2 to 7 from 0, that is B3..D8.
  g_selection = RangeBounds{1, 0, 2, 3, 0, 7};
  EXPECT_EQ(PrintRangeEntryEdit(257), -1);
  EXPECT_EQ(g_prompts, 0);
  ASSERT_NE(table[0], nullptr);
  const RangeDesc* d = static_cast<const RangeDesc*>(table[0]);
  EXPECT_EQ(d->type, kRangeDescType);
  EXPECT_EQ(+d->start, MakeCellAddr(1, 0, 2));
  EXPECT_EQ(+d->end, MakeCellAddr(3, 0, 7));
  EXPECT_EQ(stored().printRange.startColumn, 1);
  EXPECT_EQ(+stored().printRange.endRow, 7);
  FmtSlotsRelease(table);
  // The table is a local array, so the set must point back at the fixture's list before the test
  // returns.
  fixture.set.printRanges = fixture.list;
}

TEST_F(PrintMenu, CustomSizeAsksTheWidthAgainWhenTheHeightIsCancelled) {
  // Width accepted, height cancelled, width cancelled.
  g_keys = {11, 12, 12};
  // Two answers serve three keys: 11 accepts the width as it stands without a prompt, and each 12
  // opens one that is cancelled.
  g_typed = {nullptr, nullptr};
  EXPECT_EQ(PrintSheetRequest(7, 0), -2);
  EXPECT_EQ(g_prompts, 2);
  EXPECT_TRUE(g_keys.empty());
  g_keys = {'9', '1'};
  // Inches typed with their unit are stored in thousandths, so 9in becomes 9000.
  g_typed = {"9in", "14in"};
  EXPECT_EQ(PrintSheetRequest(7, 0), -1);
  EXPECT_EQ(+stored().width, 9000);
  EXPECT_EQ(+stored().height, 14000);
}

TEST_F(PrintMenu, TheMenuTreesAnswers) {
  struct Case {
    std::vector<uint32_t> keys;
    int answer;
  };
  const Case cases[] = {
      {{'Q'}, 0},                               // quit
      {{6161}, 0},                              // Escape leaves too
      {{'O', 'Q', 6162, 'M', 6162, 6161, 'Q'}, 0},  // a quality choice goes back to the menu
      {{'P', 'G', 'Y', 6161, 'Q'}, 0},          // pages > grid > yes, back, quit
  };
  for (const Case& c : cases) {
    g_keys.assign(c.keys.begin(), c.keys.end());
    // Reset for each case, so the grid bit checked after the loop can only come from the last one.
    stored().options = 0;
    FormatDefaultsCopy();
    EXPECT_EQ(PrintMenuRun(), c.answer);
    // Every case answers 0, so the drained queue is what proves that the menu followed the whole
    // path.
    EXPECT_TRUE(g_keys.empty()) << g_keys.size() << " keys left";
    EXPECT_FALSE(PrintSettingsSheetShown());
  }
  EXPECT_EQ(stored().options, kPageGrid) << "the grid item set its bit";
}

TEST_F(PrintMenu, TheShownSheetHoldsThePanelsRedrawHookAndTheRedisplayDrawsItWhenMarked) {
  // Taken before the sheet is shown, to check at the end that hiding it gives the slot back.
  const DisplayHook before = DisplayHookGet(kHookPanel);
  draw();
  ASSERT_TRUE(PrintSettingsSheetShown());
  EXPECT_NE(DisplayHookGet(kHookPanel), before) << "the sheet's drawer holds the panel slot";
  EXPECT_EQ(PanelRedrawHookDrawer(), PrintSettingsSheetDraw);
  // The mark made in draw() is used up by now, so running the hook over the cleared panel leaves
  // it blank.
  PanelClear();
  PanelHookRun(0);
  EXPECT_FALSE(lineHas(7, "Paper type")) << "the panel was not marked: nothing drawn";
  ScratchByteMark();
  PanelClear();
  PanelHookRun(0);
  EXPECT_TRUE(lineHas(7, "Paper type")) << "a marked panel is drawn by the redisplay";
  SettingsSheetToggle();
  EXPECT_FALSE(PrintSettingsSheetShown());
  EXPECT_EQ(DisplayHookGet(kHookPanel), before) << "the default painter again";
  EXPECT_EQ(PanelRedrawHookDrawer(), nullptr);
}

TEST_F(PrintMenu, TheToggleKeyShowsAndHidesTheSheet) {
  // 6157 is the toggle key. The sheet is still up when Q ends the menu, so it is the menu's end
  // that hides it.
  g_keys = {6157, 'Q'};
  EXPECT_EQ(PrintMenuRun(), 0);
  EXPECT_FALSE(PrintSettingsSheetShown()) << "hidden when the menu ends";
  g_keys = {'Q'};
  EXPECT_EQ(PrintSheetRequest(1, 0), 0);
  EXPECT_EQ(PanelLineCount(), kClassicPanelLines);
}

}  // namespace

TEST_F(PrintMenu, LayoutLibrariesAreReachedThroughTheOutputRequest) {
  struct Case {
    // The operation is expected to arrive as the library's kind, and named as its how argument.
    int operation, named;
  } cases[] = {{1, 0}, {2, 1}};
  for (const Case& c : cases) {
    // A fresh record for each case keeps the call count at one and drops the previous arguments.
    g_layout = LayoutCall{};
    SettingsLibraryRun(c.operation, c.named);
    EXPECT_EQ(g_layout.calls, 1) << c.operation;
    EXPECT_EQ(g_layout.retrieve, 0);
    EXPECT_EQ(g_layout.how, c.named);
    EXPECT_EQ(g_layout.kind, c.operation);
  }
  g_layout = LayoutCall{};
  SettingsLibraryRun(3, 0);
  EXPECT_EQ(g_layout.calls, 0) << "no library for another operation";
}
