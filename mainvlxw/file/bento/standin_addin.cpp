// Stand-ins for the add-in host and its property service, which are not
// built yet: no property answers and no tool is attached.
#include "addinhost.h"
#include "addinprop.h"
#include "standin.h"

VLX_STANDIN(addin) int PropertyDispatch(uint16_t, uint16_t, void*, int, void*) { return 1; }
VLX_STANDIN(addin) int ToolAttachNamed(const char*) { return 3; }
