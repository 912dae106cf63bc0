// What the drawn-object services share inside this library.
#pragma once

#include <win/gdi.h>
#include <win/user.h>

#include <algorithm>
#include <cstring>

#include "cellmetrics.h"
#include "devops.h"
#include "dispsvc.h"
#include "objlist.h"
#include "objplace.h"
#include "packedlink.h"
#include "sheetdisp.h"
#include "view.h"
#include "viewrec.h"

namespace drawobj {

// The tail of an embedded object: the tools manager's instance, then the
// object's name.
constexpr int kEmbedNameBytes = 16;
#pragma pack(push, 1)
struct EmbedTail {
  uint32_t handle;
  char name[kEmbedNameBytes + 1];
};
#pragma pack(pop)
constexpr uint16_t kEmbedRecordSize = uint16_t(sizeof(DrawObject) + sizeof(EmbedTail));
inline EmbedTail* EmbedTailOf(DrawObject* o) { return reinterpret_cast<EmbedTail*>(o + 1); }

// Puts the working sheet back when a walk over other sheets ends.
struct WorkSheetKept {
  int sheet = WorkSheetNumber();
  ~WorkSheetKept() { WorkSheetSelect(sheet); }
};

// Whether an object is still in a sheet's list (at top level or in a
// group): what the layer keeps open may have gone with its sheet.
inline bool ObjectStillListed(DrawObject* o) {
  if (o == nullptr) return false;
  for (int s = 0; s < 256; ++s) {
    SheetDisplayRec* d = SheetDisplayRecord(s);
    if (d != nullptr && (DrawObjectLinkFind(d, o) != nullptr || DrawObjectLinkFindInGroups(d, o) != nullptr))
      return true;
  }
  return false;
}

// Whether an object is turned or slanted: its shape on the pane is no
// longer the box it keeps.
inline bool ObjectRotated(const DrawObject* o) {
  constexpr uint16_t kTransformRotatedHigh = 6;
  DrawObjectTransform t;
  std::memcpy(&t, o->transform, sizeof t);
  return (t.transformClass & 0xFF) >= 3 || (t.transformClass >> 8) == kTransformRotatedHigh;
}

// The named object a chart shows; the tail is packed, so its pointer is
// read out whole.
inline NamedDisplayObject* ChartShownBy(DrawObject* chart) {
  NamedDisplayObject* n;
  std::memcpy(&n, &DrawChartTailOf(chart)->shows, sizeof n);
  return n;
}

inline HWND AreaOf() {
  WindowRec* w = CurrentWorksheetWindow();
  return w && w->children ? w->children->area : HWND(0);
}

inline SheetDisplayRec* SheetRecord() { return SheetDisplayRecord(CurrentSheet()); }

// Drawing on the sheet's area outside its paint: the device on the area's
// context, the objects measured from the pane's first cell shown, and the
// drawing clipped to the pane's cells.
class ScreenDraw {
 public:
  ScreenDraw() {
    area_ = AreaOf();
    MousePaneLayout();
    const int pane = CurrentPaneIndex();
    const PaneRec& p = g_currentView.panes[std::clamp(pane, 0, kPaneCount - 1)];
    if (const SheetViewPos* pos = PanePositionSelect(pane)) AnchorOriginSet(pos->topRow, pos->leftColumn, p.sheet);
    LayerEnter(SheetRecord(), 0, 0);
    if (area_ == 0) return;
    WindowRec* w = CurrentWorksheetWindow();
    own_ = !w->children->areaDc;
    dc_ = own_ ? GetDC(area_) : w->children->areaDc;
    RECT rc;
    GetClientRect(area_, &rc);
    DeviceSelect(dc_, kModePane);
    WindowSizeSet(int16_t(rc.right), int16_t(rc.bottom));
    DeviceOpsInstall(false, false);
    Ops().graphicsInit(int16_t(rc.right), int16_t(rc.bottom), 0);
    const PaneMetrics& m = g_paneLayoutMetrics;
    Ops().clipSet(m.xc, m.yc, m.x1, m.y1);
  }
  ~ScreenDraw() {
    if (dc_ != 0) {
      Ops().clipRestore();
      SelectClipRgn(dc_, 0);
      Device().clipCache[0] = -1;
      if (own_) ReleaseDC(area_, dc_);
    }
    LayerLeave(0, 0);
    WorkSheetSelect(sheet_);
  }
  ScreenDraw(const ScreenDraw&) = delete;
  ScreenDraw& operator=(const ScreenDraw&) = delete;
  bool drawing() const { return dc_ != 0; }

 private:
  HWND area_ = 0;
  HDC dc_ = 0;
  bool own_ = false;
  int sheet_ = WorkSheetNumber();
};

}  // namespace drawobj
