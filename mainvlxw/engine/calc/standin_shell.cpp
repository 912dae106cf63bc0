// Least forms of the shell's recalculation switches that recalculation
// reads, until the shell gives them.
#include "calc_deps.h"
#include "standin.h"

VLX_STANDIN(shell) uint16_t g_shellIdleRecalcOnly = 0;
VLX_STANDIN(shell) uint16_t g_shellRecalcFlag = 0;
