// The workers of the command codes: (block, error record, session) -> 0 or
// an error or status code; thirteen take no session, the reset only the block.
#pragma once
#include <vector>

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

// Lets the store follow a range that was deleted (kind 3), undefined (4)
// or renamed (5) in every scenario's references; nothing for kind 4.
void CMDIUPDATEREFERENCES(ObjsSession* session, bool undo, WORD kind, const char* file, ObjsFile* fileObject,
                          const char* range);

// Checks the version and scenario workers share: 0, 794 when a protected
// sheet's part of the range holds a protected cell, or the sheet's error;
// 0 or 812 for a range of a shared file that was sealed, or that the
// shared file does not hold.
DWORD CMDIRANGEPROTECTCHECK(ObjsSession* session, const char* range, const char* file);
DWORD CMDISHAREDRANGECHECK(ObjsSession* session, ObjsFile* file, const char* range);

// Cell-walk callbacks (exports 6 and 7): 1 goes on while the cell is
// unprotected. `scratch` is a 16-bit word.
WORD CMDIPROTECTWORKER(const SsCell* cell, void* scratch);
WORD WGCBGETCELLPROTECT(const SsCell* cell, void* scratch);

// Posts the undo record of one range of a scenario being shown (export
// 13); 1 lets the caller's walk go on.
WORD CMDISCENRGUNDOWORKER(void*, void*, ObjsRange* range, ObjsSession* session);

// The reasons an item is not merged (indexes of the counters and lists).
enum MergeReason : WORD {
  kMergeNoRange, kMergeOtherSize, kMergeProtected, kMergeHiddenVersion, kMergeVersionExists,
  kMergeHiddenScenario, kMergeScenarioIncomplete, kMergeScenarioExists, kMergeReasons
};

// What one merge keeps while it runs.
struct MergeState {
  ObjsSession* session = nullptr;
  ObjsFile* source = nullptr;
  ObjsFile* destination = nullptr;
  const char* sourceName = nullptr;
  const char* destinationName = nullptr;
  ObjsUser* user = nullptr;  // the last-modified-by filter, or null
  DWORD date = 0;            // modified on or after; 0 no filter
  bool existed = false;      // the destination file object was there before
  WORD* counters = nullptr;  // eight, or null
  ObjsList** lists = nullptr;  // eight, or null
  WORD mergedVersions = 0;
  std::vector<ObjsRange*> createdRanges;
  std::vector<ObjsScenario*> createdScenarios;
};

// Copies one version into the destination range of the same name, making
// that range object when needed: 0 or the store's code.
DWORD CMDIMERGEVERSION(const ObjsVersion* version, MergeState* state, ObjsVersion** out = nullptr);

// A version or scenario macro command's block, filled from the request
// and performed: the dispatch's result, or the request's recorded error
// (0x0A2D: 0x0A11 as a change of the version's information).
DWORD CMDIMACROTOBLOCK(WORD code, const SsMacroRequest* request, COMMANDERROR* error);
DWORD CMDIMACROSCENARIOTOBLOCK(WORD code, const SsMacroRequest* request, COMMANDERROR* error);

// Posts kind 13 for what a merge made in its destination.
void PostMergeUndo(MergeState* state);

// The merge of a version-manager macro command: the merge block run for
// the request, and the results written into its results range.
DWORD CMDIMACROMERGE(const SsMacroRequest* request, COMMANDERROR* error);

}  // namespace q7wcmd
