// Least forms of services of the addin layer that it does not give yet: each
// answers as its absence would.
#include "calc_deps.h"
#include "standin.h"

VLX_STANDIN(addin) int PropertyDispatch(uint16_t, uint16_t, void*, int, void*) { return 1; }
