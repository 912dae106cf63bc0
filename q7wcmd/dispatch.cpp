// The command dispatcher: one command block run under an error trap, its
// error shown once, the finished command recorded as macro text and the
// block released as its flags say.
#include "dispatch.h"

#include <cstring>

namespace q7wcmd {

VmBinder g_bind;

namespace {

// Message numbers a result may name itself.
constexpr WORD kFirstMessage = 256;
constexpr WORD kLastMessage = 7568;
// Object-store and spreadsheet-side codes shown as messages.
constexpr WORD kMsgOutOfMemory = 258;
constexpr WORD kMsgNoVersion = 816;
constexpr WORD kMsgNoRange = 817;
constexpr WORD kMsgNoFile = 819;
// The shared-load worker's "invalid range" warning, which counts as success.
constexpr DWORD kSharedInvalidRange = 3841;
constexpr WORD kCmdSharedLoad = 0x0A2B;
// Results the spreadsheet side takes as file status.
constexpr DWORD kFileNoUnprotected = 815;
constexpr DWORD kFileAlreadySealed = 797;

// The library that could not be bound, for message 257's %1.
const char* g_missing = "";

bool IsMessage(DWORD code) {
  return HIWORD(code) == 0 && LOWORD(code) >= kFirstMessage && LOWORD(code) <= kLastMessage;
}

bool PersistsResult(WORD code) {
  switch (code) {
    case 0x0A02: case 0x0A03: case 0x0A04: case 0x0A1C: case 0x0A1D: case 0x0A25: return true;
    default: return false;
  }
}

DWORD RunWorker(const CmdWorker& w, CommandControlBlock* block, COMMANDERROR* error, ObjsSession* session) {
  if (w.withSession) return w.withSession(block, error, session);
  if (w.withoutSession) return w.withoutSession(block, error);
  if (w.blockOnly) return w.blockOnly(block);
  return 0;
}

// Shows a binding failure, when the message route itself is there; answers
// the route's value, else the failure's code.
DWORD ShowBindFailure(DWORD code) {
  DWORD shown = 0;
  if (code == kVmErrLoadLibrary) {
    if (!g_bind.Require({kVmVqErrDisplay1})) shown = g_bind.Get(kVmVqErrDisplay1)(code, 0, g_missing);
  } else if (!g_bind.Require({kVmVqErrDisplay})) {
    shown = g_bind.Get(kVmVqErrDisplay)(code, 0);
  }
  return shown ? shown : code;
}

// Runs body under a trap of its own: its value, or the code raised in it.
template <typename F>
DWORD Trapped(F&& body) {
  SamTrap trap{};
  DWORD value = 0;
  DWORD raised = SamTrapped(g_bind.Get(kVmSamSetTrap), g_bind.Get(kVmSamCloseScope), g_bind.Get(kVmSamEndTrap),
                            &trap, [&] { value = body(); });
  return raised ? raised : value;
}

}  // namespace

void Need(std::initializer_list<VmImport> imports) {
  if (DWORD e = g_bind.Require(imports)) {
    g_missing = g_bind.FailedLibrary();
    g_bind.Get(kVmSamRaise)(e);
  }
}

void CMDIERRINIT(COMMANDERROR* error) { std::memset(error, 0, sizeof *error); }

void CMDIERRSET(DWORD code, const char* a1, const char* a2, const char* a3, const char* a4, WORD kind,
                COMMANDERROR* error) {
  Need({kVmObjsAlloc, kVmObjsFree});
  CMDIERRFREE(error);
  error->code = code;
  error->kind = kind;
  for (const char* a : {a1, a2, a3, a4}) {
    if (!a) continue;
    const char* text = *a ? a : " ";
    const size_t n = std::strlen(text);
    auto* copy = static_cast<char*>(g_bind.Get(kVmObjsAlloc)(static_cast<DWORD>(n + 1), 0, 0));
    if (!copy) g_bind.Get(kVmSamRaise)(kCmdOutOfMemory);
    std::memcpy(copy, text, n + 1);
    error->args[error->count++] = copy;
  }
}

DWORD CMDIERRSHOW(COMMANDERROR* error) {
  const WORD low = LOWORD(error->code);
  WORD id = 0;
  if (low >= kFirstMessage && low <= kLastMessage) {
    id = low;
  } else {
    switch (low) {
      case kSsNoMemory: case kMsgOutOfMemory: id = kMsgOutOfMemory; break;
      case LOWORD(kObjsNoVersion): id = kMsgNoVersion; break;
      case LOWORD(kObjsNoRange): id = kMsgNoRange; break;
      case LOWORD(kObjsNoFile): id = kMsgNoFile; break;
      default: return error->code;
    }
  }
  error->message = id;
  Need({kVmVqErrDisplay, kVmVqErrDisplay1, kVmVqErrDisplay2, kVmVqErrDisplay3, kVmVqErrDisplay4});
  char** a = error->args;
  switch (error->count) {
    case 0: return g_bind.Get(kVmVqErrDisplay)(id, error->kind);
    case 1: return g_bind.Get(kVmVqErrDisplay1)(id, error->kind, a[0]);
    case 2: return g_bind.Get(kVmVqErrDisplay2)(id, error->kind, a[0], a[1]);
    case 3: return g_bind.Get(kVmVqErrDisplay3)(id, error->kind, a[0], a[1], a[2]);
    default: return g_bind.Get(kVmVqErrDisplay4)(id, error->kind, a[0], a[1], a[2], a[3]);
  }
}

void CMDIERRFREE(COMMANDERROR* error) {
  for (char*& a : error->args) {
    if (a && !g_bind.Require({kVmObjsFree})) g_bind.Get(kVmObjsFree)(a);
    a = nullptr;
  }
  error->count = 0;
}

void CMDIPERSISTRESULT(DWORD* result) {
  Need({kVmSsFileStatus});
  const DWORD r = *result;
  const bool status = (r >= 3840 && r <= 3868) || (r >= 0x3F00 && r <= 0x3FFF) || (r & 0x10000) ||
                      r == kFileNoUnprotected || r == kFileAlreadySealed;
  g_bind.Get(kVmSsFileStatus)(status ? r : 0);
  if (status) *result = 0;
}

WORD CMDISTATETWO(ObjsSession* session) {
  Need({kVmObjsSession, kVmSsUndoState});
  if (!session) session = g_bind.Get(kVmObjsSession)();
  WORD state = 0;
  g_bind.Get(kVmSsUndoState)(session, &state);
  return state == kSsUndoKept ? 1 : 0;
}

DWORD CmdDispatch(CCBREF ref, const CmdWorkerTable& workers) {
  COMMANDERROR error;
  CMDIERRINIT(&error);
  // Without the trap library there is no trap to run under and no message
  // route (the boxes raise through it too).
  if (DWORD e = g_bind.Require({kVmSamSetTrap, kVmSamEndTrap, kVmSamCloseScope, kVmSamRaise})) return e;
  SamTrap trap{};
  DWORD result = 0;
  const DWORD raised = SamTrapped(
      g_bind.Get(kVmSamSetTrap), g_bind.Get(kVmSamCloseScope), g_bind.Get(kVmSamEndTrap), &trap, [&] {
        Need({kVmObjsSession, kVmObjsAlloc, kVmObjsFree, kVmEmReleaseBlock});
        CommandControlBlock* block = ref ? *ref : nullptr;
        ObjsSession* session = g_bind.Get(kVmObjsSession)();
        // A block the dispatcher cannot read is refused and left to its
        // caller.
        if (!block || block->count > kCcbMaxArgs) {
          CMDIERRSET(kCmdBadParameters, nullptr, nullptr, nullptr, nullptr, 0, &error);
          const DWORD shown = CMDIERRSHOW(&error);
          result = shown ? shown : kCmdBadParameters;
          return;
        }
        const WORD code = block->code;
        if (code >= kVqCmdFirst && code <= kVqCmdLast) {
          result = RunWorker(workers[code - kVqCmdFirst], block, &error, session);
          if (PersistsResult(code)) CMDIPERSISTRESULT(&result);
          if (code == kCmdSharedLoad && result == kSharedInvalidRange) result = 0;
        }
        bool recorded = error.code != 0;
        if (!recorded && result != 0 && IsMessage(result)) {
          CMDIERRSET(result, nullptr, nullptr, nullptr, nullptr, 0, &error);
          recorded = true;
        }
        if (recorded) {
          const DWORD shown = CMDIERRSHOW(&error);
          if (shown != 0 && result != kCmdRefused) result = shown;
        }
        const WORD flags = block->flags;
        if (!recorded && (flags & kCcbPerform) && !(flags & kCcbNoRecord)) CMDIRECORDMACRO(block);
        if (recorded && (flags & kCcbNoRecord)) recorded = false;
        if (!(flags & kCcbOwnerKeeps) && ((flags & kCcbRelease) || ((flags & kCcbPerform) && !recorded))) {
          g_bind.Get(kVmEmReleaseBlock)(block);
          *ref = nullptr;
        }
      });
  if (raised) {
    // Out of memory is shown at once; any other raise is the result as it
    // is. Either way nothing is recorded and the caller keeps its block.
    result = raised;
    if (raised == kCmdOutOfMemory) {
      result = Trapped([&] {
        CMDIERRFREE(&error);
        CMDIERRSET(kCmdOutOfMemory, nullptr, nullptr, nullptr, nullptr, 0, &error);
        return CMDIERRSHOW(&error);
      });
    } else if (raised == kVmErrLoadLibrary || raised == kVmErrProcAddress) {
      result = Trapped([&] { return ShowBindFailure(raised); });
    }
  }
  CMDIERRFREE(&error);
  return result;
}

}  // namespace q7wcmd
