// The classes of insertable objects come from the registration database
// readers of the data-exchange layer; without them no class is offered.
#include "exchange.h"
#include "standin.h"

VLX_STANDIN(exchange) int OleServerClassNext(char*, uint16_t, uint32_t*) { return 0; }
