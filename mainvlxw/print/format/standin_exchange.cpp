// Stand-ins for the data-exchange layer's links until it is built: there
// are no links to tell or remove.
#include "linksvc.h"
#include "standin.h"

VLX_STANDIN(exchange) void LinksRangeChanged(uint16_t, int) {}
VLX_STANDIN(exchange) int LinkRemove(uint16_t) { return 0; }
VLX_STANDIN(exchange) int LinkReleaseByName(const char*, const char*) { return 0; }
