// Least forms of the sheet and data commands' services that the macro
// reader calls.
#include "standin.h"
#include "commands.h"
#include "macro.h"
#include "macrokw.h"
#include "ritext.h"

// Without the step dialog no step is granted.
VLX_STANDIN(commands) int MacroStepGate() { return 0; }
// The sheet and data commands' keyword handlers: until they are built each
// keeps what it was given and does nothing.
#define MACRO_HANDLER_STANDIN(index, name) \
  VLX_STANDIN(commands) int name() { return MacroKeywordCallRecord(index); }
MACRO_STANDIN_HANDLERS(MACRO_HANDLER_STANDIN)
#undef MACRO_HANDLER_STANDIN
