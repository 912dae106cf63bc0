// The edit field: typing, the editing keys, and pointing at cells whose
// address text is written into the field at the cursor.
#include "editfield.h"

#include <win/user.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "celladdr.h"
#include "cellstore.h"
#include "command.h"
#include "entryparse.h"
#include "keyboard.h"
#include "cmdstack.h"
#include "events.h"
#include "openfile.h"
#include "pointermove.h"
#include "rangedesc.h"
#include "recalc.h"
#include "recorder.h"
#include "reftext.h"
#include "tasks.h"
#include "wincontext.h"
#include "view.h"
#include "viewkeys.h"

namespace {

constexpr uint16_t kModePoint = 5, kModeEdit = 6, kModeLabel = 2, kModeValue = 4;
constexpr uint16_t kSheetNextKey = 6265, kSheetPreviousKey = 6266;
constexpr uint16_t kCtrlShiftHome = 6263, kCtrlShiftEnd = 6264;
constexpr uint16_t kEventFieldKeyBefore = 282, kEventFieldKeyAfter = 284;
constexpr uint32_t kCtrlA = key::kCtrlLetterBase + 1, kCtrlZ = key::kCtrlLetterBase + 26;
constexpr uint16_t kModeMacroNames = 10;
constexpr unsigned kLastSheet = 255;  // (the last column and row with the pointer movement)

struct Point {
  CellAddr anchor;   // valid while anchored
  CellAddr free;
  CellAddr home;     // the cell pointer when pointing started
  bool moved = false;  // the cell pointer follows the free corner
  int repeat = 1;
  uint16_t savedMode;
};

bool g_password = false;
Point p;

void Tone() { MessageBeep(0); }
int Len(const EditField* f) { return f->length ? f->length - 1 : 0; }
void SetLen(EditField* f, int n) {
  f->length = static_cast<uint16_t>(n + 1);
  f->text[n] = 0;
  f->redraw = 1;
}
bool IsPrintable(uint32_t k) { return k >= 32 && k < 256 && k != 127; }

// Replaces `count` characters at `at` with `with`; false (and nothing
// changed) when the text would not fit.
bool Replace(EditField* f, int at, int count, const char* with, int limit) {
  const int len = Len(f), add = static_cast<int>(std::strlen(with));
  const int n = len - count + add;
  if (n > limit || n > kEditFieldMaxText) return false;
  std::memmove(f->text + at + add, f->text + at + count, static_cast<size_t>(len - at - count));
  std::memcpy(f->text + at, with, static_cast<size_t>(add));
  SetLen(f, n);
  return true;
}

bool IsOperator(char c) { return std::strchr("+-*/^=<>&(#", c) != nullptr; }
bool IsCloser(char c) { return std::strchr(")+-*/^=<>&#", c) != nullptr; }

bool CanStartPoint(const EditField* f) {
  const int len = Len(f), c = f->cursor;
  const char before = c > 0 ? f->text[c - 1] : 0;
  const char at = c < len ? f->text[c] : 0;
  if (f->flags & kEfFormulaPoint) {
    if (len == 0 || !EntryStartsValue(static_cast<uint8_t>(f->text[0])) || IsLabelPrefix(static_cast<uint8_t>(f->text[0])))
      return false;
    if (!(IsOperator(before) || before == ',')) return false;
    if (before == '.' && c > 1 && f->text[c - 2] == '.') return false;
    return c == len || IsCloser(at) || at == ',';
  }
  if (f->flags & (kEfRangePoint | kEfRangeList)) {
    if (!(c == 0 || before == ',' || before == ';')) return false;
    return c == len || at == ',' || at == ';';
  }
  if (f->flags & kEfBackslashPoint) return len == 1 && f->text[0] == '\\' && c == 1;
  return false;
}

void WritePointed(EditField* f) {
  char buf[40] = {};
  char* cur = buf;
  const char* limit = buf + sizeof buf - 1;
  const bool anchored = f->flags & kEfAnchored;
  CellAddr a = anchored ? p.anchor : p.free, b = p.free;
  // A range away from the cell pointer's sheet, or across sheets, names its
  // sheets.
  const unsigned home = CellAddrSheet(p.home);
  const uint16_t sheets = CellAddrSheet(a) != home || CellAddrSheet(b) != home ? kRefWriteSheet : 0;
  if (anchored) {
    CornerWriteText(kRelColumn | kRelRow | kRelSheet, 0, sheets, &cur, limit, a);
    *cur++ = '.';
    *cur++ = '.';
  }
  CornerWriteText(kRelColumn | kRelRow | kRelSheet, 0, sheets, &cur, limit, b);
  *cur = 0;
  if (!Replace(f, f->pointStart, f->pointLength, buf, kEditFieldMaxText)) {
    Tone();
    return;
  }
  f->pointLength = static_cast<uint16_t>(cur - buf);
  f->cursor = static_cast<uint16_t>(f->pointStart + f->pointLength);
  // The cell pointer shows the free corner on the sheet while pointing.
  if (b != CellPointerAddress() && CellPointerGoTo(b) == 0) p.moved = true;
}

void PointStart(EditField* f) {
  // The view is kept so that the end of pointing puts it back, and shows
  // what pointing may reach.
  ViewPositionSnapshot();
  PointModeBegin();
  p.free = CellPointerAddress();
  p.home = p.free;
  p.moved = false;
  p.anchor = p.free;
  p.savedMode = ModeIndicatorSet(kModePoint) & 0xFF;
  f->flags = static_cast<uint16_t>((f->flags | kEfPointing) & ~kEfAnchored);
  f->pointStart = f->cursor;
  f->pointLength = 0;
}

}  // namespace

