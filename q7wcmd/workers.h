// The workers of the command codes: (block, error record, session) -> 0 or
// an error or status code; thirteen take no session, the reset only the block.
#pragma once
#include "dispatch.h"

namespace q7wcmd {

DWORD CMDICREATEVERSIONWORKER(CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session);
DWORD CMDISHOWVERSIONWORKER(CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session);
DWORD CMDIFILEOPENWORKER(CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session);
DWORD CMDIFILESAVEWORKER(CommandControlBlock* block, COMMANDERROR* error);
DWORD CMDICLOSEALLWORKER(CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session);
DWORD CMDIRANGEDELETEWORKER(CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session);
DWORD CMDIFILECLOSEWORKER(CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session);
DWORD CMDIFILECHECKWORKER(CommandControlBlock* block, COMMANDERROR* error);
DWORD CMDIHIGHLIGHTWORKER(CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session);
DWORD CMDIUNDOWORKER(CommandControlBlock* block, COMMANDERROR* error);
DWORD CMDISCENARIOWORKER(CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session);
DWORD CMDISHOWSCENARIOWORKER(CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session);
DWORD CMDIDELETEVERSIONSWORKER(CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session);
DWORD CMDIDELETESCENARIOSWORKER(CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session);
DWORD CMDIUPDATEVERSIONSWORKER(CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session);
DWORD CMDIADJSCENARIOWORKER(CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session);
DWORD CMDIDISCARDPENDINGWORKER(CommandControlBlock* block, COMMANDERROR* error);
DWORD CMDIINSERTDELETEWORKER(CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session);
DWORD CMDICELLSMOVEWORKER(CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session);
DWORD CMDIREPORTWORKER(CommandControlBlock* block, COMMANDERROR* error);
DWORD CMDIREFRESHWORKER(CommandControlBlock* block, COMMANDERROR* error);
DWORD CMDIRANGERENAMEDWORKER(CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session);
DWORD CMDIRANGEREDEFINEWORKER(CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session);
DWORD CMDIINFOWORKER(CommandControlBlock* block, COMMANDERROR* error);
DWORD CMDISEALWORKER(CommandControlBlock* block, COMMANDERROR* error);
DWORD CMDISHAREDOPENWORKER(CommandControlBlock* block, COMMANDERROR* error);
DWORD CMDIRESETWORKER(CommandControlBlock* block);
DWORD CMDIMACROWORKER(CommandControlBlock* block, COMMANDERROR* error);
DWORD CMDIMARKREADWORKER(CommandControlBlock* block, COMMANDERROR* error);
DWORD CMDISEALCHECKWORKER(CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session);
DWORD CMDIMERGEWORKER(CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session);
DWORD CMDIFILEOPTIONWORKER(CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session);
DWORD CMDIRENAMERANGEWORKER(CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session);
DWORD CMDISHAREDCOMMITWORKER(CommandControlBlock* block, COMMANDERROR* error);
DWORD CMDISCENARIOSETVERSIONWORKER(CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session);
DWORD CMDISAVESHAREDWORKER(CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session);
DWORD CMDICOPYCELLSWORKER(CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session);
DWORD CMDISHAREDLOADWORKER(CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session);
DWORD CMDISHAREDSAVEASWORKER(CommandControlBlock* block, COMMANDERROR* error);

}  // namespace q7wcmd
