// Data exchange's parts the shell calls at the end: without them no mail
// layer is ended and the exchange state byte is the shell's own.
#include <win/kernel.h>
#include <win/user.h>

#include "exchange.h"
#include "neighbours.h"
#include "shell.h"
#include "standin.h"
#include "startup_internal.h"

VLX_STANDIN(exchange) void MailLayerEnd() {}

VLX_STANDIN(exchange) uint8_t& ExchangeStateByte() {
  static uint8_t state = 0;
  return state;
}


