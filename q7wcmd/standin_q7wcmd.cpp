// The workers whose commands are not built yet: each answers 0 (nothing done,
// nothing reported), and macro text is not recorded yet.
#include <standin.h>

#include "undo.h"
#include "workers.h"

namespace q7wcmd {

VLX_STANDIN(q7wcmd) DWORD CMDIFILEOPENWORKER(CommandControlBlock*, COMMANDERROR*, ObjsSession*) { return 0; }
VLX_STANDIN(q7wcmd) DWORD CMDIFILESAVEWORKER(CommandControlBlock*, COMMANDERROR*) { return 0; }
VLX_STANDIN(q7wcmd) DWORD CMDICLOSEALLWORKER(CommandControlBlock*, COMMANDERROR*, ObjsSession*) { return 0; }
VLX_STANDIN(q7wcmd) DWORD CMDIRANGEDELETEWORKER(CommandControlBlock*, COMMANDERROR*, ObjsSession*) { return 0; }
VLX_STANDIN(q7wcmd) DWORD CMDIFILECLOSEWORKER(CommandControlBlock*, COMMANDERROR*, ObjsSession*) { return 0; }
VLX_STANDIN(q7wcmd) DWORD CMDIFILECHECKWORKER(CommandControlBlock*, COMMANDERROR*) { return 0; }
VLX_STANDIN(q7wcmd) DWORD CMDIDISCARDPENDINGWORKER(CommandControlBlock*, COMMANDERROR*) { return 0; }
VLX_STANDIN(q7wcmd) DWORD CMDIINSERTDELETEWORKER(CommandControlBlock*, COMMANDERROR*, ObjsSession*) { return 0; }
VLX_STANDIN(q7wcmd) DWORD CMDICELLSMOVEWORKER(CommandControlBlock*, COMMANDERROR*, ObjsSession*) { return 0; }
VLX_STANDIN(q7wcmd) DWORD CMDIREPORTWORKER(CommandControlBlock*, COMMANDERROR*) { return 0; }
VLX_STANDIN(q7wcmd) DWORD CMDIREFRESHWORKER(CommandControlBlock*, COMMANDERROR*) { return 0; }
VLX_STANDIN(q7wcmd) DWORD CMDIRANGERENAMEDWORKER(CommandControlBlock*, COMMANDERROR*, ObjsSession*) { return 0; }
VLX_STANDIN(q7wcmd) DWORD CMDIRANGEREDEFINEWORKER(CommandControlBlock*, COMMANDERROR*, ObjsSession*) { return 0; }
VLX_STANDIN(q7wcmd) DWORD CMDIINFOWORKER(CommandControlBlock*, COMMANDERROR*) { return 0; }
VLX_STANDIN(q7wcmd) DWORD CMDISEALWORKER(CommandControlBlock*, COMMANDERROR*) { return 0; }
VLX_STANDIN(q7wcmd) DWORD CMDISHAREDOPENWORKER(CommandControlBlock*, COMMANDERROR*) { return 0; }
VLX_STANDIN(q7wcmd) DWORD CMDIRESETWORKER(CommandControlBlock*) { return 0; }
VLX_STANDIN(q7wcmd) DWORD CMDIMACROWORKER(CommandControlBlock*, COMMANDERROR*) { return 0; }
VLX_STANDIN(q7wcmd) DWORD CMDISEALCHECKWORKER(CommandControlBlock*, COMMANDERROR*, ObjsSession*) { return 0; }
VLX_STANDIN(q7wcmd) DWORD CMDIFILEOPTIONWORKER(CommandControlBlock*, COMMANDERROR*, ObjsSession*) { return 0; }
VLX_STANDIN(q7wcmd) DWORD CMDIRENAMERANGEWORKER(CommandControlBlock*, COMMANDERROR*, ObjsSession*) { return 0; }
VLX_STANDIN(q7wcmd) DWORD CMDISHAREDCOMMITWORKER(CommandControlBlock*, COMMANDERROR*) { return 0; }
VLX_STANDIN(q7wcmd) DWORD CMDISAVESHAREDWORKER(CommandControlBlock*, COMMANDERROR*, ObjsSession*) { return 0; }
VLX_STANDIN(q7wcmd) DWORD CMDICOPYCELLSWORKER(CommandControlBlock*, COMMANDERROR*, ObjsSession*) { return 0; }
VLX_STANDIN(q7wcmd) DWORD CMDISHAREDLOADWORKER(CommandControlBlock*, COMMANDERROR*, ObjsSession*) { return 0; }
VLX_STANDIN(q7wcmd) DWORD CMDISHAREDSAVEASWORKER(CommandControlBlock*, COMMANDERROR*) { return 0; }
VLX_STANDIN(q7wcmd) DWORD CMDIRECORDMACRO(CommandControlBlock*) { return 0; }

// Nothing restores a file's shared state until the shared-file workers do.
VLX_STANDIN(q7wcmd) DWORD CMDIRESTORESHAREDSTATE(const UndoSharedStateRecord*, WORD) { return 0; }

}  // namespace q7wcmd
