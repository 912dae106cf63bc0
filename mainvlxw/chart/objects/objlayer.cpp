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

// The layer's state that a scope saves and puts back: the record worked on
// (the walks read it too) and the pane's cell area it lies over.
struct LayerState {
  SheetDisplayRec* record;
  RECT cells;
};
constexpr int kLayerStackDepth = 8;
LayerState g_state{nullptr, RECT{0, 0, 0, 0}};
LayerState g_stack[kLayerStackDepth];
int g_stackDepth = 0;
int g_scopeDepth = 0;
uint8_t g_busy = 0;
constexpr uint8_t kLayerBusy = 0x10;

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

void LayerStatePush() {
  g_state.record = CurrentDisplayRecord();
  if (g_stackDepth < kLayerStackDepth) g_stack[g_stackDepth] = g_state;
  ++g_stackDepth;
}

void LayerStatePop() {
  if (g_stackDepth == 0) return;
  --g_stackDepth;
  // A save past the stack's depth was only counted: nothing to put back.
  if (g_stackDepth >= kLayerStackDepth) return;
  g_state = g_stack[g_stackDepth];
  CurrentDisplayRecordSet(g_state.record);
}

int LayerStackDepth() { return g_stackDepth; }
int LayerScopeDepth() { return g_scopeDepth; }
int LayerBusy() { return (g_busy & kLayerBusy) != 0 ? 1 : 0; }

void LayerEnter(SheetDisplayRec* record, int flags, int save) {
  if (save & kLayerKeepState) {
    LayerStatePush();
    GraphicsSave();
  }
  if (flags & kLayerPane) {
    LayerPaneLayout();
    const PaneMetrics& m = g_paneLayoutMetrics;
    g_state.cells = RECT{m.xc, m.yc, m.x1, m.y1};
  }
  CurrentDisplayRecordSet(record);
  g_state.record = record;
  if (g_scopeDepth++ == 0) g_busy = uint8_t(g_busy | kLayerBusy);
}

int LayerLeave(int value, int save) {
  if (g_scopeDepth == 0) return value;
  if (--g_scopeDepth == 0) g_busy = uint8_t(g_busy & ~kLayerBusy);
  if (save & kLayerKeepState) {
    GraphicsRestore();
    LayerStatePop();
  }
  return value;
}

void DrawHandlesRefresh(int reevaluate) {
  if (reevaluate) DrawSelectionEvaluate(1);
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
