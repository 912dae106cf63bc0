// The bracket of work on a sheet's drawing layer and the refresh of the
// selection handles drawn over its objects.
#include <algorithm>

#include "cellmetrics.h"
#include "devops.h"
#include "drawxform.h"
#include "objlist.h"
#include "objplace.h"
#include "objects_internal.h"
#include "sheetdisp.h"
#include "view.h"
#include "viewrec.h"

namespace {

// Brackets nest (a command enters the layer, a service it calls enters it
// again); deeper brackets than this only count, as the drawing state's own
// stack does.
constexpr int kLayerDepthMax = 16;

struct LayerFrame {
  SheetDisplayRec* record;
};
LayerFrame g_layers[kLayerDepthMax];
int g_layerDepth = 0;

// The current pane laid out again: its rows and columns that show from its
// top row and left column become the visible area the objects are tested
// against.
void LayerPaneLayout() {
  const int pane = CurrentPaneIndex();
  PaneLayoutCompute(pane + 1);
  const PaneDrawRec& d = PaneDrawRecords()[std::clamp(pane, 0, 3)];
  const int top = std::clamp<int>(d.topRow, 0, kAnchorLastRow);
  const int left = std::clamp<int>(d.leftColumn, 0, kAnchorLastColumn);
  const int rows = RowsFit(top, nullptr) - std::max<int>(0, d.titleRows);
  const int columns = ColumnsFit(nullptr, left) - std::max<int>(0, d.titleColumns);
  const PaneDrawRec& after = PaneDrawRecords()[std::clamp(pane, 0, 3)];
  const int firstRow = std::clamp<int>(after.topRow, 0, kAnchorLastRow);
  const int firstColumn = std::clamp<int>(after.leftColumn, 0, kAnchorLastColumn);
  DrawVisibleAreaSet(firstRow, std::min<int>(kAnchorLastRow, firstRow + std::max(rows, 1) - 1), firstColumn,
                     std::min<int>(kAnchorLastColumn, firstColumn + std::max(columns, 1) - 1));
}

}  // namespace

void LayerEnter(SheetDisplayRec* record, int flags, int save) {
  if (g_layerDepth < kLayerDepthMax) g_layers[g_layerDepth].record = CurrentDisplayRecord();
  ++g_layerDepth;
  if (save & kLayerKeepState) GraphicsSave();
  if (flags & kLayerPane) LayerPaneLayout();
  CurrentDisplayRecordSet(record);
}

int LayerLeave(int value, int save) {
  if (g_layerDepth == 0) return value;
  --g_layerDepth;
  if (save & kLayerKeepState) GraphicsRestore();
  if (g_layerDepth < kLayerDepthMax) CurrentDisplayRecordSet(g_layers[g_layerDepth].record);
  return value;
}

void DrawHandlesRefresh(int reevaluate) {
  if (reevaluate) DrawSelectionReevaluate();
  SheetDisplayRec* d = CurrentDisplayRecord();
  // Nothing to draw them on: the drawn states stay as they are, for the
  // next refresh on the screen.
  if (d == nullptr || !HandlesDrawable()) return;
  MarkerDrawBegin();
  for (DrawObject* o = LinkLoad(&d->objects); o != nullptr; o = LinkLoad(&o->next)) {
    if (o->flags == o->drawnState || !DrawObjectVisible(o)) continue;
    // Handles already drawn over an object that waits to be painted again
    // stay as they are until it is painted.
    if (o->drawnState == 0 || !(o->flags & kDrawRedraw)) {
      ObjectHandlesToggle(o, o->drawnState);
      ObjectHandlesToggle(o, o->flags);
    }
    o->drawnState = o->flags;
  }
  MarkerDrawEnd();
}
