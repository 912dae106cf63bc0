// Without the trace window there is nothing to destroy.
#include "command.h"
#include "standin.h"

VLX_STANDIN(command) void TraceWindowDestroy() {}
