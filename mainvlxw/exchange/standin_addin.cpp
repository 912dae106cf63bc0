// The tools manager is not bound: no object is made from the clipboard or
// put on it.
#include "addinhost.h"
#include "standin.h"

VLX_STANDIN(addin) uint32_t ToolsObjectFromClipboard() { return 0; }
VLX_STANDIN(addin) int ToolsObjectCopy(uint32_t) { return 0; }
