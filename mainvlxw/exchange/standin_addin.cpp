// The tools manager is not bound: no object is made from the clipboard or
// put on it, and no linked object is made.
#include "addinhost.h"
#include "standin.h"

VLX_STANDIN(addin) uint32_t ToolsObjectFromClipboard() { return 0; }
VLX_STANDIN(addin) int ToolsObjectCopy(uint32_t) { return 0; }
VLX_STANDIN(addin) uint32_t ToolsLinkFromClipboard(uint16_t) { return 0; }
VLX_STANDIN(addin) uint32_t ToolsNewLink(const char*, const char*, const char*, uint16_t) { return 0; }
