// Least forms of the add-in host: no add-in takes a command.
#include "addinhost.h"
#include "standin.h"

VLX_STANDIN(addin) int AddinCommandTextRun(const char*) { return 0; }
VLX_STANDIN(addin) int AddinCommandRepeat() { return 0; }
