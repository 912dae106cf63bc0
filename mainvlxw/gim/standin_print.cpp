// Least form of the print engine's pass word: without the engine nothing
// renders, so no pass selects objects.
#include "printjob.h"
#include "standin.h"

VLX_STANDIN(print) uint16_t PrintPassWordGet() { return 0; }