void EditFieldPointEnd(EditField* f) {
  if (!(f->flags & kEfPointing)) return;
  // The cell pointer goes back to where pointing started.
  if (p.moved) CellPointerGoTo(p.home);
  p.moved = false;
  ViewChangeFinish();
  ModeIndicatorSet(p.savedMode);
  f->flags &= static_cast<uint16_t>(~(kEfPointing | kEfAnchored));
  f->pointLength = 0;
}

namespace {
void PointEnd(EditField* f) { EditFieldPointEnd(f); }

bool SheetMove(int n) {
  const int sheet = static_cast<int>(CellAddrSheet(p.free)) + n;
  if (sheet < 0 || sheet > static_cast<int>(kLastSheet)) return false;
  p.free = MakeCellAddr(CellAddrColumn(p.free), static_cast<unsigned>(sheet), CellAddrRow(p.free));
  return true;
}

bool Move(int dc, int dr) {
  const int col = static_cast<int>(CellAddrColumn(p.free)) + dc, row = static_cast<int>(CellAddrRow(p.free)) + dr;
  if (col < 0 || row < 0 || col > static_cast<int>(kLastColumn) || row > static_cast<int>(kLastRow)) return false;
  p.free = MakeCellAddr(static_cast<unsigned>(col), CellAddrSheet(p.free), static_cast<unsigned>(row));
  return true;
}

// One movement key while pointing: n cells, then the count goes back to 1.
void PointKey(EditField* f, uint32_t k) {
  const int n = p.repeat;
  p.repeat = 1;
  bool ok = true;
  switch (k) {
    case key::kUp: ok = Move(0, -n); break;
    case key::kDown: ok = Move(0, n); break;
    case key::kLeft: ok = Move(-n, 0); break;
    case key::kRight: ok = Move(n, 0); break;
    case key::kPgUp: ok = Move(0, -20 * n); break;
    case key::kPgDn: ok = Move(0, 20 * n); break;
    case key::kPageLeft: ok = Move(-8 * n, 0); break;
    case key::kPageRight: ok = Move(8 * n, 0); break;
    case key::kHome: p.free = MakeCellAddr(0, CellAddrSheet(p.free), 0); break;
    case key::kCtrlHome: p.free = MakeCellAddr(0, 0, 0); break;
    case key::kCtrlPgUp: ok = SheetMove(n); break;
    case key::kCtrlPgDn: ok = SheetMove(-n); break;
    case key::kCtrlEnd: {
      // The last cell in use of the last sheet in use.
      const int sheet = LastSheetOfAll();
      uint16_t column = 0;
      const uint16_t row = CellSheetHighestRow(static_cast<unsigned>(sheet < 0 ? 0 : sheet), &column);
      p.free = row == 0xFFFF ? MakeCellAddr(0, static_cast<unsigned>(sheet < 0 ? 0 : sheet), 0)
                             : MakeCellAddr(column == 0xFFFF ? 0 : column, static_cast<unsigned>(sheet), row);
      break;
    }
    case key::kF6:
      // The next pane: pointing goes on from its cell pointer (this pane's
      // pointer goes back first).
      if (p.moved) CellPointerGoTo(p.home);
      p.moved = false;
      PaneNext();
      p.free = CellPointerAddress();
      p.home = p.free;
      break;
    case key::kF4:
      // The view's selection extension; the range stays as pointed.
      ok = PointerExtend() == 0;
      break;
    default: ok = false; break;
  }
  if (!ok) {
    Tone();
    return;
  }
  WritePointed(f);
}

void Anchor(EditField* f) {
  if (f->flags & kEfAnchored) {
    // A second anchor key moves the free corner to the other end.
    const CellAddr t = p.anchor;
    p.anchor = p.free;
    p.free = t;
  } else {
    p.anchor = p.free;
    f->flags |= kEfAnchored;
  }
  WritePointed(f);
}

// The sheet corner's anchor: it sets an anchor where none is; an anchor
// already set stays, and the sheet keys then carry the free corner across
// the sheets.
void SecondAnchor(EditField* f) {
  if (f->flags & kEfAnchored) {
    WritePointed(f);
    return;
  }
  Anchor(f);
}

void Unanchor(EditField* f) {
  f->flags &= static_cast<uint16_t>(~kEfAnchored);
  WritePointed(f);
}

bool IsMovement(uint32_t k) {
  switch (k) {
    case key::kHome: case key::kEnd: case key::kLeft: case key::kRight: case key::kUp: case key::kDown:
    case key::kPgUp: case key::kPgDn: case key::kPageLeft: case key::kPageRight:
      return true;
    default:
      return false;
  }
}

// Keys that only point: outside pointing they pass on.
bool IsPointOnly(uint32_t k) {
  switch (k) {
    case key::kCtrlHome: case key::kF6: case key::kCtrlPgUp: case key::kCtrlPgDn: case key::kCtrlEnd:
    case kCtrlShiftHome: case kCtrlShiftEnd: case kSheetNextKey: case kSheetPreviousKey:
      return true;
    default:
      return false;
  }
}

uint32_t PointOnlyKey(uint32_t k) {
  switch (k) {
    case kCtrlShiftHome: return key::kCtrlHome;
    case kCtrlShiftEnd: return key::kCtrlEnd;
    case kSheetNextKey: return key::kCtrlPgUp;
    case kSheetPreviousKey: return key::kCtrlPgDn;
    default: return k;
  }
}

// The Shift forms of the movement keys move as the keys themselves.
uint32_t PlainMovementKey(uint32_t k) {
  switch (k) {
    case 6249: return key::kHome;
    case 6250: return key::kEnd;
    case 6251: return key::kPgUp;
    case 6252: return key::kPgDn;
    case 6255: return key::kLeft;
    case 6256: return key::kRight;
    case 6257: return key::kUp;
    case 6258: return key::kDown;
    case 6269: return key::kPageLeft;
    case 6270: return key::kPageRight;
    default: return k;
  }
}

bool InCellEntry() { return CmdStackIsSpecial(CmdStackLevel()); }

uint32_t EditKey(EditField* f, uint32_t k) {
  const int len = Len(f);
  const bool pointing = f->flags & kEfPointing;
  if (IsPointOnly(k)) {
    if (!pointing && !CanStartPoint(f)) return k;
    if (!pointing) PointStart(f);
    PointKey(f, PointOnlyKey(k));
    return 0;
  }
  if (IsMovement(k)) {
    if (pointing || CanStartPoint(f)) {
      if (!pointing) PointStart(f);
      PointKey(f, k);
      return 0;
    }
    if (!(f->flags & kEfEditMode)) return k;
    switch (k) {
      case key::kHome: f->cursor = 0; break;
      case key::kEnd: f->cursor = static_cast<uint16_t>(len); break;
      case key::kLeft:
        if (f->cursor == 0) Tone(); else --f->cursor;
        break;
      case key::kRight:
        if (f->cursor >= len) Tone(); else ++f->cursor;
        break;
      case key::kPageLeft:
        if (f->cursor == 0) Tone(); else f->cursor = static_cast<uint16_t>(f->cursor > 5 ? f->cursor - 5 : 0);
        break;
      case key::kPageRight:
        if (f->cursor >= len) Tone(); else f->cursor = static_cast<uint16_t>(f->cursor + 5 < len ? f->cursor + 5 : len);
        break;
      default: {
        // Lines up and down: the window layer knows where the lines break.
        const int to = EditLineMove(k == key::kUp ? -1 : 1);
        if (to == kLineMoveEnd) return k;
        if (to < 0 || to > len) {
          Tone();
          return 0;
        }
        f->cursor = static_cast<uint16_t>(to);
        break;
      }
    }
    return 0;
  }
  switch (k) {
    case key::kAnchor:
      if (pointing) {
        Anchor(f);
        return 0;
      }
      return k;
    case key::kEnter: case key::kBreak:
      PointEnd(f);
      return k;
    case key::kEsc:
      if (pointing && (f->flags & kEfAnchored)) {
        Unanchor(f);
        return 0;
      }
      if (pointing) {
        PointEnd(f);
        return (f->flags & (kEfFormulaPoint | kEfPointForLine)) ? k : 0;
      }
      if ((f->flags & kEfEditMode) && len > 0) {
        f->cursor = 0;
        SetLen(f, 0);
        return 0;
      }
      return k;
    case key::kDel:
      if (f->cursor >= len) Tone();
      else Replace(f, f->cursor, 1, "", kEditFieldMaxText);
      return 0;
    case key::kBackspace:
      if (pointing && (f->flags & kEfAnchored)) {
        Unanchor(f);
        return 0;
      }
      if (pointing && (f->flags & kEfPointForLine)) {
        // The edit line's pointing is given up: its text goes back as it was.
        PointEnd(f);
        return key::kEsc;
      }
      PointEnd(f);
      if (f->cursor == 0) {
        Tone();
      } else {
        Replace(f, f->cursor - 1, 1, "", kEditFieldMaxText);
        --f->cursor;
      }
      return 0;
    case key::kF4:
      if (pointing && (f->flags & kEfPointForLine)) {
        // The edit line steps the pointed reference through its absolute
        // forms, as it does a typed one: the pointing ends with the range.
        PointEnd(f);
        return k;
      }
      if (pointing) {
        PointKey(f, k);
        return 0;
      }
      if (f->flags & (kEfFormulaPoint | kEfRangePoint | kEfRangeList)) {
        if (EditFieldCycleReference(f) != 0) Tone();
        return 0;
      }
      return k;
    case key::kF2:
      if (!(f->flags & kEfEditMode)) {
        f->flags |= kEfEditMode;
        ModeIndicatorSet(kModeEdit);
        return 0;
      }
      // Again in a cell entry: back to ready, which the entry's keys take.
      if (InCellEntry()) return k;
      f->flags &= static_cast<uint16_t>(~kEfEditMode);
      ModeIndicatorSet(len > 0 && EntryStartsValue(static_cast<uint8_t>(f->text[0])) &&
                               !IsLabelPrefix(static_cast<uint8_t>(f->text[0]))
                           ? kModeValue
                           : kModeLabel);
      return 0;
    case key::kF3:
      if (f->flags & (kEfFormulaPoint | kEfRangePoint | kEfRangeList)) PointEnd(f);
      return k;
    case key::kF5:
      if (len == 0 && InCellEntry() && CmdNamed(kNodeGoToPrompt)) {
        EditFieldReset(1);
        EngineNodeSet(CmdNamed(kNodeGoToPrompt));
        return 0;
      }
      return k;
    case key::kF9: {
      if (pointing) {
        Tone();
        return 0;
      }
      if (len == 0 && InCellEntry()) {
        RecalcNow(1);
        return 0;
      }
      char text[kEditFieldMaxText + 1];
      std::memcpy(text, f->text, static_cast<size_t>(len) + 1);
      int at = len;
      const int r = FormulaTextEvalToText(text, f->capacity + 1, &at);
      if (r == 1) {
        std::memcpy(f->text, text, static_cast<size_t>(at) + 1);
        SetLen(f, at);
        f->cursor = static_cast<uint16_t>(at);
      } else if (r < 0) {
        Tone();
        f->flags |= kEfEditMode;
        f->cursor = static_cast<uint16_t>(at >= 0 && at <= len ? at : len);
        ModeIndicatorSet(kModeEdit);
      }
      return 0;
    }
    case key::kPrintable:
      PointEnd(f);
      // The edit line gives its pointing up without a range (a text handed
      // to it then takes the range's place).
      return pointing && (f->flags & kEfPointForLine) ? key::kEsc : 0;
    case key::kIns: case key::kHelp: case key::kChart: case key::kAltF6:
      return k;
    default:
      return k;
  }
}

}  // namespace

