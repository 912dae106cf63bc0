// Test doubles of the chart layer and the print settings records, whose
// owners sit above this library: its own tests link without them. A closing
// file has no charts or print settings to give up.
#include "chartnamed.h"
#include "printnamed.h"
#include "standin.h"

VLX_TEST_DOUBLE int FileChartsDiscard(int16_t) { return 0; }
VLX_TEST_DOUBLE int FilePrintDiscard(int16_t) { return 0; }
// Without the drawing layer no object is selected to leave.
VLX_TEST_DOUBLE void DrawObjectsDeselect() {}
