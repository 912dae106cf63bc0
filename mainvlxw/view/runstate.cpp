// The tests over the command engine's state words that the window and
// dialog layers ask before they act, the upkeep of the addresses a running
// command keeps, a file's automatic macro and the sort of message numbers
// by their texts.
#include <cstring>
#include <initializer_list>

#include "commands.h"
#include "command.h"
#include "exchange.h"
#include "inputrange.h"
#include "macro.h"
#include "mbcs.h"
#include "openfile.h"
#include "recalc.h"
#include "ritext.h"
#include "settings.h"
#include "shell.h"
#include "structedit.h"
#include "view.h"
#include "wincontext.h"

namespace {

CommandStateWords& S() { return *CommandEngineState(); }

// Addresses are kept at byte offsets inside the context's data; copying bytes works at offsets
// that are not aligned for a CellAddr.
CellAddr AddrAt(const SavedCommandContext* c, int offset) {
  CellAddr a;
  std::memcpy(&a, c->data + offset, sizeof a);
  return a;
}
void AddrPut(SavedCommandContext* c, int offset, CellAddr a) { std::memcpy(c->data + offset, &a, sizeof a); }

uint16_t WordAt(const SavedCommandContext* c, int offset) {
  // Low byte first: the bytes 0x34, 0x12 read as 0x1234.
  return static_cast<uint16_t>(c->data[offset] | (c->data[offset + 1] << 8));
}

// Adjusts one stored address through the structural edit; false when the
// edit removed it (an address of -1 always passes).
bool AdjustStored(CellAddr* a) {
  if (*a == kNoAddress) return true;
  // The edit works on a copy, so an address that it removes stays stored as it was.
  CellAddr copy = *a;
  if (AddrAdjustStructEdit(&copy) != 0) return false;
  *a = copy;
  return true;
}

bool AdjustInContext(SavedCommandContext* c, int offset) {
  CellAddr a = AddrAt(c, offset);
  const bool ok = AdjustStored(&a);
  if (ok) AddrPut(c, offset, a);
  return ok;
}

// A dialog-state record is checked by the dialog layer.
bool DialogStateCheck(SavedCommandContext* c, int offset) { return DialogStateRecordCheck(c->data + offset) == 0; }

constexpr uint16_t kRefKindRange = 16;
constexpr uint16_t kModeReady = 1;
constexpr uint16_t kModeMacro = 129;

}  // namespace

// A suspended run does not count as running here, while CommandRunTarget still gives its target.
int CommandRunStateTest() { return (S().runFlags & kRunRunning) && !(S().runFlags & kRunSuspended) ? 1 : 0; }

int CommandRunTarget() { return S().runFlags & kRunRunning ? S().runTarget : 0; }

// Unlike CommandRunTarget, this also gives the target while the run waits for a dialog.
int CommandPendingTarget() { return S().runFlags & (kRunRunning | kRunDialogWait) ? S().runTarget : 0; }

int InteractiveReadyTest() { return S().ready && !(S().commandFlags & (kCmdInteractive | kCmdBusy)) ? 1 : 0; }

// Besides the ready state, an interactive command counts as long as its run is not held.
int ReadyOrRunningTest() {
  if (S().ready) return 1;
  return (S().commandFlags & kCmdInteractive) && !(S().runFlags & kRunHeld) ? 1 : 0;
}

int RecorderFlagsGet() { return S().recorderFlags; }

int InteractiveStepTest() {
  return S().recorderFlags == 0 && ReadyOrRunningTest() == 0 && CommandRunTarget() == 0 ? 1 : 0;
}

// Finds the first saved context whose pending word is not zero. The shared cursor is moved on
// before each test, so on return it names the context after the one answered; with no contexts at
// all it is left alone.
void* SavedCommandContextTop() {
  CommandStateWords& s = S();
  if (!s.contexts) return nullptr;
  SavedCommandContext* c = s.contexts;
  s.cursor = c->next;
  while (c) {
    if (WordAt(c, kCtxPending) != 0) return c;
    c = s.cursor;
    if (c) s.cursor = c->next;
  }
  return nullptr;
}

void CommandRunFinish() {
  CommandStateWords& s = S();
  // Done while the run flags are still set; they are cleared further down.
  if (auto* top = static_cast<SavedCommandContext*>(SavedCommandContextTop()); top && !s.ready)
    CommandContextComplete(top);
  if (s.runFlags & (kRunRunning | kRunDialogWait)) {
    // The saved mode is put back only for a suspended run, so this test has to come before
    // kRunSuspended is cleared.
    if (s.runFlags & kRunSuspended) ModeIndicatorSet(s.savedMode);
    s.ready = 1;
    s.runFlags = static_cast<uint16_t>(s.runFlags & ~(kRunRunning | kRunSuspended | kRunDialogWait));
    ContextRunResultClear();
    s.transcriptFocus = static_cast<uint16_t>(s.transcriptFocus & ~0x02);
  }
}

int CommandRecalcFlush() {
  CommandStateWords& s = S();
  // The recalculation owed is done once: the flag goes after RecalcNow, and later calls do nothing
  // until it is set again.
  if (s.runFlags & kRunRecalcOwed) {
    RecalcNoteChange();
    RecalcNow(0);
    s.runFlags = static_cast<uint16_t>(s.runFlags & ~kRunRecalcOwed);
    RequestTask(kTaskEngine);
  }
  return 0;
}

