// The pane's highlight: the selected ranges, the range being pointed and
// the cell pointer drawn as a frame. Each pane keeps as a region what shows
// inverted on the screen; an update builds the new region and inverts only
// the exclusive-or of the two, so a pointer step flips two small frames and
// nothing else. The painter cuts what it painted afresh out of the kept
// region first (the inversion there went with the old pixels).
#include <win/gdi.h>
#include <win/user.h>

#include <algorithm>
#include <utility>

#include "cellmetrics.h"
#include "cellpaint.h"
#include "devops.h"
#include "drawobj.h"
#include "objplace.h"
#include "sheetdisp.h"
#include "dispdefaults.h"
#include "dispsvc.h"
#include "dispwork.h"
#include "drawxform.h"
#include "longprompt.h"
#include "panellines.h"
#include "rangedesc.h"
#include "selection.h"
#include "view.h"
#include "viewkeys.h"
#include "viewrec.h"

namespace {

constexpr int kLastSheetRow = kRowCount - 1;

// The pointer frame and the pointed outline: the inner rectangle is inset
// this far from the cell's edges.
constexpr int kInsetNear = 3, kInsetFar = 2;
// The mode codes that show the long prompt.
constexpr int16_t kModeReady = 1, kModePoint = 5;
// The pointer's column letter and row number: their frames' insets.
constexpr int kFrameInsetNear = 2, kFrameInsetFar = 3;

WorksheetViewRecord* View() { return WindowSheetView(CurrentWorksheetWindow()); }

bool Pointing() { return (g_currentView.flags[1] & kView2Point) != 0; }
bool RangeBeingPointed() {
  return Pointing() && (g_currentView.flags[1] & (kView2PointAnchored | kView2PointFree)) != 0;
}
bool HighlightIsOff() { return (g_currentView.flags[2] & kView3HighlightOff) != 0; }

void RegionAddRect(HRGN to, int x0, int y0, int x1, int y1, int mode) {
  if (x1 <= x0 || y1 <= y0) return;
  HRGN r = CreateRectRgn(x0, y0, x1, y1);
  CombineRgn(to, to, r, mode);
  DeleteObject(r);
}

// A frame: the outer rectangle less one inset into it.
void RegionAddFrame(HRGN to, const RECT& outer, int near, int far, int mode) {
  if (outer.right <= outer.left || outer.bottom <= outer.top) return;
  HRGN f = CreateRectRgn(outer.left, outer.top, outer.right, outer.bottom);
  const int l = outer.left + near, t = outer.top + near;
  const int r = std::max(l, int(outer.right) - far), b = std::max(t, int(outer.bottom) - far);
  RegionAddRect(f, l, t, r, b, RGN_DIFF);
  CombineRgn(to, to, f, mode);
  DeleteObject(f);
}

// The pixel spans of columns lo..hi in the laid-out pane: the part inside
// the title columns and the part from the left column on, each clipped to
// where it shows (a column scrolled off behind the titles shows nowhere).
struct Span {
  int a, b;
};
int Spans(int lo, int hi, bool columns, Span out[2]) {
  const PaneMetrics& m = g_paneLayoutMetrics;
  const PaneDrawRec& d = PaneDrawRecords()[std::clamp<int>(m.pane, 0, kPaneCount - 1)];
  const int titleFirst = columns ? d.firstTitleColumn : d.firstTitleRow;
  const int titles = columns ? d.titleColumns : d.titleRows;
  const int first = columns ? d.leftColumn : d.topRow;
  const int nearEdge = columns ? m.xc : m.yc, scrollEdge = columns ? m.xs : m.ys, farEdge = columns ? m.x1 : m.y1;
  auto at = [&](int k) { return columns ? ColumnLeftX(k) : RowTopY(k); };
  auto size = [&](int k) { return columns ? ColumnWidthUnits(k) : WorkRowHeightUnits(k); };
  int n = 0;
  if (titles > 0) {
    const int a = std::max(lo, titleFirst), b = std::min(hi, titleFirst + titles - 1);
    if (a <= b) {
      const int x0 = std::max(at(a), nearEdge), x1 = std::min(at(b) + size(b), scrollEdge);
      if (x1 > x0) out[n++] = Span{x0, x1};
    }
  }
  const int a = std::max(lo, first);
  if (a <= hi) {
    const int x0 = std::max(at(a), scrollEdge), x1 = std::min(at(hi) + size(hi), farEdge);
    if (x1 > x0) out[n++] = Span{x0, x1};
  }
  return n;
}

// The range's cells in the laid-out pane as a region (empty when none
// shows); whole rows reach into the row numbers, whole columns into the
// column letters.
void RangeRegionAdd(HRGN to, int c0, int r0, int c1, int r1, int mode) {
  const PaneMetrics& m = g_paneLayoutMetrics;
  Span xs[2], ys[2];
  const int nx = Spans(c0, c1, true, xs), ny = Spans(r0, r1, false, ys);
  HRGN range = CreateRectRgn(0, 0, 0, 0);
  for (int i = 0; i < nx; ++i) {
    if (c0 == 0 && c1 == kLastColumn && i == 0) xs[i].a = m.x0;
    for (int j = 0; j < ny; ++j) {
      int y0 = ys[j].a;
      if (r0 == 0 && r1 == kLastSheetRow && j == 0) y0 = m.y0;
      RegionAddRect(range, xs[i].a, y0, xs[i].b, ys[j].b, RGN_OR);
    }
  }
  CombineRgn(to, to, range, mode);
  DeleteObject(range);
}

// The one cell's rectangle in the pane, empty when it does not show.
RECT CellRect(int column, int row) {
  Span xs[2], ys[2];
  if (Spans(column, column, true, xs) == 0 || Spans(row, row, false, ys) == 0) return RECT{0, 0, 0, 0};
  const RECT r{static_cast<int16_t>(xs[0].a), static_cast<int16_t>(ys[0].a), static_cast<int16_t>(xs[0].b),
               static_cast<int16_t>(ys[0].b)};
  return r;
}

bool SheetInRange(int sheet, CellAddr a, CellAddr b) {
  const int s0 = int(std::min(CellAddrSheet(a), CellAddrSheet(b))), s1 = int(std::max(CellAddrSheet(a), CellAddrSheet(b)));
  return sheet >= s0 && sheet <= s1;
}

struct Corners {
  int c0, r0, c1, r1;
};
Corners Sorted(CellAddr a, CellAddr b) {
  return Corners{int(std::min(CellAddrColumn(a), CellAddrColumn(b))), int(std::min(CellAddrRow(a), CellAddrRow(b))),
                 int(std::max(CellAddrColumn(a), CellAddrColumn(b))), int(std::max(CellAddrRow(a), CellAddrRow(b)))};
}

// The area's device context: the window keeps one, or one is borrowed.
class AreaDc {
 public:
  AreaDc() {
    const WindowRec* w = CurrentWorksheetWindow();
    if (!w || !w->children || !w->children->area) return;
    area_ = w->children->area;
    dc_ = w->children->areaDc;
    if (!dc_) {
      dc_ = GetDC(area_);
      borrowed_ = true;
    }
    // Whatever the last drawing clipped to, the inversion reaches the pane.
    SelectClipRgn(dc_, 0);
  }
  ~AreaDc() {
    if (!dc_) return;
    SelectClipRgn(dc_, 0);
    Device().clipCache[0] = -1;
    if (borrowed_) ReleaseDC(area_, dc_);
  }
  AreaDc(const AreaDc&) = delete;
  AreaDc& operator=(const AreaDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND area_ = 0;
  HDC dc_ = 0;
  bool borrowed_ = false;
};

// The working widths and rows of the pane's sheet, as the painter loads
// them, for a pane laid out outside a paint.
void PaneGeometryLoad(int pane) {
  PaneLayoutCompute(pane + 1);
  const PaneRec& pr = g_currentView.panes[pane];
  if (!(pr.flags & kPaneShowsSheet)) return;
  const SheetViewPos* p = SheetPositionSelect(pr.sheet, g_paneLayoutMetrics.secondOfTwo);
  WorkWidthsLoad(p->widths);
  WorkRowMetrics rm = WorkRowMetricsGet();
  rm.sheet = pr.sheet;
  rm.individual = true;
  WorkRowMetricsSet(rm);
}

void CurrentPaneRestore() {
  PaneGeometryLoad(CurrentPaneIndex());
  CurrentPositionSelect();
}

}  // namespace

// ------------------------------------------------------------ geometry

void RangePixelRect(RECT* rect, int pane, int c1, int r1, int c2, int r2, int order) {
  if (!rect) return;
  if (g_paneLayoutMetrics.pane != pane) PaneLayoutCompute(pane + 1);
  if (order) {
    if (c1 > c2) std::swap(c1, c2);
    if (r1 > r2) std::swap(r1, r2);
  }
  const PaneMetrics& m = g_paneLayoutMetrics;
  int left = ColumnLeftX(c1), top = RowTopY(r1);
  if (c1 == 0 && c2 == kLastColumn) left = m.x0;
  if (r1 == 0 && r2 == kLastSheetRow) top = m.y0;
  const int right = std::min<int>(ColumnLeftX(c2) + ColumnWidthUnits(c2), m.x1);
  const int bottom = std::min<int>(RowTopY(r2) + WorkRowHeightUnits(r2), m.y1);
  *rect = RECT{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
               static_cast<int16_t>(bottom)};
}

int RangeInPane(const RangeDesc* desc) {
  if (!desc) return 0;
  const PaneDrawRec& d = PaneDrawRecords()[std::clamp<int>(g_paneLayoutMetrics.pane, 0, kPaneCount - 1)];
  if (!SheetInRange(WorkSheetNumber(), desc->start, desc->end)) return 0;
  const Corners k = Sorted(desc->start, desc->end);
  auto overlaps = [](int lo, int hi, int a, int b) { return lo <= b && hi >= a; };
  // The frozen titles show besides the scrolled cells.
  const bool rows = overlaps(k.r0, k.r1, d.topRow, d.topRow + d.rowEnd) ||
                    (d.titleRows > 0 && overlaps(k.r0, k.r1, d.firstTitleRow, d.firstTitleRow + d.titleRows - 1));
  const bool columns =
      overlaps(k.c0, k.c1, d.leftColumn, d.leftColumn + d.columnEnd) ||
      (d.titleColumns > 0 && overlaps(k.c0, k.c1, d.firstTitleColumn, d.firstTitleColumn + d.titleColumns - 1));
  return rows && columns ? 1 : 0;
}

// ------------------------------------------------------------ the kept regions

HRGN HighlightRegion(int pane) {
  WorksheetViewRecord* wv = View();
  if (!wv || pane < 0 || pane >= kPaneCount) return 0;
  return wv->selection.highlight[pane];
}

void HighlightRegionScroll(int pane, int dx, int dy, const RECT& area) {
  HRGN h = HighlightRegion(pane);
  if (!h) return;
  OffsetRgn(h, dx, dy);
  // What left the scrolled area is no longer on the screen.
  HRGN a = CreateRectRgn(area.left, area.top, area.right, area.bottom);
  CombineRgn(h, h, a, RGN_AND);
  DeleteObject(a);
}

void HighlightCut(const RECT* rect, int pane) {
  HRGN h = HighlightRegion(pane);
  if (!h || !rect) return;
  RegionAddRect(h, rect->left, rect->top, rect->right, rect->bottom, RGN_DIFF);
}

void HighlightErase(int pane) {
  HRGN h = HighlightRegion(pane);
  if (!h) return;
  RECT box;
  if (GetRgnBox(h, &box) == NULLREGION) return;
  AreaDc dc;
  if (dc.get()) InvertRgn(dc.get(), h);
  SetRectRgn(h, 0, 0, 0, 0);
}

void HighlightUpdate(int pane) {
  WorksheetViewRecord* wv = View();
  if (!wv || pane < 0 || pane >= kPaneCount) return;
  const PaneRec& pr = g_currentView.panes[pane];
  HRGN kept = wv->selection.highlight[pane];
  HRGN next = wv->options.scratch[0];
  HRGN work = wv->options.scratch[1];
  if (!kept || !next || !work) return;
  // Laid out afresh: the pane's drawing record holds the pointer as it is.
  PaneGeometryLoad(pane);
  const PaneMetrics& m = g_paneLayoutMetrics;
  const PaneDrawRec& d = PaneDrawRecords()[pane];
  SetRectRgn(next, 0, 0, 0, 0);
  if ((pr.flags & kPaneShowsSheet) && !HighlightIsOff()) {
    const int sheet = pr.sheet;
    // 1. Every selected range on the pane's sheet.
    RangeDesc range{};
    uint16_t cursor = 0;
    const bool selected = SelectionRangeNext(1, &cursor, nullptr) != 0;
    cursor = 0;
    for (int start = 1; SelectionRangeNext(start, &cursor, &range); start = 0) {
      if (!RangeInPane(&range) || !SheetInRange(sheet, range.start, range.end)) continue;
      const Corners k = Sorted(range.start, range.end);
      RangeRegionAdd(next, k.c0, k.r0, k.c1, k.r1, RGN_OR);
    }
    // 2. The range being pointed, from the anchor to the pointer.
    const CellAddr pointer = CellPointerAddress();
    const CellAddr anchor = RangeBeingPointed() ? AnchorAddressGet() : pointer;
    if (RangeBeingPointed() && SheetInRange(sheet, anchor, pointer)) {
      const Corners k = Sorted(anchor, pointer);
      if (g_currentView.flags[3] & kView4PointOutline) {
        // An outline: the rectangle less the one inset into it.
        SetRectRgn(work, 0, 0, 0, 0);
        RangeRegionAdd(work, k.c0, k.r0, k.c1, k.r1, RGN_OR);
        RECT box;
        if (GetRgnBox(work, &box) != NULLREGION) {
          const int l = box.left + kInsetNear, t = box.top + kInsetNear;
          RegionAddRect(work, l, t, std::max(l, int(box.right) - kInsetFar), std::max(t, int(box.bottom) - kInsetFar),
                        RGN_DIFF);
        }
        CellAddr activeEnd = kSelEntryFree;
        SelectionActiveRaw(nullptr, &activeEnd);
        const bool exclusive = selected && activeEnd != kSelEntryFree && activeEnd >= pointer;
        CombineRgn(next, next, work, exclusive ? RGN_XOR : RGN_OR);
      } else {
        RangeRegionAdd(next, k.c0, k.r0, k.c1, k.r1, RGN_OR);
      }
    }
    // 3. The cell pointer as a frame (a split window's other pane shows it
    //    whole), on the pointer's sheet or, while pointing, the anchor's.
    const int pointerSheet = int(CellAddrSheet(RangeBeingPointed() ? anchor : pointer));
    if (sheet == pointerSheet || sheet == int(CellAddrSheet(pointer))) {
      const RECT cell = CellRect(d.pointerColumn, d.pointerRow);
      if (cell.right > cell.left && cell.bottom > cell.top) {
        RegionAddRect(next, cell.left + 1, cell.top + 1, cell.right, cell.bottom, RGN_OR);
        const bool whole = g_currentView.paneCount == 2 && pane != CurrentPaneIndex();
        if (!whole) {
          const int l = cell.left + kInsetNear, t = cell.top + kInsetNear;
          RegionAddRect(next, l, t, std::max(l, int(cell.right) - kInsetFar), std::max(t, int(cell.bottom) - kInsetFar),
                        RGN_XOR);
        }
        // 4. The pointer's column letter and row number, framed too.
        if (wv->options.frameKind == kFrameStandard) {
          if (m.yc > m.y0) RegionAddFrame(next, RECT{cell.left, m.y0, cell.right, m.yc}, kFrameInsetNear, kFrameInsetFar, RGN_OR);
          if (m.xc > m.x0) RegionAddFrame(next, RECT{m.x0, cell.top, m.xc, cell.bottom}, kFrameInsetNear, kFrameInsetFar, RGN_OR);
        }
      }
    }
    // Find mode shows its record as one inverted row across its table, the
    // pointer's frame standing out of it.
    const FindDisplayState& find = FindDisplayCurrent();
    if (find.active && find.columns && int(CellAddrSheet(find.start)) == sheet) {
      const int fc = int(CellAddrColumn(find.start)), fr = int(CellAddrRow(find.start));
      RangeRegionAdd(next, fc, fr, std::min(fc + find.columns - 1, int(kLastColumn)), fr, RGN_XOR);
    }
    // 5. The drawn objects over the cells hide what lies under them: the
    //    cells' part is cut down by them, the frame's part kept aside.
    SetRectRgn(work, m.xc, m.yc, m.x1, m.y1);
    HRGN frame = CreateRectRgn(m.x0, m.y0, m.x1, m.y1);
    CombineRgn(frame, frame, work, RGN_DIFF);
    CombineRgn(frame, frame, next, RGN_AND);
    CombineRgn(next, next, work, RGN_AND);
    SheetDisplayRec* record = SheetDisplayRecord(sheet);
    if (record && record->objects && !(record->flags & kDisplayObjectsHidden)) {
      const int working = WorkSheetNumber();
      if (const SheetViewPos* pos = PanePositionSelect(pane)) AnchorOriginSet(pos->topRow, pos->leftColumn, sheet);
      for (DrawObject* o = record->objects; o != nullptr; o = o->next) ObjectRegionExclude(o, next, 0);
      WorkSheetSelect(working);
      if (pane == CurrentPaneIndex()) CurrentPositionSelect();
    }
    CombineRgn(next, next, frame, RGN_OR);
    DeleteObject(frame);
  }
  // 6. Only what changed flips; the pane keeps the new region. What it kept
  //    outside the pane now belongs to what is drawn there.
  SetRectRgn(work, m.x0, m.y0, m.x1, m.y1);
  CombineRgn(kept, kept, work, RGN_AND);
  CombineRgn(work, kept, next, RGN_XOR);
  RECT box;
  bool drawn = true;
  if (GetRgnBox(work, &box) != NULLREGION) {
    AreaDc dc;
    drawn = dc.get() && InvertRgn(dc.get(), work);
  }
  wv->selection.highlight[pane] = next;
  wv->options.scratch[0] = kept;
  // 7. A long prompt the drawing may have overlaid is shown again in the
  //    modes that show it; the pointer's move is shown.
  if (drawn && !(g_currentView.flags[1] & kView2PromptDrawn) && LongPromptAreaIsOpen()) {
    const int16_t mode = ModeCodeGet();
    if (mode == kModeReady || mode == kModePoint) LongPromptRefresh();
  }
  if (pane == CurrentPaneIndex()) {
    SheetViewPos* p = CurrentPositionSelect();
    p->posFlags = static_cast<uint8_t>(p->posFlags & ~kPosPointerMoved);
  }
}

void HighlightToggleAll(int clear) {
  if (clear) SelectionListClear();
  const int current = CurrentPaneIndex();
  for (int pane = 0; pane < std::clamp<int>(g_currentView.paneCount, 1, kPaneCount); ++pane) {
    if (pane == current || !(g_currentView.panes[pane].flags & kPaneShowsSheet)) continue;
    PaneLayoutCompute(pane + 1);
    HighlightErase(pane);
  }
  PaneLayoutCompute(current + 1);
  HighlightErase(current);
  CurrentPositionSelect();
}

void HighlightOff() {
  g_currentView.flags[2] = static_cast<uint8_t>(g_currentView.flags[2] | kView3HighlightOff);
  HighlightToggleAll(0);
}

void HighlightOn() {
  g_currentView.flags[2] = static_cast<uint8_t>(g_currentView.flags[2] & ~kView3HighlightOff);
  for (int pane = 0; pane < std::clamp<int>(g_currentView.paneCount, 1, kPaneCount); ++pane)
    if (g_currentView.panes[pane].flags & kPaneShowsSheet) {
      PaneGeometryLoad(pane);
      HighlightUpdate(pane);
    }
  CurrentPaneRestore();
  RepaintFullRequest();
}
