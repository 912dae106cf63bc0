// The macro engine takes no module's macro request yet: every request is
// refused, so a module waiting on one gets 0.
#include "macro.h"
#include "standin.h"

VLX_STANDIN(command) int MacroRequestStart(void*, uint16_t (*)(uint32_t)) { return 1; }
