// The macro commands that talk to the user while a macro runs: waiting for
// Enter or for one key, looking at the key that waits, asking for a value,
// a choice or a number in a run-time dialog, and changing the menu bar with
// menus described in cells. The dialogs and the macro menus are the command
// engine's; these commands check their arguments, suspend the macro while a
// dialog runs and turn the answer left in the target cell into the value
// the keyword asks for.
#include <cstdlib>
#include <cstring>

#include "argref.h"
#include "attrstore.h"
#include "celladdr.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "command.h"
#include "commands.h"
#include "displayer.h"
#include "entryparse.h"
#include "inputrange.h"
#include "interactcmds.h"
#include "keyboard.h"
#include "macro.h"
#include "macrokw.h"
#include "macronames.h"
#include "macromenu.h"
#include "mbcs.h"
#include "nameitem.h"
#include "numfmt.h"
#include "rangedlg.h"
#include "rangedesc.h"
#include "rtdialog.h"
#include "recorder.h"
#include "redisplay.h"
#include "slots.h"
#include "tasks.h"
#include "valstack.h"
#include "viewkeys.h"

namespace {

// These numbers only choose a branch inside the shared commands. Keywords that need no branch of
// their own are passed as plain numbers by their handlers further down.
constexpr uint16_t kKwGetLabel = 3668, kKwGetNumber = 3669, kKwMenuBranch = 3670, kKwMenuCall = 3686,
                   kKwInputFormula = 3811, kKwInputNumber = 3813, kKwGetFormula = 3814, kKwGetText = 3815,
                   kKwGetValue = 3816, kKwMenuDisable = 3882, kKwMenuEnable = 3883;
constexpr uint16_t kMsgNoMemory = 9218, kMsgMissingArgument = 9297, kMsgNumberNeeded = 9324,
                   kMsgBreak = 9317, kMsgNotBlankType = 9354;
// The first four are compared with what NextKeyTake returns. kKeyNoText is not a key:
// KeyGetHandler hands it to MessageShow as a message number.
constexpr uint32_t kKeyBreak = 6160, kKeyEnterKey = 6162, kKeyRefusedA = 7282, kKeyRefusedB = 7283,
                   kKeyNoText = 6214;
// The engine's waiting flag while a command waits for the user.
constexpr uint16_t kWaiting = kRunHeld;
// Text buffers are one byte longer than this for the terminator, and MacroCellValueText cuts
// longer cell text to fit.
constexpr int kTextMost = 512;
constexpr int kKeyTextBytes = 64;

// The cell that MacroKwGet leaves for KeyGetHandler. It has to outlive the command, because the
// handler runs only after the command has returned.
CellAddr g_target = kNoAddress;

}  // namespace

// Changes the one waiting bit and keeps the other run flags as they are.
void MacroWaitingSet(bool on) {
  CommandStateWords* s = CommandEngineState();
  s->runFlags = static_cast<uint16_t>(on ? s->runFlags | kWaiting : s->runFlags & ~kWaiting);
}

