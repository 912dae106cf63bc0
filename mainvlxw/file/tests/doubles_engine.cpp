// Test doubles of the worksheet engine's services (it sits above this
// library): a new file record starts with the engine's start-up settings,
// automatic recalculation in natural order with one iteration.
#include "recalc.h"
#include "standin.h"

VLX_TEST_DOUBLE void RecalcSettingsCurrent(uint16_t out[3]) {
  out[0] = 1;
  out[1] = 0;
  out[2] = 1;
}
