// The workers whose commands are not built yet: each answers 0 (nothing done,
// nothing reported).
#include <standin.h>

#include "undo.h"
#include "workers.h"

namespace q7wcmd {

VLX_STANDIN(q7wcmd) DWORD CMDIREPORTWORKER(CommandControlBlock*, COMMANDERROR*) { return 0; }
VLX_STANDIN(q7wcmd) DWORD CMDIINFOWORKER(CommandControlBlock*, COMMANDERROR*) { return 0; }

// Nothing restores a file's shared state until the shared-file workers do.
VLX_STANDIN(q7wcmd) DWORD CMDIRESTORESHAREDSTATE(const UndoSharedStateRecord*, WORD) { return 0; }

}  // namespace q7wcmd