namespace {

void WaitingSet(bool on) { MacroWaitingSet(on); }

// The interaction is over: the reader reads the macro again.
void InteractionEnd() {
  // Both halves are needed: a handler left in place would go on taking keys, and a waiting flag
  // left set would keep the macro held.
  MacroKeyHandlerSet(nullptr);
  WaitingSet(false);
}

// Null means either that the argument is absent or that it has no string. InputCommand relies on
// the second case to recognize a default given as a number.
const char* ArgText(int n) { return MacroArgPresent(n) ? MacroArgString(n) : nullptr; }

// On failure *out keeps its old value, so a caller's kNoAddress, or the previous g_target, stays
// as it was.
bool ArgFirstCell(int n, CellAddr* out) {
  RangeDesc r{};
  if (!MacroArgRange(n, &r)) return false;
  *out = r.start;
  return true;
}

bool ArgCorners(int n, CellAddr* first, CellAddr* last) {
  RangeDesc r{};
  if (!MacroArgRange(n, &r)) return false;
  *first = r.start;
  *last = r.end;
  return true;
}

// The cell's value on the value stack (the caller drops it).
uint8_t PushCell(CellAddr cell) {
  // The from-cell flag is masked off so that callers can compare the type directly with kVsNumber
  // or kVsRange.
  CellPushValueAt(cell);
  return static_cast<uint8_t>(VsTopType() & ~kVsFromCell);
}

// A counted argument of the menu commands: given and positive.
bool Positive(int n, int* out) {
  // An argument that is present is written to *out even when it is zero or negative, so the value
  // counts only if the result is true.
  if (!MacroArgPresent(n)) return false;
  *out = MacroArgInteger(n);
  return *out > 0;
}

// A number, a date or a time read from the text, else the text evaluated
// as a formula for a number; ERR when it is neither. Stored in the cell.
int StoreAsNumber(CellAddr cell, const char* text) {
  const int length = static_cast<int>(std::strlen(text));
  // Only a result equal to the full length is accepted as a plain number; anything less goes on to
  // be evaluated as a formula.
  if (length > 0 && TextToNumberFmt(text, length, nullptr) == length) return MacroCellStoreTop(cell);
  if (length > 0 && TextToNumberFmt(text, length, nullptr) > 0) VsDropOne();
  // Empty text skips the evaluation with type 0 and so ends up as ERR in the cell.
  const int type = length > 0 ? MacroArgEvaluate(kArgNumber, text, false) : 0;
  if (type == kVsNumber) return MacroCellStoreTop(cell);
  // A result of the wrong type, 1 to 255 here, is still on the stack and must go before ERR takes
  // its place.
  if (type > 0 && type < 0x100) VsDropOne();
  VsPushErr();
  return MacroCellStoreTop(cell);
}

int StoreAsFormula(CellAddr cell, const char* text) {
  // Protection is tested before the parse, so a protected cell returns its own error and is not
  // mistaken for a bad formula. Text that does not parse puts ERR in the cell, and the command
  // then returns the result of that store; the error position in at is not used.
  if (const uint16_t r = CellCheckProtected(cell)) return r;
  uint16_t at = 0;
  if (CellPutFormulaText(cell, text, &at) == 0) return 0;
  VsPushErr();
  return MacroCellStoreTop(cell);
}

bool CellTextOf(CellAddr cell, char* text, size_t size);

// After the input dialog confirmed: the text the user left in the target
// becomes the keyword's kind of value.
int InputAnswerStore(uint16_t keyword, CellAddr target) {
  // An empty answer still has to give the label and number keywords a value of their kind: an
  // empty label for one, ERR for the other. The remaining keywords leave the cell alone and
  // succeed.
  if (MacroCellIsBlankish(target)) {
    if (keyword == kKwGetLabel) return MacroCellStoreLabel(target, "");
    if (keyword == kKwGetNumber) {
      VsPushErr();
      return MacroCellStoreTop(target);
    }
    return 0;
  }
  char text[kTextMost + 1] = "";
  if (!CellTextOf(target, text, sizeof text)) return kMsgNoMemory;
  int r = 0;
  switch (keyword) {
    case kKwInputNumber:
    case kKwGetValue:
    case kKwGetNumber: r = StoreAsNumber(target, text); break;
    case kKwGetFormula:
    case kKwInputFormula: r = StoreAsFormula(target, text); break;
    case kKwGetText:
    case kKwGetLabel: r = MacroCellStoreLabel(target, text); break;
    // MacroKwInputLabel arrives here with 3812, which has no case, so its target keeps exactly
    // what the dialog left in it.
    default: break;
  }
  return r;
}

// Arguments are 0 the prompt, 1 the target, 2 the default and 3 the title; only the target is
// required. It is checked before any slot is allocated, so that early return has nothing to free.
int InputCommand(uint16_t keyword) {
  CellAddr target = kNoAddress;
  if (!ArgFirstCell(1, &target)) return kMsgMissingArgument;
  char* prompt = MacroArgPresent(0) ? MacroTextSlotNew(ArgText(0)) : nullptr;
  char* title = MacroArgPresent(3) ? MacroTextSlotNew(ArgText(3)) : nullptr;
  char* given = nullptr;
  if (MacroArgPresent(2)) {
    if (const char* d = ArgText(2)) {
      given = MacroTextSlotNew(d);
    } else {
      // A number default is shown in general format.
      char number[kKeyTextBytes] = "";
      // No drop follows the formatting here or in MacroCellValueText: both count on
      // VsFormatGeneral taking the number off the stack.
      const long double v = MacroArgNumber(2);
      VsPushFloat10(&v);
      VsFormatGeneral(number);
      given = MacroTextSlotNew(number);
    }
  }
  int r = 0;
  // A null slot is also the normal state of an absent argument, so it counts as a failed
  // allocation only when the argument was given.
  if ((MacroArgPresent(0) && prompt == nullptr) || (MacroArgPresent(2) && given == nullptr) ||
      (MacroArgPresent(3) && title == nullptr)) {
    r = kMsgNoMemory;
  } else {
    // Nothing may return between suspend and resume, or the macro would stay suspended. The answer
    // is converted only after the resume, and only if the dialog reported 0.
    MacroSuspend();
    ViewRedisplayNow();
    r = RunTimeInputBox(target, title, prompt, given);
    MacroResume();
    if (r == 0) r = InputAnswerStore(keyword, target);
  }
  // Every path after the allocations comes through here; slots that were never made are null,
  // which the free accepts.
  MacroTextSlotFree(prompt);
  MacroTextSlotFree(given);
  MacroTextSlotFree(title);
  return r;
}

// Serves both menu keywords; the keyword number passed on is the only difference between them.
// There is no caption, prompt or result cell, hence the nulls and kNoAddress.
int CellDialogCommand(uint16_t keyword) {
  CellAddr first = kNoAddress;
  if (!ArgFirstCell(0, &first)) return kMsgMissingArgument;
  if (MacroCellIsBlankish(first)) return kMsgNotBlankType;
  MacroSuspend();
  const int r = RunTimeChoiceDialog(keyword, nullptr, nullptr, first, kNoAddress);
  MacroResume();
  return r;
}

int ChoiceDialogCommand(uint16_t keyword) {
  CellAddr first = kNoAddress, last = kNoAddress, resultFirst = kNoAddress, resultLast = kNoAddress;
  if (!ArgCorners(0, &first, &last) || !ArgCorners(1, &resultFirst, &resultLast)) return kMsgMissingArgument;
  // Both blocks are tested over their whole extent, although the dialog is given only their first
  // cells.
  if (const uint16_t e = AttrBlockCheckProtected(first, last)) return e;
  if (const uint16_t e = AttrBlockCheckProtected(resultFirst, resultLast)) return e;
  char* caption = MacroArgPresent(2) ? MacroTextSlotNew(ArgText(2)) : nullptr;
  char* prompt = MacroArgPresent(3) ? MacroTextSlotNew(ArgText(3)) : nullptr;
  // This preset error survives only if a caption or prompt was given and could not be copied;
  // otherwise the dialog's result replaces it.
  int r = kMsgNoMemory;
  if ((caption != nullptr || !MacroArgPresent(2)) && (prompt != nullptr || !MacroArgPresent(3))) {
    MacroSuspend();
    r = RunTimeChoiceDialog(keyword, caption, prompt, first, resultFirst);
    MacroResume();
  }
  MacroTextSlotFree(caption);
  MacroTextSlotFree(prompt);
  return r;
}

int ListDialogCommand() {
  CellAddr first = kNoAddress, last = kNoAddress;
  if (!ArgCorners(1, &first, &last)) return kMsgMissingArgument;
  if (const uint16_t e = AttrBlockCheckProtected(first, last)) return e;
  const char* t = ArgText(0);
  // An empty title is treated as no title, so the memory test below must not take its null slot
  // for a failure.
  char* title = t != nullptr && *t != 0 ? MacroTextSlotNew(t) : nullptr;
  char* text = MacroArgPresent(2) ? MacroTextSlotNew(ArgText(2)) : nullptr;
  int r = kMsgNoMemory;
  if ((title != nullptr || t == nullptr || *t == 0) && (text != nullptr || !MacroArgPresent(2))) {
    MacroSuspend();
    r = RunTimeFileChooser(first, title, text);
    MacroResume();
  }
  MacroTextSlotFree(title);
  MacroTextSlotFree(text);
  return r;
}

int NumberDialogCommand() {
  CellAddr cell = kNoAddress;
  const bool target = ArgFirstCell(3, &cell);
  int32_t value = 1;
  // Without a target cell, or with one that holds no number, the dialog starts from 1.
  if (!target || !MacroCellGetLong(cell, &value)) value = 1;
  // Only an explicit 2 selects mode 2; any other value, or none, becomes 1.
  const uint16_t mode = MacroArgPresent(1) && MacroArgInteger(1) == 2 ? 2 : 1;
  const uint16_t number = static_cast<uint16_t>((MacroArgPresent(2) ? MacroArgInteger(2) : 0) + 1);
  char* text = MacroArgPresent(0) ? MacroTextSlotNew(ArgText(0)) : nullptr;
  if (MacroArgPresent(0) && text == nullptr) return kMsgNoMemory;
  MacroSuspend();
  int16_t answer = static_cast<int16_t>(value);
  // The mode goes in the high word and the number in the low word: mode 2 with argument 2 absent
  // gives number 1 and so 0x00020001. The answer variable carries the starting value in and the
  // user's choice out.
  int r = RunTimeMessageBox(text, (static_cast<uint32_t>(mode) << 16) | number, &answer);
  value = answer;
  MacroResume();
  MacroTextSlotFree(text);
  // The answer is written back only if the box succeeded and a target cell was named.
  if (r == 0 && target) r = MacroCellSetLong(cell, value);
  return r;
}

int MenuItemsCommand(uint16_t keyword) {
  int menu = 0, item = 0;
  if (!Positive(0, &menu) || !Positive(1, &item)) return kMsgNumberNeeded;
  // Enable and disable share one call that differs in its last argument; every other keyword
  // reaching this point deletes the item.
  if (keyword == kKwMenuDisable || keyword == kKwMenuEnable)
    return MacroMenuItemState(menu, item, keyword == kKwMenuEnable ? 1 : 0);
  return MacroMenuItemDelete(menu, item);
}

}  // namespace

