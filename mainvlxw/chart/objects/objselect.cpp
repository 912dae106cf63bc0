// The selection of drawn objects: the walk over what is selected, the
// selection commands, the margins and pick rectangles around the selected
// objects, and the prompt of a drawing mode.
#include "objselect.h"

#include <algorithm>
#include <cstring>

#include "chartplay.h"
#include "devops.h"
#include "fmtstate.h"
#include "menus.h"
#include "objlist.h"
#include "objects_internal.h"
#include "objpaint.h"
#include "objplace.h"
#include "sheetdisp.h"
#include "view.h"

namespace {

// Answers which drawn objects of a sheet are selected, changes that selection, and works out how
// far the selected objects reach. DrawObjectNext is the walk, and g_walk holds its rules, so code
// that needs other rules for a moment changes g_walk and puts it back, as SelectionExtentRect
// does. The commands end in DrawSelectionSetAll, which rewrites the selected flag on the current
// display record's list. Extents are kept in Pick().rects and worked out only while a rectangle's
// left side is -1. The prompt belongs to a drawing mode and goes when DrawModeEnd closes it.
uint8_t g_walk = 0;
int g_prompt = 0;

constexpr int kAttrLineWidth = 2, kAttrFrameStyle = 7;
constexpr int kLineUnitsPerWidth = 7;
constexpr int kPickRectMargin = 5;
constexpr int kCaptionSecond = 3, kCaptionClear = 2;

// The two options work in opposite ways: locked objects are skipped unless kWalkLocked is set,
// while hidden ones are skipped only if kWalkFiltered is set.
bool Walked(DrawObject* o) {
  if (!(o->flags & kDrawSelected)) return false;
  if (!(g_walk & kWalkLocked) && (o->flags & kDrawLocked)) return false;
  if ((g_walk & kWalkFiltered) && !DrawObjectVisible(o)) return false;
  return true;
}

// Saturates instead of wrapping: 40000 becomes 32767, where a plain cast would give -25536.
int16_t Clamp16(long v) { return int16_t(std::clamp<long>(v, -32767, 32767)); }

}  // namespace

uint8_t LayerWalkFlags() { return g_walk; }
void LayerWalkFlagsSet(uint8_t flags) { g_walk = flags; }

// Null starts at the head of the list. Otherwise the walk goes on from the object's own link, so
// that object must still be in the list.
DrawObject* DrawObjectNext(DrawObject* after) {
  SheetDisplayRec* d = CurrentDisplayRecord();
  if (d == nullptr) return nullptr;
  DrawObject* o = after != nullptr ? LinkLoad(&after->next) : LinkLoad(&d->objects);
  for (; o != nullptr; o = LinkLoad(&o->next))
    if (Walked(o)) return o;
  return nullptr;
}

// Ignores g_walk, so locked and hidden objects change too. Without kSelectSet the flags are
// cleared. The result is the evaluation's if kSelectReevaluate is given, otherwise 0.
int DrawSelectionSetAll(int flags) {
  SheetDisplayRec* d = CurrentDisplayRecord();
  if (d == nullptr) return 0;
  const bool on = (flags & kSelectSet) != 0;
  for (DrawObject* o = LinkLoad(&d->objects); o != nullptr; o = LinkLoad(&o->next))
    o->flags = uint8_t(on ? o->flags | kDrawSelected : o->flags & ~kDrawSelected);
  DrawSelectionRecord(nullptr, 0);
  if (flags & kSelectRefresh) DrawHandlesRefresh(0);
  if (flags & kSelectReevaluate) return DrawSelectionEvaluate(1);
  return 0;
}

void LayerSelectAllSet(int flags) {
  SheetDisplayRec* d = SheetDisplayRecord(CurrentSheet());
  if (d == nullptr || LinkLoad(&d->objects) == nullptr) return;
  // DrawSelectionSetAll takes its record from CurrentDisplayRecord, not from an argument, so the
  // sheet's layer is entered around it.
  LayerEnter(d, kLayerTake, kLayerKeepState);
  DrawSelectionSetAll(flags);
  LayerLeave(0, kLayerKeepState);
}

// A cell pointer's move leaves the objects: their selection goes, and the
// handles with it; what is selected is evaluated again (the chart made
// current by its selection is no longer). Nothing while the layer is at
// work on its objects.
void DrawObjectsDeselect() {
  SheetDisplayRec* d = SheetDisplayRecord(CurrentSheet());
  if (d == nullptr || LayerBusy()) return;
  bool any = false;
  for (DrawObject* o = LinkLoad(&d->objects); o != nullptr && !any; o = LinkLoad(&o->next))
    any = (o->flags & kDrawSelected) != 0;
  if (!any) return;
  LayerSelectAllSet(kSelectReevaluate);
  DisplayRecordInvalidate(d, 1);
}

int LayerSelectCommand(int code, int argument) {
  (void)argument;
  // A nonzero answer means the work may not start: nothing is changed and LayerWorkEnd is not
  // called.
  if (LayerWorkBegin(31)) return 1;
  switch (code) {
    // Reevaluation is left out of the flags because the selection is evaluated once for all codes
    // below.
    case kLayerSelectAll: DrawSelectionSetAll(kSelectRefresh | kSelectSet); break;
    case kLayerSelectNone: DrawSelectionSetAll(kSelectRefresh); break;
    case kLayerSelectTool:
      LayerToolSet(kLayerSelectTool);
      DrawPromptShow(kPromptSelectTool);
      break;
    default: break;
  }
  DrawSelectionEvaluate(1);
  if (SheetDisplayRec* d = CurrentDisplayRecord()) DisplayRecordInvalidate(d, 1);
  LayerWorkEnd(0, 31);
  return 0;
}