void EditFieldPointAt(CellAddr anchor, CellAddr free, bool anchored) {
  EditField* f = PanelEditField();
  PointStart(f);
  p.anchor = anchor;
  p.free = free;
  if (anchored) f->flags |= kEfAnchored;
  WritePointed(f);
  if (f == PanelEditField()) EditFieldShow();
}

int PointModePosition(const RangeDesc* range, int settle) {
  EditField* f = PanelEditField();
  if (range == nullptr || !(f->flags & kEfPointing)) return 0;
  const bool anchored = range->start != range->end;
  p.anchor = range->start;
  p.free = range->end;
  if (anchored) f->flags |= kEfAnchored;
  else f->flags &= static_cast<uint16_t>(~kEfAnchored);
  WritePointed(f);
  EditFieldShow();
  // The pointing ends with this range as Enter would end it, unless a key
  // already waits to be read, which then decides.
  if (settle && PendingKey() == 0) KeyPushBack(key::kEnter);
  RequestTask4();
  return 1;
}

void EditFieldPasswordSet(bool password) {
  if (g_password && !password) RecorderSecretKeep(PanelEditField()->text);   // kept out of the Transcript
  g_password = password;
}
bool EditFieldPassword() { return g_password; }
CellAddr PointAnchor() { return p.anchor; }
CellAddr PointFree() { return p.free; }
void PointRepeatSet(int n) { p.repeat = n > 0 ? n : 1; }
int PointRepeat() { return p.repeat; }

