// Least forms of the data exchange layer's services.
#include "exchange.h"
#include "standin.h"

VLX_STANDIN(exchange) void DropMenuAnswerSet(uint16_t) {}
VLX_STANDIN(exchange) int AutoMacroSuppressTake() { return 0; }
