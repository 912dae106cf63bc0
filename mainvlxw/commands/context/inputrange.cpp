// The input-range run ({FORM} and {FORMBREAK}): a running macro hands the
// keyboard to the user inside a range. Every key first passes the run's key
// handler: a key found in the call table runs the macro beside it as a
// subroutine, the include and exclude lists keep keys from the cells, and
// what is left goes to the range-input editing. The run keeps its ranges in
// a kind-4 frame of the macro reader while a call-table macro or a nested
// run goes on, and takes them back when that frame returns.
#include <cstring>

#include "argref.h"
#include "celladdr.h"
#include "command.h"
#include "commands.h"
#include "inputrange.h"
#include "keyboard.h"
#include "macro.h"
#include "macrokw.h"
#include "pointermove.h"
#include "recalc.h"
#include "structedit.h"
#include "view.h"
#include "viewkeys.h"
#include "viewstate.h"

namespace {

constexpr uint16_t kKwForm = 3713;
constexpr uint16_t kMsgNoMemory = 9218, kMsgCornerGone = 9323, kMsgBreak = 9317,
                   kMsgNoRun = 9543;
constexpr uint32_t kKeyBreak = 6160, kKeyTab = 6156, kKeyPageRight = 6155;
constexpr int kLocationBytes = 256;

RangeDesc Unset() {
  RangeDesc r{};
  MakeRangeDesc(&r, kNoAddress, kNoAddress);
  return r;
}

bool IsSet(const RangeDesc& r) { return r.start != kNoAddress; }

InputRangeState g_run = [] {
  InputRangeState s{};
  s.input = s.callTable = s.include = s.exclude = Unset();
  s.returnCell = s.pendingCell = s.foundCell = kNoAddress;
  return s;
}();

char g_location[kLocationBytes];

bool RunActive() { return (g_macroErrors.stateWord & kMacDispRunActive) != 0; }

// The macro's key source is the run's while it waits.
bool HandlerIsOurs() { return MacroKeyHandlerGet() == InputRangeKeyHandler; }

// The engine's waiting flag: keys, not the macro, wake it meanwhile.
void WaitingSet(bool on) {
  CommandStateWords* s = CommandEngineState();
  s->runFlags = static_cast<uint16_t>(on ? s->runFlags | kRunHeld : s->runFlags & ~kRunHeld);
}

// The macro state's marks of a run: none runs, none waits for the user.
void RunMarksClear() {
  g_macroErrors.stateWord = static_cast<uint16_t>(g_macroErrors.stateWord & ~(kMacDispRunActive | kMacDispWaitsUser));
  g_macroErrors.errorFlags = static_cast<uint16_t>(g_macroErrors.errorFlags & ~kMacErrRunActive);
}

void KeySourceBack() {
  MacroKeyHandlerSet(nullptr);
  WaitingSet(false);
  g_macroErrors.stateWord = static_cast<uint16_t>(g_macroErrors.stateWord & ~kMacDispWaitsUser);
  g_macroErrors.errorFlags = static_cast<uint16_t>(g_macroErrors.errorFlags & ~kMacErrRunActive);
}

void Arm() {
  MacroKeyHandlerSet(InputRangeKeyHandler);
  WaitingSet(true);
  g_macroErrors.stateWord |= kMacDispWaitsUser;
  g_macroErrors.errorFlags |= kMacErrRunActive;
}

// ---- The call-table macro's source: the pending cell's text, once.

const char* InputRangeSourceText(uint16_t operation) {
  if (operation == kSourceTextNext || (g_run.runFlags & kRunSourceTaken)) {
    g_run.runFlags |= kRunSourceTaken;
    return nullptr;
  }
  return MacroCellText(g_run.pendingCell);
}

void InputRangeSourceLocation(const char** out) {
  const MacroRunView run = MacroRunState();
  const CellAddr at = run.cell != kMacroNoCell ? run.cell : g_run.pendingCell;
  g_location[0] = 0;
  if (at != kNoAddress) {
    char* cursor = g_location;
    if (CellAddrToText(0, at, at, &cursor, g_location + sizeof g_location - 1, kRefWriteFile | kRefWriteSheet) >= 0)
      *cursor = 0;
    else
      g_location[0] = 0;
  }
  *out = g_location;
}

const MacroInputSource kCallTableSource = {InputRangeSourceText, nullptr, InputRangeSourceLocation, nullptr};

// ---- Frames.

int InputRangeFramePush() {
  MacroContextFrame* f = nullptr;
  if (const int r = MacroFramePush(kFrameForm, kFrameSizes[kFrameForm], &f)) return r;
  if (f == nullptr) return kMsgNoMemory;
  f->saved = *MacroSourceCurrent();
  f->formRanges[0] = g_run.input;
  f->formRanges[1] = g_run.callTable;
  f->formRanges[2] = g_run.include;
  f->formRanges[3] = g_run.exclude;
  f->formReturn = CellPointerAddress();
  f->formPending = g_run.pendingCell;
  f->formFlags = static_cast<uint8_t>(g_run.runFlags & kRunSourceTaken);
  g_run.pendingCell = kNoAddress;
  return 0;
}

bool TopIsRun() {
  const MacroContextFrame* f = MacroFrameTop();
  return f != nullptr && f->kind == kFrameForm;
}

bool ArgRangeOf(int n, RangeDesc* out) {
  if (!MacroArgPresent(n)) return false;
  return MacroArgRange(n, out);
}

// One corner through the edit in force; false when the edit removed it.
bool CornerAdjust(CellAddr* a) {
  CellAddr copy = *a;
  if (AddrAdjustStructEdit(&copy) != 0) return false;
  if (!CellAddrValid(CellAddrColumn(copy), CellAddrRow(copy), CellAddrSheet(copy))) return false;
  *a = copy;
  return true;
}

// A key is its own text's key: the text's keys one after another.
struct KeySearch {
  uint32_t wanted;
  CellAddr found;
  bool hit;
  bool message;
};

bool CellNamesKey(CellAddr cell, KeySearch* s) {
  const char* text = MacroCellText(cell);
  if (text == nullptr) return false;
  MacroScan scan{text, 0, static_cast<uint16_t>(std::strlen(text))};
  while (scan.position < scan.length) {
    uint32_t key = 0;
    if (const int r = MacroTextNextKey(&scan, &key)) {
      // The key is refused; the macro waits on once the message is seen.
      MessageShow(static_cast<uint16_t>(r), 0);
      s->message = true;
      return true;
    }
    if (key == s->wanted) {
      s->hit = true;
      s->found = cell;
      return true;
    }
  }
  return false;
}

}  // namespace