void EditFieldBegin(uint16_t flags, uint16_t capacity, const char* text) {
  PointEnd(PanelEditField());
  SecureWipe(PanelEditField()->text, sizeof PanelEditField()->text);
  PanelEditField()->flags = flags;
  PanelEditField()->capacity = capacity > kEditFieldMaxText ? kEditFieldMaxText : capacity;
  const size_t n = text ? std::min(std::strlen(text), static_cast<size_t>(kEditFieldMaxText)) : 0;
  if (n) std::memcpy(PanelEditField()->text, text, n);
  SetLen(PanelEditField(), static_cast<int>(n));
  PanelEditField()->cursor = static_cast<uint16_t>(n);
}

void EditFieldReset(int keepFlags) {
  PointEnd(PanelEditField());
  PanelEditField()->flags &= static_cast<uint16_t>(~kEfDefault);
  if (!keepFlags) PanelEditField()->flags &= static_cast<uint16_t>(~kEfTyping);
  SecureWipe(PanelEditField()->text, sizeof PanelEditField()->text);
  SetLen(PanelEditField(), 0);
  PanelEditField()->cursor = 0;
}

void EditLinePromptEnd() {
  EditFieldReset(0);
  g_password = false;
}

void EditFieldShow() {
  if (g_password) {
    char mask[kEditFieldMaxText + 1];
    const int n = Len(PanelEditField());
    std::memset(mask, '*', static_cast<size_t>(n));
    mask[n] = 0;
    PanelLineRecordSet(mask, PanelEditField()->scrollFrom, static_cast<int16_t>(PanelEditField()->cursor));
    return;
  }
  const bool pointing = PanelEditField()->flags & kEfPointing;
  PanelLineRecordSet(PanelEditField()->text, PanelEditField()->scrollFrom, pointing ? -1 : static_cast<int16_t>(PanelEditField()->cursor));
}

