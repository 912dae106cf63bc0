// Cell entry: protection, label prefixes, the label-or-value decision,
// numbers, dates and times, else the formula compiler; the contents text of
// a cell; the Undo command.
#include <cstring>

#include "cellentry.h"
#include "cellentry_deps.h"
#include "command.h"
#include "entryparse.h"
#include "entryparse_deps.h"
#include "mbcs.h"
#include "numfmt.h"
#include "ritext.h"
#include "undo.h"
#include "valstack.h"

// Turns entered text into a label, a number or a formula in a cell, and gives a cell's contents
// back as text. A return of 0 does not mean success: -1 marks a formula to be edited again, and
// other failures wait in g_entryError until CellEntryTakeError reads and clears it. Protection is
// tested first, then the first character, then a plain value, and the formula compiler comes last.
// g_formulaErrorOffset keeps the place where the formula failed, so that CellEntryStoreCurrent can
// reopen the edit field there.
int16_t g_entryError = 0;
uint16_t g_formulaErrorOffset = 0;

namespace {

bool IsDateTimeCode(unsigned f) {
  return (f >= kNumFmtDateDMY && f <= kNumFmtDateMY) || (f >= kNumFmtTimeHMS && f <= kNumFmtIntlTimeHM);
}

// Stores the text as a label: its own prefix when it starts with one (and
// the cell does not take every entry as a label), else the cell's default.
int StoreLabel(const char* text, CellAddr a, unsigned f, uint32_t word) {
  char prefix;
  const char* body = text;
  // 'abc is stored as abc with the prefix ', but in a label-only cell the apostrophe stays part of
  // the text and the cell's default prefix is used.
  if (f != kNumFmtLabelOnly && IsLabelPrefix(uint8_t(text[0]))) {
    prefix = text[0];
    body = text + 1;
  } else {
    prefix = char(StyleLabelPrefix(CellAddrSheet(a), word));
    // A style without a usable prefix falls back to the apostrophe.
    if (!IsLabelPrefix(uint8_t(prefix))) prefix = '\'';
  }
  const int e = CellPutLabel(a, body, prefix);
  g_entryError = int16_t(e);
  if (e) return 0;
  // Runs only after the label is stored; its own error can still be reported for a cell that has
  // changed.
  g_entryError = int16_t(AutoFormatOnEntry(a, 0x7F, 0));
  return 0;
}

}  // namespace

int CellEntryStoreWithOffset(const char* text, CellAddr a, uint16_t* offset) {
  g_entryError = 0;
  g_formulaErrorOffset = 0;
  // Comes before the test for empty text, so even an empty entry into a protected cell reports the
  // error.
  const uint16_t prot = CellCheckProtected(a);
  if (prot) {
    g_entryError = int16_t(prot);
    return 0;
  }
  uint32_t word = 0xFF;
  CellAttrWordsEffective(a, 1, &word);
  const unsigned f = word & 0x7F;
  if (!text || !*text) return 0;
  const uint16_t first = CharUpperAt(text);
  bool label = f == kNumFmtLabelOnly || IsLabelPrefix(first);
  bool fromWord = false;
  if (!label) {
    if (!EntryStartsValue(first)) {
      // A leading word does not decide yet: the text may still parse as a value, and if it does
      // not it becomes a label without going to the compiler.
      if (EntryStartsWithWord(text))
        fromWord = true;
      else
        label = true;
    }
  }
  if (label) return StoreLabel(text, a, f, word);

  // A value candidate: a number, date or time, else a formula.
  const unsigned sheetDefault = SheetDefaultAttrGet(CellAddrSheet(a)) & 0x7F;
  // The target is handed to the parser in a global, so it must be set before the parse and cleared
  // right after it, or the next entry would inherit it.
  if ((sheetDefault == 0x7E || sheetDefault == 0x7F) && IsDateTimeCode(f)) g_entryDateTarget = a;
  const int length = int(std::strlen(text));
  // Remembered so that whatever a failed parse leaves on the value stack can be dropped again.
  const int depth = VsDepth();
  uint32_t code = 0x7F;
  int used = EntryParseValue(1, 0, &code, length, text);
  // This result counts only with a date target, so it is tested before the target is cleared, and
  // its number is taken off the stack.
  if (used && (code & 0xFFFF) == 0x7A && g_entryDateTarget == kNoDateTarget) {
    VsDropOne();
    used = 0;
  }
  g_entryDateTarget = kNoDateTarget;
  const char* rest = text + used;
  SkipBlanks(&rest);
  // The parse must use up the whole text apart from blanks. If it stops after the 12 of 12+3, the
  // number is dropped and the text goes to the compiler.
  if (used && *rest == 0 && (VsTopType() & kVsNumber)) {
    const int e = CellPutStackNumber(a);
    g_entryError = int16_t(e);
    if (e) return 0;
    g_entryError = int16_t(AutoFormatOnEntry(a, uint16_t(code & 0xFFFF), EntryCurrencyIndexGet()));
    return 0;
  }
  if (VsDepth() > depth) VsDropMany(VsDepth() - depth);
  if (fromWord) return StoreLabel(text, a, f, word);
  uint16_t position = 0;
  const int r = CellPutFormulaText(a, text, &position);
  g_formulaErrorOffset = position;
  if (offset) *offset = position;
  g_entryError = int16_t(r);
  if (r != -1) return 0;
  // With format 0x7E, text that starts with a digit and fails as a formula, such as 12 Main
  // Street, becomes a label; StoreLabel then replaces the error set above.
  if (f == 0x7E && text[0] >= '0' && text[0] <= '9') return StoreLabel(text, a, f, word);
  return -1;
}

