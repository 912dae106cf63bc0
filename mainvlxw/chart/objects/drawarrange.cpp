// The arrangements of the selection on the current drawing layer: remove,
// duplicate, group, ungroup, lock, bring to front and send to back. Each is
// journaled first, so that the command's undo puts the list, the group
// records and the records back together.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "displayer.h"
#include "drawtool.h"
#include "inplace.h"
#include "fmtstate.h"
#include "objlist.h"
#include "packedlink.h"
#include "objplace.h"
#include "sheetdisp.h"
#include "view.h"

namespace {

constexpr size_t kCommonBytes = offsetof(DrawObject, objectBox);
constexpr uint8_t kDrawMarked = 0x04;
constexpr uint8_t kSubGroup = 10;

// Links lie unaligned in the packed records: they are read and written
// bytewise.
DrawObject* Load(DrawObject** link) { return LinkLoad(link); }
void Store(DrawObject** link, DrawObject* value) { std::memcpy(link, &value, sizeof value); }

bool Locked(const DrawObject* o) { return (o->flags & kDrawLocked) != 0; }
bool Selected(const DrawObject* o) { return (o->flags & kDrawSelected) != 0; }
bool Leading(const DrawObject* o) { return o->kind == kDrawMap || o->kind == kDrawRangeFrame; }

void SaveCommon(DrawObject* o) { FmtJournalSaveBytes(o, kCommonBytes); }

void SaveChain(DrawObject* o, int depth) {
  for (; o != nullptr && depth < kDrawGroupDepthMax; o = o->next) SaveCommon(o);
}

// The selected objects of the list in list order (locked ones with the
// flag).
std::vector<DrawObject*> SelectedObjects(SheetDisplayRec* d, bool withLocked) {
  std::vector<DrawObject*> out;
  if (d == nullptr) return out;
  for (DrawObject* o = d->objects; o != nullptr; o = o->next)
    if (Selected(o) && (withLocked || !Locked(o)) && DrawObjectVisible(o)) out.push_back(o);
  return out;
}

DrawObject** LinkOf(SheetDisplayRec* d, DrawObject* o) {
  for (DrawObject** link = &d->objects; Load(link) != nullptr; link = &Load(link)->next)
    if (Load(link) == o) return link;
  return nullptr;
}

void Repaint(SheetDisplayRec* d) {
  DisplayRecordInvalidate(d, 3);
  LayerChangedNote();
}

void CopyInto(DrawObject* copy, const DrawObject* o) {
  const uint16_t size = copy->recordSize;
  std::memcpy(static_cast<void*>(copy), o, std::min<uint16_t>(size, o->recordSize));
  copy->recordSize = size;
  copy->next = nullptr;
  copy->drawnState = 0;
  // A chart's edit state is its own: the copy gets a block of its own
  // rather than the one the original frees.
  if (copy->kind == kDrawChart && copy->recordSize >= sizeof(DrawObject) + sizeof(DrawChartTail)) {
    DrawingStateBlock* none = nullptr;
    std::memcpy(&DrawChartTailOf(copy)->editState, &none, sizeof none);
    ChartEditStateAlloc(copy);
  }
}

DrawObject* CopyDeep(SheetDisplayRec* d, const DrawObject* o, int depth);

// A copy of a group's member chain in a group record of its own.
bool CopyMembers(SheetDisplayRec* d, DrawObject* group, int depth) {
  DrawGroupRec* from = DrawObjectFindById(d, DrawGroupTailOf(group)->groupId);
  DrawGroupRec* to = GroupRecordTake(d);
  if (to == nullptr) return false;
  to->useCount = 1;
  DrawGroupTailOf(group)->groupId = to->id;
  DrawObject** end = &to->members;
  for (DrawObject* m = from != nullptr ? from->members : nullptr; m != nullptr; m = m->next) {
    DrawObject* c = CopyDeep(d, m, depth + 1);
    if (c == nullptr) return false;
    Store(end, c);
    end = &c->next;
  }
  return true;
}

// A copy of the whole record; a group gets copies of its members. Charts,
// control objects and embedded objects hold what a record copy cannot
// share, and are not copied.
DrawObject* CopyDeep(SheetDisplayRec* d, const DrawObject* o, int depth) {
  if (depth >= kDrawGroupDepthMax) return nullptr;
  if (o->kind == kDrawChart || o->kind == kDrawControl || o->kind == kDrawEmbedded) return nullptr;
  DrawObject* c = DrawObjectAlloc(o->recordSize);
  if (c == nullptr) return nullptr;
  CopyInto(c, o);
  if (c->kind == kDrawGroup && !CopyMembers(d, c, depth)) return nullptr;
  return c;
}

// Every member of a chain (groups' members too) moved by the nudge.
void NudgeChain(SheetDisplayRec* d, DrawObject* o, int depth) {
  if (o == nullptr || depth >= kDrawGroupDepthMax) return;
  DrawObjectAnchorNudge(o, 1);
  if (o->kind == kDrawGroup)
    if (DrawGroupRec* g = DrawObjectFindById(d, DrawGroupTailOf(o)->groupId))
      for (DrawObject* m = g->members; m != nullptr; m = m->next) NudgeChain(d, m, depth + 1);
}

void Renumber(SheetDisplayRec* d, DrawObject* o, int depth) {
  if (o == nullptr || depth >= kDrawGroupDepthMax) return;
  DrawObjectNumberAssign(o);
  if (o->kind == kDrawGroup)
    if (DrawGroupRec* g = DrawObjectFindById(d, DrawGroupTailOf(o)->groupId))
      for (DrawObject* m = g->members; m != nullptr; m = m->next) Renumber(d, m, depth + 1);
}

}  // namespace

