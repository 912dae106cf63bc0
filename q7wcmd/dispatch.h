// The dispatcher's own routines, shared by the workers and their tests.
#pragma once
#include <q7wcmd.h>

namespace q7wcmd {

// The three forms of a worker.
using SessionWorkerFn = DWORD (*)(CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session);
using WorkerFn = DWORD (*)(CommandControlBlock* block, COMMANDERROR* error);
using BlockWorkerFn = DWORD (*)(CommandControlBlock* block);

// One command code's worker: at most one form is set; none runs nothing.
struct CmdWorker {
  SessionWorkerFn withSession = nullptr;
  WorkerFn withoutSession = nullptr;
  BlockWorkerFn blockOnly = nullptr;
};
using CmdWorkerTable = CmdWorker[kVqCmdCount];

// The workers of the library by code.
const CmdWorkerTable& CmdWorkers();

// Runs one command with the given workers (CMDDISPATCHCCB uses CmdWorkers).
DWORD CmdDispatch(CCBREF ref, const CmdWorkerTable& workers);

void CMDIERRINIT(COMMANDERROR* error);
// Stores code and kind and a copy of each non-null argument; raises 258
// when a copy cannot be made.
void CMDIERRSET(DWORD code, const char* a1, const char* a2, const char* a3, const char* a4, WORD kind,
                COMMANDERROR* error);
DWORD CMDIERRSHOW(COMMANDERROR* error);
void CMDIERRFREE(COMMANDERROR* error);
void CMDIPERSISTRESULT(DWORD* result);
WORD CMDISTATETWO(ObjsSession* session);

// Records a finished command as macro text (the dispatcher's step after a
// performed command).
DWORD CMDIRECORDMACRO(CommandControlBlock* block);
// Exports 3 and 4: the interface's go-to-range and version report,
// recorded as macro text.
DWORD CMDLRANGEGOTO(const char* range);
DWORD CMDLVERSIONREPORT(CommandControlBlock* block, const char* formulaRange);

// The library's binder, and the import check of code running under the
// dispatcher's trap: a missing import is raised as 257 or 261 and shown.
extern VmBinder g_bind;
void Need(std::initializer_list<VmImport> imports);

}  // namespace q7wcmd
