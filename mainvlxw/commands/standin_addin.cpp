// Least form of the add-in host's range texts: no text converts.
#include "addinhost.h"
#include "standin.h"

VLX_STANDIN(addin) int AddinTextToValue(const char*, int, RangeDesc*) { return 9305; }
