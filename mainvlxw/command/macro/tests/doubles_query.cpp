// The query assistant's keyword handlers for the macro reader's own tests:
// each keeps what it was given and does nothing, like the commands not built.
#include "standin.h"

#include "macrokw.h"

#define MACRO_HANDLER_DOUBLE(index, name) \
  VLX_TEST_DOUBLE int name() { return MacroKeywordCallRecord(index); }
MACRO_QUERY_HANDLERS(MACRO_HANDLER_DOUBLE)
#undef MACRO_HANDLER_DOUBLE
