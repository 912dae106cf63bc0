// Stand-in for the add-in host's property service, which is not built yet:
// no property answers.
#include "addinprop.h"
#include "standin.h"

VLX_STANDIN(addin) int PropertyDispatch(uint16_t, uint16_t, void*, int, void*) { return 1; }
