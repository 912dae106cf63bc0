// The tools manager is not built: no object is made from the clipboard.
#include "addinhost.h"
#include "standin.h"

VLX_STANDIN(addin) uint32_t ToolsObjectFromClipboard() { return 0; }
