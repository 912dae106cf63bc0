// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include "engine_deps.h"
#include "standin.h"

// Recalculation state that the cell store reads.
VLX_TEST_DOUBLE uint16_t g_recalcBackground = 0;
VLX_TEST_DOUBLE uint32_t g_recalcDeadline = 0;

VLX_TEST_DOUBLE void FormulaChainForget() {}
