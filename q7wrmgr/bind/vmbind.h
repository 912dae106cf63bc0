// The binding of the version manager's own libraries (the resource manager
// Q7WRMGR, the command processor Q7WCMD and the interface library) to the
// core libraries they stand on and to each other. Every import is by
// ordinal, resolved once per library that binds and checked before use:
// a library that cannot be loaded answers 257 ("Could not dynamically load
// library '%1'", with the library's file for %1) and an entry it does not
// export answers 261 ("Internal: Could not get proc address."), so that no
// caller ever calls through a null entry.
//
// Each entry's form is the core library's own (platform/include/vmcore/);
// this header fixes which library and ordinal every import comes from.
#pragma once
#include <vmcore/q7wemgr.h>
#include <vmcore/q7wlstr.h>
#include <vmcore/q7wobjs.h>
#include <vmcore/q7wsam.h>
#include <vmcore/q7wss.h>
#include <win/wintypes.h>

#include <cstddef>
#include <initializer_list>
#include <map>

// The libraries bound, in the order of VmBinder's file table.
enum VmLibrary : BYTE {
  kVmSam,   // memory and error traps
  kVmEmgr,  // events, command blocks, timer, module loading
  kVmObjs,  // the object store
  kVmLstr,  // string routines
  kVmSs,    // the spreadsheet side
  kVmRmgr,  // the resource manager and its error boxes
  kVmCmd,   // the command processor
  kVmLibraries
};

constexpr const char* kVmLibraryFiles[kVmLibraries] = {
    "Q7WSAM.DLL", "Q7WEMGR.DLL", "Q7WOBJS.DLL", "Q7WLSTR.DLL", "Q7WSS.DLL", "Q7WRMGR.DLL", "Q7WCMD.DLL",
};

// The two binding failures, as message numbers of the resource manager.
constexpr DWORD kVmErrLoadLibrary = 257;
constexpr DWORD kVmErrProcAddress = 261;

// One import: a library and an entry's ordinal, typed by the entry's form.
struct VmImport {
  VmLibrary library;
  WORD ordinal;
};
template <typename Fn>
struct VmEntry {
  VmLibrary library;
  WORD ordinal;
  constexpr operator VmImport() const { return {library, ordinal}; }
};

// The command control block (CommandControlBlock, its CcbSlot slots and
// the command flags: vmcore/q7wemgr.h) is made and freed by the event
// manager, filled by its owner and run by the command processor.

// The most slots a command block carries; a block claiming more is refused
// instead of being read.
constexpr WORD kCcbMaxArgs = 32;

// What the command processor's entry receives: the caller's pointer to its
// block, set to null when the block is released.
using CCBREF = CommandControlBlock**;

// ---------------------------------------------------------------------------
// Imports
// ---------------------------------------------------------------------------

// Q7WSAM (vmcore/q7wsam.h).
inline constexpr VmEntry<SamAddCleanupFn> kVmSamAddCleanup{kVmSam, kSamOrdAddCleanup};
inline constexpr VmEntry<SamOpenScopeFn> kVmSamOpenScope{kVmSam, kSamOrdOpenScope};
inline constexpr VmEntry<SamCloseScopeFn> kVmSamCloseScope{kVmSam, kSamOrdCloseScope};
inline constexpr VmEntry<SamSetTrapFn> kVmSamSetTrap{kVmSam, kSamOrdSetTrap};
inline constexpr VmEntry<SamEndTrapFn> kVmSamEndTrap{kVmSam, kSamOrdEndTrap};
inline constexpr VmEntry<SamRaiseFn> kVmSamRaise{kVmSam, kSamOrdRaise};
inline constexpr VmEntry<SamDestroyHeapFn> kVmSamDestroyHeap{kVmSam, kSamOrdDestroyHeap};
inline constexpr VmEntry<SamCreateHeapFn> kVmSamCreateHeap{kVmSam, kSamOrdCreateHeap};
inline constexpr VmEntry<SamFreeFn> kVmSamFree{kVmSam, kSamOrdFree};
inline constexpr VmEntry<SamResizeFn> kVmSamResize{kVmSam, kSamOrdResize};
inline constexpr VmEntry<SamAllocFn> kVmSamAlloc{kVmSam, kSamOrdAlloc};

// Q7WEMGR (vmcore/q7wemgr.h).
inline constexpr VmEntry<EmRegisterFn> kVmEmRegister{kVmEmgr, kEmOrdRegister};
inline constexpr VmEntry<EmUnregisterFn> kVmEmUnregister{kVmEmgr, kEmOrdUnregister};
inline constexpr VmEntry<EmPostFn> kVmEmPost{kVmEmgr, kEmOrdPost};
inline constexpr VmEntry<EmSuspendFn> kVmEmSuspend{kVmEmgr, kEmOrdSuspend};
inline constexpr VmEntry<EmStartTimerFn> kVmEmStartTimer{kVmEmgr, kEmOrdStartTimer};
inline constexpr VmEntry<EmStopTimerFn> kVmEmStopTimer{kVmEmgr, kEmOrdStopTimer};
inline constexpr VmEntry<EmLoadModuleFn> kVmEmLoadModule{kVmEmgr, kEmOrdLoadModule};
inline constexpr VmEntry<EmUiActiveFn> kVmEmUiActive{kVmEmgr, kEmOrdUiActive};
inline constexpr VmEntry<EmNewBlockFn> kVmEmNewBlock{kVmEmgr, kEmOrdNewBlock};
inline constexpr VmEntry<EmReleaseBlockFn> kVmEmReleaseBlock{kVmEmgr, kEmOrdReleaseBlock};
inline constexpr VmEntry<EmSetArgFn> kVmEmSetArg{kVmEmgr, kEmOrdSetArg};
inline constexpr VmEntry<EmClearArgFn> kVmEmClearArg{kVmEmgr, kEmOrdClearArg};
inline constexpr VmEntry<EmQueryBlockFn> kVmEmQueryBlock{kVmEmgr, kEmOrdQueryBlock};

