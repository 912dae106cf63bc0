// Test doubles of the chart player's services: this library's own tests
// link without it, and their graph elements record no parts.
#include "chartframe.h"
#include "chartplay.h"
#include "frameedit.h"
#include "objplace.h"
#include "drawobj.h"
#include "standin.h"

VLX_TEST_DOUBLE void ChartPartsFree(GraphElement*) {}
VLX_TEST_DOUBLE void ChartElementCacheFree(GraphElement*) {}
// No chart pictures are cached without the drawing layer.
VLX_TEST_DOUBLE void ChartElementsRefresh(NamedDisplayObject*) {}
// Without the drawing layer a control object's tail holds no blocks.
VLX_TEST_DOUBLE void ControlObjectBlocksFree(DrawObject*) {}
// Nothing is edited in place, and no map object is open, without the
// drawing layer.
VLX_TEST_DOUBLE void InPlaceEditEnd(DrawObject*) {}
VLX_TEST_DOUBLE void MapObjectClear(DrawObject*) {}
// Without the drawing layer no graph is placed over a pointed range.
VLX_TEST_DOUBLE NamedDisplayObject* NamedObjectAtRange(const RangeDesc*) { return nullptr; }
// Without the drawing layer no chart object is made.
VLX_TEST_DOUBLE int ChartObjectCreateNamed(ChartObjectRequest*) { return -1; }
VLX_TEST_DOUBLE int ChartObjectCreateFor(NamedDisplayObject*, ChartObjectRequest*) { return -1; }
// Without the drawing layer no line or text is drawn into a graph.
VLX_TEST_DOUBLE GraphElement* GraphLineElementMake(int, const int16_t*, uint8_t) { return nullptr; }
VLX_TEST_DOUBLE GraphElement* GraphTextElementMake(const int16_t*, const char*, uint16_t) { return nullptr; }
VLX_TEST_DOUBLE void ElementMeasure(GraphElement*) {}
// Without the drawing layer a drawn object keeps the box it was read with.
VLX_TEST_DOUBLE int DrawObjectBoundsUpdate(SheetDisplayRec*, DrawObject*) { return 0; }