// ---- Cell access.

int MacroCellSetLong(CellAddr cell, int32_t value) {
  VsPushLong(value);
  return MacroCellStoreTop(cell);
}

// Returns 1 for a number and 0 for anything else, leaving *out untouched in that case. Each path
// takes the pushed value off the stack; out may be null when only the test matters.
int MacroCellGetLong(CellAddr cell, int32_t* out) {
  if (PushCell(cell) != kVsNumber) {
    VsDropOne();
    return 0;
  }
  const int32_t v = VsPopLongTrunc();
  if (out) *out = v;
  return 1;
}

int MacroCellIsNa(CellAddr cell) {
  const uint8_t t = PushCell(cell);
  VsDropOne();
  return (t & kVsNa) != 0;
}

int MacroCellIsBlankish(CellAddr cell) {
  const uint8_t t = PushCell(cell);
  VsDropOne();
  return (t & kVsMaskSpecial) != 0;
}

int MacroCellSetBlank(CellAddr cell) {
  VsPushBlank();
  return CellPutStackValue(cell);
}

namespace {
bool CellTextOf(CellAddr cell, char* text, size_t size) { return MacroCellValueText(cell, text, size); }
}  // namespace

// The cell's text in the program's set, quotes taken off; false for a
// value that has none.
bool MacroCellValueText(CellAddr cell, char* text, size_t size) {
  const uint8_t t = PushCell(cell);
  // Emptied first, so a caller that gets false still holds a valid empty string. This needs a size
  // of at least 1.
  text[0] = 0;
  if (t == kVsNumber) {
    char number[kKeyTextBytes] = "";
    VsFormatGeneral(number);
    std::strncpy(text, number, size - 1);
    // strncpy writes no terminator when the number fills the buffer.
    text[size - 1] = 0;
    return true;
  }
  if ((t & kVsMaskText) == 0) {
    VsDropOne();
    return false;
  }
  const char* s = static_cast<const char*>(VsPeekSlot(0));
  size_t n = s ? std::strlen(s) : 0;
  // Quotes come off only as a pair, so a single quote character stays. A quoted abc is 5 bytes
  // long and yields the 3 in between.
  if (n >= 2 && s[0] == '"' && s[n - 1] == '"') {
    ++s;
    n -= 2;
  }
  n = n < size - 1 ? n : size - 1;
  if (n > 0) std::memcpy(text, s, n);
  text[n] = 0;
  // The text is reached through a pointer taken from the stack slot, so the value is dropped only
  // after the copy.
  VsDropOne();
  return true;
}