const InputRangeState& InputRangeStateGet() { return g_run; }

// ---- Start and break.

int InputRangeStart() {
  RangeDesc input{};
  if (!ArgRangeOf(0, &input)) return 9313;
  RangeDescNormalize(&input);
  if (RunActive()) {
    g_run.runFlags = static_cast<uint8_t>(g_run.runFlags & ~kRunFresh);
    if (const int r = InputRangeFramePush()) return r;
  } else {
    g_run.runFlags = kRunFresh;
  }
  g_macroErrors.stateWord |= kMacDispRunActive | kMacDispWaitsUser;
  g_macroErrors.errorFlags |= kMacErrRunActive;
  if (const int r = RangeInputBegin(input)) {
    // Nothing waits: the run that was not made leaves no trace.
    if (g_run.runFlags & kRunFresh) RunMarksClear();
    return r;
  }
  g_run.input = input;
  g_run.returnCell = input.start;
  g_run.callTable = g_run.include = g_run.exclude = Unset();
  RangeDesc* lists[] = {&g_run.callTable, &g_run.include, &g_run.exclude};
  for (int n = 3; n >= 1; --n) ArgRangeOf(n, lists[n - 1]);
  if (IsSet(g_run.callTable)) {
    RangeDescNormalize(&g_run.callTable);
    g_run.callTable.end =
        MakeCellAddr(CellAddrColumn(g_run.callTable.start), CellAddrSheet(g_run.callTable.end), CellAddrRow(g_run.callTable.end));
  }
  Arm();
  InputRangePointerPlace();
  return 0;
}

int MacroKwForm() { return InputRangeStart(); }

int InputRangeBreak() {
  if (!MacroFrameActive() || !TopIsRun()) return kMsgNoRun;
  g_run.runFlags |= kRunBreaking;
  MacroReturn();
  g_run.runFlags = static_cast<uint8_t>(g_run.runFlags & ~kRunBreaking);
  if (TopIsRun()) {
    // The run was nested in another one: that one goes on.
    MacroReturn();
    if (HandlerIsOurs() && g_run.pendingCell != kNoAddress) KeySourceBack();
    else RangeInputEndRequest();
    return 0;
  }
  RangeInputEndRequest();
  g_macroErrors.stateWord = static_cast<uint16_t>(g_macroErrors.stateWord & ~kMacDispRunActive);
  g_run.input = Unset();
  return 0;
}

