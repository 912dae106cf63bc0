// Test double of the drawing layer's re-layout: this library's own tests
// link without the chart layer, which has no objects to lay out here.
#include "drawobj.h"
#include "standin.h"

VLX_TEST_DOUBLE void DrawObjectsRelayout(int) {}
