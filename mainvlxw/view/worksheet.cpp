// The working sheet: the one sheet whose rows the display layer measures,
// paints and converts at a time. Selecting another sheet drops the cell font
// of the one before, points the row metrics at the new sheet's heights and
// puts its file's format set in force.
#include <win/user.h>

#include "cellmetrics.h"
#include "dispdefaults.h"
#include "dispprint.h"
#include "dispsvc.h"
#include "dispwork.h"
#include "drawobj.h"
#include "fmtside.h"
#include "fmtstate.h"
#include "fonttable.h"
#include "openfile.h"
#include "pagesettings.h"
#include "rowheight.h"
#include "sheetdisp.h"
#include "view.h"
#include "viewrec.h"

namespace {

constexpr int16_t kNoSheet = -1;
constexpr int kDefaultRow = -1;   // asks the attribute store for the default height

int16_t g_workSheet = kNoSheet;
SheetDisplayBlock* g_workBlock = nullptr;   // the working sheet's display block
int g_repaintFull = 0;                      // the next paint draws every pane whole

}  // namespace

int WorkSheetSelect(int sheet) {
  if (sheet != g_workSheet) FontDeselect();
  const int16_t file = sheet >= 0 && sheet < kSheetsMax ? FileBySheet(sheet) : int16_t(kNoSheet);
  WorkRowMetrics rows = WorkRowMetricsGet();
  if (file < 0) {
    g_workSheet = kNoSheet;
    g_workBlock = nullptr;
    rows.sheet = kNoSheet;
    rows.individual = false;
    WorkRowMetricsSet(rows);
    return kNoSheet;
  }
  g_workSheet = static_cast<int16_t>(sheet);
  g_workBlock = SheetDisplayBlockOf(sheet);
  // The sheet is painted and measured with its own file's formats: another
  // file's set in force would give it that file's fonts and page layout.
  FormatSet* set = FileFormatSet(file);
  if (set != nullptr && set != CurrentFormatSet) {
    CurrentFormatSet = set;
    FontCacheReset();
    // A kept conversion names fonts of the set it was made in.
    PackCacheReset();
    // The working copies of a set's page defaults belong to the set in
    // force: the previous file's would lay this file's pages out. Before
    // the display is started no sheet is worked for printing yet.
    if (DisplayStarted()) FormatDefaultsCopy();
  }
  // Rows keep heights of their own; the ones that keep none take the sheet's
  // default.
  rows.sheet = g_workSheet;
  rows.individual = true;
  rows.defaultHeight = static_cast<int16_t>(RowHeightGet(sheet, kDefaultRow) & kRowHeightMask);
  WorkRowMetricsSet(rows);
  return 0;
}

int WorkSheetNumber() { return g_workSheet; }

void WorkSheetOfCurrentView() {
  const PaneRec* pane = ViewCurrentPane(&g_currentView);
  if (pane != nullptr && (pane->flags & kPaneShowsSheet) != 0) WorkSheetSelect(pane->sheet);
}

SheetDisplayBlock* WorkDisplayBlock() { return g_workSheet >= 0 ? g_workBlock : nullptr; }

int SheetIsFirstOfFile() {
  const int16_t file = g_workSheet >= 0 ? FileBySheet(g_workSheet) : int16_t(kNoSheet);
  return file >= 0 && FileFirstSheet(file) == g_workSheet ? 1 : 0;
}

int SheetIsLastOfFile() {
  const int16_t file = g_workSheet >= 0 ? FileBySheet(g_workSheet) : int16_t(kNoSheet);
  return file >= 0 && FileLastSheet(file) == g_workSheet ? 1 : 0;
}

int LayoutKindOrZoom() { return (g_currentView.flags[0] & kView1PaneZoom) != 0 ? kLayoutPaneZoom : PaneLayoutKind(); }

int SheetWindowMaximized() {
  const WindowRec* w = CurrentWorksheetWindow();
  return w != nullptr && w->window != 0 && (GetWindowLong(w->window, GWL_STYLE) & WS_MAXIMIZE) != 0 ? 1 : 0;
}

void WorkSheetRepaint() {
  if (g_workSheet < 0 || !RedisplayAllowed()) return;
  const SheetDisplayBlock* block = WorkDisplayBlock();
  if (block != nullptr) DisplayRecordInvalidate(block->record, 1 | 2);
}

RangeBounds RowRangeRecord(uint16_t row) {
  const uint8_t sheet = static_cast<uint8_t>(g_workSheet < 0 ? 0 : g_workSheet);
  return RangeBounds{0, sheet, row, static_cast<uint8_t>(kColumnCount - 1), sheet, row};
}

void RepaintFullRequest() { g_repaintFull = 1; }
int RepaintFullPending() { return g_repaintFull; }
void RepaintFullDone() { g_repaintFull = 0; }

void PanesInvalidate(uint16_t mask, const RangeBounds* rows) {
  constexpr uint8_t kPaneRepaintAll = kPaneRepaint7 | kPaneHintD | kPaneHintC | kPaneHintB | kPaneHintA;
  g_currentView.flags[0] = static_cast<uint8_t>(g_currentView.flags[0] & ~(kView1ColumnHighlight | kView1RowHighlight));
  WindowRec* w = CurrentWorksheetWindow();
  const WorksheetViewRecord* view = w != nullptr ? WindowSheetView(w) : nullptr;
  const bool framed = view != nullptr && view->options.frameKind != kFrameNone;
  for (int k = 0; k < kPaneCount; ++k) {
    PaneRec& pane = g_currentView.panes[k];
    if (!(mask & (1u << k)) || !(pane.flags & kPaneShowsSheet)) continue;
    pane.flags = static_cast<uint8_t>(pane.flags | kPaneRepaintAll);
    DisplayRecordInvalidate(SheetDisplayRecord(pane.sheet), 1);
    if (framed && rows != nullptr && !RangeBoundsIsEmpty(rows)) {
      const unsigned sheet = static_cast<unsigned>(pane.sheet);
      const RangeDesc span{kRangeDescType, 0, MakeCellAddr(0, sheet, rows->startRow),
                           MakeCellAddr(kColumnCount - 1, sheet, rows->endRow)};
      RangeMarkChanged(&span);
    }
  }
}
