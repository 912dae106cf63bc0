// The fonts drawn objects use, as the writers' font marking asks for them:
// a control object's font number, a group's state byte, and the walk over
// a group's members (nested groups followed) that marks their fonts used.
#include <cstring>

#include "ctlobject.h"
#include "objplace.h"
#include "drawobj.h"
#include "fonttable.h"
#include "objlist.h"
#include "packedlink.h"

int DrawTextBlockFont(const DrawObject* o) {
  if (o == nullptr || o->kind != kDrawControl) return -1;
  uint16_t n;
  std::memcpy(&n, &ControlTailOf(o)->font, sizeof n);
  return n;
}

uint8_t DrawGroupStateGet(const DrawObject* o) {
  if (o == nullptr || o->kind != kDrawGroup) return 1;
  return reinterpret_cast<const DrawGroupTail*>(o + 1)->keepNumbers;
}

namespace {

int MarkMembers(SheetDisplayRec* record, DrawGroupRec* group, int depth) {
  int any = 0;
  for (DrawObject* m = LinkLoad(&group->members); m != nullptr; m = LinkLoad(&m->next)) {
    if (m->kind == kDrawControl && (m->subKind == kSubButton || m->subKind == kSubTextBlock)) {
      FontMarkUsed(DrawTextBlockFont(m));
      any = 1;
    } else if (m->kind == kDrawGroup && depth < kDrawGroupDepthMax) {
      // A group that holds itself (a damaged file) is walked no deeper
      // than groups nest.
      uint16_t id;
      std::memcpy(&id, &DrawGroupTailOf(m)->groupId, sizeof id);
      if (DrawGroupRec* inner = DrawObjectFindById(record, id)) any |= MarkMembers(record, inner, depth + 1);
    }
  }
  return any;
}

}  // namespace

int GroupFontsMarkUsed(SheetDisplayRec* record, DrawGroupRec* group) {
  if (record == nullptr || group == nullptr) return 0;
  return MarkMembers(record, group, 0);
}
