// Named display objects: creation, lookup and deletion under the format
// journal, the prompt's name check and list, and the drawn-object list
// operations that deletion needs.
#include "namedobj.h"
#include "msgnum.h"

#include <cstring>
#include <string_view>

#include <win/gdi.h>
#include <win/kernel.h>

#include "addinhost.h"
#include "chartplay.h"
#include "dispsvc.h"
#include "drawobj.h"
#include "events.h"
#include "fmtutil.h"
#include "linksvc.h"
#include "mbcs.h"
#include "openfile.h"
#include "packedlink.h"
#include "pathobj.h"
#include "prompt.h"
#include "slots.h"
#include "toolsbind.h"
#include "viewstate.h"

// Set when an allocation or a creation fails and not reset on success, so it is worth reading only
// after one of those calls has returned null.
int16_t NamedObjectStatus = 0;
// A value of 0 or more replaces the current file as the owner that NamedObjectCreate records; a
// negative one means no override.
int16_t g_namedObjectFileOverride = -1;

namespace {

constexpr uint16_t kMsgNoSuchObject = 4387;
constexpr uint16_t kEventEmbeddedReleased = 729;
constexpr uint16_t kEventToolsObjectReleased = 760;
constexpr uint16_t kReleaseMetafile = 5, kReleaseBitmap = 6, kReleaseBitmap2 = 7, kReleaseTools = 16,
                   kReleaseEmbeddedPicture = 17;

uint16_t g_sequence = 0;
bool g_toolsReleasing = false;

// The name as objects keep it: at most 15 characters, upper-cased.
void NormaliseName(const char* name, char out[kNamedObjectNameMax + 1]) {
  // A null name becomes an empty one. Storing and looking up both pass through here, so names that
  // agree in their first 15 characters are the same name: "Quarter Four Sales" is kept and found
  // as "QUARTER FOUR SA".
  WysStrCopy(out, name ? name : "", kNamedObjectNameMax + 1);
  StrCaseMap(out, 1);
  out[kNamedObjectNameMax] = 0;
}

// Expects a name already passed through NormaliseName, since it compares with the stored form. The
// ring is circular with its head inside the format set, and the walk ends on reaching that head,
// which is not an object. The cast relies on link being the first member of NamedDisplayObject.
NamedDisplayObject* RingFind(const char* normalised) {
  if (!CurrentFormatSet) return nullptr;
  for (FmtRingNode* n = CurrentFormatSet->ring.next; !FmtSetPtrIsCurrent(n); n = n->next) {
    auto* o = reinterpret_cast<NamedDisplayObject*>(n);
    if (WysStrCompare(o->name, normalised) == 0) return o;
  }
  return nullptr;
}

void GraphElementInit(GraphElement* e) {
  e->size = kGraphElementSize;
  e->kind = kGraphElementKind;
  AttrBlockInit(e->transform);
}

}  // namespace

// Without kNamedObjectRing the result is just a zeroed block with a normalised name, and its null
// links later tell NamedObjectDelete that there is nothing to unhook. With the flag, a taken name
// and a missing format set both give kNamedStatusDuplicate, and the block is freed again.
NamedDisplayObject* NamedObjectAlloc(const char* name, uint16_t flags) {
  auto* o = static_cast<NamedDisplayObject*>(MemAllocZero(sizeof(NamedDisplayObject)));
  if (!o) {
    NamedObjectStatus = kNamedStatusNoMemory;
    return nullptr;
  }
  NormaliseName(name, o->name);
  if (flags & kNamedObjectRing) {
    if (!CurrentFormatSet || RingFind(o->name)) {
      MemFree(o, sizeof *o);
      NamedObjectStatus = kNamedStatusDuplicate;
      return nullptr;
    }
    FmtRingNode* head = &CurrentFormatSet->ring;
    // The object goes in at the tail, just before the head. Its own links are set while head->prev
    // still names the old last node; in an empty ring that node is the head itself, so no special
    // case is needed.
    o->link.next = head;
    o->link.prev = head->prev;
    head->prev->next = &o->link;
    head->prev = &o->link;
  }
  return o;
}

