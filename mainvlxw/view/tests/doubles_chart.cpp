// Test doubles of the chart layer's painter entries and object placement:
// without them the device draws no marker symbols and no designer frames,
// and no drawn object shows. The program links the chart layer.
#include "chartplay.h"
#include "drawobj.h"
#include "objplace.h"
#include "standin.h"

VLX_TEST_DOUBLE int MarkerEntry(int16_t, int16_t, int16_t, int16_t, int16_t) { return 0; }
VLX_TEST_DOUBLE int DesignerFrameEntry(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) { return 0; }
VLX_TEST_DOUBLE int DrawObjectVisible(const DrawObject*) { return 0; }
VLX_TEST_DOUBLE void DrawObjectPaint(int, DrawObject*) {}
VLX_TEST_DOUBLE void DrawObjectsRelayout(int) {}
VLX_TEST_DOUBLE int DrawObjectOutline(const DrawObject*, POINT*, int) { return 0; }
VLX_TEST_DOUBLE int DrawObjectBoundsUpdate(SheetDisplayRec*, DrawObject*) { return 0; }
VLX_TEST_DOUBLE void DrawObjectAnchorsFromBox(DrawObject*) {}
// Without the chart layer objects are measured from no cell of their own.
VLX_TEST_DOUBLE void AnchorOriginSet(int, int, int) {}
// Without the drawing layer the mouse is the cells' alone, the pointer's
// moves deselect nothing, and objects carry no boxes or handles to refresh.
VLX_TEST_DOUBLE int LayerMouseEvent(uint16_t, uint16_t, int16_t, int16_t) { return 0; }
VLX_TEST_DOUBLE int DrawLayerDragKey(uint16_t) { return 0; }
VLX_TEST_DOUBLE void DrawLayerBoxesRefresh(SheetDisplayRec*) {}
VLX_TEST_DOUBLE void DrawLayerHandlesShow(SheetDisplayRec*) {}
VLX_TEST_DOUBLE void DrawObjectsDeselect() {}
// Without the drawing tools the sheet's mouse events are the cells'.
#include "drawtool.h"
VLX_TEST_DOUBLE int DrawToolMouse(uint16_t, uint16_t, int16_t, int16_t) { return 0; }
VLX_TEST_DOUBLE int DrawToolDragKey(uint16_t) { return 0; }
// Without the drawing layer nothing is selected and the context stays.
VLX_TEST_DOUBLE int DrawSelectionEvaluate(int) { return 0; }