// Returns the text in the Windows set. When the cell has no text the result is 0 and the buffer is
// set to an empty string.
int MacroCellGetText(CellAddr cell, int size, char* buffer) {
  if (buffer == nullptr || size <= 0) return 0;
  char text[kTextMost + 1];
  if (!CellTextOf(cell, text, sizeof text)) {
    buffer[0] = 0;
    return 0;
  }
  TextMbcsToAnsi(text, buffer, static_cast<uint16_t>(size));
  return 1;
}

int MacroCellTextSize(CellAddr cell, int* out) {
  char text[kTextMost + 1];
  const bool has = CellTextOf(cell, text, sizeof text);
  // The size includes the terminator, so an empty text reports 1 while a value without text
  // reports 0. It is measured before any conversion and cannot exceed kTextMost + 1.
  if (out) *out = has ? static_cast<int>(std::strlen(text)) + 1 : 0;
  return has ? 1 : 0;
}

int MacroCellSetText(CellAddr cell, const char* text) {
  char converted[kTextMost + 1];
  TextAnsiToMbcs(text ? text : "", converted, sizeof converted);
  return MacroCellStoreLabel(cell, converted);
}

// Accepts a cell holding a range value or text that reads as a reference, and gives the range's
// first cell.
int MacroCellGetRef(CellAddr cell, CellAddr* out) {
  const uint8_t t = PushCell(cell);
  if (t == kVsRange) {
    void* range = VsPopRange();
    RangeDesc r{};
    const int ok = range != nullptr && ArgRangeDescFlags(range, &r, 0) == 0;
    if (ok && out) *out = r.start;
    return ok;
  }
  char text[kTextMost + 1] = "";
  if ((t & kVsMaskText) == 0 || !CellTextOf(cell, text, sizeof text)) {
    if ((t & kVsMaskText) == 0) VsDropOne();
    return 0;
  }
  // CellTextOf pushed and dropped a value of its own; this removes the one pushed at the top of
  // the function.
  VsDropOne();
  RangeDesc r{};
  const char* cursor = text;
  void* record = nullptr;
  if (TextToValue(&r, &cursor, static_cast<int>(CellAddrSheet(cell)), &record, kTvNameFirst) != 0) return 0;
  // When no separate record comes back, r already holds the range. Otherwise the record is
  // converted into r, and RefRetain is called on it before the failure check so that both outcomes
  // pass through it.
  if (record != nullptr && record != &r) {
    const int ok = ArgRangeDescFlags(record, &r, 0) == 0;
    RefRetain(record, 0);
    if (!ok) return 0;
  }
  if (out) *out = r.start;
  return 1;
}

