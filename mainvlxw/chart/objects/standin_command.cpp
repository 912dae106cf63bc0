// Least form of the macro recorder for the drawing layer's own tests, which
// link without it: nothing is recorded.
#include "command.h"
#include "standin.h"

VLX_STANDIN(command) void RecordMacro(const char*, int, ...) {}
