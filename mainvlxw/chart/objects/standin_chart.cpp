// Least forms of the drawing layer's parts not built yet: map objects have
// no owner to refresh them, and no selected object answers a property of
// its text, lines or fills.
#include "drawobj.h"
#include "objlist.h"
#include "objplace.h"
#include "objselect.h"
#include "sheetdisp.h"
#include "view.h"
#include "standin.h"

VLX_STANDIN(chart) void MapObjectRefresh(DrawObject*) {}
// Each object counts as one that cannot say.
VLX_STANDIN(chart) int DrawPropertyGet(uint32_t, void*) { return 1; }

// Until the layer commands are built their bracket refuses only a sheet
// without a drawing layer, or one that hides its drawings, and enters the
// layer of the current sheet.
VLX_STANDIN(chart) int LayerWorkBegin(int flags) {
  constexpr int kNeedsRecord = 2, kShown = 4;
  SheetDisplayRec* d = SheetDisplayRecord(CurrentSheet());
  if ((flags & kNeedsRecord) && d == nullptr) return 1;
  if ((flags & kShown) && d != nullptr && (d->flags & kDisplayObjectsHidden)) return 1;
  LayerEnter(d, kLayerWithPane, kLayerKeepState);
  return 0;
}
VLX_STANDIN(chart) int LayerWorkEnd(int value, int) {
  SheetDisplayRec* d = CurrentDisplayRecord();
  LayerLeave(0, kLayerKeepState);
  if (d != nullptr) DisplayRecordInvalidate(d, 0);
  return value;
}
// Until the drawing tools are built the layer keeps only the selection
// tool its selection command makes current.
namespace {
int g_tool = 0;
}
VLX_STANDIN(chart) int LayerToolCurrent() { return g_tool; }
VLX_STANDIN(chart) void LayerToolSet(int tool) { g_tool = tool; }
