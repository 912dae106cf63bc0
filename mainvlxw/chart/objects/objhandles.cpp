// The selection's handle markers over drawn objects. They are drawn in
// exclusive-or, so the same call made twice leaves the screen as it was:
// that is how old handles are taken away.
#include <cstring>

#include "devops.h"
#include "drawobj.h"
#include "objlist.h"
#include "objpaint.h"
#include "objplace.h"

const HandleRule HandleTable[] = {
    {kHandleMask, kDrawSelected, kMarkerHandle},
    {kHandleMask, kDrawSelected | kDrawLocked, kMarkerHandleLocked},
    {0, 0, 0},
};

namespace {

// A map object's handle offset is the first byte of its tail.
int MapHandleOffset(const DrawObject* o) { return reinterpret_cast<const uint8_t*>(o + 1)[0]; }

void Marker(int marker, long x, long y) {
  auto clamp = [](long v) { return int16_t(v < -32767 ? -32767 : v > 32767 ? 32767 : v); };
  Ops().marker(int16_t(marker), clamp(x), clamp(y), kMarkerDraw);
}

// A chart or map object open for editing shows the handles of what is
// edited inside it instead.
bool OpenForEditing(const DrawObject* o) { return o == DrawLayerCurrentObject(); }

}  // namespace

// Handles belong on the screen: a printout, a picture or a recorded stream
// being drawn never takes them.
int HandlesDrawable() {
  return !DeviceIsPrinter() && !DeviceIsMetafile() && Ops().marker != RecorderDevice.marker ? 1 : 0;
}

void ObjectHandlesToggle(DrawObject* o, uint8_t flags) {
  if (o == nullptr || !HandlesDrawable()) return;
  MarkerDrawBegin();
  for (const HandleRule* r = HandleTable; r->mask != 0; ++r)
    if ((flags & r->mask) == r->value) ObjectHandlesDraw(o, r->marker);
  MarkerDrawEnd();
}

void ObjectHandlesDraw(DrawObject* o, int marker) {
  if (o == nullptr) return;
  ObjectTransformSetup(0, o);
  int16_t box[4];
  std::memcpy(box, o->box, sizeof box);
  const long left = box[0], top = box[1], right = box[2], bottom = box[3];
  if (o->kind == kDrawLineShape) {
    const int n = LineShapePointCount(o);
    int16_t details;
    std::memcpy(&details, &o->objectBox[1], sizeof details);
    if (n <= 2 && !(uint16_t(details) & kLineClosed)) {
      // A plain line: one handle at each end, through the object's own
      // transform.
      for (int i = 0; i < n; ++i) {
        int16_t px, py;
        LineShapePoint(o, i, &px, &py);
        int32_t x, y;
        ObjectPointMap(px, py, &x, &y);
        Marker(marker, x, y);
      }
      return;
    }
  }
  if ((o->kind == kDrawChart || o->kind == kDrawMap) && OpenForEditing(o)) return;
  if (o->kind == kDrawMap) {
    const long h = MapHandleOffset(o), width = right - left, height = bottom - top;
    Marker(marker, right + h, bottom + h);
    Marker(marker, left + (width + 2 * h + 1) / 2 - h, bottom + h);
    Marker(marker, right + h, top + (height + 2 * h + 1) / 2 - h);
    return;
  }
  const long width = right - left, height = bottom - top;
  const bool both = width != 0 && height != 0;
  Marker(marker, left, top);
  Marker(marker, right, bottom);
  if (both) {
    Marker(marker, left, bottom);
    Marker(marker, right, top);
  }
  // The middles of the edges: a box of no width (a vertical line drawn as a
  // box) has only its left edge to mark, one of no height only its top.
  if (width != 0) Marker(marker, left + width / 2, top);
  if (both) Marker(marker, left + width / 2, bottom);
  if (height != 0) Marker(marker, left, top + height / 2);
  if (both) Marker(marker, right, top + height / 2);
}
