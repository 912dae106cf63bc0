// The host-service table while the service gate is not built: no table,
// so no service number is taken; no tools manager, so no object is made
// from the clipboard.
#include "addinhost.h"
#include "standin.h"

VLX_STANDIN(addin) int HostServiceRegister(uint16_t, const void*) { return 1; }
VLX_STANDIN(addin) uint32_t ToolsObjectFromClipboard() { return 0; }
