// Least forms of services of the exchange layer that it does not give yet:
// each answers as its absence would.
#include "linksvc.h"
#include "standin.h"

VLX_STANDIN(exchange) void LinkedFileRefresh() {}
