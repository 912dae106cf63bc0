// Least form of the print engine's pass word: without the engine nothing
// renders, so no pass selects objects.
#include "printjob.h"
#include "standin.h"

VLX_STANDIN(print) uint16_t PrintPassWordGet() { return 0; }
// Without the printing layer's device no face offers a size.
#include "printer.h"
VLX_STANDIN(print) int FontSizeList(const char*, int16_t*, int) { return 0; }
