// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include "displayer.h"
#include "dispwork.h"
#include "redisplay.h"
#include "standin.h"
#include "view.h"
#include "viewkeys.h"

VLX_TEST_DOUBLE int CommandRunStateTest() { return 0; }

VLX_TEST_DOUBLE int CommandRunTarget() { return 0; }

VLX_TEST_DOUBLE void IndicatorFlagsClear(uint16_t) {}

VLX_TEST_DOUBLE void IndicatorFlagsSet(uint16_t) {}

VLX_TEST_DOUBLE void LayerMacroRunningSet(int) {}

VLX_TEST_DOUBLE uint32_t RedisplayHookRestore(uint16_t) { return 0; }

VLX_TEST_DOUBLE void* SavedCommandContextTop() { return nullptr; }

VLX_TEST_DOUBLE void WindowsDisplayThaw() {}
