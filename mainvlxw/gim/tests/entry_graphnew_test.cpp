// Graph > New in the started program: the selected table (or, with one
// cell, the data around the cell pointer) becomes a named chart shown by a
// chart object beside it, painted in the worksheet window; the chart drawn
// as a line, bar, pie and radar chart is captured for a look
// (CHART_CAPTURE_KEEP=1 keeps the pictures).
//
// One test only: the test processes of one executable share a desktop.
#include <unistd.h>
#include <win/gdi.h>
#include <win/user.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "cell_typed.h"
#include "cellmetrics.h"
#include "chartnamed.h"
#include "chartrec.h"
#include "chartset.h"
#include "drawobj.h"
#include "namedobj.h"
#include "objplace.h"
#include "mouse_points.h"
#include "program_keys.h"
#include "rangedesc.h"
#include "run_bound.h"
#include "sheetdisp.h"
#include "view.h"

namespace {

using namespace mouse_points;

constexpr WPARAM kGraphNew = 1120;

// Column and row count from 0, so At(2, 5) is C6.
CellAddr At(unsigned column, unsigned row) { return MakeCellAddr(column, 0, row); }

// The chart objects of sheet 0, in list order.
std::vector<DrawObject*> Charts() {
  // The vector borrows the sheet's own objects and is a snapshot, so the test fetches it again
  // after each Graph > New. A sheet without a display record gives an empty list.
  std::vector<DrawObject*> out;
  SheetDisplayRec* d = SheetDisplayRecord(0);
  for (DrawObject* o = d != nullptr ? d->objects : nullptr; o != nullptr; o = o->next)
    if (o->kind == kDrawChart) out.push_back(o);
  return out;
}

// The pointer is copied out bytewise, which needs no alignment of the field. The object must be of
// kind kDrawChart, as those from Charts() are.
NamedDisplayObject* Shows(DrawObject* o) {
  NamedDisplayObject* n;
  std::memcpy(&n, &DrawChartTailOf(o)->shows, sizeof n);
  return n;
}

// The pixels of the window's client area that are neither white nor the
// grid's grey, right of x.
int Inked(HWND w, int fromX) {
  RECT r;
  GetClientRect(w, &r);
  HDC dc = GetDC(w);
  // Every second pixel of every second row is sampled, so a count of 500 stands for about 2000
  // pixels.
  int n = 0;
  for (int y = r.top; y < r.bottom; y += 2)
    for (int x = fromX; x < r.right; x += 2) {
      // The mask also turns CLR_INVALID, which GetPixel returns on failure, into white, so it is
      // not counted.
      const COLORREF c = GetPixel(dc, x, y) & 0xFFFFFF;
      const int red = c & 0xFF, green = (c >> 8) & 0xFF, blue = (c >> 16) & 0xFF;
      // Equal parts mean no colour: 0xC0C0C0 and black add nothing, 0x0000FF (red 255, green 0,
      // blue 0) adds one.
      n += !(red == green && green == blue);
    }
  ReleaseDC(w, dc);
  return n;
}

void Capture(HWND w, const char* name) {
  // The process id keeps the pictures of separate runs apart.
  const std::string picture = std::string(VLX_TEST_TMP) + "/" + name + "_" + std::to_string(getpid()) + ".png";
  EXPECT_TRUE(UserCaptureWindowPng(w, picture.c_str())) << picture;
  EXPECT_EQ(access(picture.c_str(), R_OK), 0) << picture;
  if (std::getenv("CHART_CAPTURE_KEEP") == nullptr) unlink(picture.c_str());
}

void Repaint(HWND w) {
  InvalidateRect(w, nullptr, TRUE);
  UpdateWindow(w);
  Settle();
}

// The blocks build on one another: the second expects the first one's chart still in the list, the
// third expects both.
TEST(EntryGraphNew, TheSelectionBecomesAChartBesideIt) {
  ASSERT_TRUE(StartWithTheSheetFocused());
  const char* quarters[] = {"Q1", "Q2", "Q3", "Q4", "Q5"};
  const char* north[] = {"12", "18", "15", "24", "21"};
  const char* south[] = {"8", "11", "16", "13", "19"};
  CellPutTyped(At(1, 0), "North");
  CellPutTyped(At(2, 0), "South");
  // Row 0 holds the headings and A1 stays empty; r = 0 puts Q1 in A2, 12 in B2 and 8 in C2.
  for (unsigned r = 0; r < 5; ++r) {
    CellPutTyped(At(0, r + 1), quarters[r]);
    CellPutTyped(At(1, r + 1), north[r]);
    CellPutTyped(At(2, r + 1), south[r]);
  }
  const HWND sheet = ActiveSheet();
  Repaint(sheet);
  // Counted with the table already painted and from the same x as later, so colour that was there
  // before the chart is not taken for it.
  const int before = Inked(sheet, 200);
  {
    SCOPED_TRACE("A1..C6 selected: the chart stands a column right of the table");
    SelectCells(0, 0, 2, 5);
    RangeDesc selected{};
    ASSERT_TRUE(SelectionFirstRange(&selected));
    ASSERT_EQ(CellAddr(selected.end), At(2, 5));
    Menu(kGraphNew);
    const std::vector<DrawObject*> charts = Charts();
    ASSERT_EQ(charts.size(), 1u);
    DrawObject* chart = charts[0];
    // The table ends in column 2 (C), column 3 (D) stays free, and the chart starts in column 4.
    EXPECT_EQ(int(chart->placement.startColumn), 4) << "column E";
    EXPECT_EQ(int(chart->placement.startRow), 0);
    NamedDisplayObject* shown = Shows(chart);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(int(shown->graphType), kGraphNamedChart);
    ChartSettings* settings = nullptr;
    ASSERT_EQ(NamedChartFind(shown->source, &settings), 0) << shown->source;
    Repaint(sheet);
    ASSERT_TRUE(shown->elements != nullptr);
    EXPECT_NE(int(shown->elements->pictureBuilt), 0) << "painting built the picture";
    EXPECT_GT(Inked(sheet, 200), before + 500) << "the chart is painted in the window";
    Capture(sheet, "graphnew_line");
    const struct {
      uint8_t type;
      const char* name;
    } kinds[] = {{1, "graphnew_bar"}, {4, "graphnew_pie"}, {8, "graphnew_radar"}};
    for (const auto& k : kinds) {
      SCOPED_TRACE(k.name);
      // The type is written straight into the chart's settings, so the elements are refreshed
      // before the repaint. The checks below only show that something coloured is painted; telling
      // the types apart is left to the pictures.
      settings->image[kChartImageType] = k.type;
      ChartElementsRefresh(shown);
      Repaint(sheet);
      EXPECT_NE(int(shown->elements->pictureBuilt), 0);
      EXPECT_GT(Inked(sheet, 200), before + 500);
      Capture(sheet, k.name);
    }
  }
  {
    SCOPED_TRACE("one cell: the data around the cell pointer is charted");
    // B3 lies inside the table, and the click replaces the selection of A1..C6 by this one cell.
    ClickAt(CellPoint(1, 2));
    Menu(kGraphNew);
    const std::vector<DrawObject*> charts = Charts();
    ASSERT_EQ(charts.size(), 2u);
    ChartSettings* settings = nullptr;
    NamedDisplayObject* second = Shows(charts[1]);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(NamedChartFind(second->source, &settings), 0);
    EXPECT_STRNE(second->source, Shows(charts[0])->source) << "a chart of its own";
    // Series count from 0, so item 1 is series B.
    EXPECT_NE(GraphNameLookup(ChartItemSlot(1, kGraphSubData), settings->ownerFile, settings), nullptr)
        << "series B from the block around the pointer";
  }
  {
    SCOPED_TRACE("nothing around the pointer: no chart");
    // B13 is well below the table's last row, 6, with only empty cells around it.
    ClickAt(CellPoint(1, 12));
    Menu(kGraphNew);
    EXPECT_EQ(Charts().size(), 2u);
  }
  ViewProgramEnd();
}

}  // namespace
