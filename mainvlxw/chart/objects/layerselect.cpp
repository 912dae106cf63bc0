// What the selection of drawn objects means to the rest of the program: the
// object that is active (the chart edited, the map object or the control
// open), the selection kind that the window context, the status bar and the
// control panel follow, the walks over every object and over the selected
// ones, and the macro text that records a selection.
#include <cstdarg>
#include <cstring>

#include "command.h"
#include "drawobj.h"
#include "inplace.h"
#include "mbcs.h"
#include "namedobj.h"
#include "objects_internal.h"
#include "objname.h"
#include "objplace.h"
#include "objselect.h"
#include "panel.h"
#include "sheetdisp.h"
#include "statusbar.h"
#include "view.h"

namespace {

// The kind last answered: the window context follows it.
int g_shownKind = 0;

constexpr uint16_t kKeywordSelect = 3797, kKeywordSelectAdd = 3798, kKeywordSelectRemove = 3799;
constexpr uint16_t kTextChart = 7446, kTextDraw = 7447, kTextQuery = 7448;
constexpr int kNameBytes = 40;
constexpr int kKindMask = 0x3FFF, kKindToggle = 0x8000, kKindDouble = 0x4000;
constexpr int kSelectionByClick = 2;

bool Button(const DrawObject* o) { return o != nullptr && o->kind == kDrawControl && o->subKind == kSubButton; }

// The category a selection of the object records, by its kind.
int CategoryText(const DrawObject* o) {
  if (o->kind == kDrawChart) return kTextChart;
  if (o->kind == kDrawMap) return kTextQuery;
  return kTextDraw;
}

// The object's name in the Windows character set, as the recorder takes it.
void NameOf(const DrawObject* o, char out[kNameBytes + 1]) {
  std::memset(out, 0, kNameBytes + 1);
  if (const char* n = DrawObjectName(o)) TextMbcsToAnsi(n, out, kNameBytes + 1);
  out[kNameBytes] = 0;
}

// The walks of the recording include hidden (locked) objects.
struct HiddenWalk {
  uint8_t was = LayerWalkFlags();
  HiddenWalk() { LayerWalkFlagsSet(uint8_t(was | kWalkLocked)); }
  ~HiddenWalk() { LayerWalkFlagsSet(was); }
};

}  // namespace

DrawObject* ActiveObjectGet() {
  if (DrawObject* o = OpenChartObject()) return o;
  if (DrawObject* o = OpenMapObject()) return o;
  return OpenControlObject();
}

void ActiveObjectSet(DrawObject* object, int count, int flag) {
  (void)flag;
  // A button pressed leaves whatever else is active as it is.
  if (!Button(object)) {
    if (DrawObject* open = OpenChartObject(); open != nullptr && open != object)
      ChartObjectActivate(open, kActivateClose);
    if (DrawObject* open = OpenMapObject(); open != nullptr && open != object)
      MapObjectActivate(open, kActivateClose);
    if (DrawObject* open = OpenControlObject(); open != nullptr && open != object)
      ControlObjectActivate(open, kActivateClose);
  }
  if (count != 1 || object == nullptr) return;
  // A chart selected alone becomes the current chart (its frame opens only
  // by a double click); map objects and controls open only by the click
  // that opens them.
  if (object->kind == kDrawChart && OpenChartObject() != object) ChartObjectActivate(object, kActivateSelect);
}

DrawObject* DrawObjectNextAny(DrawObject* after) {
  SheetDisplayRec* d = CurrentDisplayRecord();
  if (d == nullptr) return nullptr;
  DrawObject* o = after != nullptr ? LinkLoad(&after->next) : LinkLoad(&d->objects);
  for (; o != nullptr; o = LinkLoad(&o->next))
    if (!(LayerWalkFlags() & kWalkFiltered) || DrawObjectVisible(o)) return o;
  return nullptr;
}

int SelectedObjectTest(uint8_t flags) {
  const uint8_t was = LayerWalkFlags();
  LayerWalkFlagsSet(uint8_t(was | flags));
  const int found = DrawObjectNext(nullptr) != nullptr ? 1 : 0;
  LayerWalkFlagsSet(was);
  return found;
}

int DrawSelectionKindShown() { return g_shownKind; }

int DrawSelectionEvaluate(int currentOnly) {
  SheetDisplayRec* d = currentOnly ? SheetDisplayRecord(CurrentSheet()) : CurrentDisplayRecord();
  DrawObject* one = nullptr;
  int count = 0;
  if (DrawObject* handed = DrawLayerCurrentObject()) {
    one = handed;
    count = 1;
  } else if (d != nullptr && !(d->flags & kDisplayObjectsHidden)) {
    for (DrawObject* o = LinkLoad(&d->objects); o != nullptr; o = LinkLoad(&o->next))
      if (o->flags & kDrawSelected) {
        if (count++ == 0) one = o;
      }
  }
  ActiveObjectSet(one, count, 0);
  if (currentOnly && d != nullptr)
    d->flags = uint8_t(count > 0 ? d->flags & ~kDisplayNoSelection : d->flags | kDisplayNoSelection);
  int kind = 0;
  if (count == 0) {
    kind = 0;
  } else if (count > 1) {
    kind = 2;
  } else if (one->kind == kDrawChart) {
    kind = DrawChartSourceResolves(one) && !DrawChartTest(one) ? 1 : 2;
  } else if (Button(one) && one == DrawLayerCurrentObject()) {
    return 0;
  } else {
    kind = 2;
  }
  if (count > 0) {
    char name[kNameBytes + 1];
    NameOf(one, name);
    PanelTextSet(name);
  }
  // The chart and drawing contexts have no menus or command handlers of
  // their own yet: the worksheet's context stays in effect and only the
  // status bar follows the kind.
  g_shownKind = kind;
  StatusBarUpdate(0);
  return kind;
}

int DrawSelectionRefresh(int flag) {
  SheetDisplayRec* d = SheetDisplayRecord(CurrentSheet());
  if (d == nullptr) return 0;
  LayerEnter(d, kLayerTake, kLayerKeepState);
  const int kind = DrawSelectionEvaluate(flag);
  return LayerLeave(kind, kLayerKeepState);
}

void DrawSelectionRecord(DrawObject* object, int kind) {
  HiddenWalk walk;
  int selected = 0;
  for (DrawObject* o = DrawObjectNext(nullptr); o != nullptr; o = DrawObjectNext(o)) ++selected;
  const int low = kind & kKindMask;
  if (low >= 3) return;
  if (low == kSelectionByClick) {
    if (object == nullptr || (kind & kKindDouble)) return;
    if ((kind & kKindToggle) && selected > 1) {
      char name[kNameBytes + 1];
      NameOf(object, name);
      const int keyword = (object->flags & kDrawSelected) ? kKeywordSelectAdd : kKeywordSelectRemove;
      RecordMacro("{%m \"%s\"}", 1, keyword, name);
      return;
    }
  }
  bool first = true;
  for (DrawObject* o = DrawObjectNext(nullptr); o != nullptr; o = DrawObjectNext(o)) {
    char name[kNameBytes + 1];
    NameOf(o, name);
    if (first) RecordMacro("{%m \"%s\";;\"%c\"}", 1, int(kKeywordSelect), name, CategoryText(o));
    else RecordMacro("{%m \"%s\"}", 1, int(kKeywordSelectAdd), name);
    first = false;
  }
}
