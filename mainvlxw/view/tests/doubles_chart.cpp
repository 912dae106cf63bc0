// Test doubles of the chart layer's painter entries: without them the
// device draws no marker symbols and no designer frames. The program links
// the chart layer.
#include "chartplay.h"
#include "standin.h"

VLX_TEST_DOUBLE int MarkerEntry(int16_t, int16_t, int16_t, int16_t, int16_t) { return 0; }
VLX_TEST_DOUBLE int DesignerFrameEntry(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) { return 0; }