int MacroKwFormbreak() { return InputRangeBreak(); }

// ---- Waiting for keys.

void InputRangePointerPlace() {
  const bool fresh = (g_run.runFlags & kRunFresh) != 0;
  if (!fresh) {
    const CellAddr at = CellPointerAddress();
    auto usable = [](CellAddr a) {
      return a != kNoAddress && AddrInRange(a, g_run.input.start, g_run.input.end) &&
             !InputCellProtected(a);
    };
    if (!usable(at)) CellPointerGoTo(g_run.input.start);
    if (usable(g_run.returnCell)) CellPointerGoTo(g_run.returnCell);
  }
  RangeInputStart(g_run.input, fresh ? 1 : 0);
  g_run.runFlags = static_cast<uint8_t>(g_run.runFlags & ~kRunFresh);
}

bool RangeKeyFind(uint32_t key, const RangeDesc& range, CellAddr* found, bool* message) {
  g_macroErrors.stateWord |= kMacDispKeySearch;
  g_run.foundCell = kNoAddress;
  g_run.runFlags = static_cast<uint8_t>(g_run.runFlags & ~kRunKeyFound);
  g_run.wantedKey = key == kKeyTab ? kKeyPageRight : key;
  KeySearch s{g_run.wantedKey, kNoAddress, false, false};
  RangeDesc r = range;
  RangeDescNormalize(&r);
  // The cells of the range that hold text, column by column, as the range
  // walk visits them.
  const unsigned c0 = CellAddrColumn(r.start), c1 = CellAddrColumn(r.end);
  const unsigned s0 = CellAddrSheet(r.start), s1 = CellAddrSheet(r.end);
  const unsigned r0 = CellAddrRow(r.start), r1 = CellAddrRow(r.end);
  bool done = false;
  for (unsigned sh = s0; sh <= s1 && !done; ++sh)
    for (unsigned c = c0; c <= c1 && !done; ++c)
      for (unsigned row = r0; row <= r1 && !done; ++row) done = CellNamesKey(MakeCellAddr(c, sh, row), &s);
  g_macroErrors.stateWord = static_cast<uint16_t>(g_macroErrors.stateWord & ~kMacDispKeySearch);
  MacroKeywordIdSet(kKwForm);
  if (s.hit) {
    g_run.runFlags |= kRunKeyFound;
    g_run.foundCell = s.found;
  }
  if (found) *found = g_run.foundCell;
  if (message) *message = s.message;
  return s.hit;
}

namespace {

// InputRangeCallTableRun: true when the key was used (its macro started,
// or a message was shown).
bool InputRangeCallTableRun(uint32_t key) {
  if (!IsSet(g_run.callTable)) return false;
  CellAddr found = kNoAddress;
  bool message = false;
  const bool hit = RangeKeyFind(key, g_run.callTable, &found, &message);
  if (message) return true;
  if (!hit) return false;
  if (const int r = InputRangeFramePush()) {
    MessageShow(static_cast<uint16_t>(r), 1);
    return true;
  }
  RecalcReschedule();
  const unsigned column = CellAddrColumn(found) + 1;
  if (!CellAddrValid(column, CellAddrRow(found), CellAddrSheet(found))) {
    // A key in the last column has no macro: the frame pushed for it goes.
    MacroFramePop();
    return true;
  }
  g_run.pendingCell = MakeCellAddr(column, CellAddrSheet(found), CellAddrRow(found));
  MacroRunningWordSet(0);
  g_run.runFlags = static_cast<uint8_t>(g_run.runFlags & ~kRunSourceTaken);
  if (const int r = MacroSourceInstall(&kCallTableSource)) {
    MessageShow(static_cast<uint16_t>(r), 1);
    return true;
  }
  // The macro reader has the keyboard again: the editing ends while the
  // call-table macro runs.
  RangeInputEndRequest();
  if (RangeInputActive()) RangeInputStep();
  return true;
}

}  // namespace

