// The list services of drawn objects: which group holds an object, removing
// objects, finding them by number and counting the selection. The lists
// themselves, their order and the removal of one link are the display
// records' (sheetdisp.h) and the named display objects' (drawobj.h).
#include <cstring>

#include "dispsvc.h"
#include "drawobj.h"
#include "objlist.h"
#include "objects_internal.h"
#include "objname.h"
#include "openfile.h"
#include "sheetdisp.h"
#include "view.h"

namespace {

// Searches, counts and removals over a sheet's chain of drawn objects. A group in that chain
// carries only an id, and its members hang from a separate record that DrawObjectFindById looks
// up, so the recursive helpers resolve the id before they descend and stop at kDrawGroupDepthMax.
// Removal works on the address of a link, because unlinking changes what that link leads to. Some
// of the searches also move the working sheet, which callers must allow for.
uint8_t g_layerFlags = 0;
constexpr uint8_t kLayerObjectsChanged = 0x01;

using drawobj::WorkSheetKept;

// The first object of the chain, or of a group's members at any depth,
// that has the sub-kind and number.
DrawObject* FindInChain(SheetDisplayRec* d, DrawObject* o, uint16_t number, uint8_t subKind, int depth) {
  // Depth-first order: a group is compared before its members, and those before the objects after
  // it, so among duplicates the first in that order wins.
  for (; o != nullptr; o = LinkLoad(&o->next)) {
    if (o->subKind == subKind && o->number == number) return o;
    // At the limit a group is still compared but no longer opened, which ends the recursion when a
    // group holds itself.
    if (o->kind != kDrawGroup || depth >= kDrawGroupDepthMax) continue;
    DrawGroupRec* g = DrawObjectFindById(d, DrawGroupTailOf(o)->groupId);
    if (DrawObject* m = g ? FindInChain(d, LinkLoad(&g->members), number, subKind, depth + 1) : nullptr) return m;
  }
  return nullptr;
}

bool ContainsAt(SheetDisplayRec* d, DrawObject* candidate, DrawObject* object, int depth) {
  // An object contains itself, which lets DrawObjectFindTop return an ungrouped object as its own
  // top.
  if (candidate == object) return true;
  if (candidate == nullptr || candidate->kind != kDrawGroup || depth >= kDrawGroupDepthMax) return false;
  DrawGroupRec* g = DrawObjectFindById(d, DrawGroupTailOf(candidate)->groupId);
  for (DrawObject* m = g ? LinkLoad(&g->members) : nullptr; m != nullptr; m = LinkLoad(&m->next))
    if (ContainsAt(d, m, object, depth + 1)) return true;
  return false;
}

// A plain object gives 0, a group of plain or no objects 1, and a group holding such a group 2.
int DepthAt(SheetDisplayRec* d, DrawObject* o, int depth) {
  if (o == nullptr || o->kind != kDrawGroup) return 0;
  // A group at the limit counts as 1 unopened, so the result never exceeds kDrawGroupDepthMax + 1.
  if (depth >= kDrawGroupDepthMax) return 1;
  DrawGroupRec* g = DrawObjectFindById(d, DrawGroupTailOf(o)->groupId);
  int deepest = 0;
  for (DrawObject* m = g ? LinkLoad(&g->members) : nullptr; m != nullptr; m = LinkLoad(&m->next)) {
    const int k = DepthAt(d, m, depth + 1);
    if (k > deepest) deepest = k;
  }
  return 1 + deepest;
}

}  // namespace

DrawObject* DrawObjectContains(SheetDisplayRec* d, DrawObject* candidate, DrawObject* object) {
  return ContainsAt(d, candidate, object, 0) ? candidate : nullptr;
}

DrawObject* DrawObjectFindTop(DrawObject* object) {
  if (object == nullptr) return nullptr;
  // The sheet comes from the object's own placement, so it need not be the current one.
  SheetDisplayRec* d = SheetDisplayRecord(object->placement.sheet);
  if (d == nullptr) return nullptr;
  for (DrawObject* o = LinkLoad(&d->objects); o != nullptr; o = LinkLoad(&o->next))
    if (DrawObjectContains(d, o, object)) return o;
  return nullptr;
}

int GroupDepth(SheetDisplayRec* d, DrawObject* object) { return DepthAt(d, object, 0); }

int DrawObjectRemove(SheetDisplayRec* d, DrawObject* object) {
  DrawObject** link = DrawObjectLinkFind(d, object);
  return link != nullptr ? DrawObjectUnlinkFree(link, d) : 0;
}

