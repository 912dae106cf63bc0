// Embedded objects on a sheet's drawing layer: placing a new object of the
// tools manager over a range, finding one by its instance, opening it on a
// double click, taking the size its server gives it, removing it; and what
// the layer tells the tools manager of an object's place: whenever the
// cells under it move, the object's rectangle on the device is sent again
// so that the manager paints and opens it there.
#include <win/gdi.h>
#include <win/user.h>

#include <algorithm>
#include <cstring>

#include "addinhost.h"
#include "chartpaste.h"
#include "command.h"
#include "devops.h"
#include "drawobj.h"
#include "events.h"
#include "objects_internal.h"
#include "objname.h"
#include "objplace.h"
#include "rangedesc.h"
#include "sheetdisp.h"
#include "toolsbind.h"
#include "view.h"

uint32_t EmbedObjectHandle(const DrawObject* o) {
  if (o == nullptr || o->kind != kDrawEmbedded) return 0;
  uint32_t handle;
  std::memcpy(&handle, o + 1, sizeof handle);
  return handle;
}

int EmbedObjectRectSend(DrawObject* o) {
  const uint32_t handle = EmbedObjectHandle(o);
  if (handle == 0) return 0;
  int16_t b[4];
  ObjectBoxCorners(o, b);
  ObjectTransformSetup(0, o);
  int32_t x0, y0, x1, y1;
  ObjectPointMap(b[0], b[1], &x0, &y0);
  ObjectPointMap(b[2], b[3], &x1, &y1);
  auto clamp = [](int32_t v) { return int16_t(std::clamp<int32_t>(v, -32767, 32767)); };
  const ToolsRectRecord record{clamp(std::min(x0, x1)), clamp(std::min(y0, y1)), clamp(std::max(x0, x1)),
                               clamp(std::max(y0, y1)), Device().dc, handle};
  return ToolsObjectSetRect(&record);
}

void EmbeddedObjectRelayout(DrawObject* o) { EmbedObjectRectSend(o); }

// ---------------------------------------------------------------- embedded objects on the sheet
//
// An embedded object is a drawn object whose tail holds the tools manager's
// instance and the object's name; the tools manager does everything about
// its contents, the layer keeps its place.

namespace {

constexpr uint8_t kSubNumbered = 0x11, kSubNamed = 0x12, kSubAddin = 0x80;
constexpr int kNameBytes = drawobj::kEmbedNameBytes;
constexpr int kTwipsPerInch = 1440;
constexpr int16_t kLeastSide = 25;
constexpr uint16_t kKwObjectVerb = 3728;
constexpr uint16_t kEventAddinObjectOpen = 764;
constexpr uint8_t kLinkTypeLinked = 4;

using drawobj::EmbedTail;
using drawobj::EmbedTailOf;
constexpr uint16_t kEmbedRecordSize = drawobj::kEmbedRecordSize;
EmbedTail* TailOf(DrawObject* o) { return EmbedTailOf(o); }

// The name the next placed object takes (a link's key), "" when none.
char g_pendingName[kNameBytes + 1] = "";

int16_t PixelsOfTwips(int twips, int resolution) {
  if (twips == 0) return kLeastSide;
  return int16_t((long(twips) * resolution + kTwipsPerInch / 2) / kTwipsPerInch);
}

void ScreenResolution(int* x, int* y) {
  HDC dc = GetDC(0);
  *x = GetDeviceCaps(dc, LOGPIXELSX);
  *y = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(0, dc);
  if (*x <= 0) *x = 96;
  if (*y <= 0) *y = 96;
}

void RedrawSheet(SheetDisplayRec* d) {
  if (d == nullptr) return;
  d->flags |= kSheetRedraw;
  DisplayRecordInvalidate(d, 3);
}

}  // namespace