int CellEntryStore(const char* text, CellAddr a) { return CellEntryStoreWithOffset(text, a, nullptr); }

int16_t CellEntryTakeError() {
  const int16_t e = g_entryError;
  g_entryError = 0;
  return e;
}

int CellEntryStoreCurrent(const char* text) {
  const int r = CellEntryStore(text, CellPointerAddress());
  // A running macro gets the -1 back without the edit field being opened.
  if (r == -1 && !MacroRunning()) {
    RecordMacroKey(kKeyEditEntry);
    EditFieldEditAt(g_formulaErrorOffset);
  }
  return r;
}

void CellEntryAfter() {
  if (g_entryError != 0) return;
  ViewChangeFinish();
  CellPointerMovePending();
}

// For a class outside 1 to 5 the buffer is left as it was, which is why CellContentsTextCurrent
// empties it first.
void CellContentsTextMax(char* buffer, CellAddr a, int limit) {
  if (!buffer || limit <= 0) return;
  const unsigned cls = unsigned(CellContentClass(a)) & 0xFF;
  auto copy = [&](const char* s, int max) {
    int n = 0;
    // Stops at limit - 1 so that the closing zero always fits.
    if (s)
      while (s[n] && n < max && n < limit - 1) buffer[n] = s[n], ++n;
    buffer[n] = 0;
  };
  switch (cls) {
    case 1: {
      const char* body = CellLabelBody(a);
      if (!body) return;
      uint32_t word = 0xFF;
      CellAttrWordsEffective(a, 1, &word);
      if ((word & 0x7F) == kNumFmtLabelOnly && *body) ++body;
      size_t n = std::strlen(body);
      if (n > size_t(limit - 1)) {
        // Cut at a character boundary of the multi-byte set.
        const char* cut = body + (limit - 1);
        CharAlignBack(body, &cut);
        n = size_t(cut - body);
      }
      std::memcpy(buffer, body, n);
      buffer[n] = 0;
      break;
    }
    case 2: {
      char text[64];
      CellPushValueAt(a);
      VsFormatGeneral(text);
      copy(text, limit);
      break;
    }
    case 3:
      CellFormulaTextEx(a, buffer, limit < 513 ? limit : 513, 0);
      break;
    case 4:
      copy(TextById(kTextErr), 8);
      break;
    case 5:
      copy(TextById(kTextNa), 8);
      break;
    default:
      break;
  }
}

void CellContentsText(char* buffer, CellAddr a) { CellContentsTextMax(buffer, a, 128); }

uint16_t CellContentsTextCurrent(char* buffer, int limit) {
  if (!buffer || limit <= 0) return 0;
  buffer[0] = 0;
  const CellAddr a = CellPointerAddress();
  uint32_t word = 0xFF;
  CellAttrWordsEffective(a, 1, &word);
  // With this format a protected cell answers with the protection code and an empty buffer instead
  // of its contents.
  if ((word & 0x7F) == 0x76) {
    const uint16_t prot = CellCheckProtected(a);
    if (prot) return prot;
  }
  // Text already being edited takes precedence over what the cell holds.
  if (EntryEditText(buffer)) return 0;
  CellContentsTextMax(buffer, a, limit);
  return 0;
}

void CellContentsTextAtPointer(char* buffer) { CellContentsTextMax(buffer, CellPointerAddress(), 128); }

void EntryModeIndicatorSet(const char* typed) {
  const uint16_t first = typed ? CharUpperAt(typed) : 0;
  const bool value = !IsLabelPrefix(first) && EntryStartsValue(first);
  ModeIndicatorSet(value ? kModeValue : kModeLabel);
  PromptHelpWordSet(value ? kHelpValueEntry : kHelpLabelEntry);
}

uint16_t CellPointerProtected() { return CellCheckProtected(CellPointerAddress()); }

int UndoExecute() { return UndoPerform(); }

// The sense is inverted: 0 means Undo can be used, and anything else is the number of the message
// that says why not.
uint16_t UndoAvailable() { return UndoIsEnabled() && UndoEntryCount() > 0 ? 0 : kMsgUndoOff; }

// The menus gray Undo (item 537) on this answer.
int CommandAvailableTest() { return UndoAvailable(); }