// Q7WOBJS (vmcore/q7wobjs.h).
inline constexpr VmEntry<ObjsSessionFn> kVmObjsSession{kVmObjs, kObjsOrdSession};
inline constexpr VmEntry<ObjsAllocFn> kVmObjsAlloc{kVmObjs, kObjsOrdAlloc};
inline constexpr VmEntry<ObjsFreeFn> kVmObjsFree{kVmObjs, kObjsOrdFree};

// Q7WLSTR (vmcore/q7wlstr.h).
inline constexpr VmEntry<LstrCompareBytesFn> kVmLstrCompareBytes{kVmLstr, kLstrOrdCompareBytes};
inline constexpr VmEntry<LstrCopyBytesFn> kVmLstrCopyBytes{kVmLstr, kLstrOrdCopyBytes};
inline constexpr VmEntry<LstrFillFn> kVmLstrFill{kVmLstr, kLstrOrdFill};
inline constexpr VmEntry<LstrCompareTextFn> kVmLstrCompareText{kVmLstr, kLstrOrdCompareText};
inline constexpr VmEntry<LstrCopyTextFn> kVmLstrCopyText{kVmLstr, kLstrOrdCopyText};
inline constexpr VmEntry<LstrLengthFn> kVmLstrLength{kVmLstr, kLstrOrdLength};
inline constexpr VmEntry<LstrCopyAtMostFn> kVmLstrCopyAtMost{kVmLstr, kLstrOrdCopyAtMost};
inline constexpr VmEntry<LstrAppendFn> kVmLstrAppend{kVmLstr, kLstrOrdAppend};

// Q7WSS, the spreadsheet side (vmcore/q7wss.h).
inline constexpr VmEntry<SsFileStatusFn> kVmSsFileStatus{kVmSs, kSsOrdFileStatus};
inline constexpr VmEntry<SsMacroRunningFn> kVmSsMacroRunning{kVmSs, kSsOrdMacroRunning};
inline constexpr VmEntry<SsMacroErrorFn> kVmSsMacroError{kVmSs, kSsOrdMacroError};
inline constexpr VmEntry<SsMessageBoxFn> kVmSsMessageBox{kVmSs, kSsOrdMessageBox};
inline constexpr VmEntry<SsMessageBoxHelpFn> kVmSsMessageBoxHelp{kVmSs, kSsOrdMessageBoxHelp};
inline constexpr VmEntry<SsConvertFn> kVmSsToCore{kVmSs, kSsOrdToCore};
inline constexpr VmEntry<SsConvertFn> kVmSsToWindows{kVmSs, kSsOrdToWindows};
inline constexpr VmEntry<SsUndoStateFn> kVmSsUndoState{kVmSs, kSsOrdUndoState};

// Q7WRMGR's error boxes, for the command processor and the interface: the
// value of the message route (65539 when a running macro took the message).
using VqErrDisplayFn = DWORD (*)(DWORD id, WORD kind);
using VqErrDisplay1Fn = DWORD (*)(DWORD id, WORD kind, const char* a1);
using VqErrDisplay2Fn = DWORD (*)(DWORD id, WORD kind, const char* a1, const char* a2);
using VqErrDisplay3Fn = DWORD (*)(DWORD id, WORD kind, const char* a1, const char* a2, const char* a3);
using VqErrDisplay4Fn = DWORD (*)(DWORD id, WORD kind, const char* a1, const char* a2, const char* a3,
                                  const char* a4);
inline constexpr VmEntry<VqErrDisplayFn> kVmVqErrDisplay{kVmRmgr, 8};
inline constexpr VmEntry<VqErrDisplay1Fn> kVmVqErrDisplay1{kVmRmgr, 9};
inline constexpr VmEntry<VqErrDisplay2Fn> kVmVqErrDisplay2{kVmRmgr, 10};
inline constexpr VmEntry<VqErrDisplay3Fn> kVmVqErrDisplay3{kVmRmgr, 11};
inline constexpr VmEntry<VqErrDisplay4Fn> kVmVqErrDisplay4{kVmRmgr, 12};

// ---------------------------------------------------------------------------
// The binder
// ---------------------------------------------------------------------------

// Resolves imports once and remembers the outcome: a library is loaded on
// its first use and kept for the life of the process, an entry looked up
// once. Not thread-safe: the version manager runs on the program's one
// message loop.
class VmBinder {
 public:
  // `files` names each library's module file (kVmLibraryFiles unless a test
  // binds against others).
  explicit VmBinder(const char* const* files = kVmLibraryFiles);

  // 0 when every import is there; else kVmErrLoadLibrary (FailedLibrary()
  // names the file) or kVmErrProcAddress for the first one missing.
  DWORD Require(std::initializer_list<VmImport> imports);

  // The entry, or null when it is missing (check with Require first).
  FARPROC Proc(VmImport import);
  template <typename Fn>
  Fn Get(VmEntry<Fn> entry) {
    return reinterpret_cast<Fn>(Proc(entry));
  }

  // The module file of the last library that could not be loaded ("" when
  // none failed).
  const char* FailedLibrary() const { return failed_; }

 private:
  struct Library {
    bool tried = false;
    HINSTANCE module = 0;
    std::map<WORD, FARPROC> entries;  // looked up once; null when missing
  };
  DWORD Resolve(VmImport import, FARPROC* proc);

  const char* const* files_;
  Library libraries_[kVmLibraries];
  const char* failed_ = "";
};