int MacroGotoCell(CellAddr cell) {
  // A nonzero result from showing the pending command error leaves the macro where it is; the
  // plain variant below skips this test and unwinds the frames instead.
  if (MessageShow(MacroRunState().commandError, 0)) return 0;
  MacroPositionSet(cell, 0);
  return 1;
}

int MacroGotoCellPlain(CellAddr cell) {
  MacroFrameUnwind(0);
  MacroPositionSet(cell, 0);
  return 1;
}

// Both stores tell the recalculation that a macro command wrote a cell.
int MacroCellStoreLabel(CellAddr cell, const char* text) {
  // Tested before the flag is set, so a refused write does not count as a written cell.
  if (const uint16_t r = CellCheckProtected(cell)) return r;
  g_macroErrors.errorFlags |= kMacErrCellWritten;
  return CellPutLabel(cell, text ? text : "", '\'');
}

int MacroCellStoreTop(CellAddr cell) {
  // This function takes charge of the top value even when it refuses to store it, so callers must
  // not drop it again.
  if (const uint16_t r = CellCheckProtected(cell)) {
    VsDropOne();
    return r;
  }
  // A text is no value a macro command stores: it becomes ERR.
  if (VsTopType() & kVsMaskText) {
    VsDropOne();
    VsPushErr();
  }
  g_macroErrors.errorFlags |= kMacErrCellWritten;
  return CellPutStackValue(cell);
}

