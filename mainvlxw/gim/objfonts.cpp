// The fonts of drawn objects, marked before a file is written so that the
// writer keeps every font a text block uses, in groups too. While the print
// engine renders only the selected objects, only those count.
#include "drawobj.h"
#include "fonttable.h"
#include "objfonts.h"
#include "printjob.h"

namespace {

constexpr uint16_t kPassSelectedOnly = 1;

}  // namespace

int DrawObjectFontsMark(int first, int last) {
  int marked = 0;
  const bool selectedOnly = PrintPassWordGet() == kPassSelectedOnly;
  for (int sheet = first; sheet <= last; ++sheet) {
    SheetDisplayRec* record = SheetDisplayRecord(sheet);
    if (record == nullptr) continue;
    for (DrawObject* o = record->objects; o != nullptr; o = o->next) {
      if (selectedOnly && (o->flags & kDrawSelected) == 0) continue;
      if (o->kind == kDrawTextBlock) {
        const int font = DrawTextBlockFont(o);
        if (font < 0) continue;
        FontMarkUsed(font);
        marked = 1;
      } else if (o->kind == kDrawGroup && DrawGroupStateGet(o) == 0) {
        if (DrawGroupRec* group = DrawObjectFindById(record, DrawGroupTailOf(o)->groupId); group != nullptr)
          marked |= GroupFontsMarkUsed(record, group);
      }
    }
  }
  return marked;
}
