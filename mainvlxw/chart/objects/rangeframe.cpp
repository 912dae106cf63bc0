// Range frames: setting, reading and removing them, and removing the drawn
// objects a range holds. Range frames sit at the head of each sheet's list,
// so their walk stops at the first object of another kind; other objects
// may lie anywhere in the list.
#include "rangeframe.h"

#include <cstddef>

#include "dispsvc.h"
#include "drawobj.h"
#include "fmtutil.h"
#include "objects_internal.h"
#include "objlist.h"
#include "objplace.h"
#include "fmtstate.h"
#include "sheetdisp.h"

namespace {

// Marked for removal (object flag bit 2).
constexpr uint8_t kDrawRemoveMark = 0x04;
// A frame is drawn outside its cells: its rows are widened by this many
// above and below when it is redrawn.
constexpr int kFrameRedrawRows = 5;
constexpr int kLastRow = 8191;

// Sheets are left out on purpose: a range may span several sheets, while a frame is made for one
// sheet and is looked up in that sheet's list.
bool sameCells(const RangeBounds& a, const RangeBounds& b) {
  return a.startRow == b.startRow && a.endRow == b.endRow && a.startColumn == b.startColumn &&
         a.endColumn == b.endColumn;
}

// The object must lie wholly within the range; one that merely overlaps its edge does not count.
bool inside(const RangeBounds& o, const RangeBounds& r) {
  return o.startRow >= r.startRow && o.endRow <= r.endRow && o.startColumn >= r.startColumn &&
         o.endColumn <= r.endColumn;
}

void redrawWidened(const RangeBounds& cells, int sheet) {
  // Both ends are held to the sheet: rows 3 to 8188 become 0 to 8191. Columns are not widened.
  const int top = cells.startRow > kFrameRedrawRows ? cells.startRow - kFrameRedrawRows : 0;
  const int bottom = cells.endRow + kFrameRedrawRows < kLastRow ? cells.endRow + kFrameRedrawRows : kLastRow;
  RangeDesc changed;
  RangeFromCorners(cells.startColumn, uint8_t(sheet), uint16_t(top), cells.endColumn, uint8_t(sheet),
                   uint16_t(bottom), &changed);
}

// The corners are taken as they come and not put in order.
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

// The frame of the sheet's list that covers the cells exactly; null when none.
DrawObject* exactFrame(SheetDisplayRec* d, const RangeBounds& range) {
  for (DrawObject* o = d->objects; o != nullptr && o->kind == kDrawRangeFrame; o = o->next) {
    RangeBounds cells;
    ObjectCellRange(&cells, o);
    if (sameCells(cells, range)) return o;
  }
  return nullptr;
}

// Colour and style are neighbouring bytes, which lets RangeFrameObjectSet write both over an
// existing frame in one call.
constexpr int kFrameColourByte = 6, kFrameStyleByte = 7;
constexpr uint8_t kFrameSubKind = 16;
// These are the values RangeFrameObjectGet reports when no sheet of the range has a frame.
constexpr uint8_t kNoFrameColour = 255, kNoFrameStyle = 0;

}  // namespace

// Leaves one frame per sheet on the range: a frame on exactly these cells takes the new colour and
// style, and otherwise one is made. Sheets without a display record are passed over. If an
// allocation fails the result is -1, and the sheets already done keep their frames.
int RangeFrameObjectSet(const RangeFrameObjectRequest* request) {
  if (request == nullptr) return 0;
  RangeBounds range = boundsOf(request->start, request->end);
  RangeExpandGroup(&range);
  const uint8_t pair[2] = {request->colour, request->style};
  for (int sheet = range.startSheet; sheet <= range.endSheet; ++sheet) {
    SheetDisplayRec* d = SheetDisplayRecord(sheet);
    if (d == nullptr) continue;
    if (DrawObject* o = exactFrame(d, range)) {
      FmtSetBytesJournaled(&o->attrs[kFrameColourByte], pair, sizeof pair);
      redrawWidened(range, sheet);
      continue;
    }
    LayerEnter(d, 0, kLayerKeepState);
    DrawObject* o = DrawObjectAlloc(kRangeFrameSize);
    if (o == nullptr) {
      // The layer was entered just above, so this early return has to leave it as well.
      LayerLeave(0, kLayerKeepState);
      return -1;
    }
    o->kind = kDrawRangeFrame;
    o->attrs[kFrameColourByte] = pair[0];
    o->attrs[kFrameStyleByte] = pair[1];
    // The copy is narrowed to this sheet; range itself must stay whole because it drives the loop.
    RangeBounds on = range;
    on.startSheet = on.endSheet = uint8_t(sheet);
    // Kind, attributes and anchors are filled in before the object is linked, so the list does not
    // receive a half-made frame.
    DrawObjectPlaceOnRange(&on, o, 0);
    DrawObjectLink(o, 0, 0);
    DrawObjectAdd(o, kFrameSubKind, 0);
    redrawWidened(range, sheet);
    LayerLeave(0, kLayerKeepState);
  }
  return 0;
}

