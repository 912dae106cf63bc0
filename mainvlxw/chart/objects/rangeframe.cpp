// Removing range frames and the drawn objects a range holds. Range frames
// sit at the head of each sheet's list, so their walk stops at the first
// object of another kind; other objects may lie anywhere in the list.
#include "rangeframe.h"

#include "dispsvc.h"
#include "drawobj.h"
#include "fmtutil.h"
#include "objects_internal.h"
#include "objlist.h"
#include "objplace.h"

namespace {

// Marked for removal (object flag bit 2).
constexpr uint8_t kDrawRemoveMark = 0x04;
// A frame is drawn outside its cells: its rows are widened by this many
// above and below when it is redrawn.
constexpr int kFrameRedrawRows = 5;
constexpr int kLastRow = 8191;

bool sameCells(const RangeBounds& a, const RangeBounds& b) {
  return a.startRow == b.startRow && a.endRow == b.endRow && a.startColumn == b.startColumn &&
         a.endColumn == b.endColumn;
}

bool inside(const RangeBounds& o, const RangeBounds& r) {
  return o.startRow >= r.startRow && o.endRow <= r.endRow && o.startColumn >= r.startColumn &&
         o.endColumn <= r.endColumn;
}

void redrawWidened(const RangeBounds& cells, int sheet) {
  const int top = cells.startRow > kFrameRedrawRows ? cells.startRow - kFrameRedrawRows : 0;
  const int bottom = cells.endRow + kFrameRedrawRows < kLastRow ? cells.endRow + kFrameRedrawRows : kLastRow;
  RangeDesc changed;
  RangeFromCorners(cells.startColumn, uint8_t(sheet), uint16_t(top), cells.endColumn, uint8_t(sheet),
                   uint16_t(bottom), &changed);
}

RangeBounds boundsOf(CellAddr start, CellAddr end) {
  RangeBounds b{};
  b.startColumn = uint8_t(CellAddrColumn(start));
  b.startSheet = uint8_t(CellAddrSheet(start));
  b.startRow = uint16_t(CellAddrRow(start));
  b.endColumn = uint8_t(CellAddrColumn(end));
  b.endSheet = uint8_t(CellAddrSheet(end));
  b.endRow = uint16_t(CellAddrRow(end));
  return b;
}

}  // namespace

int RangeFrameObjectRemove(const RangeFrameObjectRequest* request) {
  if (request == nullptr) return 0;
  RangeBounds range = boundsOf(request->start, request->end);
  RangeExpandGroup(&range);
  const bool exact = request->colour == kFrameRemoveExact;
  for (int sheet = range.startSheet; sheet <= range.endSheet; ++sheet) {
    SheetDisplayRec* d = SheetDisplayRecord(sheet);
    if (d == nullptr || d->objects == nullptr) continue;
    bool marked = false;
    for (DrawObject* o = d->objects; o != nullptr && o->kind == kDrawRangeFrame; o = o->next) {
      RangeBounds cells;
      ObjectCellRange(&cells, o);
      if (exact ? !sameCells(cells, range) : !inside(cells, range)) continue;
      o->flags |= kDrawRemoveMark;
      marked = true;
      redrawWidened(cells, sheet);
      if (exact) break;
    }
    if (!marked) continue;
    // Only the marked frames at the head go: an object further down that
    // carries the mark for another reason keeps it.
    DrawObject** link = &d->objects;
    for (DrawObject* o = LinkLoad(link); o != nullptr && o->kind == kDrawRangeFrame; o = LinkLoad(link)) {
      if (!(o->flags & kDrawRemoveMark)) {
        link = &o->next;
        continue;
      }
      DrawObjectUnlinkFree(link, d);
      if (LinkLoad(link) == o) link = &o->next;
    }
  }
  return 0;
}

int RangeObjectsRemove(const RangeDesc* range) {
  if (range == nullptr || range->type != kRangeDescType) return 0;
  const RangeBounds r = boundsOf(range->start, range->end);
  int result = 0;
  const int kept = WorkSheetNumber();
  for (int sheet = r.startSheet; sheet <= r.endSheet; ++sheet) {
    SheetDisplayRec* d = SheetDisplayRecord(sheet);
    if (d == nullptr || d->objects == nullptr) continue;
    WorkSheetSelect(sheet);
    LayerEnter(d, kLayerTake, kLayerKeepState);
    bool any = false;
    for (DrawObject* o = d->objects; o != nullptr; o = o->next) {
      o->flags = uint8_t(o->flags & ~kDrawRemoveMark);
      if (o->kind == kDrawRangeFrame || o->kind == kDrawMap) continue;
      RangeBounds cells;
      ObjectCellRange(&cells, o);
      if (!inside(cells, r)) continue;
      o->flags |= kDrawRemoveMark;
      any = true;
    }
    if (any) {
      if (int e = DrawObjectsRemoveFlagged(&d->objects, kDrawRemoveMark, d)) result = e;
      d->flags |= kSheetRedraw;
    }
    LayerLeave(0, kLayerKeepState);
    if (result) break;
  }
  WorkSheetSelect(kept);
  return result;
}