void LayerJournalAll(SheetDisplayRec* d) {
  if (d == nullptr || !FormatJournalActive()) return;
  FmtJournalSaveBytes(d, sizeof *d);
  SaveChain(d->objects, 0);
  for (DrawGroupRec* g = d->groups; g != nullptr; g = g->next) {
    FmtJournalSaveBytes(g, sizeof *g);
    SaveChain(g->members, 0);
  }
}

DrawGroupRec* GroupRecordTake(SheetDisplayRec* d) {
  if (d == nullptr) return nullptr;
  uint16_t id = 1;
  DrawGroupRec** end = &d->groups;
  for (DrawGroupRec* g = d->groups; g != nullptr; g = g->next, ++id) {
    if (g->useCount == 0) {
      FmtJournalSaveBytes(g, sizeof *g);
      g->id = id;
      g->members = nullptr;
      return g;
    }
    end = &g->next;
  }
  auto* g = static_cast<DrawGroupRec*>(FmtAllocJournaled(sizeof(DrawGroupRec)));
  if (g == nullptr) {
    ErrorTextShow(kMsgLayerNoMemory, nullptr);
    return nullptr;
  }
  std::memset(static_cast<void*>(g), 0, sizeof *g);
  g->id = id;
  FmtSetPtrJournaled(reinterpret_cast<void**>(end), g);
  return g;
}

void LayerMessageShow(uint16_t message) { ErrorTextShow(message, nullptr); }
int LayerSheetFile(int sheet) { return SheetFileId(sheet); }

// The data-exchange layer takes no range notices of drawn objects yet:
// nothing serves them to other programs, so there is no one to tell.
void SelectionRangeNotify(int argument, DrawObject* object, const RangeBounds* range) {
  (void)argument;
  (void)object;
  (void)range;
}

