// The data-exchange layer's part of closing files and the session reset:
// without it no file holds a conversation, link or OLE object to give up.
#include "exchange.h"
#include "standin.h"

VLX_STANDIN(exchange) void ExchangeReleaseFile(int) {}
