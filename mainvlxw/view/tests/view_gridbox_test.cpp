// The classic character window's boxes in the started program: the cell
// pointer's box with its row number and column letter turned over, a move
// one column right turning over only the old and the new strips, erasing
// turning everything back, nothing drawn while the classic window is
// hidden; and the grid's fill and span routines.
#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

#include "celladdr.h"
#include "panelout.h"
#include "pointermove.h"
#include "rowtext.h"
#include "shell.h"
#include "viewkeys.h"
#include "view_fixture.h"

namespace {

// Gives the pixel width of one text cell, which both the log and the tests divide or multiply by.
// It falls back to 8 when the service returns no record or a width of zero or less, so the
// divisions in LogInvert cannot be by zero.
int CellWidth() {
  auto* s = reinterpret_cast<ClassicScreenRec*>(UiService(9, 0, nullptr));
  return s != nullptr && s->cellWidth > 0 ? s->cellWidth : 8;
}

// The grid as the output routines were told to turn it over, and the calls.
std::set<std::pair<int, int>> g_inverted;   // (line, column)
// Keeps the order of the calls and also those that cancel each other, which g_inverted cannot
// show.
std::vector<std::tuple<int, int, int>> g_calls;   // (line, column, width) in text cells
struct FillCall {
  int column, line, width, mode, colour;
};
std::vector<FillCall> g_fills;
int g_colour = -1;
// Column and width arrive in pixels, line as a text line. With cells 8 wide, column 40 and width
// 24 give cells 5, 6 and 7. Turning a cell over twice removes it from g_inverted, as a second
// inversion does on the screen, so an empty set means everything is back.
void LogInvert(int column, int line, int width) {
  const int cw = CellWidth();
  g_calls.emplace_back(line, column / cw, width / cw);
  for (int c = column / cw; c < (column + width) / cw; ++c) {
    auto key = std::make_pair(line, c);
    if (!g_inverted.erase(key)) g_inverted.insert(key);
  }
}
void LogColour(int colour) { g_colour = colour; }
// The fill call carries no colour, so the entry takes the one last given to LogColour.
void LogFill(int column, int line, int width, int mode) { g_fills.push_back({column, line, width, mode, g_colour}); }
// The initialisers go by position, so they must keep the order of the fields in PanelOutputOps.
const PanelOutputOps kLogged{LogColour, LogFill, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, LogInvert};

class GridBox : public ViewProgram {
 protected:
  void SetUp() override {
    ViewProgram::SetUp();
    ViewTestFile();
    // Installed only after the base set-up and the test file, so what those draw is not logged.
    PanelOutputOpsSet(&kLogged);
    g_inverted.clear();
    g_calls.clear();
    g_fills.clear();
    shown_ = g_viewFixed.classicShow;
    g_viewFixed.classicShow = 1;
    PaneRec& pane = g_currentView.panes[CurrentPaneIndex()];
    // With the drawn mark left set, the first draw could turn over an old box that the emptied log
    // knows nothing of.
    pane.flags = static_cast<uint8_t>(pane.flags & ~kPaneBoxDrawn);
    SheetViewPos* p = CurrentPositionSelect();
    p->leftColumn = 0;
    p->topRow = 0;
    // The pointer stands on C4 with the view starting at A1; the tests' offsets of 18 cells and 3
    // lines follow from this.
    p->pointerColumn = 2;
    p->pointerRow = 3;
  }
  void TearDown() override {
    // The log is taken out before the base class tears down, and classicShow gets back the value
    // saved in SetUp.
    PanelOutputOpsSet(nullptr);
    g_viewFixed.classicShow = shown_;
    ViewProgram::TearDown();
  }
  // The cells of a box.
  static std::set<std::pair<int, int>> cells(int line, int column, int width) {
    // The end is exclusive: column 18 and width 9 give cells 18 to 26.
    std::set<std::pair<int, int>> s;
    for (int c = column; c < column + width; ++c) s.insert({line, c});
    return s;
  }
  static std::set<std::pair<int, int>> united(std::initializer_list<std::set<std::pair<int, int>>> parts) {
    std::set<std::pair<int, int>> s;
    for (const auto& p : parts) s.insert(p.begin(), p.end());
    return s;
  }
  uint16_t shown_ = 0;
};

TEST_F(GridBox, ThePointersBoxRowNumberAndColumnLetterAreTurnedOver) {
  // A reference, so the checks below read what the draw and the erase write into the pane.
  const PaneRec& pane = g_currentView.panes[CurrentPaneIndex()];
  PointerBoxDraw();
  // Columns A and B are 9 cells each, so C begins 18 cells in. The row number takes the 4 cells
  // left of the cell area and the column letter the line above it.
  const int line = pane.cellTop + 3, column = pane.cellLeft + 18;
  EXPECT_EQ(g_inverted, united({cells(line, column, 9), cells(line, pane.cellLeft - 4, 4),
                                cells(pane.cellTop - 1, column, 9)}));
  EXPECT_EQ(pane.boxLine, line);
  EXPECT_EQ(pane.boxColumn, column);
  EXPECT_EQ(pane.boxHeight, 1);
  EXPECT_EQ(pane.boxWidth, 9);
  EXPECT_NE(pane.flags & kPaneBoxDrawn, 0);
  EXPECT_EQ(g_currentView.flags[0] & (kView1RowHighlight | kView1ColumnHighlight),
            kView1RowHighlight | kView1ColumnHighlight);
  EXPECT_NE(g_currentView.flags[1] & kView2PointerBox, 0);

  PointerBoxEraseAll();
  EXPECT_TRUE(g_inverted.empty()) << "erasing turns every cell back";
  EXPECT_EQ(pane.flags & kPaneBoxDrawn, 0);
  EXPECT_EQ(g_currentView.flags[0] & (kView1RowHighlight | kView1ColumnHighlight), 0);
}

TEST_F(GridBox, AMoveOneColumnRightTurnsOverOnlyTheOldAndNewStrips) {
  const PaneRec& pane = g_currentView.panes[CurrentPaneIndex()];
  PointerBoxDraw();
  // Only the calls are forgotten. g_inverted still holds the first box, so the set checked below
  // is the outcome of both draws.
  g_calls.clear();
  // Written straight into the position, so the next draw must find the old box from what the pane
  // recorded.
  CurrentPositionSelect()->pointerColumn = 3;
  PointerBoxDraw();
  const int line = pane.cellTop + 3;
  std::vector<std::tuple<int, int, int>> inArea;
  // Leaves out the row number, which lies left of cellLeft, and the column letters, which are on
  // another line.
  for (const auto& c : g_calls)
    if (std::get<0>(c) == line && std::get<1>(c) >= pane.cellLeft) inArea.push_back(c);
  // The vectors compare in order: the old strip at 18 must be turned back before the new one at 27
  // is turned over.
  EXPECT_EQ(inArea, (std::vector<std::tuple<int, int, int>>{{line, pane.cellLeft + 18, 9}, {line, pane.cellLeft + 27, 9}}));
  EXPECT_EQ(g_inverted, united({cells(line, pane.cellLeft + 27, 9), cells(line, pane.cellLeft - 4, 4),
                                cells(pane.cellTop - 1, pane.cellLeft + 27, 9)}));
  PointerBoxErase(CurrentPaneIndex());
  EXPECT_TRUE(g_inverted.empty());
}

TEST_F(GridBox, NothingIsDrawnWhileTheClassicWindowIsHidden) {
  g_viewFixed.classicShow = 0;
  PointerBoxDraw();
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(g_currentView.panes[CurrentPaneIndex()].flags & kPaneBoxDrawn, 0);
  // A pointer scrolled out of the pane has no box.
  g_viewFixed.classicShow = 1;
  // Row 3 now lies above the first row shown. A box width of 0 records that the pane has no box.
  CurrentPositionSelect()->topRow = 10;
  PointerBoxDraw();
  EXPECT_TRUE(g_inverted.empty());
  EXPECT_EQ(g_currentView.panes[CurrentPaneIndex()].boxWidth, 0);
}

TEST_F(GridBox, APointedRangeHasItsBoxAndShrinksByItsDifference) {
  const PaneRec& pane = g_currentView.panes[CurrentPaneIndex()];
  const unsigned sheet = static_cast<unsigned>(CurrentSheet());
  PointerBoxDraw();
  // B2 to D3: three columns of 9 make 27 cells, starting 9 cells in, on two lines.
  PointedRangeBoxDraw(MakeCellAddr(1, sheet, 1), MakeCellAddr(3, sheet, 2));
  const int l1 = pane.cellTop + 1, l2 = pane.cellTop + 2, left = pane.cellLeft;
  EXPECT_EQ(g_inverted, united({cells(l1, left + 9, 27), cells(l2, left + 9, 27)}))
      << "the pointer's box, row number and column letter give way to the range's";
  EXPECT_EQ(pane.boxHeight, 2);
  EXPECT_EQ(pane.boxWidth, 27);
  g_calls.clear();
  PointedRangeBoxDraw(MakeCellAddr(1, sheet, 1), MakeCellAddr(2, sheet, 2));
  // Shrinking from B..D to B..C touches just column D, 27 cells in, once on each of the two lines.
  EXPECT_EQ(g_calls, (std::vector<std::tuple<int, int, int>>{{l1, left + 27, 9}, {l2, left + 27, 9}}));
  EXPECT_EQ(g_inverted, united({cells(l1, left + 9, 18), cells(l2, left + 9, 18)}));
  // In POINT mode with an anchor the pointer's box is the range's.
  g_currentView.flags[1] = static_cast<uint8_t>(g_currentView.flags[1] | kView2Point);
  // The anchor is set on B2 and the pointer then goes to D3, which gives the same range as the
  // first box above.
  ASSERT_EQ(CellPointerGoTo(MakeCellAddr(1, sheet, 1)), 0);
  ASSERT_EQ(PointedRangeAnchor(), 0);
  ASSERT_EQ(CellPointerGoTo(MakeCellAddr(3, sheet, 2)), 0);
  PointerBoxDraw();
  EXPECT_EQ(g_inverted, united({cells(l1, left + 9, 27), cells(l2, left + 9, 27)}));
  ASSERT_EQ(PointedRangeCollapse(), 0);
  g_currentView.flags[1] = static_cast<uint8_t>(g_currentView.flags[1] & ~kView2Point);
  // A range out of the pane's view has no box.
  PointedRangeBoxDraw(MakeCellAddr(1, sheet, 500), MakeCellAddr(2, sheet, 600));
  EXPECT_TRUE(g_inverted.empty());
  // With no box left, erasing must turn nothing over; a stray inversion would put cells back into
  // the set.
  PointerBoxEraseAll();
  EXPECT_TRUE(g_inverted.empty());
}

TEST_F(GridBox, UnderConfinementTheBandIsTheBox) {
  const PaneRec& pane = g_currentView.panes[CurrentPaneIndex()];
  const unsigned sheet = static_cast<unsigned>(CurrentSheet());
  FindConfineSet(MakeCellAddr(1, sheet, 3), 3);
  ASSERT_EQ(FindConfined(), 1);
  const SheetViewPos* p = CurrentPositionSelect();
  // Worked out from the position as it stands after FindConfineSet, not from the values of SetUp.
  const int line = pane.cellTop + static_cast<int>(p->pointerRow) - static_cast<int>(p->topRow);
  int column = pane.cellLeft;
  // Adds the widths of the columns shown before B. With A leftmost that is A's width; with B
  // leftmost the loop does not run.
  for (int c = p->leftColumn; c < 1; ++c) column += p->widths[c];
  PointerBoxDraw();
  // The whole set is compared, so neither the row number nor a column letter may be turned over
  // with the band.
  EXPECT_EQ(g_inverted, cells(line, column, 27)) << "columns B to D of the pointer's row";
  FindConfineEnd();
  PointerBoxDraw();
  EXPECT_EQ(g_inverted.count({line, column}), 1u) << "the pointer's own box again, in column B";
  PointerBoxEraseAll();
  EXPECT_TRUE(g_inverted.empty());
}

TEST_F(GridBox, TheGridIsFilledAndItsSpansTurnedOverInTextCells) {
  const int cw = CellWidth();
  GridFill(5, 2, 3, 0x0C);   // colour 4, highlighted
  ASSERT_EQ(g_fills.size(), 1u);
  // Column and width reach the output in pixels, while the line stays a text line.
  EXPECT_EQ(g_fills[0].column, 5 * cw);
  EXPECT_EQ(g_fills[0].line, 2);
  EXPECT_EQ(g_fills[0].width, 3 * cw);
  EXPECT_EQ(g_fills[0].mode, kPanelFillHighlight);
  EXPECT_EQ(g_fills[0].colour, 4);
  GridSpanInvert(GridPosition(6, 10), GridPosition(8, 14));
  EXPECT_EQ(g_inverted, united({cells(6, 10, 4), cells(7, 10, 4), cells(8, 10, 4)}));
}

}  // namespace
