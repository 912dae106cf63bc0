// Least forms of the macro reader's services: no source can be installed,
// no macro runs.
#include "command.h"
#include "standin.h"
#include "msgnum.h"

VLX_STANDIN(command) int MacroCommandStartWith(const MacroRunRecord*) { return msg::kOutOfMemory; }
VLX_STANDIN(command) uint16_t SavedContextKeyword() { return 0; }
VLX_STANDIN(command) void EngineModalSet(uint16_t) {}
