// The exchange layer's rendering of a delayed clipboard format: without it
// the program offers no delayed format, so there is nothing to render.
#include "exchange.h"
#include "standin.h"

VLX_STANDIN(exchange) void ClipRenderFormat(uint16_t) {}
