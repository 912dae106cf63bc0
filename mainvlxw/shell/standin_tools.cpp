// Without the tools manager there is no session to end.
#include "neighbours.h"
#include "shell.h"
#include "standin.h"
#include "startup_internal.h"

// Tools binding: the tools manager's connection and its library.
VLX_STANDIN(tools) void ToolsSessionEnd() {}