int DrawObjectsRemoveFlagged(DrawObject** link, uint8_t bits, SheetDisplayRec* d) {
  int result = 0;
  while (link != nullptr) {
    DrawObject* o = LinkLoad(link);
    // All of the bits must be set: with bits 3, an object whose flags are 1 stays. With bits 0,
    // every object but the maps qualifies.
    if (o == nullptr) break;
    // Map objects belong to their add-in: only it removes them.
    if (o->kind == kDrawMap || (o->flags & bits) != bits) {
      link = &o->next;
      continue;
    }
    if (int r = DrawObjectUnlinkFree(link, d)) result = r;
    // After a removal the link already leads to the next object, so it advances only when the same
    // object is still there.
    if (LinkLoad(link) == o) {
      // Nothing could be removed: go on past it.
      link = &o->next;
      continue;
    }
    if (SheetDisplayRec* working = SheetDisplayRecord(WorkSheetNumber())) DisplayRecordInvalidate(working, 3);
  }
  return result;
}

// Unlike the flagged removal, this takes map objects too and invalidates no record.
int DrawObjectsRemoveAll(SheetDisplayRec* d, DrawObject** link) {
  int result = 0;
  while (link != nullptr && LinkLoad(link) != nullptr) {
    DrawObject* before = LinkLoad(link);
    if (int r = DrawObjectUnlinkFree(link, d)) result = r;
    // An object that stays would be met again forever, so the first one ends the loop.
    if (LinkLoad(link) == before) break;
  }
  return result;
}

// The kept sheet is searched first, so its object wins over one with the same number and sub-kind
// on a lower sheet.
DrawObject* DrawObjectFindByNumber(uint16_t number, uint8_t subKind) {
  WorkSheetKept kept;
  if (SheetDisplayRec* d = SheetDisplayRecord(kept.sheet))
    if (DrawObject* o = FindInChain(d, LinkLoad(&d->objects), number, subKind, 0)) return o;
  for (int s = 0; s < kDisplaySheets; ++s) {
    if (s == kept.sheet) continue;
    SheetDisplayRec* d = SheetDisplayRecord(s);
    if (d == nullptr) continue;
    WorkSheetSelect(s);
    if (DrawObject* o = FindInChain(d, LinkLoad(&d->objects), number, subKind, 0)) return o;
  }
  return nullptr;
}

// Only the top-level chain is counted: a selected group is one, whatever it holds.
int SelectedObjectCount(int sheet, int withLocked) {
  SheetDisplayRec* d = SheetDisplayRecord(sheet);
  int n = 0;
  for (DrawObject* o = d ? LinkLoad(&d->objects) : nullptr; o != nullptr; o = LinkLoad(&o->next))
    if ((o->flags & kDrawSelected) && (withLocked || !(o->flags & kDrawLocked))) ++n;
  return n;
}

const char* FirstSelectedObjectName() {
  const int sheet = CurrentSheet();
  WorkSheetSelect(sheet);
  SheetDisplayRec* d = SheetDisplayRecord(sheet);
  for (DrawObject* o = d ? LinkLoad(&d->objects) : nullptr; o != nullptr; o = LinkLoad(&o->next))
    if (o->flags & kDrawSelected) return DrawObjectName(o);
  return nullptr;
}

// A negative firstSheet means all sheets of the file; otherwise only that sheet is tested and the
// file is ignored. On success the working sheet is left on the sheet found: with sheets 3 to 5 and
// objects only on 4, sheet 4 is selected and 1 returned.
int SheetsHaveObjects(int16_t file, int firstSheet) {
  const int kept = WorkSheetNumber();
  int first = firstSheet, last = firstSheet;
  if (firstSheet < 0) {
    if (!FileIdExists(file)) return 0;
    first = FileFirstSheet(file);
    last = FileLastSheet(file);
  }
  for (int s = first; s <= last && s < kDisplaySheets; ++s) {
    SheetDisplayRec* d = SheetDisplayRecord(s);
    if (d != nullptr && LinkLoad(&d->objects) != nullptr) {
      WorkSheetSelect(s);
      return 1;
    }
  }
  WorkSheetSelect(kept);
  return 0;
}

// Adds its bit and keeps the others, whereas LayerStateFlagsSet replaces the whole byte.
void LayerChangedMark() { g_layerFlags |= kLayerObjectsChanged; }
uint8_t LayerStateFlags() { return g_layerFlags; }
void LayerStateFlagsSet(uint8_t flags) { g_layerFlags = flags; }