uint32_t EditFieldKeyRead(EditField* f, int flag) {
  uint32_t k = 0;
  struct {
    uint32_t* slot;
    uint16_t hookWord;
    uint16_t keyChar;
  } args{&k, f->hookWord, f->keyChar};
  // A hook may hand the field a key of its own; otherwise the engine's
  // intake reads one (with its own key events and the display layer's
  // filter).
  const int hook = RaiseEvent(kEventFieldKeyBefore, &args);
  if (!(hook == 1 && k != 0)) k = MacroReaderKeyTake(flag);
  if (k != 0) RaiseEventAfter(kEventFieldKeyAfter, 0, &args);
  return k;
}

bool EditFieldCtrlLetterTake(uint32_t k) {
  if (k < kCtrlA || k > kCtrlZ) return false;
  // Ctrl+letter runs the macro of that name, but only where a dialog is
  // active; elsewhere the key is taken and nothing happens.
  if (ContextDialogActive()) {
    const char letter = static_cast<char>('A' + (k - kCtrlA));
    if (PaletteCustomTest() || !ContextKeysAllowed() || (ModeIndicatorGet() & 0x0F) == kModeMacroNames) {
      Tone();
    } else {
      if (!MacroRunning() && !PromptIsPassword()) RecordMacroKey(static_cast<uint16_t>(k));
      // The run's keys come from the reader now: the engine's task reads
      // them.
      if (MacroRunByKeyName(letter) != 0) Tone();
      else RequestTask(kTaskEngine);
    }
  }
  return true;
}

