// Embedded objects found by their instance: the selected one of the
// current sheet, and the one on any sheet (groups searched) that an action
// of the tools binding or an add-in names.
#include <cstring>

#include "chartpaste.h"
#include "drawobj.h"
#include "objects_internal.h"
#include "objplace.h"
#include "sheetdisp.h"
#include "toolsbind.h"
#include "view.h"

namespace {

// The add-in bit is separate from the two subtypes: 0x92 is 0x12 with 0x80 set. Code that compares
// subtypes has to mask the bit off first.
constexpr uint8_t kSubNumbered = 0x11, kSubNamed = 0x12, kSubAddin = 0x80;
constexpr uint16_t kMaskNamed = 0x01, kMaskNumbered = 0x02, kMaskVisibleOnly = 0x100;
constexpr uint16_t kActionRefresh = 1, kActionRemove = 2, kActionAddin = 7, kActionOpenSecondary = 8,
                   kActionOpenThird = 9, kActionPendingOn = 10, kActionPendingOff = 11;

uint16_t g_embedPending = 0;

// The embedded object holding `handle` among `first` and the members of
// groups on the way (a nested group is searched when its keep-out flag is
// clear), with its sheet's record.
DrawObject* FindInList(SheetDisplayRec* d, DrawObject* first, uint32_t handle, int depth) {
  // Group nesting is followed to depth 16 at most, so groups that contain each other cannot
  // recurse forever. FindByHandle enters with depth 1, so the keep-out flag is tested on each
  // group met in here.
  for (DrawObject* o = first; o != nullptr; o = o->next) {
    if (o->kind == kDrawEmbedded && EmbedObjectHandle(o) == handle) return o;
    if (o->kind == kDrawGroup && depth < 16) {
      if (depth > 0 && DrawGroupTailOf(o)->keepNumbers != 0) continue;
      if (DrawGroupRec* g = DrawObjectFindById(d, DrawGroupTailOf(o)->groupId))
        if (DrawObject* hit = FindInList(d, g->members, handle, depth + 1)) return hit;
    }
  }
  return nullptr;
}

// Object and record are set together; a null object means that nothing was found.
struct Found {
  DrawObject* object = nullptr;
  SheetDisplayRec* record = nullptr;
  bool inGroup = false;
};

Found FindByHandle(uint32_t handle) {
  Found f;
  // EmbeddedObjectRelease leaves handle 0 in an object whose instance is gone, so a search for 0
  // could match such an object.
  if (handle == 0) return f;
  for (int s = 0; s < 256 && f.object == nullptr; ++s) {
    SheetDisplayRec* d = SheetDisplayRecord(s);
    if (d == nullptr) continue;
    for (DrawObject* o = d->objects; o != nullptr && f.object == nullptr; o = o->next) {
      if (o->kind == kDrawEmbedded && EmbedObjectHandle(o) == handle) {
        f = {o, d, false};
      } else if (o->kind == kDrawGroup) {
        // A group on the sheet itself is searched without a look at its keep-out flag. The flag
        // counts for groups nested inside it.
        if (DrawGroupRec* g = DrawObjectFindById(d, DrawGroupTailOf(o)->groupId))
          if (DrawObject* hit = FindInList(d, g->members, handle, 1)) {
            f = {hit, d, true};
            o->flags |= kDrawRedraw;  // the group's area is drawn again
          }
      }
    }
  }
  return f;
}

void RedrawSheet(SheetDisplayRec* d) {
  if (d == nullptr) return;
  d->flags |= kSheetRedraw;
  DisplayRecordInvalidate(d, 3);
}

}  // namespace

uint32_t SelectedEmbedObjectFind(int refresh, uint16_t kindMask, int* exact) {
  if (exact != nullptr) *exact = 0;
  SheetDisplayRec* d = SheetDisplayRecord(CurrentSheet());
  if (d == nullptr) return 0;
  for (DrawObject* o = d->objects; o != nullptr; o = o->next) {
    if (o->kind != kDrawEmbedded || !(o->flags & kDrawSelected)) continue;
    const uint8_t sub = uint8_t(o->subKind & ~kSubAddin);
    // The subtype is compared without its add-in bit, and its kind must be asked for in kindMask.
    // An object of another kind is passed over and the search goes on.
    if (!((sub == kSubNamed && (kindMask & kMaskNamed)) || (sub == kSubNumbered && (kindMask & kMaskNumbered))))
      continue;
    // A locked object of the right kind ends the search with 0; later selected objects are not
    // tried.
    if ((kindMask & kMaskVisibleOnly) && (o->flags & kDrawLocked)) return 0;
    if (refresh) EmbedObjectRefresh(o);
    // Here the add-in bit counts: 0x12 gives 1, while 0x92 passed the test above but gives 0.
    if (exact != nullptr) *exact = o->subKind == kSubNamed ? 1 : 0;
    return EmbedObjectHandle(o);
  }
  return 0;
}

int EmbedObjectAction(uint16_t action, uint32_t handle) {
  drawobj::WorkSheetKept kept;
  switch (action) {
    case kActionPendingOn:
      g_embedPending = 1;
      return 1;
    case kActionPendingOff:
      g_embedPending = 0;
      return 1;
    default:
      break;
  }
  // A refresh of the object already selected on the current sheet reports success without
  // refreshing it. An object inside a group is not seen by this test and goes on to the search.
  if (action == kActionRefresh) {
    int exact = 0;
    if (handle != 0 && handle == SelectedEmbedObjectFind(0, kMaskNamed | kMaskNumbered, &exact)) return 1;
  }
  const Found f = FindByHandle(handle);
  if (f.object == nullptr) return 0;
  switch (action) {
    case kActionRefresh:
      EmbedObjectRefresh(f.object);
      return 1;
    case kActionRemove: {
      // The instance goes with the object: it is the one being removed.
      LayerEnter(f.record, kLayerTake, kLayerKeepState);
      // The link is the address of the pointer that leads to the object, so unlinking can rewrite
      // it. The sheet's own list is tried first, then its groups.
      DrawObject** link = DrawObjectLinkFind(f.record, f.object);
      if (link == nullptr) link = DrawObjectLinkFindInGroups(f.record, f.object);
      if (link != nullptr) DrawObjectUnlinkFree(link, f.record);
      DrawSelectionEvaluate(1);
      // The object may be freed by now, so only its sheet's record is used from here on.
      RedrawSheet(f.record);
      LayerLeave(0, kLayerKeepState);
      return 1;
    }
    case kActionAddin:
      return (f.object->subKind & kSubAddin) ? 1 : 0;
    case kActionOpenSecondary:
    case kActionOpenThird:
      return ToolsObjectOpen(action == kActionOpenSecondary ? 1 : 3, handle);
    default:
      return 0;
  }
}

uint16_t EmbedPendingGet() { return g_embedPending; }
