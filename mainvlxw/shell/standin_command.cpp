// Without the command engine no command runs and no key goes to it.
#include <win/user.h>

#include "neighbours.h"
#include "shell.h"
#include "standin.h"
#include "startup_internal.h"
#include "view.h"

VLX_STANDIN(command) int CommandRunFlag() { return 0; }

VLX_STANDIN(command) int EngineTakesKey(uint16_t) { return 0; }

VLX_STANDIN(command) void EngineKeyPut(uint16_t) {}
