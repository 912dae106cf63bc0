// Least forms of the drawing layer's services: no object is being worked
// on, no chart resolves, and nothing is placed, linked or noted.
#include <win/wintypes.h>

#include "drawobj.h"
#include "standin.h"

VLX_STANDIN(chart) void DrawLayerResetAll() {}
VLX_STANDIN(chart) DrawObject* DrawLayerCurrentObject() { return nullptr; }
VLX_STANDIN(chart) int DrawChartSourceResolves(const DrawObject*) { return 0; }
VLX_STANDIN(chart) int DrawChartTest(const DrawObject*) { return 0; }
VLX_STANDIN(chart) int DrawChartKindOf(const DrawObject*) { return 0; }
VLX_STANDIN(chart) void DrawObjectUndoNote(DrawObject*) {}
VLX_STANDIN(chart) void RangeFramePlace(DrawObject*, const RangeBounds*) {}
// Without the drawing layer no line object has points, and none is being
// edited.
VLX_STANDIN(chart) int DrawObjectPointCount(const DrawObject*) { return 0; }
VLX_STANDIN(chart) void DrawObjectHandlesDraw(DrawObject*) {}
VLX_STANDIN(chart) int DrawEditedPoint() { return -1; }
VLX_STANDIN(chart) void DrawEditedPointSet(int) {}