int MacroCellStoreArg(CellAddr cell, const MacroArgEntry* entry) {
  if (entry == nullptr) return 0;
  constexpr uint16_t kTypeErr = 0x82, kTypeNa = 0x102;
  constexpr size_t kReal10Bytes = 10;
  // The forced bit is removed first, because ERR and NA are matched below as whole type values.
  // That match comes before the short and long bit tests.
  const uint16_t type = entry->type & static_cast<uint16_t>(~kArgForced);
  if (type & kArgString) {
    const char* text = nullptr;
    std::memcpy(&text, entry->value, sizeof text);
    return MacroCellStoreLabel(cell, text);
  }
  if (type == kTypeErr) {
    VsPushErr();
  } else if (type == kTypeNa) {
    VsPushNa();
  } else {
    long double v = 0;
    if (type & kArgShort) {
      int16_t w;
      std::memcpy(&w, entry->value, sizeof w);
      v = w;
    } else if (type & kArgLong) {
      int32_t l;
      std::memcpy(&l, entry->value, sizeof l);
      v = l;
    } else {
      // The real takes up ten bytes, fewer than a long double may occupy, so v is zeroed
      // beforehand.
      std::memcpy(&v, entry->value, kReal10Bytes);
    }
    VsPushFloat10(&v);
  }
  return MacroCellStoreTop(cell);
}

int MacroCellWrittenFlag() { return (g_macroErrors.errorFlags & kMacErrCellWritten) != 0; }

// ---- Text slots.

namespace {

// A slot is a two-byte block size, the text and its terminator; the caller gets a pointer to the
// text. "Hello" has 5 bytes, so the block is 8 bytes and the pointer lies 2 bytes into it.
char* SlotMake(const char* text, bool convert) {
  const size_t n = text ? std::strlen(text) : 0;
  // Text of 1024 bytes still passes and 1025 is refused with null. The limit also keeps the size
  // within its 16 bits.
  if (n + 3 > kTextMost * 2 + 3) return nullptr;
  const uint16_t size = static_cast<uint16_t>(n + 3);
  auto* block = static_cast<uint8_t*>(MemAlloc(size));
  if (block == nullptr) return nullptr;
  std::memcpy(block, &size, sizeof size);
  char* out = reinterpret_cast<char*>(block + sizeof size);
  if (convert) TextMbcsToAnsi(text ? text : "", out, static_cast<uint16_t>(n + 1));
  else std::memcpy(out, text ? text : "", n + 1);
  return out;
}

}  // namespace

char* MacroTextSlotNew(const char* text) { return SlotMake(text, true); }
char* MacroTextSlotCopy(const char* text) { return SlotMake(text, false); }

void MacroTextSlotFree(char* slot) {
  if (slot == nullptr) return;
  // Steps back over the size stored by SlotMake, because MemFree wants it. Only pointers returned
  // by the two functions above may be passed in.
  uint8_t* block = reinterpret_cast<uint8_t*>(slot) - sizeof(uint16_t);
  uint16_t size = 0;
  std::memcpy(&size, block, sizeof size);
  MemFree(block, size);
}

// ---- Key handlers.

