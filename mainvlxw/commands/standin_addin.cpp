// Least forms of the add-in host's range texts and property references:
// no text converts.
#include "addinhost.h"
#include "standin.h"

VLX_STANDIN(addin) int AddinTextToValue(const char*, int, RangeDesc*) { return 9305; }
VLX_STANDIN(addin) int PropertyTextValidate(const char*, uint32_t, uint32_t*) { return 9323; }
