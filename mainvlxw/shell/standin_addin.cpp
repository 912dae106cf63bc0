// The add-in host's tool list until the host is built: there are no tools,
// so nothing is attached at start-up and an attach finds no library.
#include "addinhost.h"
#include "standin.h"

VLX_STANDIN(addin) ToolDescriptor* AddinNext(ToolDescriptor*) { return nullptr; }
VLX_STANDIN(addin) int AddinLoadsAtStart(const ToolDescriptor*) { return 0; }
VLX_STANDIN(addin) const char* AddinName(const ToolDescriptor*) { return nullptr; }
VLX_STANDIN(addin) int AddinAttach(ToolDescriptor*, const char*) { return 9238; }