int MacroBreakKey() {
  // Waiting keys are thrown away even if the break is then ignored. The result is 1 when no macro
  // runs or breaking is switched off, and 0 when the break was carried out.
  KeyFlush();
  const MacroRunView run = MacroRunState();
  if (!run.running || (run.flagsB & kFlagsBBreakOff)) return 1;
  InteractionEnd();
  MessageShow(kMsgBreak, 1);
  return 0;
}

// Stays installed from key to key until Enter or a break that is carried out ends the wait. Other
// keys are taken and lost, two of them with a beep.
uint32_t KeyWaitEnterHandler(uint32_t) {
  const uint32_t key = NextKeyTake();
  if (key == 0) return 0;
  if (key == kKeyBreak) {
    MacroBreakKey();
    return 0;
  }
  if (key == kKeyEnterKey) {
    InteractionEnd();
    ClassicWindowShow(0);
    return 0;
  }
  if (key == kKeyRefusedA || key == kKeyRefusedB) BeepAlways();
  return 0;
}

uint32_t KeyGetHandler(uint32_t) {
  ScheduleTask(kTaskRedisplay);
  // With no key yet, the handler stays in place and the macro goes on waiting.
  const uint32_t key = NextKeyTake();
  if (key == 0) return 0;
  char text[kKeyTextBytes] = "";
  int r = 0;
  // A key with no macro text stores nothing in the target but still ends the wait, followed by a
  // message.
  if (KeyToMacroText(text, key, 1, 0) <= 0) r = kKeyNoText;
  else r = MacroCellStoreLabel(g_target, text);
  InteractionEnd();
  if (r != 0) MessageShow(static_cast<uint16_t>(r), 1);
  return 0;
}

// ---- The keyword handlers.

int MacroKwPause() {
  // Must be read before the handler is installed below, or it would always be false.
  const bool alone = MacroKeyHandlerGet() == nullptr;
  WaitingSet(true);
  MacroKeyHandlerSet(KeyWaitEnterHandler);
  if (alone && ModeIsReady()) {
    ClassicWindowShow(1);
    ScheduleTask(kTaskRedisplay);
  }
  return 0;
}

// Returns at once with the macro held; KeyGetHandler stores the key later. A missing argument
// returns before anything is set, so no wait begins.
int MacroKwGet() {
  if (!ArgFirstCell(0, &g_target)) return kMsgMissingArgument;
  WaitingSet(true);
  MacroKeyHandlerSet(KeyGetHandler);
  return 0;
}

int MacroKwLook() {
  CellAddr cell = kNoAddress;
  if (!ArgFirstCell(0, &cell)) return kMsgMissingArgument;
  char text[kKeyTextBytes] = "";
  // The key is only peeked at, so it stays for a later read. If none is waiting, the cell receives
  // an empty label.
  if (const uint32_t key = KeySourcePeek()) KeyToMacroText(text, key, 1, 0);
  return MacroCellStoreLabel(cell, text);
}

// The cell stores of macro text: the value into a range's first cell, or
// into the cell at the offsets from it, which must lie inside the range.
namespace {
constexpr uint16_t kMsgNotInRange = 9323;
}  // namespace

int MacroKwLet() {
  RangeDesc r{};
  if (!MacroArgRange(0, &r)) return kMsgNotInRange;
  // The raw argument entry is passed on, so its type decides whether a label, a number, ERR or NA
  // is stored.
  return MacroCellStoreArg(r.start, &MacroArgs()->entries[1]);
}

int MacroKwPut() {
  RangeDesc r{};
  if (!MacroArgRange(0, &r)) return kMsgNotInRange;
  const int32_t column = MacroArgInteger(1), row = MacroArgInteger(2);
  if (column < 0 || row < 0) return kMsgNotInRange;
  uint16_t startColumn = 0, startRow = 0, endColumn = 0, endRow = 0, sheet = 0, endSheet = 0;
  UnpackCellAddress(r.start, &startColumn, &startRow, &sheet);
  UnpackCellAddress(r.end, &endColumn, &endRow, &endSheet);
  // Offsets count from 0. In a range from column 1, row 1 to column 3, row 4, offsets 2 and 3
  // reach the last cell, while a column offset of 3 gives 4 and is refused.
  const int32_t c = startColumn + column, w = startRow + row;
  if (c > endColumn || w > endRow) return kMsgNotInRange;
  return MacroCellStoreArg(MakeCellAddr(static_cast<unsigned>(c), sheet, static_cast<unsigned>(w)),
                           &MacroArgs()->entries[3]);
}

