// The add-in host's start-up walks as the shell's own tests see them
// without the host: there are no tools, so nothing is attached and nothing
// fails; an attach finds no library.
#include "addinhost.h"
#include "standin.h"

VLX_STANDIN(addin) const char* ToolTableStartup() { return nullptr; }
VLX_STANDIN(addin) int AddinsPostInstall() { return 0; }
VLX_STANDIN(addin) int AddinAttach(ToolDescriptor*, const char*) { return 9238; }