DrawObject* EmbedObjectCreate(uint32_t handle, const RangeBounds* range) {
  if (handle == 0 || range == nullptr) return nullptr;
  SheetDisplayRec* d = SheetDisplayRecord(range->startSheet);
  if (d == nullptr) return nullptr;
  LayerEnter(d, kLayerTake, kLayerKeepState);
  DrawObject* o = DrawObjectAlloc(kEmbedRecordSize);
  if (o != nullptr) {
    o->kind = kDrawEmbedded;
    o->recordSize = kEmbedRecordSize;
    AttrBlockInit(o->transform);
    EmbedTail* t = TailOf(o);
    std::memcpy(&t->handle, &handle, sizeof handle);
    const bool named = g_pendingName[0] != '\0';
    if (named) std::memcpy(t->name, g_pendingName, kNameBytes);
    t->name[kNameBytes] = '\0';
    // The size the tools manager reported last, until the range gives one.
    int rx = 96, ry = 96;
    ScreenResolution(&rx, &ry);
    const ToolsHostView view = ToolsHostState();
    o->placement.width = PixelsOfTwips(view.lastWidth, rx);
    o->placement.height = PixelsOfTwips(view.lastHeight, ry);
    for (DrawObject* x = d->objects; x != nullptr; x = x->next) x->flags = uint8_t(x->flags & ~kDrawSelected);
    o->placement.sheet = d->sheet;
    DrawObjectLink(o, range->startSheet == CurrentSheet() ? kDrawSelected : 0, 0);
    DrawObjectAdd(o, named ? kSubNamed : kSubNumbered, 2);
    DrawObjectPlaceOnRange(range, o, 0);
    o->placement.mode = uint8_t((o->placement.mode & ~kPlaceModeMask) | kPlaceStretch);
    o->objectBox[0] = o->objectBox[1] = 0;
    o->objectBox[2] = o->placement.width;
    o->objectBox[3] = o->placement.height;
    DrawObjectBoundsUpdate(d, o);
    EmbedObjectRectSend(o);
    RedrawSheet(d);
  }
  LayerLeave(0, kLayerKeepState);
  return o;
}

int EmbedObjectPlace(uint32_t handle, const RangeDesc* dest, int useKey, const char* key, uint16_t type, int) {
  if (handle == 0 || dest == nullptr) return 0;
  drawobj::WorkSheetKept kept;
  const RangeBounds range = RangeBoundsOrdered(*dest);
  WorkSheetSelect(range.startSheet);
  g_pendingName[0] = '\0';
  if (useKey && key != nullptr) {
    std::strncpy(g_pendingName, key, kNameBytes);
    g_pendingName[kNameBytes] = '\0';
  }
  (void)type;
  DrawObject* o = EmbedObjectCreate(handle, &range);
  g_pendingName[0] = '\0';
  return o != nullptr ? 1 : 0;
}

void EmbedObjectRefresh(DrawObject* o) {
  if (o == nullptr || o->kind != kDrawEmbedded) return;
  SheetDisplayRec* d = SheetDisplayRecord(o->placement.sheet);
  DrawObjectTransform t;
  std::memcpy(&t, o->transform, sizeof t);
  const bool listedTop = d != nullptr && DrawObjectLinkFind(d, o) != nullptr;
  if (listedTop && (t.transformClass & 0xFF) <= 1) {
    ToolsSizeRecord size{};
    ToolsObjectGetSize(EmbedObjectHandle(o), &size);
    if (size.width != 0 || size.height != 0) {
      int rx = 96, ry = 96;
      ScreenResolution(&rx, &ry);
      const int16_t w = PixelsOfTwips(size.width, rx), h = PixelsOfTwips(size.height, ry);
      LayerEnter(d, kLayerTake, kLayerKeepState);
      // The object keeps its first corner and takes the server's size.
      o->placement.mode = uint8_t((o->placement.mode & ~kPlaceModeMask) | kPlaceHang);
      o->placement.width = w;
      o->placement.height = h;
      o->objectBox[0] = o->objectBox[1] = 0;
      o->objectBox[2] = w;
      o->objectBox[3] = h;
      AttrBlockInit(o->transform);
      DrawObjectBoundsUpdate(d, o);
      EmbedObjectRectSend(o);
      LayerLeave(0, kLayerKeepState);
    }
  }
  RedrawSheet(d);
}

int EmbedObjectOpen(DrawObject* o) {
  if (o == nullptr || o->kind != kDrawEmbedded) return 0;
  if ((o->linkType == kLinkTypeLinked && o->linkNumber == 0) || (o->flags & kDrawLocked)) return 0;
  const uint32_t handle = EmbedObjectHandle(o);
  int opened = 0;
  // An add-in's object: its hook may keep it from opening.
  if (!(o->subKind & kSubAddin) || RaiseEvent(kEventAddinObjectOpen, &handle) == 0) {
    opened = ToolsObjectOpen(0, handle);
    if (opened) EmbedObjectRectSend(o);
  }
  RecordMacro("{%m}", 1, kKwObjectVerb);
  return opened;
}

