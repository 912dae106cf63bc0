// Data exchange's parts the shell calls at start and end: without them no
// server is registered and no object is in use.
#include <win/kernel.h>
#include <win/user.h>

#include "exchange.h"
#include "neighbours.h"
#include "shell.h"
#include "standin.h"
#include "startup_internal.h"

VLX_STANDIN(exchange) int OleServerRegister(uint16_t) { return 0; }

VLX_STANDIN(exchange) int OleServerClosed() { return 1; }

VLX_STANDIN(exchange) int OleObjectsInUse() { return 0; }

VLX_STANDIN(exchange) int OleServerClose(int) { return 0; }

VLX_STANDIN(exchange) void OleServerCloseDocument(int) {}

VLX_STANDIN(exchange) void MailLayerEnd() {}

VLX_STANDIN(exchange) uint8_t& ExchangeStateByte() {
  static uint8_t state = 0;
  return state;
}


