// The display layer's status indicators, as the calculation tests and
// benchmarks, which run without the display layer, read them back: the
// bits set and cleared.
#include <cstdint>

#include "viewkeys.h"
#include "dispwork.h"

uint16_t g_indicatorFlags = 0;
void IndicatorFlagsSet(uint16_t bits) { g_indicatorFlags = uint16_t(g_indicatorFlags | bits); }
void IndicatorFlagsChange(int set, uint16_t bits) {
  g_indicatorFlags = set ? uint16_t(g_indicatorFlags | bits) : uint16_t(g_indicatorFlags & ~bits);
}
