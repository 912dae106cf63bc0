// Recalculation state that the cell store reads; owned by recalculation and
// its settings, defined here until they come.
#include "engine_deps.h"

__attribute__((weak)) uint16_t g_recalcBackground = 0;
__attribute__((weak)) uint32_t g_recalcDeadline = 0;
