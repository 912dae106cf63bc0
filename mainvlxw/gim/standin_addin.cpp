// Least forms of the add-in host: no add-in takes a command, no property
// answers.
#include "addinhost.h"
#include "addinprop.h"
#include "standin.h"

VLX_STANDIN(addin) int AddinCommandTextRun(const char*) { return 0; }
VLX_STANDIN(addin) int AddinCommandRepeat() { return 0; }
VLX_STANDIN(addin) int PropertyDispatch(uint16_t, uint16_t, void*, int, void*) { return 1; }
