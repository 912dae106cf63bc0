// The control panel's choice list in the started program: the columns and
// pages it lays the names out in, every move with its wrap and refusals,
// what the panel and the classic window show, the panel state and the
// sheet hook it takes and gives back, and the saved copy.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "chain.h"
#include "choicelist.h"
#include "classicpanel.h"
#include "panellines.h"
#include "redisplay.h"
#include "slots.h"
#include "view_fixture.h"
#include "viewkeys.h"
#include "viewrec.h"

namespace {

// The cases start a list over generated names, step it with the move functions and compare the
// state record, the current index, the redisplay level and the panel text. Moving and drawing are
// separate: a move changes the index that WindowCycleIndexGet answers at once, while the highlight
// and the page on the panel follow when ChoiceListShow or the redisplay runs. The list state keeps
// a pointer to the chain it was started on, so a chain has to outlive the list. Panel text is
// compared with its trailing blanks cut, and a blank line reads as an empty string.
std::string Line(int n) {
  std::string s = PanelLineText(n);
  const size_t end = s.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

// Where the highlight stands: its panel line and column.
std::string Highlight() {
  const ChoiceListState& s = ChoiceListStateGet();
  return std::to_string(s.line) + ":" + std::to_string(s.column);
}

// The text carries the index, so the panel shows which item the list asked about; the length goes
// back as the result.
int Describe(const ChainList*, int index, char* buffer) {
  return std::snprintf(buffer, kChoiceDescriptionMax, "About item %d", index);
}

// Owns the chains that the cases make and takes down a list that a case leaves up.
class ChoiceList : public ViewProgram {
 protected:
  void SetUp() override {
    ViewProgram::SetUp();
    PanelClear();
  }
  void TearDown() override {
    // A form other than 0 means a list is up. It is ended before the chains go, because its state
    // still points into one of them; several cases finish without ending their list.
    if (ChoiceListStateGet().form != 0) ChoiceListEnd();
    for (ChainList* l : lists_) ChainDestroy(l, kSlotScratch0);
    PanelClear();
    ViewProgram::TearDown();
  }
  // A list of n names "N0", "N1", ... in 16-byte items.
  const ChainList* Names(int n) {
    ChainList* l = ChainCreate(16, 16, 16, kSlotScratch0);
    // A method that returns a value cannot use ASSERT_NE, so a failed creation is only reported
    // here.
    EXPECT_NE(l, nullptr);
    ChainIter it{};
    ChainIterInit(kSlotScratch0, &it, l);
    for (int i = 0; i < n; ++i) {
      auto* item = static_cast<char*>(ChainAppend(&it));
      // The item is zeroed first, so the bytes behind the short name are defined.
      std::memset(item, 0, 16);
      std::snprintf(item, 16, "N%d", i);
    }
    // Kept so that TearDown can destroy the chain with the slot it was created in.
    lists_.push_back(l);
    return l;
  }
  // The highlight put on item n from the first.
  static void At(int n) {
    // Works only for n below the number of names, since ChoiceRight wraps: ten steps over ten
    // names end on item 0 again.
    ChoiceHome();
    for (int i = 0; i < n; ++i) ChoiceRight();
  }
  std::vector<ChainList*> lists_;
};

// A column is the width and one blank, and the last name of a line needs no blank: width 8 gives
// 9, and 81 / 9 puts nine names on 80 columns. A page holds 21 lines, 21 * 9 = 189 names, or the
// whole list when it is shorter. In the one-line form a page is a single line.
TEST_F(ChoiceList, TheNamesAreLaidOutInColumnsAndPages) {
  struct Case {
    const char* what;
    uint16_t form;
    int count, width;
    int columnWidth, perLine, perPage;
  } cases[] = {
      {"ten names of eight on one line", kChoiceFormLine, 10, 8, 9, 9, 9},
      {"ten names of eight in a page", kChoiceFormPage, 10, 8, 9, 9, 10},
      {"a page of 21 lines", kChoiceFormPage, 300, 8, 9, 9, 189},
      {"fewer names than a line holds", kChoiceFormLine, 3, 8, 9, 3, 3},
      {"no width: the panel less one", kChoiceFormLine, 4, 0, 80, 1, 1},
      {"wider than the panel", kChoiceFormPage, 4, 120, 80, 1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChoiceListBegin(c.form, Names(c.count), c.width, -1, nullptr);
    const ChoiceListState& s = ChoiceListStateGet();
    EXPECT_EQ(int(s.count), c.count);
    EXPECT_EQ(int(s.columnWidth), c.columnWidth);
    EXPECT_EQ(int(s.perLine), c.perLine);
    EXPECT_EQ(int(s.perPage), c.perPage);
    EXPECT_EQ(WindowCycleIndexGet(), 0);
    EXPECT_EQ(int(s.firstShown), 0);
    ChoiceListEnd();
  }
}

// Checks both the answer of a move and the index after it, because a refused move must answer 0
// and leave the index alone.
TEST_F(ChoiceList, MovesWrapStepByLinesAndRefuseWhatCannotBeDone) {
  using Move = int (*)();
  // With nine names to a line, item 20 of 50 stands in column 2, so page up goes to 2. From 2,
  // page down goes to 45 + 2 = 47; from 35, column 8, it would reach 53 and stops at the last
  // name, 49. In a list of 300 a page move is 189 items: 5 becomes 194 and 200 becomes 11.
  struct Case {
    const char* what;
    uint16_t form;
    int count, from;
    Move move;
    int made, to;
  } cases[] = {
      // Ten names of eight on an 80-column panel: nine to a line.
      {"right wraps past the last", kChoiceFormLine, 10, 9, ChoiceRight, 1, 0},
      {"left wraps before the first", kChoiceFormLine, 10, 0, ChoiceLeft, 1, 9},
      {"down to the second line", kChoiceFormLine, 10, 0, ChoiceDown, 1, 9},
      {"down past the names", kChoiceFormLine, 10, 1, ChoiceDown, 0, 1},
      {"up from the second line", kChoiceFormLine, 10, 9, ChoiceUp, 1, 0},
      {"up from the first line", kChoiceFormLine, 10, 3, ChoiceUp, 0, 3},
      {"home", kChoiceFormLine, 10, 6, ChoiceHome, 1, 0},
      {"end", kChoiceFormLine, 10, 2, ChoiceEnd, 1, 9},
      {"line start", kChoiceFormLine, 10, 5, ChoiceLineStart, 1, 0},
      {"line start at the start goes up", kChoiceFormPage, 30, 18, ChoiceLineStart, 1, 9},
      {"line start on the first line's start", kChoiceFormLine, 10, 0, ChoiceLineStart, 0, 0},
      {"line end", kChoiceFormLine, 10, 2, ChoiceLineEnd, 1, 8},
      {"line end at the end goes down", kChoiceFormPage, 30, 8, ChoiceLineEnd, 1, 17},
      {"line end of a short last line", kChoiceFormPage, 30, 27, ChoiceLineEnd, 1, 29},
      {"page down", kChoiceFormLine, 10, 0, ChoicePageDown, 1, 9},
      {"page down on the last page", kChoiceFormLine, 10, 9, ChoicePageDown, 0, 9},
      {"page up", kChoiceFormLine, 10, 9, ChoicePageUp, 1, 0},
      {"page up on the first page of a line", kChoiceFormLine, 10, 3, ChoicePageUp, 0, 3},
      // A page of 50 names: the page moves go to the same column of the
      // first or the last line.
      {"page up to the first line", kChoiceFormPage, 50, 20, ChoicePageUp, 1, 2},
      {"page up on the first line", kChoiceFormPage, 50, 2, ChoicePageUp, 0, 2},
      {"page down to the last line", kChoiceFormPage, 50, 2, ChoicePageDown, 1, 47},
      {"page down past the short last line", kChoiceFormPage, 50, 35, ChoicePageDown, 1, 49},
      {"page down on the last line", kChoiceFormPage, 50, 47, ChoicePageDown, 0, 47},
      {"page down by a whole page", kChoiceFormPage, 300, 5, ChoicePageDown, 1, 194},
      {"page up by a whole page", kChoiceFormPage, 300, 200, ChoicePageUp, 1, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChoiceListBegin(c.form, Names(c.count), 8, -1, nullptr);
    At(c.from);
    // The start is asserted because it is reached with ChoiceRight, itself one of the moves
    // tested; from a wrong start the result would mean nothing.
    ASSERT_EQ(WindowCycleIndexGet(), c.from);
    EXPECT_EQ(c.move(), c.made);
    EXPECT_EQ(WindowCycleIndexGet(), c.to);
    ChoiceListEnd();
  }
  // An empty list has nothing to move to.
  ChoiceListBegin(kChoiceFormLine, Names(0), 8, -1, nullptr);
  // With no names there is no index to wrap to, so even the moves that otherwise wrap are refused
  // and the index stays 0.
  EXPECT_EQ(ChoiceRight(), 0);
  EXPECT_EQ(ChoiceEnd(), 0);
  EXPECT_EQ(WindowCycleIndexGet(), 0);
  ChoiceListShow();
}

TEST_F(ChoiceList, OneLineShowsAPageWithTheHighlightOnTheCurrentName) {
  // The level after the start depends on the one before it: 4 becomes 12 here, while 3 becomes 7
  // in the cases further down.
  RedisplayLevelSet(4);
  ChoiceListBegin(kChoiceFormLine, Names(10), 8, -1, nullptr);
  EXPECT_EQ(int(RedisplayLevelGet()), 12) << "the list over the drawn prompt lines";
  ChoiceListPageDraw();
  EXPECT_EQ(Line(2), "N0       N1       N2       N3       N4       N5       N6       N7       N8");
  EXPECT_EQ(Highlight(), "2:0");
  // 8 is the level that the redisplay leaves behind a drawn list. The page was drawn by a direct
  // call here, so the level is set by hand before the move raises it to 9.
  RedisplayLevelSet(8);
  ASSERT_EQ(ChoiceRight(), 1);
  EXPECT_EQ(int(RedisplayLevelGet()), 9) << "the highlight to move";
  ChoiceListShow();
  EXPECT_EQ(Highlight(), "2:9");
  EXPECT_EQ(Line(2).substr(0, 11), "N0       N1") << "the page stays";
  // Item 9 is the first that does not fit on the page of items 0 to 8, so showing it changes the
  // page and the highlight returns to column 0.
  At(9);
  ChoiceListShow();
  EXPECT_EQ(Line(2), "N9") << "the second page";
  EXPECT_EQ(int(ChoiceListStateGet().firstShown), 9);
  EXPECT_EQ(Highlight(), "2:0");
  // Ending clears the line below the prompt lines.
  RedisplayLevelSet(8);
  // The answer is the level the list was started at, 4.
  EXPECT_EQ(int(ChoiceListEnd()), 4);
  EXPECT_EQ(Line(2), "");
}

TEST_F(ChoiceList, AFullScreenListTakesTheWindowAndTheSheetHookAndGivesThemBack) {
  // Hook and stack depth are taken before the start, to be compared after the end.
  const DisplayHook sheetHook = DisplayHookGet(kHookSheet);
  const int kept = HookStackCount(kHookSheet);
  RedisplayLevelSet(3);
  ChoiceListBegin(kChoiceFormPage, Names(30), 8, 1, Describe);
  EXPECT_EQ(int(RedisplayLevelGet()), 7);
  // The start pushes an empty hook on the stack; the sheet's own hook lies below it until the end.
  EXPECT_EQ(DisplayHookGet(kHookSheet), nullptr) << "the sheet is not drawn over the list";
  EXPECT_EQ(PanelLineCount(), kChoiceWindowLines);
  EXPECT_EQ(g_currentView.flags[1] & kView2PanelMode, 0);
  ChoiceListPageDraw();
  EXPECT_EQ(Line(3), "N0       N1       N2       N3       N4       N5       N6       N7       N8");
  EXPECT_EQ(Line(4).substr(0, 11), "N9       N1");
  EXPECT_EQ(Line(6), "N27      N28      N29");
  EXPECT_EQ(Line(1), "About item 0");
  At(20);
  ChoiceListShow();
  EXPECT_EQ(Highlight(), "5:18") << "the third line, third column";
  EXPECT_EQ(Line(1), "About item 20");
  // A second start keeps the hook it already has.
  ChoiceListBegin(kChoiceFormPage, Names(5), 8, -1, nullptr);
  // One end follows the two starts, so a second push would leave an empty hook behind and the
  // sheet undrawn.
  EXPECT_EQ(HookStackCount(kHookSheet), kept + 1);
  EXPECT_EQ(int(ChoiceListEnd()), 3);
  EXPECT_EQ(DisplayHookGet(kHookSheet), sheetHook);
  EXPECT_EQ(HookStackCount(kHookSheet), kept);
  EXPECT_EQ(PanelLineCount(), kClassicPanelLines);
  EXPECT_NE(g_currentView.flags[1] & kView2PanelMode, 0);
}

TEST_F(ChoiceList, AListThatDidNotTakeTheSheetHookLeavesItAlone) {
  // A frozen display refuses the hook.
  g_currentView.flags[2] = uint8_t(g_currentView.flags[2] | kView3Frozen);
  // Counted with the display already frozen, so the start is the only thing that could change it.
  const int kept = HookStackCount(kHookSheet);
  const DisplayHook sheetHook = DisplayHookGet(kHookSheet);
  ChoiceListBegin(kChoiceFormPage, Names(5), 8, -1, nullptr);
  EXPECT_EQ(int(ChoiceListStateGet().sheetHookTaken), 0);
  ChoiceListPageDraw();
  EXPECT_EQ(Line(3), "") << "nothing drawn over the sheet";
  // The display is thawed before the end. The end could now pop a hook, and the unchanged count
  // shows that it goes by what the start recorded.
  g_currentView.flags[2] = uint8_t(g_currentView.flags[2] & ~kView3Frozen);
  ChoiceListEnd();
  EXPECT_EQ(HookStackCount(kHookSheet), kept);
  EXPECT_EQ(DisplayHookGet(kHookSheet), sheetHook);
}

TEST_F(ChoiceList, TheSavedCopyComesBackAfterANestedList) {
  const ChainList* outer = Names(12);
  ChoiceListBegin(kChoiceFormLine, outer, 6, -1, nullptr);
  At(4);
  // The current index belongs to the saved copy, as 4 comes back although the nested list ends on
  // 2.
  ChoiceListSave();
  ChoiceListBegin(kChoiceFormLine, Names(3), 8, -1, nullptr);
  ChoiceEnd();
  EXPECT_EQ(WindowCycleIndexGet(), 2);
  // The nested list is not ended first: restoring replaces its state with the outer list's, column
  // width 6 + 1 = 7 included.
  ChoiceListRestore();
  const ChoiceListState& s = ChoiceListStateGet();
  EXPECT_EQ(s.items, outer);
  EXPECT_EQ(int(s.count), 12);
  EXPECT_EQ(int(s.columnWidth), 7);
  EXPECT_EQ(WindowCycleIndexGet(), 4);
}

// Drawing goes through the redisplay here, not through direct calls. The level runs from 3 to 7 at
// the start, to 8 once drawn, to 9 after a move and back to 8 when the highlight has moved.
TEST_F(ChoiceList, ThePanelHookDrawsTheListAndMovesItsHighlight) {
  RedisplayLevelSet(3);
  ChoiceListBegin(kChoiceFormLine, Names(10), 8, -1, nullptr);
  ASSERT_EQ(int(RedisplayLevelGet()), 7);
  ViewRedisplayNow();
  EXPECT_EQ(int(RedisplayLevelGet()), 8) << "the list drawn";
  EXPECT_EQ(Line(2).substr(0, 11), "N0       N1");
  ASSERT_EQ(ChoiceRight(), 1);
  ASSERT_EQ(int(RedisplayLevelGet()), 9);
  ViewRedisplayNow();
  EXPECT_EQ(int(RedisplayLevelGet()), 8);
  EXPECT_EQ(Highlight(), "2:9");
}

}  // namespace

namespace {

// A list prompt of the engine shows its items here: as wide as the longest
// name, on the panel's line or in pages by the state bits, the highlight on
// the item given; its keys move in the list; a null list takes it down.
TEST_F(ChoiceList, AListPromptsItemsAreShownAndMovedIn) {
  const ChainList* names = Names(12);
  // ListShow draws the list itself, so the panel line can be read without a further call.
  ListShow(0, names, 3);
  const ChoiceListState& s = ChoiceListStateGet();
  EXPECT_EQ(s.form, kChoiceFormLine);
  EXPECT_EQ(s.columnWidth, 4) << "\"N10\" and a blank";
  EXPECT_EQ(s.current, 3);
  EXPECT_EQ(Line(kChoiceLine).substr(0, 14), "N0  N1  N2  N3");
  // ListKeyMove answers the new index, or -1 for a key it does not take. All twelve names fit on
  // one line at four columns each, so the line ends at item 11.
  EXPECT_EQ(ListKeyMove(6155), 11) << "page right: the end of the line";
  EXPECT_EQ(ListKeyMove(6154), 0) << "page left: its start";
  EXPECT_EQ(ListKeyMove(6162), -1) << "not a key of the list's moves";
  // The list already up is replaced directly, without being taken down first.
  ListShow(3, names, 5);
  EXPECT_EQ(ChoiceListStateGet().form, kChoiceFormPage) << "F3's bits: the full list";
  EXPECT_EQ(ChoiceListStateGet().current, 5);
  ListShow(3, nullptr, 0);
  EXPECT_EQ(ChoiceListStateGet().form, 0);
  EXPECT_EQ(ListKeyMove(6149), -1) << "no list up";
}

}  // namespace