NamedDisplayObject* NamedObjectCreate(const char* name, uint16_t flags) {
  // The element is allocated before the object can enter the ring. If this fails there is nothing
  // to unhook, and if the object fails only the element has to be given back.
  auto* element = static_cast<GraphElement*>(DispBlockAlloc(sizeof(GraphElement)));
  if (!element) {
    NamedObjectStatus = kNamedStatusNoMemory;
    return nullptr;
  }
  NamedDisplayObject* o = NamedObjectAlloc(name, flags);
  if (!o) {
    DispBlockFree(element);
    return nullptr;
  }
  GraphElementInit(element);
  o->creation = 1;
  o->flags = 0x02;
  o->zoom[0] = o->zoom[1] = 100;
  o->elements = element;
  DisplayDefaultsGet(o->defaults);
  o->word15 = 15;
  o->ownerFile = g_namedObjectFileOverride >= 0 ? g_namedObjectFileOverride : CurrentFile();
  o->sequence = g_sequence++;
  if (flags & kNamedObjectRing) {
    // The entry carries the pointer to the object, not the object: sizeof o is the size of a
    // pointer, and the payload starts at byte 1. Only ring objects are recorded, and only once all
    // their fields are set.
    uint8_t entry[1 + sizeof o];
    std::memcpy(entry + 1, &o, sizeof o);
    FormatJournalRecord(entry, kFjObjectCreated, sizeof entry);
  }
  return o;
}

// Returns out when the name is free and null when it is taken. The normalised name is written to
// out in both cases, so out must hold kNamedObjectNameMax + 1 bytes. Without a current format set
// any name counts as free.
const char* NamedObjectNameFree(const char* name, char* out) {
  NormaliseName(name, out);
  return RingFind(out) ? nullptr : out;
}

NamedDisplayObject* NamedObjectFind(const char* name) {
  char n[kNamedObjectNameMax + 1];
  NormaliseName(name, n);
  return RingFind(n);
}

// The type decides which release fits the handle, because the same 32-bit value may be a metafile,
// a global memory block or a number that another module understands. An unlisted type leaves the
// handle alone.
void ObjectDataFree(uint32_t handle, uint16_t type) {
  switch (type) {
    case kReleaseMetafile:
      DeleteMetaFile(HMETAFILE(uintptr_t(handle)));
      break;
    case kReleaseBitmap:
    case kReleaseBitmap2:
      GlobalUnlock(HGLOBAL(uintptr_t(handle)));
      GlobalFree(HGLOBAL(uintptr_t(handle)));
      break;
    case kReleaseTools:
      // A release that calls back into this one while it runs is not
      // entered again.
      if (g_toolsReleasing) break;
      g_toolsReleasing = true;
      ToolsObjectDestroy(handle);
      g_toolsReleasing = false;
      RaiseEventAfter(kEventToolsObjectReleased, 0);
      break;
    case kReleaseEmbeddedPicture:
      EmbeddedPictureRelease(handle);
      break;
    default:
      break;
  }
}

namespace {

// The named objects of graph type 1 over the first sheets of all files
// whose source is the same as this one's.
int SameSourceCount(const NamedDisplayObject* object) {
  // The walk selects the first sheet of each file in turn, and CurrentFormatSet is read again
  // after each selection. The count includes the object passed in when its own ring is among those
  // visited.
  int count = 0;
  for (int16_t file = FileNextId(-1); file >= 0; file = FileNextId(file)) {
    if (WorkSheetSelect(FileFirstSheet(file)) > 0 || !CurrentFormatSet) continue;
    for (FmtRingNode* n = CurrentFormatSet->ring.next; !FmtSetPtrIsCurrent(n); n = n->next) {
      auto* o = reinterpret_cast<NamedDisplayObject*>(n);
      if (o->graphType == kGraphNamedChart && WysStrCompareNoCase(o->source, object->source) == 0) ++count;
    }
  }
  WorkSheetSelect(-1);
  return count;
}

void NamedObjectLinkRelease(NamedDisplayObject* object) {
  if (object->graphType != kGraphNamedChart || object->source[0] == 0) return;
  // SameSourceCount selects other sheets as it counts, so the caller's format set is kept and put
  // back; the rest of NamedObjectDelete still works on it.
  FormatSet* keep = CurrentFormatSet;
  int count = SameSourceCount(object);
  CurrentFormatSet = keep;
  // The count includes this object, so 1 means that nobody else uses the source. With a count of 2
  // another chart still needs the link, and it stays.
  if (count != 1) return;
  // The source's file is named between "<<" and ">>"; the link is the chart
  // name after ">>".
  const char* after = SkipToRefEnd(object->source);
  if (after == object->source) return;
  char file[kNamedObjectSourceMax];
  // The 4 taken off are the two bracket pairs. For "<<A.123>>SALES" the name starts 9 characters
  // in, so n is 5 and the file is "A.123". A prefix shorter than 4 would wrap to a huge size_t,
  // which the bound on the next line refuses.
  size_t n = size_t(after - object->source) - 4;
  if (std::strncmp(object->source, "<<", 2) != 0 || n >= sizeof file) return;
  std::memcpy(file, object->source + 2, n);
  file[n] = 0;
  LinkReleaseByName(file, after);
}

}  // namespace

