// The drawn objects over the painted cells: which objects of a sheet are
// drawn again after its panes were painted, the band of rows a pane's
// paint covers, the handles of the object being edited, and the areas of
// objects that nothing may be drawn under (the highlight and the print
// layer cut them out of their clip).
#include <win/gdi.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "cellmetrics.h"
#include "displayer.h"
#include "dispprint.h"
#include "drawobj.h"
#include "fmtside.h"
#include "sheetdisp.h"
#include "statusbar.h"
#include "view.h"
#include "viewrec.h"

namespace {

constexpr RECT kNoRect{-1, -1, -1, -1};
constexpr uint8_t kSubKindPrintFrame = 13;
constexpr int kOutlineMax = 256;

RECT g_area = kNoRect;
RECT g_band[kPaneCount] = {kNoRect, kNoRect, kNoRect};

bool meets(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

RECT boxOf(const DrawObject* o) {
  int16_t b[4];
  std::memcpy(b, o->box, sizeof b);
  return RECT{std::min(b[0], b[2]), std::min(b[1], b[3]), std::max(b[0], b[2]), std::max(b[1], b[3])};
}

bool selected(const DrawObject* o) { return (o->flags & kDrawSelected) != 0; }

// A closed outline of five points along the axes is a rectangle.
bool rectangleOf(const POINT* p, int n, RECT* out) {
  if (n != 5 || p[0].x != p[4].x || p[0].y != p[4].y) return false;
  for (int i = 0; i < 4; ++i)
    if (p[i].x != p[i + 1].x && p[i].y != p[i + 1].y) return false;
  int16_t l = p[0].x, r = p[0].x, t = p[0].y, b = p[0].y;
  for (int i = 1; i < 4; ++i) {
    l = std::min(l, p[i].x);
    r = std::max(r, p[i].x);
    t = std::min(t, p[i].y);
    b = std::max(b, p[i].y);
  }
  *out = RECT{l, t, r, b};
  return true;
}

DrawObject* groupMembers(const DrawObject* group) {
  SheetDisplayRec* record = SheetDisplayRecord(group->placement.sheet);
  if (record == nullptr) return nullptr;
  uint16_t id;
  std::memcpy(&id, &DrawGroupTailOf(const_cast<DrawObject*>(group))->groupId, sizeof id);
  DrawGroupRec* g = DrawObjectFindById(record, id);
  return g ? g->members : nullptr;
}

}  // namespace

int ObjectsRedrawPass(SheetDisplayRec* record, const RECT* area, uint16_t flags) {
  g_area = area ? *area : kNoRect;
  int drawn = 0;
  if (record != nullptr && (flags & kRedrawVisible) && !(record->flags & kDisplayObjectsHidden)) {
    // Collected first: drawing one object may relink the list (a chart
    // brought to the front).
    std::vector<DrawObject*> shown;
    for (DrawObject* o = record->objects; o != nullptr; o = o->next) {
      if ((flags & kRedrawSelectedOnly) && !selected(o)) continue;
      if (DrawObjectVisible(o)) shown.push_back(o);
    }
    if (flags & kRedrawDraw) {
      for (DrawObject* o : shown) {
        if (area != nullptr && !meets(boxOf(o), *area)) continue;
        DrawObjectPaint(0, o);
        ++drawn;
      }
    }
  }
  EditedObjectRefresh();
  return drawn;
}

RECT ObjectAreaGet() { return g_area; }

void EditedObjectRefresh() {
  DrawObject* o = DrawLayerCurrentObject();
  if (o == nullptr) return;
  DrawObjectHandlesDraw(o);
  const int point = DrawEditedPoint();
  if (point >= 0 && point >= DrawObjectPointCount(o)) DrawEditedPointSet(-1);
  StatusBarUpdate(0);
}

int ObjectRegionExclude(DrawObject* object, HRGN clip, int scale) {
  if (object == nullptr || clip == 0 || !DrawObjectVisible(object)) return 0;
  if (object->kind == kDrawGroup) {
    int any = 0;
    for (DrawObject* m = groupMembers(object); m != nullptr; m = m->next) any |= ObjectRegionExclude(m, clip, scale);
    return any;
  }
  // Maps and kind 11 never hide what lies under them.
  if (object->kind == kDrawMap || object->kind == kDrawRangeFrame) return 0;
  if (object->kind == kDrawFrame && object->subKind == kSubKindPrintFrame && DisplayOutputRecord() != nullptr)
    return 0;
  if (object->attrs[kDrawAttrFill] == 0) return 0;
  if (object->kind == kDrawLine && DrawObjectPointCount(object) < 2) return 0;
  POINT points[kOutlineMax];
  const int n = std::clamp(DrawObjectOutline(object, points, kOutlineMax), 0, kOutlineMax);
  if (n < 2) return 0;
  if (scale) {
    int sx = 0, sy = 0;
    PrintScaleShifts(&sx, &sy);
    sx = std::clamp(sx, 0, 15);
    sy = std::clamp(sy, 0, 15);
    for (int i = 0; i < n; ++i) {
      points[i].x = static_cast<int16_t>(points[i].x >> sx);
      points[i].y = static_cast<int16_t>(points[i].y >> sy);
    }
  }
  RECT r;
  HRGN cut = rectangleOf(points, n, &r) ? CreateRectRgn(r.left, r.top, r.right, r.bottom)
                                        : CreatePolygonRgn(points, n, ALTERNATE);
  if (cut == 0) return 0;
  CombineRgn(clip, clip, cut, RGN_DIFF);
  DeleteObject(cut);
  return 1;
}

void PaneObjectsRowRange(int pane, int firstRow, int lastRow, int full) {
  if (pane < 0 || pane >= kPaneCount) return;
  if (full) {
    firstRow = 0;
    lastRow = kRows - 1;
  }
  firstRow = std::clamp(firstRow, 0, kRows - 1);
  lastRow = std::clamp(lastRow, firstRow, kRows - 1);
  const PaneMetrics& m = g_paneLayoutMetrics;
  // Rows above the pane's first one start at its cell edge, rows past its
  // last end at the far edge.
  const int top = full ? m.yc : std::max<int>(RowTopY(firstRow), m.yc);
  const int bottom = full ? m.y1 : std::min<int>(RowTopY(lastRow) + WorkRowHeightUnits(lastRow), m.y1);
  g_band[pane] = bottom > top ? RECT{m.xc, static_cast<int16_t>(top), m.x1, static_cast<int16_t>(bottom)} : kNoRect;
  const PaneRec& p = g_currentView.panes[pane];
  if (p.flags & kPaneShowsSheet) DisplayRecordInvalidate(SheetDisplayRecord(p.sheet), 0);
}

RECT ObjectBandGet(int pane) { return pane >= 0 && pane < kPaneCount ? g_band[pane] : kNoRect; }
void ObjectBandReset(int pane) {
  if (pane >= 0 && pane < kPaneCount) g_band[pane] = kNoRect;
}

void DisplayAfterUndo() {
  // What the undo put back may have moved cells, objects and the view.
  if (CurrentWorksheetWindow() != nullptr) CurrentWindowRelayout(0);
  DisplayRebuildIfDirty();
  ScratchByteMark();
  DrawObjectsRelayout();
  DrawSelectionEvaluate(1);
}
