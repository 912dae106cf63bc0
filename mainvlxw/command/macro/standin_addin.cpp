// Without the add-in host no add-in registers a macro command.
#include "addinhost.h"
#include "standin.h"

VLX_STANDIN(addin) const AddinCommandRecord* AddinNameLookup2(const char*) { return nullptr; }
VLX_STANDIN(addin) int AddinCommandRun(int, const AddinCommandRecord*) { return 9292; }