// Returns 0 if the visited sheets agree: either none has the frame, or all have it with the same
// value of the attribute that type names. With two of three sheets framed, count is 2 and the
// result -1. The request is filled in either way, with colour and style from the first framed
// sheet.
int RangeFrameObjectGet(RangeFrameObjectRequest* request, int type) {
  if (request == nullptr) return 0;
  RangeBounds range = boundsOf(request->start, request->end);
  RangeExpandGroup(&range);
  int visited = 0, framed = 0;
  bool uniform = true;
  uint8_t colour = kNoFrameColour, style = kNoFrameStyle;
  for (int sheet = range.startSheet; sheet <= range.endSheet; ++sheet) {
    SheetDisplayRec* d = SheetDisplayRecord(sheet);
    if (d == nullptr) continue;
    // Only sheets with a display record are counted, so one without a record does not make the
    // answer mixed.
    ++visited;
    const DrawObject* o = exactFrame(d, range);
    if (o == nullptr) continue;
    if (framed++ == 0) {
      colour = o->attrs[kFrameColourByte];
      style = o->attrs[kFrameStyleByte];
    } else if ((type == kFrameAttrColour && o->attrs[kFrameColourByte] != colour) ||
               (type == kFrameAttrStyle && o->attrs[kFrameStyleByte] != style)) {
      uniform = false;
    }
  }
  request->colour = colour;
  request->style = style;
  request->count = uint8_t(framed);
  return uniform && (framed == 0 || framed == visited) ? 0 : -1;
}

// The request's colour field carries the mode here: kFrameRemoveExact takes only a frame on the
// very same cells, and other values take the frames lying wholly inside the range. Frames are
// marked in a first pass and unlinked in a second.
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
      // The redraw uses the frame's own cells, which may be fewer than the range, and reads them
      // while the object still exists.
      redrawWidened(cells, sheet);
      if (exact) break;
    }
    if (!marked) continue;
    // Only the marked frames at the head go: an object further down that
    // carries the mark for another reason keeps it.
    DrawObject** link = &d->objects;
    // link is the place that points to the current object. After a removal it already leads to the
    // successor, so it moves on only past frames that stay.
    for (DrawObject* o = LinkLoad(link); o != nullptr && o->kind == kDrawRangeFrame; o = LinkLoad(link)) {
      if (!(o->flags & kDrawRemoveMark)) {
        link = &o->next;
        continue;
      }
      DrawObjectUnlinkFree(link, d);
      // If the object is still in place after the call, it is stepped over; otherwise the loop
      // would meet it for ever.
      if (LinkLoad(link) == o) link = &o->next;
    }
  }
  return 0;
}

// Takes the range as given, without group expansion, and spares range frames and maps. The first
// error ends the walk over the sheets and is returned; objects removed from earlier sheets stay
// removed.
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
      // Old marks are cleared before the kind is tested, on frames and maps too, because
      // DrawObjectsRemoveFlagged is given only the mark to choose by.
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
    // Leaving the loop instead of returning lets the work sheet kept at the start be selected
    // again after an error.
    if (result) break;
  }
  WorkSheetSelect(kept);
  return result;
}
