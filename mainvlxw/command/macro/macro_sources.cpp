// Macro input sources: the text of worksheet cells read down a column, and
// the sources that other parts of the program and add-ins install.
#include <cstring>
#include <new>

#include "argref.h"
#include "cellstore.h"
#include "formatcopy.h"
#include "macro_internal.h"

namespace {

// A formula's string result can move while an argument is evaluated; the
// reader keeps its own copy of it.
const char* FormulaTextCopy(const char* text) {
  // The buffer is made at first need and then reused, so each copy overwrites the one before. When
  // it can't be made, the caller gets null, as if there were no text.
  if (g_macro.formulaCopy == nullptr) {
    g_macro.formulaCopy = new (std::nothrow) char[kFormulaCopyBytes];
    if (g_macro.formulaCopy == nullptr) return nullptr;
  }
  std::strncpy(g_macro.formulaCopy, text, kFormulaCopyBytes - 1);
  // strncpy leaves no terminator when the text fills the space, so the last byte is set here;
  // longer text is cut to kFormulaCopyBytes - 1 characters.
  g_macro.formulaCopy[kFormulaCopyBytes - 1] = 0;
  return g_macro.formulaCopy;
}

}  // namespace

// Points into the cell's own storage without copying. formulaResult warns that the text is a
// formula's string, which the caller must copy if it keeps it.
const char* MacroCellText(CellAddr cell, bool* formulaResult) {
  if (formulaResult) *formulaResult = false;
  if (cell == kMacroNoCell || CellAddrRow(cell) >= static_cast<unsigned>(kRowCount)) return nullptr;
  const CellSlot s = CellFind(cell);
  if (s == 0 || CellSlotIsPacked(s)) return nullptr;
  const uint8_t type = CellSlotType(s);
  if (type == kCellLabel || type == kCellLabelAlt) {
    const char* body = static_cast<const char*>(CellSlotBody(s));
    // A label's first character is not part of the macro text and is stepped over; an empty body
    // is returned as it is, since a step would pass its terminator.
    return body[0] ? body + 1 : body;
  }
  if (type == kCellFormula) {
    const auto* h = static_cast<const FormulaCellHeader*>(CellSlotBody(s));
    const char* text = FormulaResultIsSpecial(h->result) && FormulaResultKind(h->result) == kResultKindString
                           ? FormulaResultTextOf(h)
                           : nullptr;
    if (text) {
      if (formulaResult) *formulaResult = true;
      return text;
    }
  }
  return nullptr;
}

// Looks one row down without moving the reader.
const char* MacroCellNextText(CellAddr cell) {
  if (cell == kMacroNoCell || CellAddrRow(cell) + 1 >= static_cast<unsigned>(kRowCount)) return nullptr;
  return MacroCellText(cell + 1);
}

const char* MacroTextFetch() {
  const char* t = nullptr;
  // A current cell takes precedence; the installed source is asked only when there is none.
  if (g_macro.cell != kMacroNoCell) {
    bool formula = false;
    t = MacroCellText(g_macro.cell, &formula);
    if (t && formula) t = FormulaTextCopy(t);
  } else if (g_macro.source.text) {
    t = g_macro.source.text(kSourceTextCurrent);
  }
  g_macro.text = t;
  return t;
}

void MacroLineNext() {
  g_macro.position = 0;
  g_macro.text = nullptr;
  if (g_macro.cell != kMacroNoCell) {
    // Below the last row there is no text: the piece ends.
    if (CellAddrRow(g_macro.cell) + 1 >= static_cast<unsigned>(kRowCount)) {
      // The row just past the last is one MacroCellText refuses, and further calls stay on it.
      g_macro.cell = MakeCellAddr(CellAddrColumn(g_macro.cell), CellAddrSheet(g_macro.cell), kRowCount);
    } else {
      ++g_macro.cell;
    }
    g_macro.lastCell = g_macro.cell;
  } else if (g_macro.source.text) {
    g_macro.source.text(kSourceTextNext);
  }
}

void MacroSourceClear() { g_macro.source = MacroInputSource{}; }
const MacroInputSource* MacroSourceCurrent() { return &g_macro.source; }

uint16_t MacroSourceDone(uint16_t code) {
  MacroInputSource& s = g_macro.source;
  if (code == kSourceAbandoned) {
    if (s.continuation == nullptr && s.completion) {
      const auto completion = s.completion;
      MacroSourceClear();
      completion(kSourceAbandoned);
    }
    s.text = nullptr;
    s.location = nullptr;
    return 0;
  }
  // The source is copied and cleared before the completion runs, so one that the completion
  // installs is not wiped afterwards.
  const MacroInputSource was = s;
  MacroSourceClear();
  g_macro.pendingContinuation = nullptr;
  if (was.completion == nullptr) return 0;
  const uint16_t a = was.completion(code);
  // The continuation is kept only when the completion asks to go on; any other answer leaves it
  // null.
  if (a == kCompletionContinue || a == kCompletionContinueToo) g_macro.pendingContinuation = was.continuation;
  return a;
}

int MacroSourceInstall(const MacroInputSource* source) {
  if (source == nullptr) return 0;
  // The return frame is pushed before the source is replaced, and a failure there leaves without
  // installing.
  if (g_macro.running || (g_macro.trapFlags & kTrapAddin)) {
    if (const int r = MacroFramePushReturn()) return r;
  }
  g_macro.source = *source;
  MacroRunBegin(kMacroNoCell, 0);
  return 0;
}

// Every path returns 0, including those where no run begins.
int MacroRunAtCell(const MacroRunAtRecord* run) {
  if (run == nullptr || run->range == nullptr) return 0;
  if (!MacroCallPrepare()) return 0;
  SelectModeCancel();
  g_macro.source.completion = run->completion;
  g_macro.source.continuation = run->continuation;
  MacroRunBegin(ArgRangeStart(run->range), 0);
  return 0;
}
