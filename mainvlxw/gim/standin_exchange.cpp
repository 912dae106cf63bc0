// Least forms of the data exchange layer that the menus ask: no link word
// of the OLE server.
#include "exchange.h"
#include "standin.h"

VLX_STANDIN(exchange) void OleServerLinkRefresh() {}
VLX_STANDIN(exchange) void OleServerLinkClear() {}
// Without the link layer's target test every target may be updated.
#include "links.h"
VLX_STANDIN(exchange) int LinkTargetCheck(const LinkRec*) { return 0; }