// Detaches the object from the drawing that shows it, then from its link and its ring, and only
// then releases its elements and itself. A null object is accepted and answers 0; otherwise the
// result is that of the final journaled free.
int NamedObjectDelete(NamedDisplayObject* object, uint16_t flags) {
  if (!object) return 0;
  ChartElementsRefresh(object);
  if (DrawObject* shown = object->shownBy) {
    if (shown->linkNumber && (shown->linkType == 1 || shown->linkType == 3))
      LinksRangeChanged(kLinkChangeGraphDeleted, shown->linkNumber);
    InPlaceEditEnd(shown);
    if (SheetDisplayRec* d = SheetDisplayRecord(shown->placement.sheet)) {
      // The search gives the address of the pointer that leads to the drawing, in the sheet's own
      // list or in a group's members. Storing shown->next there takes the drawing out before its
      // block is released.
      DrawObject** link = DrawObjectLinkFind(d, shown);
      if (!link) link = DrawObjectLinkFindInGroups(d, shown);
      if (link) {
        FmtSetPtrJournaled(reinterpret_cast<void**>(link), shown->next);
        FmtBlockRelease(shown);
      }
    }
    FmtSetPtrJournaled(reinterpret_cast<void**>(&object->shownBy), nullptr);
  }
  // This has to come before the ring is changed: SameSourceCount finds the object through its
  // ring, and once unhooked it would no longer be counted, so the test for exactly 1 would give
  // the wrong answer.
  if (flags & kNamedObjectReleaseLink) NamedObjectLinkRelease(object);
  if ((flags & kNamedObjectRing) && object->link.next && object->link.prev) {
    FmtSetPtrJournaled(reinterpret_cast<void**>(&object->link.next->prev), object->link.prev);
    FmtSetPtrJournaled(reinterpret_cast<void**>(&object->link.prev->next), object->link.next);
  }
  for (GraphElement* e = object->elements; e;) {
    // The next pointer is read first because the element is released before the loop moves on.
    GraphElement* next = e->next;
    // The picture and the parts recorded for chart editing are a cache,
    // laid out again when the element is next painted, not kept for undo.
    ChartElementCacheFree(e);
    FmtBlockRelease(e);
    e = next;
  }
  if (object->pictureHandle) UndoDeferFormatRelease(object->pictureHandle, object->graphType);
  return FmtBlockFreeJournaled(object, sizeof *object);
}

void NamedObjectUndoCreate(NamedDisplayObject* object) {
  if (!object) return;
  // The sheet showing the object is selected first so that the deletion runs with that sheet
  // current. kNamedObjectReleaseLink is not passed, so undoing a creation leaves links to the
  // source file alone.
  if (object->shownBy) WorkSheetSelect(object->shownBy->placement.sheet);
  NamedObjectDelete(object, kNamedObjectRing);
}

// Answers 1 with the range filled in, or 0 with out untouched when the name is unknown or the
// object is not placed on a sheet. Both corners take the same sheet, so the range never spans
// sheets.
int NamedObjectRange(const char* name, RangeDesc* out) {
  NamedDisplayObject* o = NamedObjectFind(name);
  if (!o || !o->shownBy) return 0;
  const DrawObjectPlacement& p = o->shownBy->placement;
  RangeBounds b{p.startColumn, p.sheet, p.startRow, p.endColumn, p.sheet, p.endRow};
  RangeRecFromDesc(out, &b);
  return 1;
}