int SelectionRemove() {
  SheetDisplayRec* d = CurrentDisplayRecord();
  if (d == nullptr) return 0;
  const std::vector<DrawObject*> selected = SelectedObjects(d, true);
  if (selected.empty()) return 0;
  SelectionRangeNotify(0, nullptr, nullptr);
  bool any = false;
  for (DrawObject* o : selected) {
    if (o->kind == kDrawMap) continue;
    const uint8_t flags = uint8_t((o->flags & ~kDrawSelected) | kDrawMarked);
    FmtSetBytesJournaled(&o->flags, &flags, 1);
    any = true;
  }
  if (!any) return 0;
  DrawObjectsRemoveFlagged(&d->objects, kDrawMarked, d);
  Repaint(d);
  return 0;
}

int SelectionDuplicate() {
  SheetDisplayRec* d = CurrentDisplayRecord();
  if (d == nullptr) return 0;
  const std::vector<DrawObject*> selected = SelectedObjects(d, false);
  if (selected.empty()) return 0;
  LayerJournalAll(d);
  std::vector<DrawObject*> copies;
  for (DrawObject* o : selected) {
    DrawObject* c = CopyDeep(d, o, 0);
    if (c == nullptr) continue;
    c->next = o->next;
    o->next = c;
    o->flags = uint8_t(o->flags & ~kDrawSelected);
    c->flags = uint8_t((c->flags | kDrawSelected) & ~kDrawLocked);
    Renumber(d, c, 0);
    copies.push_back(c);
  }
  // The other selected objects (charts, control objects, embedded objects)
  // are not copied and leave the selection, so that the copies alone are
  // moved and brought to the front.
  for (DrawObject* o : selected) o->flags = uint8_t(o->flags & ~kDrawSelected);
  for (DrawObject* c : copies) {
    c->flags |= kDrawSelected;
    NudgeChain(d, c, 0);
    DrawObjectBoundsUpdate(d, c);
  }
  if (!copies.empty()) SelectionToFrontBack(1);
  Repaint(d);
  return 0;
}

int SelectionGroup() {
  SheetDisplayRec* d = CurrentDisplayRecord();
  if (d == nullptr) return 0;
  const std::vector<DrawObject*> members = SelectedObjects(d, false);
  if (members.size() < 2) return 0;
  for (DrawObject* o : members)
    if (o->kind == kDrawMap || o->kind == kDrawRangeFrame) {
      ErrorTextShow(kMsgLayerNoGroup, nullptr);
      return 1;
    }
  LayerJournalAll(d);
  int32_t box[4] = {32000, 32000, -32000, -32000};
  for (DrawObject* o : members) {
    DrawObjectBoundsUpdate(d, o);
    box[0] = std::min<int32_t>(box[0], o->box[0]);
    box[1] = std::min<int32_t>(box[1], o->box[1]);
    box[2] = std::max<int32_t>(box[2], o->box[2]);
    box[3] = std::max<int32_t>(box[3], o->box[3]);
  }
  DrawObject* group = DrawObjectAlloc(uint16_t(sizeof(DrawObject) + sizeof(DrawGroupTail)));
  if (group == nullptr) return 1;
  DrawGroupRec* rec = GroupRecordTake(d);
  if (rec == nullptr) return 1;
  rec->useCount = 1;
  group->kind = kDrawGroup;
  DrawGroupTailOf(group)->groupId = rec->id;
  const int16_t width = int16_t(std::max<int32_t>(1, box[2] - box[0]));
  const int16_t height = int16_t(std::max<int32_t>(1, box[3] - box[1]));
  const int16_t objectBox[4] = {0, 0, width, height};
  std::memcpy(group->objectBox, objectBox, sizeof objectBox);
  // The members keep their own anchors: they leave the sheet's list, in
  // their order, for the group's member chain, and the group takes the
  // place of the last of them.
  DrawObject** place = nullptr;
  DrawObject** end = &rec->members;
  for (DrawObject* o : members) {
    DrawObject** link = LinkOf(d, o);
    if (link == nullptr) continue;
    Store(link, o->next);
    o->next = nullptr;
    o->flags = uint8_t(o->flags & ~kDrawSelected);
    Store(end, o);
    end = &o->next;
    place = link;
  }
  if (place == nullptr) place = DrawObjectInsertPoint(d, group);
  group->next = Load(place);
  Store(place, group);
  group->flags = kDrawSelected;
  const int16_t b[4] = {int16_t(box[0]), int16_t(box[1]), int16_t(box[2]), int16_t(box[3])};
  std::memcpy(group->box, b, sizeof b);
  DrawObjectAdd(group, kSubGroup, 1);
  DrawObjectBoundsUpdate(d, group);
  Repaint(d);
  return 0;
}