int AddressInFileTest(int fileId, CellAddr address) {
  // kNoAddress belongs to no file, so it is answered before a sheet number is taken out of it.
  if (address == kNoAddress) return 0;
  return FileBySheet(static_cast<int>(CellAddrSheet(address))) == fileId ? 1 : 0;
}

void CommandAddressesAdjust() {
  CommandStateWords& s = S();
  auto fail = [] { CommandCancel(kCancelStructure); };
  // The macro reader's cells first: a macro that lost its cell ends there
  // (the engine's own addresses still follow the edit).
  MacroRunCellsAdjust();
  // An input-range run that lost a corner of its ranges cannot go on.
  if (InputRangeAdjust() != 0) return fail();
  // When the engine is not ready, not running and not waiting for a dialog, its stored addresses
  // are left untouched.
  if (!s.ready && !(s.runFlags & (kRunRunning | kRunDialogWait))) return;
  if (!AdjustStored(&s.current[0])) return fail();
  if (!AdjustStored(&s.current[1])) return fail();
  if ((s.commandFlags & kCmdDialogRecords) && CommandDialogRecordsCheck() != 0) return fail();
  if (!AdjustStored(&s.dialogStep[0])) return fail();
  if (!AdjustStored(&s.dialogStep[1])) return fail();
  if (!MacroFrameActive()) return;
  for (SavedCommandContext* c = s.contexts; c; c = c->next) {
    // The first address that the edit removed cancels the command and ends the walk; addresses
    // adjusted before it keep their new values. Both kinds of context below hold further addresses
    // of their own.
    if (!AdjustInContext(c, kCtxAddr8) || !AdjustInContext(c, kCtxAddr14)) return fail();
    const uint8_t kind = c->data[kCtxKind];
    if (kind == 4) {
      for (int off : {kCtxKind4Dialog[1], kCtxKind4Dialog[2], kCtxKind4Dialog[3], kCtxKind4Dialog[0]})
        if (!DialogStateCheck(c, off)) return fail();
      if (!AdjustInContext(c, kCtxKind4AddrA) || !AdjustInContext(c, kCtxKind4AddrB)) return fail();
    } else if (kind == 2) {
      if (!AdjustInContext(c, kCtxKind2AddrA) || !AdjustInContext(c, kCtxKind2AddrB)) return fail();
    }
  }
}

void CommandFileCloseCheck(int fileId) {
  CommandStateWords& s = S();
  if (!s.ready) return;
  if ((s.commandFlags & kCmdDialogRecords) && AddressInFileTest(fileId, s.further)) CommandCancel(kCancelStructure);
  if (AddressInFileTest(fileId, s.current[0])) {
    CommandCancel(kCancelStructure);
    return;
  }
  if (!MacroFrameActive()) return;
  // The walk returns right after the cancel, so the list is not followed any further once the
  // command is cancelled.
  for (SavedCommandContext* c = s.contexts; c; c = c->next) {
    bool hit = AddressInFileTest(fileId, AddrAt(c, kCtxAddr8));
    if (!hit && c->data[kCtxKind] == 4) {
      // The address in a dialog-state record starts two bytes in. After the first hit the
      // remaining addresses are no longer looked up.
      for (int off : {kCtxKind4Dialog[1], kCtxKind4Dialog[2], kCtxKind4Dialog[3], kCtxKind4Dialog[0]})
        hit = hit || AddressInFileTest(fileId, AddrAt(c, off + 2));
      hit = hit || AddressInFileTest(fileId, AddrAt(c, kCtxKind4AddrB));
    }
    if (hit) {
      CommandCancel(kCancelStructure);
      return;
    }
  }
}

int AutoMacroStart() {
  // Asked before the setting, so this call is made even when automatic macros are switched off.
  if (AutoMacroSuppressTake()) return 0;
  // A file's automatic macro runs only while the user has the setting on.
  if (AutoexecFlagGet() == 0) return 0;
  CellAddr first = kNoAddress;
  const int r = MacroRangeResolve("\\0", kRefKindRange, &first);
  if (r != 0) return r;
  CommandStateWords& s = S();
  if (s.ready) {
    MacroStateEnter();
    // Set after MacroStateEnter, so the engine counts as ready whatever that call leaves in the
    // flag.
    s.ready = 1;
  }
  if (ModeIndicatorGet() != kModeReady) ModeIndicatorSet(kModeMacro);
  DisplayMetricsRead();
  return MacroStartAt(first);
}

int MessageIdsSort(int count, uint16_t* array, uint16_t base) {
  if (count < 0 || (count > 0 && !array)) return 0;
  // What the array held is overwritten: the sort gets the indexes 0 to count - 1 and reorders them
  // in place, so a count of 3 starts as 0, 1, 2. A count of 0 succeeds without binding or sorting.
  for (int i = 0; i < count; ++i) array[i] = static_cast<uint16_t>(i);
  if (count == 0) return 1;
  SortMessageIdsBind(array, base);
  return IndexQuickSort(count, kSortKindMessageIds) == 0 ? 1 : 0;
}

// Record and mask must each hold 49 bytes: the record is zeroed and every mask bit set.
void AttrBlockClear(void* record, void* mask) {
  std::memset(record, 0, 49);
  std::memset(mask, 0xFF, 49);
}

void StyleChangeClear(void* record, void* mask) {
  std::memset(record, 0, 14);
  std::memset(mask, 0xFF, 14);
}