uint32_t EditFieldKeyStep(void* field, int flag) {
  EditField* f = field ? static_cast<EditField*>(field) : PanelEditField();
  uint32_t k;
  if (f->flags & kEfKeyWaiting) {
    // The key that opened the prompt is its first key.
    f->flags &= static_cast<uint16_t>(~kEfKeyWaiting);
    k = NextKeyTake();
  } else {
    k = EditFieldKeyRead(f, flag);
  }
  // A field that takes no typing passes every key on (the dialogs' run
  // loop hands Ctrl+letters to the engine, whose step takes them).
  if (k == 0 || !(f->flags & kEfTyping)) return k;
  if (EditFieldCtrlLetterTake(k)) return 0;
  if (IsPrintable(k)) {
    if ((f->flags & kEfPointing) && k == '.') {
      Anchor(f);
      return 0;
    }
    if ((f->flags & kEfPointing) && k == ':') {
      SecondAnchor(f);
      return 0;
    }
    if (f->flags & kEfPointForLine) {
      // The character belongs to the edit line, after the pointed range.
      PointEnd(f);
      return k;
    }
    // A range text being pointed gives way to the typed range, except
    // that a list's separators keep the piece pointed before them.
    const bool separator = (f->flags & kEfRangeList) && (k == ',' || k == ';');
    if ((f->flags & kEfPointing) && (f->flags & (kEfRangePoint | kEfRangeList)) && !separator && f->pointLength) {
      Replace(f, f->pointStart, f->pointLength, "", kEditFieldMaxText);
      f->cursor = f->pointStart;
      f->pointLength = 0;
    }
    PointEnd(f);
    if (f->flags & kEfDefault) {
      f->flags &= static_cast<uint16_t>(~kEfDefault);
      SetLen(f, 0);
      f->cursor = 0;
    }
    const char c[2] = {static_cast<char>(k), 0};
    const bool over = (f->flags & kEfOvertype) && f->cursor < Len(f);
    if (!Replace(f, f->cursor, over ? 1 : 0, c, f->capacity)) {
      Tone();
      return 0;
    }
    ++f->cursor;
    f->lastWidth = 1;
    f->keyChar = static_cast<uint16_t>(k);
    if (f == PanelEditField()) EditFieldShow();
    return 0;
  }
  k = PlainMovementKey(k);
  if (k == key::kCtrlLeft || k == key::kCtrlShiftLeft || k == key::kShiftTab) k = key::kPageLeft;
  if (k == key::kCtrlRight || k == key::kCtrlShiftRight || k == key::kTab) k = key::kPageRight;
  const uint32_t r = EditKey(f, k);
  if (f == PanelEditField() && r == 0) EditFieldShow();
  return r;
}

int EditFieldCycleReference(EditField* f) {
  int start = f->cursor, length = 0;
  // A name is no reference; a reference the parser does not read whole
  // (one with a file part) may still be one the cycle rewrites.
  const int kind = ItemAtCursor(f->text, &start, &length, nullptr, nullptr, key::kF4);
  if (kind != kItemReference && kind != kItemName) return -1;
  char out[kEditFieldMaxText + 1];
  const int n = ReferenceTextCycle(f->text + start, length, out, sizeof out);
  if (n <= 0 || !Replace(f, start, length, out, kEditFieldMaxText)) return -1;
  // A cursor behind the reference keeps its place after it.
  const int cursor = f->cursor;
  f->cursor = static_cast<uint16_t>(cursor >= start + length ? cursor + n - length : start + n);
  return 0;
}