// Returns 0 for an accepted name and 1 after showing the error line; found, if given, is null on
// every refusal. A name may carry the current file in front: with C:\WORK\A.123 current,
// "<<A.123>>SALES" looks up SALES. An unclosed "<<" or an empty "<<>>" is refused.
int NamedObjectNameCheck(const char* text, uint8_t flags, NamedDisplayObject** found) {
  if (found) *found = nullptr;
  const char* name = text;
  if (std::strncmp(text, "<<", 2) == 0) {
    const char* end = std::strstr(text + 2, ">>");
    PathObj path;
    bool same = false;
    if (end && FileGetNameText(CurrentFile(), &path)) {
      // "<<other file>>" is refused: only the current file's own objects
      // are chosen here, by its path or its file name.
      std::string_view named(text + 2, size_t(end - text - 2));
      const char* whole = path.text;
      const char* file = PathSkipDirectory(whole);
      auto equal = [&](const char* s) {
        size_t n = std::strlen(s);
        // Equal lengths are required first, so the loop can index both texts by the same i.
        // Clearing bit 0x20 then makes ASCII letters compare without case: 'a' (0x61) and 'A'
        // (0x41) both become 0x41.
        if (n != named.size()) return false;
        for (size_t i = 0; i < n; ++i)
          if ((s[i] & ~0x20) != (named[i] & ~0x20)) return false;
        return true;
      };
      same = named.size() && (equal(whole) || equal(file));
    }
    if (!same) {
      FormatPromptErrorLine(FormatTextById(kMsgNoSuchObject));
      return 1;
    }
    name = SkipToRefEnd(text);
  }
  NamedDisplayObject* o = NamedObjectFind(name);
  if (!o || ((flags & kChooseNoExclusion) && o->exclusion)) {
    FormatPromptErrorLine(FormatTextById(kMsgNoSuchObject));
    return 1;
  }
  if (found) *found = o;
  return 0;
}

int NamedObjectNamesList(uint8_t flags, char* list, int size, int* used) {
  int at = 0;
  if (CurrentFormatSet) {
    for (FmtRingNode* n = CurrentFormatSet->ring.next; !FmtSetPtrIsCurrent(n); n = n->next) {
      auto* o = reinterpret_cast<NamedDisplayObject*>(n);
      if ((flags & kChoosePlaced) && !o->shownBy) continue;
      if ((flags & kChooseNoExclusion) && o->exclusion) continue;
      int len = int(std::strlen(o->name)) + 1;
      // Names are packed one after another with their NULs, so "A" and "BAR" take 2 + 4 = 6 bytes.
      // A name that does not fit whole is not started; used then gives the bytes of the complete
      // names before it.
      if (at + len > size) {
        if (used) *used = at;
        return msg::kOutOfMemory;
      }
      std::memcpy(list + at, o->name, size_t(len));
      at += len;
    }
  }
  if (used) *used = at;
  return 0;
}

// Asks until an object passes every test in flags. There are two results that are not objects:
// null when the prompt was not run, and kNamedChooseCancelled cast to a pointer, which callers
// must compare for before they dereference anything.
NamedDisplayObject* NamedObjectChoose(const char* prompt, uint16_t textNumber, uint8_t flags) {
  NamedObjectPrompt request{};
  request.kind = kNamedPromptKind;
  request.check = NamedObjectNameCheck;
  request.list = NamedObjectNamesList;
  request.text = FarPtrMake(prompt, textNumber);
  request.flags = flags;
  for (;;) {
    // A command's later prompt starts without the previous prompt's
    // argument, unless a pointing dialog still holds it.
    if (FormatDisplayStartRecord()->pendingPrompt >= 1 && !PointingDialogGet()) PromptArgDiscard();
    int r = FormatPromptRequest(reinterpret_cast<uint8_t*>(&request));
    if (r == kPromptCancelled) return reinterpret_cast<NamedDisplayObject*>(kNamedChooseCancelled);
    if (r != 0) return nullptr;   // the prompt was not run
    NamedDisplayObject* o = nullptr;
    if (request.answerKind == kNamedPromptPointed) {
      o = NamedObjectAtRange(&request.range);
    } else {
      o = NamedObjectFind(request.answer);
      if (!o) NamedObjectNameCheck(request.answer, flags, &o);
    }
    if (!o) continue;
    DrawObject* shown = o->shownBy;
    if ((flags & kChoosePlaced) && !shown) continue;
    if (shown && (flags & kChooseNoGroup) && shown->kind == kDrawGroup) {
      PaneMessageShow(9609);
      continue;
    }
    if (shown && (flags & kChooseNoLocked) && (shown->flags & kDrawLocked)) {
      PaneMessageShow(9608);
      continue;
    }
    if ((flags & kChooseInView) && shown && !DrawObjectInView(shown)) {
      PaneMessageShow(4414);
      continue;
    }
    return o;
  }
}

