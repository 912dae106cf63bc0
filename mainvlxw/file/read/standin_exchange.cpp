// Without the OLE server no file becomes one of its documents.
#include "exchange.h"
#include "standin.h"

VLX_STANDIN(exchange) void OleDocRegister(int16_t) {}