int MacroKwGetLabel() { return InputCommand(kKwGetLabel); }
int MacroKwGetNumber() { return InputCommand(kKwGetNumber); }
int MacroKwInputFormula() { return InputCommand(kKwInputFormula); }
int MacroKwInputLabel() { return InputCommand(3812); }
int MacroKwInputNumber() { return InputCommand(kKwInputNumber); }
int MacroKwGetFormula() { return InputCommand(kKwGetFormula); }
int MacroKwGetText() { return InputCommand(kKwGetText); }
int MacroKwGetValue() { return InputCommand(kKwGetValue); }
int MacroKwMenuBranch() { return CellDialogCommand(kKwMenuBranch); }
int MacroKwMenuCall() { return CellDialogCommand(kKwMenuCall); }
int MacroKwRangeDialog() {
  CellAddr first = kNoAddress;
  if (!ArgFirstCell(0, &first)) return kMsgMissingArgument;
  MacroSuspend();
  const int r = RangeDialogRun(first);
  MacroResume();
  return r;
}
// These six differ only in the number given to the run-time dialog; their arguments and checks are
// the same.
int MacroKwListDialog() { return ChoiceDialogCommand(3784); }
int MacroKwCheckDialog() { return ChoiceDialogCommand(3785); }
int MacroKwRadioDialog() { return ChoiceDialogCommand(3786); }
int MacroKwListBox() { return ChoiceDialogCommand(3788); }
int MacroKwCheckBox() { return ChoiceDialogCommand(3789); }
int MacroKwRadioBox() { return ChoiceDialogCommand(3790); }
int MacroKwFileDialog() { return ListDialogCommand(); }
int MacroKwFileChoose() { return ListDialogCommand(); }
int MacroKwMessageBox() { return NumberDialogCommand(); }

int MacroKwMenuInsert() {
  CellAddr range = kNoAddress;
  int menu = 0, item = 0;
  if (!Positive(1, &menu) || !Positive(2, &item)) return kMsgNumberNeeded;
  if (!ArgFirstCell(0, &range)) return kMsgMissingArgument;
  return MacroMenuItemAdd(range, menu, item);
}
int MacroKwMenuDisable() { return MenuItemsCommand(kKwMenuDisable); }
int MacroKwMenuEnable() { return MenuItemsCommand(kKwMenuEnable); }
// 3884 is neither the enable nor the disable number, so MenuItemsCommand takes its delete path.
int MacroKwMenuDelete() { return MenuItemsCommand(3884); }

namespace {

int MenuBarCommand() {
  CellAddr range = kNoAddress;
  if (!ArgFirstCell(0, &range)) return kMsgMissingArgument;
  return MacroMenuBarSet(range);
}

int PopupCommand() {
  CellAddr range = kNoAddress;
  if (!ArgFirstCell(0, &range)) return kMsgMissingArgument;
  // -1 stands for no position given. A position that is given must be positive, so the caller
  // cannot pass -1 explicitly.
  int position = -1;
  if (MacroArgPresent(1) && !Positive(1, &position)) return kMsgNumberNeeded;
  return MacroMenuPopupAdd(range, position);
}

}  // namespace

int MacroKwMenubarSet() { return MenuBarCommand(); }
int MacroKwMenubarSetAlt() { return MenuBarCommand(); }
int MacroKwMenuPopupAdd() { return PopupCommand(); }
int MacroKwMenuPopupAddAlt() { return PopupCommand(); }
int MacroKwMenuReset() { return MacroMenuRestore(); }
int MacroKwMenuResetAlt() { return MacroMenuRestore(); }