int SelectionUngroup() {
  SheetDisplayRec* d = CurrentDisplayRecord();
  if (d == nullptr) return 0;
  std::vector<DrawObject*> groups;
  for (DrawObject* o : SelectedObjects(d, false))
    if (o->kind == kDrawGroup) groups.push_back(o);
  if (groups.empty()) return 0;
  LayerJournalAll(d);
  for (DrawObject* group : groups) {
    DrawGroupRec* rec = DrawObjectFindById(d, DrawGroupTailOf(group)->groupId);
    DrawObject** link = LinkOf(d, group);
    if (link == nullptr) continue;
    DrawObject** at = &group->next;
    if (rec != nullptr && rec->useCount <= 1) {
      // The only group object of its record: the members themselves go
      // back into the list where the group was, keeping their numbers.
      for (DrawObject* m = rec->members; m != nullptr;) {
        DrawObject* next = m->next;
        m->next = Load(at);
        Store(at, m);
        m->flags = uint8_t(m->flags | kDrawSelected);
        at = &m->next;
        m = next;
      }
      rec->members = nullptr;
    } else if (rec != nullptr) {
      // A record another group object shares: copies, renumbered.
      for (DrawObject* m = rec->members; m != nullptr; m = m->next) {
        DrawObject* c = CopyDeep(d, m, 1);
        if (c == nullptr) continue;
        c->next = Load(at);
        Store(at, c);
        c->flags = uint8_t(c->flags | kDrawSelected);
        Renumber(d, c, 0);
        at = &c->next;
      }
    }
    group->flags = uint8_t((group->flags & ~kDrawSelected) | kDrawMarked);
  }
  DrawObjectsRemoveFlagged(&d->objects, kDrawMarked, d);
  for (DrawObject* o = d->objects; o != nullptr; o = o->next)
    if (Selected(o)) DrawObjectBoundsUpdate(d, o);
  Repaint(d);
  return 0;
}

int SelectionLock(int locked) {
  SheetDisplayRec* d = CurrentDisplayRecord();
  if (d == nullptr) return 0;
  for (DrawObject* o : SelectedObjects(d, true)) {
    const uint8_t flags = uint8_t(locked ? (o->flags | kDrawLocked) : (o->flags & ~kDrawLocked));
    FmtSetBytesJournaled(&o->flags, &flags, 1);
    o->drawnState = 0;
  }
  Repaint(d);
  PickStateReset();
  return 0;
}

int SelectionToFrontBack(int front) {
  SheetDisplayRec* d = CurrentDisplayRecord();
  if (d == nullptr) return 0;
  std::vector<DrawObject*> moved;
  for (DrawObject* o = d->objects; o != nullptr; o = o->next)
    if (Selected(o) && !Locked(o) && !Leading(o)) moved.push_back(o);
  if (moved.empty()) return 0;
  LayerJournalAll(d);
  for (DrawObject* o : moved) {
    DrawObject** link = LinkOf(d, o);
    if (link != nullptr) Store(link, o->next);
    o->next = nullptr;
  }
  DrawObject** at = &d->objects;
  if (front) {
    while (Load(at) != nullptr) at = &Load(at)->next;
  } else {
    while (Load(at) != nullptr && Leading(Load(at))) at = &Load(at)->next;
  }
  DrawObject* rest = Load(at);
  for (DrawObject* o : moved) {
    Store(at, o);
    at = &o->next;
  }
  Store(at, rest);
  Repaint(d);
  return 0;
}