// ---------------------------------------------------------------------------
// Drawn-object lists
// ---------------------------------------------------------------------------

DrawGroupRec* DrawObjectFindById(SheetDisplayRec* d, uint16_t id) {
  for (DrawGroupRec* g = d ? d->groups : nullptr; g; g = g->next)
    if (g->id == id) return g;
  return nullptr;
}

// Returns the address of the pointer that holds o, either the list head or the next field of the
// object before it. A caller can then unlink o by storing o->next there, with no special case for
// the first object.
DrawObject** DrawObjectLinkFind(SheetDisplayRec* d, DrawObject* o) {
  if (!d) return nullptr;
  for (DrawObject** link = &d->objects; LinkLoad(link); link = &LinkLoad(link)->next)
    if (LinkLoad(link) == o) return link;
  return nullptr;
}

// Group records stand in one flat list per sheet, nested groups included, so this single pass over
// their member lists reaches members at any depth.
DrawObject** DrawObjectLinkFindInGroups(SheetDisplayRec* d, DrawObject* o) {
  for (DrawGroupRec* g = d ? d->groups : nullptr; g; g = g->next)
    for (DrawObject** link = &g->members; LinkLoad(link); link = &LinkLoad(link)->next)
      if (LinkLoad(link) == o) return link;
  return nullptr;
}

// Keeps the list in the order range frames, maps, everything else. In a list of frame, map, chart,
// a new frame goes after the first entry, a new map after the second and any other kind at the
// end. The record d must not be null.
DrawObject** DrawObjectInsertPoint(SheetDisplayRec* d, DrawObject* o) {
  DrawObject** link = &d->objects;
  auto leads = [&](DrawObject* x) {
    if (o->kind == kDrawMap) return x->kind == kDrawMap || x->kind == kDrawRangeFrame;
    if (o->kind == kDrawRangeFrame) return x->kind == kDrawRangeFrame;
    return true;
  };
  while (DrawObject* x = LinkLoad(link)) {
    if (!leads(x)) break;
    link = &x->next;
  }
  return link;
}

int DrawGroupMemberFree(SheetDisplayRec* d, DrawGroupRec* g) {
  int r = 0;
  while (g->members) {
    // DrawObjectUnlinkFree should replace the head with the next member. If the head is unchanged
    // after the call the loop stops, since it would otherwise run for ever. An error does not stop
    // the loop; the last one is returned.
    DrawObject* before = g->members;
    if (int e = DrawObjectUnlinkFree(&g->members, d)) r = e;
    if (g->members == before) break;   // nothing could be removed
  }
  return r;
}

int DrawObjectUnlinkFree(DrawObject** link, SheetDisplayRec* d) {
  DrawObject* o = LinkLoad(link);
  if (!o) return 0;
  switch (o->kind) {
    case kDrawGroup: {
      DrawGroupRec* g = DrawObjectFindById(d, DrawGroupTailOf(o)->groupId);
      if (g) {
        // Members are freed only when the last user goes: a count of 2 drops to 1 and keeps them,
        // 1 drops to 0 and frees them. A count already at 0 stays there instead of wrapping to
        // 65535. The group record itself remains in d->groups.
        uint16_t count = uint16_t(g->useCount ? g->useCount - 1 : 0);
        FmtSetBytesJournaled(&g->useCount, &count, sizeof count);
        if (count == 0) DrawGroupMemberFree(d, g);
      }
      break;
    }
    case kDrawChart: {
      // Its editing in place ends and its edit state goes with it.
      InPlaceEditEnd(o);
      if (o->linkNumber && o->linkType == 2) LinkRemove(o->linkNumber);
      NamedDisplayObject* shows = DrawChartTailOf(o)->shows;
      if (!shows) break;
      // The chart object leaves this list here, wherever it sits, and the
      // named object it shows goes with it.
      FmtSetPtrJournaled(reinterpret_cast<void**>(link), o->next);
      // The back pointer is cleared before NamedObjectDelete runs. Otherwise that function would
      // find this drawing through shownBy and release it, and the release at the end of this case
      // would be a second one.
      if (shows->shownBy == o) FmtSetPtrJournaled(reinterpret_cast<void**>(&shows->shownBy), nullptr);
      NamedObjectDelete(shows, kNamedObjectRing | kNamedObjectReleaseLink);
      return FmtBlockRelease(o);
    }
    case kDrawMap:
      MapObjectClear(o);
      break;
    case kDrawControl:
      ControlObjectBlocksFree(o);
      break;
    case kDrawEmbedded:
      EmbeddedObjectRelease(o);
      RaiseEventAfter(kEventEmbeddedReleased, 0);
      break;
    default:
      break;
  }
  FmtSetPtrJournaled(reinterpret_cast<void**>(link), o->next);
  return FmtBlockRelease(o);
}

