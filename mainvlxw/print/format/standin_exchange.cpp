// Stand-ins for the data-exchange layer's links until it is built: there
// are no links to remove (the change notice stands in beside the engine).
#include "linksvc.h"
#include "standin.h"

VLX_STANDIN(exchange) int LinkRemove(uint16_t) { return 0; }
VLX_STANDIN(exchange) int LinkReleaseByName(const char*, const char*) { return 0; }