// ------------------------------------------------------------ margins

int ObjectOutlineMargin(DrawObject* o, int margin) {
  // The margin only grows, so a caller can pass one value through many objects and end with the
  // largest.
  if (o == nullptr) return margin;
  // A group adds nothing of its own: its members are measured, nested groups by recursion. The
  // guard ends a member chain that loops.
  if (o->kind == kDrawGroup) {
    SheetDisplayRec* d = SheetDisplayRecord(o->placement.sheet);
    uint16_t id;
    std::memcpy(&id, &DrawGroupTailOf(o)->groupId, sizeof id);
    DrawGroupRec* g = d != nullptr ? DrawObjectFindById(d, id) : nullptr;
    int guard = 0;
    for (DrawObject* m = g != nullptr ? LinkLoad(&g->members) : nullptr; m != nullptr && guard < 0x10000;
         m = LinkLoad(&m->next), ++guard)
      margin = ObjectOutlineMargin(m, margin);
    return margin;
  }
  const int unit = std::max(1, Ops().lineUnit());
  const int width = o->attrs[kAttrLineWidth];
  // With a line unit of 14, a width of 3 gives 3 * 14 / 7 = 6; an arrow at either end raises that
  // to (2 * 3 + 8) * 14 / 7 = 28.
  margin = std::max(margin, width * unit / kLineUnitsPerWidth);
  if (o->kind == kDrawLineShape) {
    int16_t details;
    std::memcpy(&details, &o->objectBox[1], sizeof details);
    if (uint16_t(details) & (kLineArrowFirst | kLineArrowLast))
      margin = std::max(margin, (2 * width + 8) * unit / kLineUnitsPerWidth);
  }
  const int8_t frame = int8_t(o->attrs[kAttrFrameStyle]);
  int16_t extents[4] = {0, 0, 0, 0};
  if (frame != 0 && DesignerFrameMargins(frame, extents))
    for (int16_t e : extents) margin = std::max<int>(margin, e);
  return margin;
}

int ObjectOutlineMarginOnSheet(DrawObject* o) { return ObjectOutlineMargin(o, 0); }

void ObjectExtentRect(DrawObject* o, int which) {
  if (o == nullptr || which < 0 || which > 1) return;
  RECT& r = Pick().rects[which];
  if (r.left != -1) return;
  int16_t box[4];
  std::memcpy(box, o->box, sizeof box);
  int grow = 0;
  const int8_t frame = int8_t(o->attrs[kAttrFrameStyle]);
  int16_t extents[4] = {0, 0, 0, 0};
  if (frame != 0 && DesignerFrameMargins(frame, extents))
    for (int16_t e : extents) grow = std::max<int>(grow, e);
  // A box of 100, 100, 200, 150 without a frame stays as it is for rectangle 0 and becomes 95, 95,
  // 205, 155 for rectangle 1.
  if (which == 1) grow += (o->kind == kDrawControl && o->subKind == kSubWindow) ? 0 : kPickRectMargin;
  r = RECT{Clamp16(long(box[0]) - grow), Clamp16(long(box[1]) - grow), Clamp16(long(box[2]) + grow),
           Clamp16(long(box[3]) + grow)};
  // -1 reads as an empty rectangle.
  if (r.left == -1) r.left = -2;
}

void SelectionExtentRect(int which) {
  if (which < 0 || which > 1) return;
  RECT& r = Pick().rects[which];
  if (r.left != -1) return;
  const uint8_t kept = g_walk;
  // Locked objects count towards the extent whatever the caller's walk flags say; the flags are
  // restored after the loop.
  g_walk = uint8_t(g_walk | kWalkLocked);
  // The bounds start inside out, so the first object replaces them, and l > rt afterwards means
  // that nothing was walked.
  long l = 32000, t = 32000, rt = -32000, b = -32000;
  int margin = 0;
  for (DrawObject* o = DrawObjectNext(nullptr); o != nullptr; o = DrawObjectNext(o)) {
    int16_t box[4];
    std::memcpy(box, o->box, sizeof box);
    l = std::min<long>(l, box[0]), t = std::min<long>(t, box[1]);
    rt = std::max<long>(rt, box[2]), b = std::max<long>(b, box[3]);
    margin = ObjectOutlineMargin(o, margin);
  }
  g_walk = kept;
  if (l > rt) {
    r.left = -1;
    return;
  }
  // The largest margin widens the whole union: boxes 10, 10, 50, 50 and 40, 20, 90, 60 with
  // margins 2 and 6 give 4, 4, 96, 66.
  r = RECT{Clamp16(l - margin), Clamp16(t - margin), Clamp16(rt + margin), Clamp16(b + margin)};
  if (r.left == -1) r.left = -2;
}

// ------------------------------------------------------------ the prompt

void DrawPromptClear() {
  g_prompt = 0;
  CaptionTextSet(kCaptionClear, "", 0);
}

void DrawPromptShow(int text) {
  g_prompt = text;
  const char* s = FormatTextById(uint16_t(text));
  CaptionTextSet(kCaptionSecond, s != nullptr ? s : "", 0);
}

int DrawPromptShown() { return g_prompt; }

void DrawModeEnd(int reevaluate) {
  LayerDragCancel();
  if (g_prompt != 0) DrawPromptClear();
  LayerToolSet(0);
  // The bit joins the other walk flags and stays until LayerWalkFlagsSet writes a value without
  // it.
  g_walk = uint8_t(g_walk | kWalkModeEnded);
  if (reevaluate) DrawSelectionEvaluate(1);
  PickStateReset();
}