void DrawGroupRenumber(SheetDisplayRec* target, SheetDisplayRec* source, DrawObject* group) {
  if (!target || !group || group->kind != kDrawGroup) return;
  // The record is looked up by the old id, so this must happen before the new id is written into
  // the group object below.
  DrawGroupRec* g = DrawObjectFindById(source, DrawGroupTailOf(group)->groupId);
  // A moved group takes 1 + the highest id of the target sheet, so that no
  // id still in use there is given out again.
  uint16_t highest = 0;
  for (DrawGroupRec* t = target->groups; t; t = t->next)
    if (t->id > highest) highest = t->id;
  uint16_t id = uint16_t(highest + 1);
  FmtSetBytesJournaled(&DrawGroupTailOf(group)->groupId, &id, sizeof id);
  if (!g) return;
  // The group record leaves the source's list for the end of the target's.
  if (source && source != target) {
    for (DrawGroupRec** link = &source->groups; LinkLoad(link); link = &LinkLoad(link)->next) {
      if (LinkLoad(link) == g) {
        FmtSetPtrJournaled(reinterpret_cast<void**>(link), g->next);
        break;
      }
    }
    // The end is searched after g has left its old list, and g->next is cleared before g is
    // appended; otherwise the rest of the source's records would be dragged into the target's
    // list.
    DrawGroupRec** end = &target->groups;
    while (DrawGroupRec* t = LinkLoad(end)) end = &t->next;
    FmtSetPtrJournaled(reinterpret_cast<void**>(&g->next), nullptr);
    FmtSetPtrJournaled(reinterpret_cast<void**>(end), g);
  }
  FmtSetBytesJournaled(&g->id, &id, sizeof id);
  // Nested groups are numbered after their parent's record has joined the target with its new id.
  // If the target held ids 2 and 5, the parent becomes 6 and the first group inside it 7.
  for (DrawObject* m = g->members; m; m = m->next)
    if (m->kind == kDrawGroup) DrawGroupRenumber(target, source, m);
}

// Without a target sheet the object is freed instead of moved. An empty link does nothing and
// answers 0.
int DrawObjectMoveToSheet(SheetDisplayRec* target, DrawObject** link, int sheet, SheetDisplayRec* source) {
  if (!link || !LinkLoad(link)) return 0;
  if (!target) return DrawObjectUnlinkFree(link, source);
  DrawObject* o = LinkLoad(link);
  FmtSetPtrJournaled(reinterpret_cast<void**>(link), o->next);
  // The insert point is found only after o has left its old list; if both lists were the same, the
  // walk could otherwise end on o's own next field. Next, o->next is set before o is stored at
  // that point, or o would end up pointing at itself.
  DrawObject** at = DrawObjectInsertPoint(target, o);
  FmtSetPtrJournaled(reinterpret_cast<void**>(&o->next), LinkLoad(at));
  FmtSetPtrJournaled(reinterpret_cast<void**>(at), o);
  uint8_t flags = uint8_t(o->flags & ~kDrawSelected);
  FmtSetBytesJournaled(&o->flags, &flags, 1);
  uint8_t s = uint8_t(sheet);
  FmtSetBytesJournaled(&o->placement.sheet, &s, 1);
  if (o->kind == kDrawGroup) DrawGroupRenumber(target, source, o);
  return 0;
}

void DrawListRecordFree(SheetDisplayRec* d) {
  if (!d) return;
  while (d->objects) DrawObjectUnlinkFree(&d->objects, d);
  // Objects go first, because freeing a group object looks its record up in d->groups. The records
  // are then unhooked and released one by one; d itself stays with the caller.
  while (DrawGroupRec* g = d->groups) {
    d->groups = g->next;
    FmtBlockRelease(g);
  }
}