bool InputRangeKeyAllowed(uint32_t key, bool* message) {
  *message = false;
  if (key == 0 || key == kKeyBreak) return true;
  if (IsSet(g_run.include)) {
    const bool hit = RangeKeyFind(key, g_run.include, nullptr, message);
    return hit && !*message;
  }
  if (IsSet(g_run.exclude)) {
    const bool hit = RangeKeyFind(key, g_run.exclude, nullptr, message);
    return !hit && !*message;
  }
  return true;
}

uint32_t InputRangeKeyHandler(uint32_t) {
  ClassicWindowShow(1);
  uint32_t key = 0;
  bool deferred = false;
  if (RangeInputActive()) {
    // The editing's own step first: an end it was asked for, or a move that
    // waited for the typed entry to be stored.
    key = RangeInputStep();
    if (!HandlerIsOurs() || !RangeInputActive()) return 0;
    deferred = key != 0;
  }
  if (!deferred) key = NextKeyTake();
  if (key != 0 && !deferred) {
    if (InputRangeCallTableRun(key)) return 0;
    bool message = false;
    if (!InputRangeKeyAllowed(key, &message)) {
      if (!message) ErrorBeep();
      return 0;
    }
  }
  if (key == kKeyBreak) {
    if (g_macroErrors.stateWord & kMacStateBreakStops) MessageShow(kMsgBreak, 1);
    return 0;
  }
  if (key == 0) return 0;
  return RangeInputKey(key);
}

int InputRangeEnd() {
  if (MacroFrameActive()) {
    if (g_run.pendingCell != kNoAddress) g_run.input = Unset();
    else if (TopIsRun()) MacroReturn();
  }
  if (g_run.pendingCell == kNoAddress) {
    g_macroErrors.stateWord = static_cast<uint16_t>(g_macroErrors.stateWord & ~(kMacDispRunActive | kMacDispWaitsUser));
    RecalcReschedule();
    KeySourceBack();
    g_run.input = Unset();
    ClassicWindowShow(0);
    return 1;
  }
  if (HandlerIsOurs()) KeySourceBack();
  return 0;
}

int InputRangeFrameResume() {
  const MacroContextFrame* f = MacroFrameTop();
  if (f == nullptr || f->kind != kFrameForm) return 0;
  MacroRunningWordSet(1);
  MacroKeywordIdSet(kKwForm);
  if (g_macroErrors.errorFlags & kMacErrRunActive) RecalcReschedule();
  g_run.pendingCell = f->formPending;
  g_run.runFlags = static_cast<uint8_t>((g_run.runFlags & ~kRunSourceTaken) | (f->formFlags & kRunSourceTaken));
  g_run.input = f->formRanges[0];
  if (!IsSet(g_run.input) || (g_run.runFlags & kRunBreaking)) return 0;
  if (const int r = RangeInputBegin(g_run.input)) return r;
  Arm();
  g_run.callTable = f->formRanges[1];
  g_run.include = f->formRanges[2];
  g_run.exclude = f->formRanges[3];
  g_run.returnCell = f->formReturn;
  InputRangePointerPlace();
  return 0;
}

// The macro reader resumes a run's frame through this.
int MacroFormClose() { return InputRangeFrameResume(); }

void InputRangeAbandon() {
  // The editing ends without handing back to a run that is gone.
  RangeInputAbandon();
  g_run.input = g_run.callTable = g_run.include = g_run.exclude = Unset();
  g_run.pendingCell = g_run.foundCell = kNoAddress;
  g_run.runFlags = 0;
  if (RunActive()) {
    RunMarksClear();
    WaitingSet(false);
  }
}

// ---- Structural edits.

int RangeDescAdjust(RangeDesc* range) {
  if (range == nullptr || range->start == kNoAddress) return 0;
  CellAddr start = range->start, end = range->end;
  if (!CornerAdjust(&start) || !CornerAdjust(&end)) return kMsgCornerGone;
  range->start = start;
  range->end = end;
  RangeDescNormalize(range);
  return 0;
}

int InputRangeAdjust() {
  if (const int r = RangeDescAdjust(&g_run.input)) return r;
  if (IsSet(g_run.input) && RangeInputActive()) RangeInputBounds(g_run.input);
  if (g_run.pendingCell != kNoAddress && !CornerAdjust(&g_run.pendingCell)) return kMsgCornerGone;
  int failed = 0;
  for (RangeDesc* r : {&g_run.callTable, &g_run.include, &g_run.exclude})
    if (RangeDescAdjust(r) != 0) failed = 1;
  return failed;
}
