// Laying drawn objects out again when cells, charts or the zoom change: the
// named display objects that charts show are marked changed, their cells
// redisplayed and their pictures dropped, and the objects that lay out
// their own contents are told to.
#include <algorithm>
#include <cstring>

#include "celladdr.h"
#include "chartengine.h"
#include "dispsvc.h"
#include "drawobj.h"
#include "fmtstate.h"
#include "linksvc.h"
#include "namedobj.h"
#include "objlist.h"
#include "objects_internal.h"
#include "objname.h"
#include "objplace.h"
#include "openfile.h"
#include "tasks.h"
#include "view.h"

namespace {

constexpr uint8_t kNamedSuppressed = 0x01;   // flag bit 0
constexpr uint8_t kNamedChanged = 0x02;      // flag bit 1: elements to re-measure
constexpr uint8_t kNamedStateMeasured = 0x38; // state bits 3-5
constexpr uint8_t kSubKindMask = 0x7F;
constexpr int kSheets = 256;
constexpr int kRingMax = 0x10000;             // a damaged chain ends the walk
constexpr uint16_t kTaskDisplay = 0;

using drawobj::WorkSheetKept;

// Every named display object of the working sheet's file, in ring order.
template <typename F>
void ForEachNamed(F&& f) {
  NamedObjectsEach(CurrentFormatSet, f);
}

void MarkChanged(NamedDisplayObject* r) {
  r->flags |= kNamedChanged;
  r->state &= uint8_t(~kNamedStateMeasured);
}

void RelayoutChain(SheetDisplayRec* d, DrawObject* o, int flags, int depth);

void RelayoutAt(SheetDisplayRec* d, DrawObject* o, int flags, int depth) {
  switch (o->kind) {
    case kDrawChart:
      if (flags & kRelayoutCharts) ChartObjectRefresh(DrawChartTailOf(o)->shows, kRefreshElements);
      break;
    case kDrawMap:
      if (flags & kRelayoutMaps) MapObjectRefresh(o);
      break;
    case kDrawControl:
      if ((flags & kRelayoutText) && o->subKind == kSubTextBlock) TextBlockReformatMark(o);
      break;
    case kDrawEmbedded:
      if (flags & kRelayoutEmbedded) EmbeddedObjectRelayout(o);
      break;
    case kDrawGroup: {
      if (depth >= kDrawGroupDepthMax) break;
      DrawGroupRec* g = DrawObjectFindById(d, DrawGroupTailOf(o)->groupId);
      if (g != nullptr) RelayoutChain(d, LinkLoad(&g->members), flags, depth + 1);
      break;
    }
    default: break;
  }
}

void RelayoutChain(SheetDisplayRec* d, DrawObject* o, int flags, int depth) {
  for (; o != nullptr; o = LinkLoad(&o->next)) RelayoutAt(d, o, flags, depth);
}

// The sub-kinds that lay out their own contents.
bool RelaidOut(const DrawObject* o) {
  const int sub = o->subKind & kSubKindMask;
  return sub == 10 || sub == 14 || sub == 17 || sub == 18;
}

}  // namespace

void DrawObjectRelayoutOne(SheetDisplayRec* d, DrawObject* o, int flags) {
  if (o != nullptr) RelayoutAt(d, o, flags, 0);
}

void DrawObjectsRelayout(int n) {
  if (LayerStateFlags() & kLayerRefreshSuppress) return;
  WorkSheetKept kept;
  const bool one = n < 0;
  const int first = one ? ~n : 0, last = one ? ~n : kSheets - 1;
  if (first < 0 || last >= kSheets) return;
  for (int s = first; s <= last; ++s) {
    if (WorkSheetSelect(s) != 0) continue;
    if (one || SheetIsFirstOfFile()) {
      ForEachNamed([&](NamedDisplayObject* r) {
        MarkChanged(r);
        if (one || (!(r->flags & kNamedSuppressed) && r->graphType <= kGraphNamedChart)) {
          ChartObjectRangeNotify(r);
          ChartElementsRefresh(r);
        }
      });
    }
    SheetDisplayRec* d = SheetDisplayRecord(s);
    for (DrawObject* o = d != nullptr ? LinkLoad(&d->objects) : nullptr; o != nullptr; o = LinkLoad(&o->next))
      if (RelaidOut(o)) DrawObjectRelayoutOne(d, o, kRelayoutText | kRelayoutEmbedded);
  }
}

