// The command processor Q7WCMD of the version manager: every
// version-manager command runs through CMDDISPATCHCCB, which hands the
// command block to the worker of its code, shows the error the worker
// reports, records the finished command as macro text and releases the
// block (the block and its flags: vmbind.h).
#pragma once
#include <vmbind.h>

constexpr WORD kCmdOrdDispatch = 2;  // CMDDISPATCHCCB (CCBREF) -> 32-bit result
constexpr WORD kCmdOrdRangeGoTo = 3;      // CMDLRANGEGOTO (range name): recorded as macro text
constexpr WORD kCmdOrdVersionReport = 4;  // CMDLVERSIONREPORT (report block, formula range text)
// Cell-walk callbacks (cell, far pointer to a 16-bit word) -> 1 go on, 0 stop.
constexpr WORD kCmdOrdProtectWorker = 6;    // CMDIPROTECTWORKER: stops at a protected cell
constexpr WORD kCmdOrdGetCellProtect = 7;   // WGCBGETCELLPROTECT: stops unless the query reports unprotected
constexpr WORD kCmdOrdTimer = 8;              // CMDITIMERCALLBACK (): the refresh timer
constexpr WORD kCmdOrdScenarioRangeUndo = 13;  // CMDISCENRGUNDOWORKER (0, 0, range, session) -> 1

// Command codes (VQCMD, kVqCmdFirst..kVqCmdLast of vmcore/q7wemgr.h).
constexpr WORD kVqCmdCount = kVqCmdLast - kVqCmdFirst + 1;

// Results the callers compare.
constexpr DWORD kCmdRefused = 148;      // refused after the worker showed its own message
constexpr DWORD kCmdAskAndRepeat = 255;  // ask the user, then repeat the command
constexpr DWORD kCmdOutOfMemory = 258;
constexpr DWORD kCmdBadParameters = 802;  // "(Internal) Missing or invalid parameters"

using CmdDispatchFn = DWORD (*)(CCBREF ref);

// The one error a command reports (on the dispatcher's stack): up to four
// argument copies from the object store's allocator, an empty argument
// stored as " ".
struct COMMANDERROR {
  char* args[4];
  WORD count;      // 0-4
  WORD kind;       // box kind 0-2, accepted and not used by the boxes
  DWORD code;      // 0: nothing recorded
  DWORD message;   // the message shown (0: none)
};
