// Least forms of the data exchange layer that the menus ask: no OLE server
// document, no edit commands, no text on the clipboard, no copy mark.
#include "exchange.h"
#include "standin.h"

VLX_STANDIN(exchange) int OleServerDocumentIs(int) { return 0; }
VLX_STANDIN(exchange) int OleEmbeddedDocumentIs(int) { return 0; }
VLX_STANDIN(exchange) void OleServerLinkRefresh() {}
VLX_STANDIN(exchange) void OleServerLinkClear() {}
VLX_STANDIN(exchange) int OleEmbeddedName(int, int, char* out, int size) {
  if (out != nullptr && size > 0) out[0] = 0;
  return 0;
}
// Without the link layer's target test every target may be updated.
#include "links.h"
VLX_STANDIN(exchange) int LinkTargetCheck(const LinkRec*) { return 0; }