void ChartObjectRefresh(NamedDisplayObject* r, int flags) {
  if (r == nullptr || (r->flags & kNamedSuppressed)) return;
  MarkChanged(r);
  if (flags & kRefreshRedraw) {
    LayerObjectsRedrawMark(r);
    ChartObjectRangeNotify(r);
  }
  if (flags & kRefreshElements) ChartElementsRefresh(r);
}

void ChartObjectsRefreshBySource(uint16_t type, int16_t file, const char* text, int flags) {
  WorkSheetKept kept;
  // The chart the text names, resolved once through a record that carries
  // it (another file's chart by its "<<" file ">>" part).
  const ChartSettings* named = nullptr;
  bool resolved = false;
  if (type == kGraphNamedChart && text != nullptr && text[0] != '\0') {
    NamedDisplayObject probe{};
    probe.graphType = kGraphNamedChart;
    probe.ownerFile = file;
    std::memcpy(probe.source, text, std::min(std::strlen(text), sizeof probe.source));
    named = ObjectLinkTarget(&probe);
    resolved = named != nullptr;
  }
  for (int s = 0; s < kSheets; ++s) {
    if (WorkSheetSelect(s) != 0 || !SheetIsFirstOfFile()) continue;
    ForEachNamed([&](NamedDisplayObject* r) {
      if (r->graphType != type) return;
      if (type == kGraphCurrentChart && file >= 0 && r->ownerFile != file) return;
      if (type == kGraphNamedChart && resolved && ObjectLinkTarget(r) != named) return;
      ChartObjectRefresh(r, flags);
    });
  }
}

void ChartObjectRangeNotify(NamedDisplayObject* r) {
  if (r == nullptr) return;
  DrawObject* shown = LinkLoad(&r->shownBy);
  DrawObject* top = shown != nullptr ? DrawObjectFindTop(shown) : nullptr;
  if (top == nullptr) return;
  RangeBounds b;
  ObjectCellRange(&b, top);
  CellBitmapSetRange(PackCellAddress(b.startColumn, b.startRow, b.startSheet),
                     PackCellAddress(b.endColumn, b.endRow, b.endSheet));
  RequestTask(kTaskDisplay);
  // Linked or not, the exchange layer finds the items that show the range:
  // a link of type 1 or 3 and any server item over those cells.
  LinksRangeChanged(kLinkChangeDrawn, reinterpret_cast<intptr_t>(&b));
}

void LayerObjectsRedrawMark(NamedDisplayObject* r) {
  if (r == nullptr) return;
  DrawObject* shown = LinkLoad(&r->shownBy);
  if (shown == nullptr || shown->placement.sheet != CurrentSheet()) return;
  SheetDisplayRec* d = SheetDisplayRecord(shown->placement.sheet);
  if (d == nullptr || (d->flags & kSheetRedraw)) return;
  LayerChangedMark();
  for (DrawObject* o = LinkLoad(&d->objects); o != nullptr; o = LinkLoad(&o->next)) {
    if (o->kind == kDrawMap && (o->flags & kDrawSelected)) continue;
    if (!DrawObjectVisible(o)) continue;
    o->flags |= kDrawRedraw;
    o->drawnState = 0;
  }
  d->flags |= kSheetRedraw;
  LayerEnter(d, kLayerTake, 0);
  DrawHandlesRefresh(0);
  LayerLeave(0, 0);
}

void ChartElementsRefresh(NamedDisplayObject* r) {
  if (r == nullptr) return;
  int guard = 0;
  for (GraphElement* e = LinkLoad(&r->elements); e != nullptr && guard < kRingMax; e = LinkLoad(&e->next), ++guard) {
    if (e->kind == kElementLine || e->kind == kElementText) continue;
    void* picture = LinkLoad(&e->picture);
    if (picture != nullptr) ChartPictureFree(static_cast<uint8_t*>(picture));
    std::memset(&e->picture, 0, sizeof e->picture);
    e->pictureBuilt = 0;
  }
}
