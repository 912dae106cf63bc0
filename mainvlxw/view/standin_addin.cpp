// Least form of the add-in host's property service: nothing is set.
#include "addinprop.h"
#include "standin.h"

VLX_STANDIN(addin) int PropertyRead(uint16_t, uint16_t, char*) { return 1; }
