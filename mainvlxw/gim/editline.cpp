// The control panel's edit line (class 46): every cell entry and every edit
// of a cell's contents is typed here. It keeps its text through the edit
// control's data (class 12), decides between label, value and edit mode,
// takes the keys of a run step and hands the finished text to the current
// context (message 7), which enters it into the cell under the pointer.
//
// The entry runs in the in-cell window over the cell (view 1, incell.cpp),
// or in the contents line (view 0) when that was clicked or no in-cell
// window could be made; both show the text. Pointing from the edit line is
// in editline_point.cpp.
#include "editline.h"

#include <win/dialogs.h>
#include <win/user.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "attrstore.h"
#include "cellentry.h"
#include "command.h"
#include "entryparse.h"
#include "error.h"
#include "keyboard.h"
#include "macromode.h"
#include "mbcs.h"
#include "menus.h"
#include "panel.h"
#include "picklist.h"
#include "pointermove.h"
#include "ritext.h"
#include "runloop.h"
#include "shell.h"
#include "undo.h"
#include "view.h"
#include "viewkeys.h"
#include "viewstate.h"
#include "wincontext.h"
#include "gim_internal.h"

namespace {

constexpr uint16_t kFlagReadKey = 0x0001, kFlagEdit = 0x0002, kFlagPoint = 0x0004, kFlagPointNoContents = 0x0010,
                   kFlagTyped = 0x0080, kFlagNow = 0x0400, kFlagExactlyTyped = 0x0080;
constexpr uint16_t kEndEntry = 6, kEndNotStarted = 4;
constexpr uint16_t kPanelEditBegin = 0xF0DF, kPanelEditEnd = 0xF0FF;
constexpr uint32_t kWindowStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | 0x44;
// What F3 and F4 found: the pick lists of @functions and range names and the
// macro keyword list (the topic word becomes the command that opens them).
constexpr uint16_t kTopicFunctions = 815, kTopicNames = 272, kTopicKeywords = 814;
constexpr int32_t kRefKeyBadKind = 65036;
// The help kinds of an entry's modes.
constexpr int kHelpEdit = 6, kHelpLabel = 2, kHelpValue = 4;
// Sub-codes of 2043 from the views' windows.
constexpr uint16_t kNoteDoubleClick = 2, kNoteNothing = 3, kNoteSelectionDone = 4, kNoteFocusLost = 8,
                   kNotePress = 11;
constexpr uint16_t kMsgControlElement = 2045;

namespace k = key;

struct Globals {
  uint16_t word = 0;             // the edit-line word: an entry is open
  char pointingText[kPointingTextBytes] = {};
  HWND capture = 0;
  bool mousePress = false;
  bool holdsFocus = false;       // the control gave the Windows focus to a view
  WNDPROC editProc = nullptr;    // the system edit class's procedure
  int classes = 0;               // classes registered
  DlgControl* control = nullptr; // the frame's edit line
  uint8_t* block = nullptr;      // its panel definition
} g;

EditLineState* State(DlgControl* c) {
  return c != nullptr ? static_cast<EditLineState*>(FarRefNear(c->privateData)) : nullptr;
}

uint8_t Mode(const EditLineState* s) { return static_cast<uint8_t>(s->data.mode & 0x07); }
void ModeSet(EditLineState* s, uint8_t mode) {
  s->data.mode = static_cast<uint8_t>((s->data.mode & kEditOvertype) | mode);
}

int32_t ToEdit(DlgControl* c, HWND owner, uint16_t message, uint16_t wParam, LPARAM lParam) {
  return DlgClassCall(kClassEdit, c, owner, message, 0, wParam, lParam);
}

void Report(int32_t code) {
  if (code < 0 || code > 0) {
    SetError(static_cast<int16_t>(code));
    ReportError();
  }
}

char FirstCharacter(const EditLineState* s) { return s->data.shownLength > 0 ? s->data.shown[0] : 0; }

uint8_t ModeByFirst(const EditLineState* s) {
  return EntryStartsLabel(static_cast<uint8_t>(FirstCharacter(s))) ? kEntryLabel : kEntryValue;
}

// ---------------------------------------------------------------- views

void EditLineTakeInput(EditLineState* s);

void GiveFocus(EditLineState* s) {
  if (!(s->state & kLineInput) || g.holdsFocus || s->currentView == nullptr) return;
  const HWND w = s->currentView->window;
  if (w == 0 || !IsWindow(w)) return;
  g.holdsFocus = true;
  SetFocus(w);
}

void EditViewWriteText(EditLineState* s, EditLineView* v) {
  v->flags = static_cast<uint8_t>(v->flags & ~kViewWrite);
  if ((s->state & kLineOpen) && !(s->state & kLineInput)) EditLineTakeInput(s);
  if (v == s->currentView && (s->state & kLineOpen)) GiveFocus(s);
  if (v->window != 0 && IsWindow(v->window)) {
    // The in-cell window widens to the text before it wraps it.
    if (v->index == 1 && (s->state & kLineOpen)) InCellEditPlace(g.control, s, v, 0);
    SendMessage(v->window, WM_SETREDRAW, 0, 0);
    SetWindowText(v->window, s->data.shown != nullptr ? s->data.shown : "");
    if (!(s->state & kLineOpen)) s->data.anchor = s->data.caret = 0;
    const uint16_t lo = std::min(s->data.anchor, s->data.caret), hi = std::max(s->data.anchor, s->data.caret);
    SendMessage(v->window, EM_SETSEL, 0, MAKELPARAM(lo, hi));
    if (v->index == 1 && (s->state & kLineOpen) && (v == s->currentView || (v->flags & kViewGrown)) &&
        InCellEditGrow(g.control, s, v, 0)) {
      // Grown, the window shows every line again from the first.
      SetWindowText(v->window, s->data.shown != nullptr ? s->data.shown : "");
      SendMessage(v->window, EM_SETSEL, 0, MAKELPARAM(lo, hi));
    }
    SendMessage(v->window, WM_SETREDRAW, 1, 0);
    InvalidateRect(v->window, nullptr, TRUE);
  }
  if ((s->state & kLineOpen) && s->redisplay) {
    if (s->data.savedMode == 255) s->data.savedMode = static_cast<uint8_t>(ModeIndicatorGet() & 0x0F);
    ModeIndicatorSet(EditLineIndicator(s));
    s->redisplay = 0;
  }
}

// The engine reads the keyboard itself (ready, not in a macro's first
// mode): an open entry's windows are not its to write then.
bool EngineOwnsDisplay() { return InteractiveReadyTest() != 0; }

// EditLineRefresh: the views are written again; the contents line is left
// alone while an entry begun in point mode keeps it.
}  // namespace

void EditLineRefresh(EditLineState* s) {
  if ((s->state & kLineOpen) && EngineOwnsDisplay()) return;
  for (EditLineView& v : s->views) {
    if (v.index == 0 && (s->state & kLineNoContents) && (s->state & kLineOpen)) continue;
    // The contents line always shows the text; the in-cell window while it
    // is usable.
    if (&v != s->currentView && v.index != 0 && !(v.flags & kViewUsable)) continue;
    v.flags = static_cast<uint8_t>(v.flags | kViewWrite);
    EditViewWriteText(s, &v);
  }
}

namespace {

// EditLineTextLoad: both texts emptied; with the flag, the contents of the
// cell under the pointer.
int32_t EditLineTextLoad(DlgControl* c, EditLineState* s, bool fromCell) {
  s->data.anchor = 0;
  s->data.caret = s->data.shownLength;
  EditDataReplace(&s->data, "", 0);
  // A click in the contents line placed the caret where the text will be.
  uint16_t clickAnchor = 0, clickCaret = 0;
  if ((s->state & kLineClicked) && s->views[0].window != 0 && IsWindow(s->views[0].window)) {
    const DWORD sel = static_cast<DWORD>(SendMessage(s->views[0].window, EM_GETSEL, 0, 0));
    clickAnchor = LOWORD(sel);
    clickCaret = HIWORD(sel);
  }
  int32_t rc = 0;
  if (fromCell) {
    char stored[kEditLineSaveBytes * 3] = {};
    CellContentsTextMax(stored, CellPointerAddress(), sizeof stored);
    char shown[kEditLineSaveBytes] = {};
    if (!TextMbcsToAnsi(stored, shown, sizeof shown)) rc = kEditLineConvertFailed;
    rc = rc != 0 ? rc : EditDataReplace(&s->data, shown, static_cast<uint16_t>(std::strlen(shown)));
    s->data.anchor = std::min(clickAnchor, s->data.shownLength);
    s->data.caret = std::min(clickCaret, s->data.shownLength);
  }
  (void)c;
  EditLineRefresh(s);
  return rc;
}

// ---------------------------------------------------------------- begin and end

void RecorderFlag(bool on) {
  CommandStateWords* w = CommandEngineState();
  if (w == nullptr) return;
  w->recorderFlags = static_cast<uint16_t>(on ? w->recorderFlags | kRecorderEntryOpen : w->recorderFlags & ~kRecorderEntryOpen);
}

void EditLineTakeInput(EditLineState* s) {
  if (s->state & kLineInput) return;
  MessageFilterModeSet(kFilterDefinition, s->views[0].window);
  const HWND panel = s->views[0].window;
  s->state = static_cast<uint16_t>(s->state & ~kLinePanelEnabled);
  if (panel != 0 && IsWindow(panel) && !IsWindowEnabled(panel)) {
    EnableWindow(panel, TRUE);
    s->state |= kLinePanelEnabled;
  }
  PointerPlaceEnd(1);
  PanelButtonsShow(static_cast<uint16_t>(s->state & (kLinePointBegun | kLinePointF4)), 1);
  s->state |= kLineInput;
}

}  // namespace

void EditLineBeginState(EditLineState* s) {
  PanelEditMode(kPanelEditBegin);
  s->state |= kLineOpen;
  g.word = 1;
  if (!(s->state & kLineDialogPoint)) {
    MessageFilterModeSet(kFilterDefinition, s->views[0].window);
    MenuBarEnableNested(2, 0);
  }
  s->entryCell = CellPointerAddress();
  s->data.savedMode = 255;
  // A pointing entry takes the input at once; a typed one when its windows
  // are first written.
  if (!InteractiveReadyTest() && !(s->state & kLineNoContents) && (s->state & (kLinePointF4 | kLineDialogPoint)))
    EditLineTakeInput(s);
}

namespace {

}  // namespace

void EditLineEndState(DlgControl* c, EditLineState* s) {
  g.word = 0;
  s->state &= static_cast<uint16_t>(~(kLineOpen | kLineClicked));
  EditLineTextLoad(c, s, true);
  PanelEditMode(kPanelEditEnd);
  if ((s->state & kLinePanelEnabled) && s->views[0].window != 0 && IsWindow(s->views[0].window))
    EnableWindow(s->views[0].window, FALSE);
  if (!(s->state & kLineDialogPoint)) {
    // The in-cell window goes with its range frame; the cell shows again.
    if (s->views[1].frame != 0) InCellEditPlace(c, s, &s->views[1], 1);
    s->currentView = &s->views[0];
    MessageFilterModeSet(kFilterOff, 0);
    MenuBarEnableNested(0, 0);
    // The keys go back to the window the entry was typed from.
    if (g.holdsFocus) {
      const ZCO_TOOLINST* current = ContextCurrent();
      if (current != nullptr && current->window != 0 && IsWindow(current->window)) SetFocus(current->window);
    }
  }
  g.holdsFocus = false;
  if (!(s->state & kLineNoContents)) PanelButtonsHide();
  if (s->data.savedMode != 255) ModeIndicatorSet(s->data.savedMode);
  s->data.savedMode = 255;
  s->entryCell = 0xFFFFFFFFu;
  s->state = 0;
  s->pointing = s->pointing2 = 0;
  s->dialogControl = nullptr;
  s->redisplay = 0;
  ModeSet(s, kEntryEdit);
  RecorderFlag(false);
}

namespace {

// The entry ends: the views show the cell again and the context's control
// before the entry becomes current.
int32_t EntryEnded(DlgControl* c, EditLineState* s) {
  EditLineEndState(c, s);
  EditLineEnd(kEndEntry);
  return 0;
}

int32_t KeyApply(DlgControl* c, HWND owner, EditLineState* s, uint32_t key, uint16_t ch);

// Pointing for a dialog's range field: the edit line holds no text of its
// own, and the pointed range goes to the field. When pointing cannot
// start the field is current again at once.
int32_t FieldPointBegin(DlgControl* c, EditLineState* s, DlgControl* field) {
  s->state = kLineDialogPoint;
  s->dialogControl = field;
  s->currentView = &s->views[0];
  s->data.anchor = 0;
  s->data.caret = s->data.shownLength;
  EditDataReplace(&s->data, "", 0);
  ModeSet(s, kEntryEdit);
  EditLineBeginState(s);
  // The field's selected text is the range pointing starts from; when
  // pointing does not start the entry's state has ended with it.
  int started = 0;
  PointModeEnter(c, s, &started, 0x0002, nullptr);
  if (started) return kRunLeave;
  EditLineEndSecond();
  return 0;
}

// Pointing for the field is over: the field is current again and takes
// the keys.
int32_t FieldPointEnded(DlgControl* c, EditLineState* s) {
  (void)c;
  (void)s;
  const int32_t r = EditLineEndSecond();
  return r < 0 ? r : 0;
}

// A key the edit line does not take goes to the engine as it is: the run
// step leaves so that the engine reads it (and it does not come round to
// the key dispatcher again).
int32_t HandBack(uint32_t key, uint16_t how) {
  KeyPushBack(key);
  KeyHandedOnNote(key);
  const int32_t ended = EditLineEnd(how);
  return ended < 0 ? ended : kRunLeave;
}

int32_t Begin(DlgControl* c, HWND owner, EditLineState* s, uint16_t flags, LPARAM lParam) {
  uint32_t key = static_cast<uint32_t>(lParam) & 0xFFFF;
  uint16_t ch = static_cast<uint16_t>(key);
  const char* text = (flags & (kFlagTyped | kEditBeginText)) ? reinterpret_cast<const char*>(lParam) : nullptr;
  if (flags & kEditBeginText) key = ch = 0;
  bool point = false, edit = false;
  if (flags & kFlagReadKey) {
    const int16_t rc = DlgNextEvent(&key, &ch);
    if (rc < 0) return rc;
    point = key == k::kF4 || key == k::kAnchor;
    edit = key == k::kF2;
  } else {
    point = (flags & kFlagPoint) != 0;
    edit = (flags & kFlagEdit) != 0 && !point;
  }
  if (!point && CellCheckProtected(CellPointerAddress()) != 0) {
    SetError(static_cast<int16_t>(kMsgEntryProtected));
    ReportError();
    return EditLineEnd(kEndEntry);
  }
  if (flags != kFlagExactlyTyped && !edit && !point && !KeyStartsEntry(key) && !(flags & kEditBeginText)) {
    // Not a key that starts an entry: it goes back to the engine, whose
    // ready keys move the pointer or run what the key asks.
    return HandBack(key, kEndEntry);
  }
  if (point) {
    if (key == k::kAnchor || (flags & kFlagPointNoContents)) s->state |= kLineNoContents;
    s->currentView = &s->views[0];
    EditDataReplace(&s->data, "", 0);
    ModeSet(s, kEntryEdit);
    s->data.anchor = s->data.caret = 0;
    s->state |= key == k::kF4 ? kLinePointF4 : kLinePointBegun;
    EditLineBeginState(s);
    int started = 0;
    PointModeEnter(c, s, &started, 0, nullptr);
    if (!started) {
      // Without pointing the key is the engine's again.
      EditLineEndState(c, s);
      return HandBack(key, kEndNotStarted);
    }
    return kRunLeave;
  }
  s->state |= kLineTyped;
  EditLineBeginState(s);
  // An entry that goes on in the contents line (it was clicked) has no
  // in-cell window.
  const int32_t opened = (s->state & kLineClicked) ? 0 : InCellEditOpen(c, s);
  if (opened != 0) {
    InCellEditClose(c, s);
    Report(opened);
  }
  // The entry goes on in the contents line when that was clicked.
  const bool inCell = s->views[1].window != 0 && !(s->state & kLineClicked);
  s->currentView = inCell ? &s->views[1] : &s->views[0];
  int32_t rc = 0;
  if (text != nullptr) {
    s->data.anchor = 0;
    s->data.caret = s->data.shownLength;
    rc = EditDataReplace(&s->data, text, static_cast<uint16_t>(::strnlen(text, kEditLineLimit)));
  } else {
    rc = EditLineTextLoad(c, s, edit && !(flags & kEditBeginText));
  }
  if (edit) {
    if (!(s->state & kLineClicked)) s->data.anchor = s->data.caret = s->data.shownLength;
    ModeSet(s, kEntryEdit);
  } else if (!(flags & kFlagTyped)) {
    ToEdit(c, owner, kDlgKey, ch, static_cast<LPARAM>(key));
    ModeSet(s, ModeByFirst(s));
  } else {
    ModeSet(s, ModeByFirst(s));
  }
  EditLineRefresh(s);
  s->redisplay = 1;
  s->state &= static_cast<uint16_t>(~kLineClicked);
  RecorderFlag(true);
  EditLineRefresh(s);
  if (rc < 0) Report(rc);
  if (flags & kFlagTyped) {
    uint32_t next = 0;
    uint16_t nextCh = 0;
    const int16_t got = DlgNextEvent(&next, &nextCh);
    if (got != 0) return got;
    return KeyApply(c, owner, s, next, nextCh);
  }
  (void)flags;
  return 0;
}

// ---------------------------------------------------------------- entering

bool Delimiter(char c) {
  return std::strchr(" ;(){}@&+-*/", c) != nullptr || (c != 0 && static_cast<uint8_t>(c) == MbcsArgSeparator());
}

// A reference may begin at the caret: an operator (or the argument
// separator) before it, and nothing, an opening character or the separator
// after it; a '.' on either side does not count.
bool RefMayBegin(const EditLineState* s) {
  const EditData& d = s->data;
  // With a selection the reference would take its place: the characters
  // around it count.
  const uint16_t low = std::min(d.anchor, d.caret), high = std::max(d.anchor, d.caret);
  if (low == 0 || high > d.shownLength) return false;
  const char before = d.shown[low - 1];
  const char after = high < d.shownLength ? d.shown[high] : 0;
  if (before == '.' || after == '.') return false;
  const char* opsBefore = TextById(kTextRefBefore);
  const char* opsAfter = TextById(kTextRefAfter);
  const uint8_t sep = MbcsArgSeparator();
  const bool b = (opsBefore != nullptr && before != 0 && std::strchr(opsBefore, before) != nullptr) ||
                 static_cast<uint8_t>(before) == sep;
  const bool a = after == 0 || (opsAfter != nullptr && std::strchr(opsAfter, after) != nullptr) ||
                 static_cast<uint8_t>(after) == sep;
  return b && a;
}

// EditLineEnter: the stored text goes to the current context (message 7).
// 1 accepted, 0 refused (the entry stays open, the caret at the error).
int EditLineEnter(DlgControl* c, HWND owner, EditLineState* s) {
  ActiveWindowForget();
  const uint16_t oldFilter = MessageFilterModeSet(kFilterOff, 0);
  // A typed entry is a command of its own: its Undo puts back the view it
  // was typed in, not the view of the command before it.
  if (!ReadyOrRunningTest()) UndoMarkCommandStart();
  EditLineEntryBlock block{s->data.stored, static_cast<int16_t>(EditStoredOffset(&s->data, s->data.caret))};
  int32_t answer = InstanceProcCall(ContextCurrent(), kContextMsgEntry, 0, reinterpret_cast<LPARAM>(&block));
  if (answer != 0 && s->data.shownLength < s->data.maxChars && s->data.storedLength + 1u < s->data.maxBytes) {
    const EditLineEntryBlock first = block;
    s->data.anchor = s->data.caret = s->data.shownLength;
    if (EditDataReplace(&s->data, ")", 1) == 0) {
      EditLineEntryBlock again{s->data.stored, static_cast<int16_t>(s->data.storedLength)};
      const int32_t second = InstanceProcCall(ContextCurrent(), kContextMsgEntry, 0, reinterpret_cast<LPARAM>(&again));
      if (second == 0) {
        answer = 0;
      } else {
        s->data.anchor = static_cast<uint16_t>(s->data.shownLength - 1);
        s->data.caret = s->data.shownLength;
        EditDataReplace(&s->data, "", 0);
        block = first;
      }
    }
  }
  if (answer == 0) {
    RecorderFlag(false);
    if (InteractiveStepTest()) {
      char recorded[kEditLineSaveBytes * 6 + 1];
      EntryMacroText(s->data.stored, recorded, sizeof recorded);
      RecordMacro("{%m \"%s\"}", 0, static_cast<int>(kKeywordEntry), recorded);
    }
    if (!ReadyOrRunningTest()) UndoBeginCommand();
    return 1;
  }
  ErrorBeep();
  // A context that answers no place (a negative word) leaves the caret where
  // the formula compiler found the error.
  const int16_t place = block.result >= 0 ? block.result : static_cast<int16_t>(g_formulaErrorOffset);
  const uint16_t at = EditShownPosition(&s->data, static_cast<uint16_t>(std::max<int16_t>(place, 0)));
  s->data.anchor = s->data.caret = at;
  ModeSet(s, kEntryEdit);
  s->redisplay = 1;
  MessageFilterModeSet(oldFilter != kFilterOff ? oldFilter : kFilterDefinition, s->views[0].window);
  ActiveWindowRemember();
  (void)c;
  (void)owner;
  return 0;
}

// A leaving key: the entry is entered, and a key other than Enter is
// recorded and handed back so that it does its own work at ready.
int32_t Leave(DlgControl* c, HWND owner, EditLineState* s, uint32_t key, const char* initial = nullptr) {
  s->redisplay = 1;
  if (s->data.mode & kEntryRefMayStart) {
    s->data.mode = static_cast<uint8_t>(s->data.mode & ~kEntryRefMayStart);
    int started = 0;
    PointModeEnter(c, s, &started, 0, initial);
    if (started) {
      // The key is the pointing's first; the engine reads the keys now. The
      // range button's key and the pointing request only begin it.
      if (key != 6294 && key != k::kAnchor) KeyPushBack(key);
      return kRunLeave;
    }
  }
  if (s->state & (kLinePointBegun | kLinePointF4)) {
    ErrorBeep();
    return 0;
  }
  if (!EditLineEnter(c, owner, s)) {
    EditLineRefresh(s);
    return 0;
  }
  if (key != k::kEnter) {
    RecordMacroKey(static_cast<uint16_t>(key));
    KeyPushBack(key);
    s->state |= kLineKeyHandedBack;
  }
  return EntryEnded(c, s);
}

bool InRange(uint32_t key, uint32_t first, uint32_t last) { return key >= first && key <= last; }

bool LabelLeavingKey(uint32_t key) {
  return InRange(key, 6145, 6153) || InRange(key, 6156, 6159) || key == 6162 || key == 6178 || key == 6273 ||
         key == 6274 || key == 6288 || key == 6289 || key == 6295 || key == 6296;
}

uint16_t WordStartLeft(const EditData& d, uint16_t at) {
  while (at > 0 && Delimiter(d.shown[at - 1])) --at;
  while (at > 0 && !Delimiter(d.shown[at - 1])) --at;
  return at;
}
uint16_t WordEndRight(const EditData& d, uint16_t at) {
  while (at < d.shownLength && !Delimiter(d.shown[at])) ++at;
  while (at < d.shownLength && Delimiter(d.shown[at])) ++at;
  return at;
}

void Order(EditData& d) {
  if (d.anchor > d.caret) std::swap(d.anchor, d.caret);
}

void SaveSelection(EditLineState* s) {
  s->savedAnchor = s->data.anchor;
  s->savedCaret = s->data.caret;
  s->saveHeld = 1;
}

// EditLineHelp (F1): the topic of the keyword at the selection's start
// becomes the topic word (2039 asks it again when the context's help is
// run without one).
void HelpTopic(EditLineState* s) {
  EditData& d = s->data;
  Order(d);
  const uint16_t at = std::min(EditStoredOffset(&d, d.anchor), d.storedLength);
  const uint8_t mode = Mode(s);
  const int kind = mode == kEntryEdit ? kHelpEdit : mode == kEntryLabel ? kHelpLabel : mode == kEntryValue ? kHelpValue : 0;
  s->topic = KeywordHelpTopic(d.stored != nullptr ? d.stored + at : "", d.storedLength - at, kind);
}

// EditLineRefKey (F3, F4): what the engine finds at the selection's start.
// The answer is the kind found (0 nothing) or an error.
int32_t EditLineRefKey(DlgControl* c, HWND owner, EditLineState* s, uint16_t key, bool query) {
  EditData& d = s->data;
  Order(d);
  ReferenceKeyAnswer found{};
  const uint16_t at = std::min(EditStoredOffset(&d, d.anchor), d.storedLength);
  g.pointingText[0] = 0;
  ReferenceKeyFind(key, d.stored != nullptr ? d.stored : "", at, &found, g.pointingText, kPointingTextBytes);
  g.pointingText[kPointingTextBytes - 1] = 0;
  const uint16_t from = EditShownPosition(&d, std::min<uint16_t>(found.start, d.storedLength));
  const uint16_t to = EditShownPosition(&d, std::min<uint32_t>(found.start + found.length, d.storedLength));
  if (query) {
    // Only a macro keyword is acted on: it is selected and becomes the
    // topic; nothing is opened.
    SaveSelection(s);
    if (found.kind == 3) {
      s->topic = kTopicKeywords;
      d.anchor = from;
      d.caret = to;
      EditLineRefresh(s);
    }
    return found.kind;
  }
  switch (found.kind) {
    case 0:
      ErrorBeep();
      return 0;
    case 1: case 2: case 3: {
      s->topic = found.kind == 1 ? kTopicFunctions : found.kind == 2 ? kTopicNames : kTopicKeywords;
      if (key != k::kF3) {
        s->topic = 0;
        return found.kind;
      }
      SaveSelection(s);
      d.anchor = from;
      d.caret = to;
      EditLineRefresh(s);
      // The @function and range-name lists open over the edit line; what
      // is chosen replaces the found part.
      if (found.kind == 1 || found.kind == 2) {
        const int32_t rc = found.kind == 1 ? AtFunctionListOpenBare(g_frameHandles.frame)
                                           : RangeNameListOpen(g_frameHandles.frame);
        return rc < 0 ? rc : found.kind;
      }
      const int16_t rc = CurrentContextCommand(static_cast<int16_t>(s->topic));
      return rc < 0 ? rc : found.kind;
    }
    case 4: case 5: {
      const uint16_t length = static_cast<uint16_t>(::strnlen(g.pointingText, kPointingTextBytes));
      if (length == 0 || d.shownLength - (to - from) + length > d.maxChars) {
        ErrorBeep();
        return found.kind;
      }
      d.anchor = from;
      d.caret = to;
      EditTextRecord record{g.pointingText, length, nullptr, 0};
      const int32_t rc = ToEdit(c, owner, kEditReplaceRecord, 0, reinterpret_cast<LPARAM>(&record));
      if (rc == kEditTooLong) ErrorBeep();
      else if (rc < 0) return rc;
      return found.kind;
    }
    default:
      return kRefKeyBadKind;
  }
}

// F9: the typed text becomes its value; an empty text goes to the engine.
int32_t Calculate(DlgControl* c, EditLineState* s) {
  EditData& d = s->data;
  char text[kEditLineSaveBytes * 3] = {};
  std::memcpy(text, d.stored != nullptr ? d.stored : "", std::min<size_t>(d.storedLength, sizeof text - 1));
  int length = static_cast<int>(std::strlen(text));
  const int rc = FormulaTextEvalToText(text, static_cast<int>(sizeof text), &length);
  if (rc == 0) {
    KeyPushBack(k::kF9);
    EngineExitSet(1);
    return EntryEnded(c, s);
  }
  if (rc > 0) {
    text[std::clamp(length, 0, static_cast<int>(sizeof text) - 1)] = 0;
    char shown[kEditLineSaveBytes] = {};
    if (!TextMbcsToAnsi(text, shown, sizeof shown)) {
      Report(kEditLineConvertFailed);
    } else {
      d.anchor = 0;
      d.caret = d.shownLength;
      const int32_t replaced = EditDataReplace(&d, shown, static_cast<uint16_t>(std::strlen(shown)));
      if (replaced == kEditTooLong) ErrorBeep();
      else if (replaced < 0) Report(replaced);
    }
    d.anchor = d.caret = d.shownLength;
  } else {
    ErrorBeep();
  }
  ModeSet(s, kEntryEdit);
  s->redisplay = 1;
  EditLineRefresh(s);
  return 0;
}

// Ctrl+Home, Up, Down and Ctrl+End in a wrapped in-cell window: the caret
// goes to the text's start, a line up or down at the same column, or the
// end. False when the current view shows a single line.
bool LinesMove(EditLineState* s, uint32_t key) {
  EditLineView* v = s->currentView;
  if (v == nullptr || v->index != 1 || v->lineCount <= 1 || v->window == 0 || !IsWindow(v->window)) return false;
  EditData& d = s->data;
  uint16_t at = d.caret;
  if (key == 6146) {
    at = 0;
  } else if (key == 6178) {
    at = d.shownLength;
  } else {
    const int line = static_cast<int>(SendMessage(v->window, EM_LINEFROMCHAR, d.caret, 0));
    const int column = d.caret - static_cast<int>(SendMessage(v->window, EM_LINEINDEX, line, 0));
    const int lines = static_cast<int>(SendMessage(v->window, EM_GETLINECOUNT, 0, 0));
    const int target = key == 6148 ? line - 1 : line + 1;
    if (target < 0 || target >= lines) return true;
    const int start = static_cast<int>(SendMessage(v->window, EM_LINEINDEX, target, 0));
    int length = static_cast<int>(SendMessage(v->window, EM_LINELENGTH, start, 0));
    // The end of a wrapped line is the start of the next: the caret stays
    // before the line's last character unless the line is the last one.
    if (target < lines - 1 && length > 0) --length;
    at = static_cast<uint16_t>(std::clamp(start + std::min(column, length), 0, static_cast<int>(d.shownLength)));
  }
  d.anchor = d.caret = at;
  return true;
}

int32_t KeyApply(DlgControl* c, HWND owner, EditLineState* s, uint32_t key, uint16_t ch) {
  const uint8_t mode = Mode(s);
  EditData& d = s->data;
  if (mode == kEntryValue && PointTriggerKey(static_cast<uint16_t>(key)) && std::min(d.anchor, d.caret) > 0 &&
      d.shownLength > 0 &&
      EntryStartsValue(static_cast<uint8_t>(d.shown[0])) && RefMayBegin(s))
    d.mode = static_cast<uint8_t>(d.mode | kEntryRefMayStart);
  // In a wrapped in-cell window the line keys move between the lines in
  // every mode.
  if ((key == 6146 || key == 6148 || key == 6149 || key == 6178) && LinesMove(s, key)) {
    d.mode = static_cast<uint8_t>(d.mode & ~kEntryRefMayStart);
    EditLineRefresh(s);
    return 0;
  }
  if (mode == kEntryLabel && LabelLeavingKey(key)) return Leave(c, owner, s, key);
  bool toEdit = false, refresh = true;
  switch (key) {
    case k::kBreak:
    case k::kAltF4:
      return EntryEnded(c, s);
    case k::kEsc:
      if (mode == kEntryEdit && d.shownLength > 0) {
        ToEdit(c, owner, kEditClear, 0, 0);
        break;
      }
      if (mode == kEntryEdit && (s->state & (kLinePointBegun | kLinePointF4)) && !(s->state & kLineKeyHandedBack))
        return Leave(c, owner, s, key);
      return EntryEnded(c, s);
    case k::kBackspace:
    case 6287:
      if (d.caret == 0 && d.anchor == 0) break;
      if ((mode == kEntryLabel || mode == kEntryValue) && d.shownLength == 1) return EntryEnded(c, s);
      if (key == 6287) {
        d.anchor = d.caret;
        d.caret = WordStartLeft(d, d.caret);
        std::swap(d.anchor, d.caret);
      }
      ToEdit(c, owner, kDlgKey, 0, k::kBackspace);
      break;
    case k::kHelp:
      HelpTopic(s);
      ContextHelp(s->topic);
      break;
    case k::kF4:
      if (mode == kEntryLabel) {
        toEdit = true;
        break;
      }
      if (const int32_t rc = EditLineRefKey(c, owner, s, k::kF4, false); rc < 0) Report(rc);
      break;
    case k::kF3:
      if (const int32_t rc = EditLineRefKey(c, owner, s, k::kF3, false); rc < 0) Report(rc);
      break;
    case k::kF2:
      if (mode == kEntryEdit && !(s->state & (kLinePointBegun | kLinePointF4))) {
        if (d.shownLength == 0) return EntryEnded(c, s);
        ModeSet(s, ModeByFirst(s));
      } else {
        ModeSet(s, kEntryEdit);
      }
      s->redisplay = 1;
      break;
    case k::kF5:
      if (d.shownLength == 0) {
        KeyPushBack(k::kF5);
        EngineExitSet(1);
        return EntryEnded(c, s);
      }
      refresh = false;
      break;
    case k::kF9:
      return Calculate(c, s);
    case k::kEnter: case 6274: case 6295: case 6296:
    case k::kAnchor: {
      // The selected text is what the pointed reference will replace.
      const uint16_t lo = std::min(d.anchor, d.caret), hi = std::min(std::max(d.anchor, d.caret), d.shownLength);
      char selected[kPointingTextBytes] = {};
      if (hi > lo && hi - lo < kPointingTextBytes - 1) {
        std::memcpy(selected, d.shown + lo, hi - lo);
        s->pointing |= 0x40;
      }
      return Leave(c, owner, s, key, selected[0] != 0 ? selected : nullptr);
    }
    case 6279: case 6294: case 6152: case 6153: case 6157: case 6158: case 6159:
      return Leave(c, owner, s, key);
    case 6145: case 6147: case 6150: case 6151: case 6156: case 6273:
      if (mode != kEntryEdit) return Leave(c, owner, s, key);
      toEdit = true;
      d.mode = static_cast<uint8_t>(d.mode & ~kEntryRefMayStart);
      break;
    case 6146: case 6148: case 6149: case 6178:
      // Line movement (above) only in an in-cell window of more than one
      // line: here they enter the text.
      return Leave(c, owner, s, key);
    case 6288: case 6289: case 6290: case 6291:
      if (mode != kEntryEdit) return Leave(c, owner, s, key);
      d.caret = key == 6288 || key == 6290 ? WordEndRight(d, d.caret) : WordStartLeft(d, d.caret);
      if (key == 6288 || key == 6289) {
        d.anchor = d.caret;
        if ((d.mode & kEditOvertype) && d.caret < d.shownLength) d.anchor = static_cast<uint16_t>(d.caret + 1);
      }
      break;
    case 6154: case 6155: case 6275: case 6276: case 6277: case 6278: case 6280: case 6281: case 6282:
    case 6283: case 6284: case 6285: case 6286: case 6292: case 6293:
      refresh = false;
      break;
    default:
      toEdit = true;
      break;
  }
  if (toEdit) {
    const int32_t rc = ToEdit(c, owner, kDlgKey, ch, static_cast<LPARAM>(key));
    if (rc == kEditTooLong) ErrorBeep();
    else if (rc < 0) Report(rc);
  }
  if (refresh) EditLineRefresh(s);
  return 0;
}

int32_t EditLineKeyStep(DlgControl* c, HWND owner, EditLineState* s) {
  // While the engine points for the entry the keys are its own.
  if (PointModeRunning(s)) return kRunLeave;
  if (PointModeDone(s) && (s->state & kLineDialogPoint)) {
    PointModeLeave(c, s);
    return FieldPointEnded(c, s);
  }
  if (PointModeDone(s)) {
    PointModeLeave(c, s);
    // An entry begun in point mode is over with its pointing: the range
    // became the selection, or Esc gave it up.
    if ((s->state & kLineOpen) && (s->state & (kLinePointBegun | kLinePointF4))) return EntryEnded(c, s);
  }
  uint32_t key = 0;
  uint16_t ch = 0;
  const int16_t rc = DlgNextEvent(&key, &ch);
  if (rc < 0) {
    Report(rc);
    return rc;
  }
  if (rc != 0) return rc;
  if (!(s->state & kLineOpen)) return 0;
  return KeyApply(c, owner, s, key, ch);
}

// ---------------------------------------------------------------- data

int32_t Prepare(DlgControl* c, HWND owner) {
  if (State(c) != nullptr) return 0;
  void* block = DlgBlockAlloc(sizeof(EditLineState));
  if (block == nullptr) return kEditNoMemory;
  auto* s = new (block) EditLineState{};
  s->viewCount = 2;
  for (int i = 0; i < 2; ++i) s->views[i].index = static_cast<uint16_t>(i);
  s->views[0].options = 21;
  s->views[0].flags = 1;
  s->views[1].options = 34;
  s->views[1].ownFont = 1;
  s->views[0].window = static_cast<HWND>(c->window);
  s->currentView = &s->views[0];
  s->entryCell = 0xFFFFFFFFu;
  s->savedShown = static_cast<char*>(DlgBlockAlloc(kEditLineSaveBytes));
  s->savedStored = static_cast<char*>(DlgBlockAlloc(kEditLineSaveBytes));
  c->privateData = FarRefOf(s);
  const int32_t made = ToEdit(c, owner, 2066, kEditLineLimit, reinterpret_cast<LPARAM>(&s->data));
  if (made < 0 || s->savedShown == nullptr || s->savedStored == nullptr) {
    if (s->savedShown) DlgBlockFree(s->savedShown);
    if (s->savedStored) DlgBlockFree(s->savedStored);
    EditDataDestroy(&s->data);
    FarRefForget(s);
    c->privateData = 0;
    DlgBlockFree(block);
    return made < 0 ? made : kEditNoMemory;
  }
  // The extra size of 2066 is the initial size of the shown buffer.
  (void)owner;
  return 0;
}

void Release(DlgControl* c, HWND owner) {
  EditLineState* s = State(c);
  if (s == nullptr) return;
  ToEdit(c, owner, 2067, 0, reinterpret_cast<LPARAM>(&s->data));
  if (s->savedShown) DlgBlockFree(s->savedShown);
  if (s->savedStored) DlgBlockFree(s->savedStored);
  if (s->pendingText) DlgBlockFree(s->pendingText);
  FarRefForget(s);
  c->privateData = 0;
  s->~EditLineState();
  DlgBlockFree(s);
}

// ---------------------------------------------------------------- the mouse

// EditLineSelectionFetch: the window's selection into anchor and caret
// (both -1 without a window); in overtype mode an empty selection covers
// the character at the caret.
void EditLineSelectionFetch(EditLineState* s) {
  EditData& d = s->data;
  const HWND w = s->currentView != nullptr ? s->currentView->window : 0;
  if (w == 0 || !IsWindow(w)) {
    d.anchor = d.caret = 0xFFFF;
    return;
  }
  const DWORD sel = static_cast<DWORD>(SendMessage(w, EM_GETSEL, 0, 0));
  d.anchor = std::min<uint16_t>(LOWORD(sel), d.shownLength);
  d.caret = std::min<uint16_t>(HIWORD(sel), d.shownLength);
  if ((d.mode & kEditOvertype) && d.anchor == d.caret) {
    d.anchor = std::min<uint16_t>(static_cast<uint16_t>(d.caret + 1), d.shownLength);
    SendMessage(w, EM_SETSEL, 0, MAKELPARAM(std::min(d.anchor, d.caret), std::max(d.anchor, d.caret)));
  }
}

// WordSelectAtCaret (a double click): the word around the selection's
// larger end.
void WordSelectAtCaret(EditLineState* s) {
  EditData& d = s->data;
  if (d.shown == nullptr) return;
  uint16_t from = std::min<uint16_t>(std::max(d.anchor, d.caret), d.shownLength), to = from;
  while (from > 0 && !Delimiter(d.shown[from - 1])) --from;
  while (to < d.shownLength && !Delimiter(d.shown[to])) ++to;
  d.anchor = from;
  d.caret = to;
  if (s->currentView != nullptr && s->currentView->window != 0)
    SendMessage(s->currentView->window, EM_SETSEL, 0, MAKELPARAM(from, to));
}

// 2043 from the views' windows.
int32_t Notify(DlgControl* c, HWND owner, EditLineState* s, uint16_t code, uint16_t extra, LPARAM lParam) {
  if (extra != 0) return ToEdit(c, owner, kDlgNotify, code, lParam);
  switch (code) {
    case kNotePress:
      if (s->state & kLineOpen) {
        if (s->pointing & 0x03) {
          // A click ends pointing: Enter goes to the engine.
          KeyPushBack(k::kEnter);
          EngineExitSet(0);
        } else {
          ToEdit(c, owner, kDlgNotify, code, lParam);
        }
      } else {
        // A click in the contents line edits the cell under the pointer.
        KeyPass(k::kF2, 1);
      }
      s->state |= kLineClicked;
      return 0;
    case kNoteDoubleClick:
      WordSelectAtCaret(s);
      return 0;
    case kNoteNothing:
      return 0;
    case kNoteSelectionDone: {
      const int32_t rc = ToEdit(c, owner, kDlgNotify, code, lParam);
      // A release before the entry the press asked for has begun keeps the
      // click for it (the entry's beginning clears it).
      if (s->state & kLineOpen) {
        EditLineSelectionFetch(s);
        s->state = static_cast<uint16_t>(s->state & ~kLineClicked);
      }
      return rc;
    }
    default:
      return ToEdit(c, owner, kDlgNotify, code, lParam);
  }
}

// EditLineCtlColor: white while the contents line takes the entry, else the
// panel's grey.
LRESULT CtlColor(EditLineState* s, HWND window, HDC dc) {
  if (s != nullptr && (s->state & kLineInput) && (s->state & kLineOpen) && s->currentView != nullptr &&
      s->currentView->window == window && s->currentView->index == 0) {
    SetBkColor(dc, RGB(255, 255, 255));
    return static_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
  }
  // The in-cell window shows the cell's own colours.
  if (s != nullptr && (s->state & kLineOpen) && window != 0 && s->views[1].window == window) {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, s->views[1].textColour);
    return static_cast<LRESULT>(s->views[1].brush != 0 ? s->views[1].brush : GetStockObject(WHITE_BRUSH));
  }
  SetBkColor(dc, kPanelColour);
  return static_cast<LRESULT>(PanelBrush());
}

// ---------------------------------------------------------------- windows

LRESULT CallEdit(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return g.editProc != nullptr ? CallWindowProc(g.editProc, window, message, wParam, lParam)
                               : DefWindowProc(window, message, wParam, lParam);
}

void NoteFromWindow(DlgControl* c, uint16_t code) {
  if (c == nullptr) return;
  const int32_t rc = DlgSend(c, GetParent(static_cast<HWND>(c->window)), kDlgNotify, 0, code, 0);
  if (rc < 0 && rc != kDlgHandled) Report(rc);
}

LRESULT CALLBACK PanelEditWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // A control whose definition block is gone has no state to read.
  DlgControl* c = g.control != nullptr && DefinitionBlockOf(g.control, nullptr) != nullptr ? g.control : nullptr;
  EditLineState* s = State(c);
  switch (message) {
    case WM_GETDLGCODE:
      return 143;
    case kMsgControlElement:
      return static_cast<LRESULT>(FarRefOf(c));
    case WM_CTLCOLOR:
      return CtlColor(s, static_cast<HWND>(LOWORD(static_cast<DWORD>(lParam))), static_cast<HDC>(wParam));
    case WM_LBUTTONDOWN: {
      if (c == nullptr || !DlgMouseLatch(WM_LBUTTONDOWN)) break;
      g.mousePress = true;
      // The edit class places the caret; its own focus and capture come
      // back to this window.
      g.capture = window;
      const LRESULT r = CallEdit(window, message, wParam, lParam);
      g.capture = 0;
      if (s != nullptr && (s->currentView == nullptr || s->currentView->window != window))
        for (EditLineView& v : s->views)
          if (v.window == window) s->currentView = &v;
      NoteFromWindow(c, kNotePress);
      return r;
    }
    case WM_LBUTTONUP: {
      if (c == nullptr || !DlgMouseLatch(WM_LBUTTONUP) || !g.mousePress) break;
      g.mousePress = false;
      CallEdit(window, message, wParam, lParam);
      NoteFromWindow(c, kNoteSelectionDone);
      return 0;
    }
    case WM_LBUTTONDBLCLK:
      if (c == nullptr || !DlgMouseLatch(WM_LBUTTONDBLCLK)) break;
      g.mousePress = true;
      NoteFromWindow(c, kNoteDoubleClick);
      return 0;
    case WM_CLEAR:
      SendMessage(window, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(""));
      return 0;
    case WM_SETFOCUS:
      // The focus belongs to the control's current window: the current
      // view's while an entry is open, else the contents line.
      if (window != g.capture && c != nullptr) {
        HWND owns = static_cast<HWND>(c->window);
        if (s != nullptr && (s->state & kLineOpen) && s->currentView != nullptr && s->currentView->window != 0)
          owns = s->currentView->window;
        if (owns != 0 && owns != window && IsWindow(owns)) {
          SetFocus(owns);
          return 0;
        }
      }
      break;
    case WM_KILLFOCUS:
      NoteFromWindow(c, kNoteFocusLost);
      break;
    case WM_PAINT:
      if (s != nullptr && (s->views[0].flags & kViewWrite) && s->views[0].window == window) EditViewWriteText(s, &s->views[0]);
      break;
    case WM_KEYDOWN: case WM_KEYUP: case WM_CHAR: case WM_SYSKEYDOWN: case WM_SYSKEYUP: case WM_SYSCHAR:
      // The keys are the program's: they go to the keyboard layer and come
      // back through the run steps.
      if (KeyTranslate(window, message, wParam, lParam)) return 0;
      break;
    default:
      break;
  }
  return g.editProc != nullptr ? CallWindowProc(g.editProc, window, message, wParam, lParam)
                               : DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

LRESULT EditLineCtlColor(EditLineState* s, HWND window, HDC dc) { return CtlColor(s, window, dc); }

// ---------------------------------------------------------------- public


uint16_t EditLineWord() { return g.word; }
EditLineState* EditLineStateOf(DlgControl* control) { return State(control); }

uint16_t EditLineIndicator(const EditLineState* s) {
  if (s == nullptr || !(s->state & kLineOpen)) return 0;
  if (s->data.mode & kEntryPointing) return kIndicatorPoint;
  const uint8_t mode = static_cast<uint8_t>(s->data.mode & 0x07);
  if (mode == kEntryLabel) return kIndicatorLabel;
  if (mode == kEntryEdit || (s->state & (kLinePointBegun | kLinePointF4))) return kIndicatorEdit;
  return kIndicatorValue;
}

int EntryStartsLabel(uint16_t character) {
  if (character == 0) return 0;
  return IsLabelPrefix(character) || !EntryStartsValue(character) ? 1 : 0;
}

uint16_t PointTriggerKey(uint16_t key) {
  static constexpr uint16_t kKeys[] = {6294, 6279, 6221, 6150, 6151, 6148, 6149, 6145, 6147, 6289,
                                       6288, 6152, 6153, 6156, 6273, 6158, 6159, 6146, 6178, 6157,
                                       6257, 6258, 6251, 6252, 6263, 6264, 6265, 6266};
  for (uint16_t k : kKeys)
    if (k == key) return key;
  return 0;
}

void EntryMacroText(const char* text, char* out, int size) {
  if (size <= 0) return;
  int n = 0;
  for (const char* p = text != nullptr ? text : ""; *p != 0; ++p) {
    const int need = *p == '"' ? 2 : 1;
    if (n + need >= size) break;
    out[n++] = *p;
    if (*p == '"') out[n++] = '"';
  }
  out[n] = 0;
}

int32_t EditLineClassesRegister(HINSTANCE instance) {
  if (g.classes > 0) {
    ++g.classes;
    return 0;
  }
  WNDCLASS edit{};
  if (!GetClassInfo(0, "edit", &edit)) return -4;
  g.editProc = edit.lpfnWndProc;
  WNDCLASS wc = edit;
  wc.style = (edit.style & ~CS_PARENTDC) | CS_GLOBALCLASS;
  wc.cbWndExtra = edit.cbWndExtra + 4;
  wc.hInstance = instance;
  wc.lpfnWndProc = PanelEditWndProc;
  wc.lpszClassName = "panel_edit";
  if (!RegisterClass(&wc)) return kMsgPanelWindow;
  WNDCLASS frame{};
  frame.style = CS_GLOBALCLASS | CS_DBLCLKS;
  frame.cbWndExtra = 4;
  frame.hInstance = instance;
  frame.hCursor = LoadCursor(0, IDC_SIZENS);
  frame.hbrBackground = static_cast<HBRUSH>(5);
  frame.lpfnWndProc = InCellFrameWndProc;
  frame.lpszClassName = "GIMPanelICEFrame";
  if (!RegisterClass(&frame)) {
    UnregisterClass("panel_edit", instance);
    return kMsgPanelWindow;
  }
  g.classes = 1;
  return 0;
}

void EditLineClassesUnregister(HINSTANCE instance) {
  if (g.classes == 0 || --g.classes > 0) return;
  UnregisterClass("panel_edit", instance);
  UnregisterClass("GIMPanelICEFrame", instance);
}

HWND PanelEditWindowCreate(HWND parent) {
  const HINSTANCE module = ResourceModule() != 0 ? ResourceModule() : g_frameHandles.resources;
  return CreateWindow("panel_edit", "", kWindowStyle, 0, 0, 0, 0, parent, 0, module, nullptr);
}

void EditLineFontSet(HWND window, HFONT font) {
  EditLineState* s = State(g.control);
  if (s == nullptr || s->views[0].window != window) return;
  s->views[0].previousFont = s->views[0].font;
  s->views[0].font = font;
  if (window != 0) SendMessage(window, WM_SETFONT, static_cast<WPARAM>(font), 0);
}

void EditLineFontRestore(HWND window) {
  EditLineState* s = State(g.control);
  if (s == nullptr || s->views[0].window != window) return;
  s->views[0].font = s->views[0].previousFont;
  if (window != 0) SendMessage(window, WM_SETFONT, static_cast<WPARAM>(s->views[0].font), 0);
}

int32_t EditLineClassProc(DlgControl* c, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                          LPARAM lParam) {
  switch (message) {
    case kDlgClassInit:
      return EditLineClassesRegister(static_cast<HINSTANCE>(wParam));
    case kDlgClassExit:
      EditLineClassesUnregister(static_cast<HINSTANCE>(wParam));
      return 0;
    case kDlgInitOnly:
      return 0;
    default:
      break;
  }
  if (c == nullptr) return 0;
  EditLineState* s = State(c);
  switch (message) {
    case kEditLineCreate:
      if (c->window == 0) {
        const HWND w = PanelEditWindowCreate(owner);
        if (w == 0) return kEditLineNoWindow;
        c->window = static_cast<uint16_t>(w);
        if (DlgHeader* h = DlgHeaderOf(c); h != nullptr && h->window == 0) h->window = static_cast<uint16_t>(owner);
        if (s != nullptr) s->views[0].window = w;
      }
      if (s != nullptr) return 0;
      [[fallthrough]];
    case kDlgPrepare:
      return Prepare(c, owner);
    case kDlgFreeData:
      Release(c, owner);
      return 0;
    default:
      break;
  }
  if (s == nullptr) return ToEdit(c, owner, message, wParam, lParam);
  switch (message) {
    case kDlgEditBegin:
      return Begin(c, owner, s, wParam, lParam);
    case kDlgEditEnd:
      if (s->state & kLineOpen) EditLineEndState(c, s);
      return 0;
    case kDlgRunStep:
    case kDlgRunStepAgain:
      return EditLineKeyStep(c, owner, s);
    case kDlgRedisplay:
    case kDlgRedisplayMoved:
      if ((s->state & kLineInput) && (s->state & kLineOpen)) EditLineTakeInput(s);
      EditLineRefresh(s);
      return 0;
    case kDlgEditBegin8: {
      // A dialog's range field asked for pointing on its behalf.
      if (DlgControl* field = PointFieldTake(); field != nullptr && !(s->state & kLineOpen))
        return FieldPointBegin(c, s, field);
      // A range typed for an open entry while it points moves the pointing.
      if (s->state & kLineOpen) {
        if (!PointModeRunning(s)) return 0;
        const int32_t rc = PointTypedRange(s, wParam, reinterpret_cast<const char*>(lParam));
        if (rc != 0) Report(rc);
        return 0;
      }
      return Begin(c, owner, s, wParam, lParam);
    }
    case kDlgFocusIn:
      GiveFocus(s);
      s->redisplay = 1;
      MessageFilterModeSet(kFilterDefinition, s->views[0].window);
      return 0;
    case kDlgNotify:
      return Notify(c, owner, s, wParam, extra, lParam);
    case kEditLineRefQuery:
      return EditLineRefKey(c, owner, s, k::kF3, true);
    case kDlgHelp: {
      HelpTopic(s);
      const uint16_t topic = s->topic;
      s->topic = 0;
      return topic;
    }
    case kDlgCommandId: {
      const uint16_t topic = s->topic;
      s->topic = 0;
      return topic;
    }
    case kEditLineText: {
      const char* text = reinterpret_cast<const char*>(lParam);
      // While pointing runs the text waits for pointing to end.
      if (wParam == 0 && text != nullptr && PointModeRunning(s)) {
        const int32_t kept = PointPendingText(s, text);
        s->redisplay = 1;
        return kept < 0 ? kept : 0;
      }
      if (wParam == 0 && text != nullptr) {
        const int32_t rc = EditDataReplace(&s->data, text, static_cast<uint16_t>(::strnlen(text, kEditLineLimit)));
        if (rc == kEditTooLong) ErrorBeep();
      }
      s->redisplay = 1;
      EditLineRefresh(s);
      return 0;
    }
    case kEditLineRefresh:
      s->redisplay = 1;
      EditLineRefresh(s);
      return 0;
    case kEditLineSelectBack: {
      // The selection starts wParam characters back from the caret (the end
      // of what was just inserted) and covers lParam characters.
      EditData& d = s->data;
      const uint16_t back = std::min<uint16_t>(wParam, d.caret);
      d.anchor = static_cast<uint16_t>(d.caret - back);
      d.caret = static_cast<uint16_t>(std::min<uint32_t>(d.anchor + static_cast<uint32_t>(lParam), d.shownLength));
      if (!(s->state & kLineOpen)) return 0;
      s->redisplay = 1;
      EditLineRefresh(s);
      return 0;
    }
    case kEditLineAsk2094:
      if (s->data.mode & kEntryPointing) return 1;
      if (Mode(s) != kEntryValue || !RefMayBegin(s)) return 0;
      if (lParam == 0) return 1;
      return PointTriggerKey(static_cast<uint16_t>(lParam)) != 0 ? 1 : 0;
    case kEditLineButton:
      if (extra != 0) return 0;
      if (wParam == kPanelButtonNames || wParam == kPanelButtonFunctions) {
        const int32_t rc = wParam == kPanelButtonNames ? RangeNameListOpen(g_frameHandles.frame)
                                                       : AtFunctionListOpen(g_frameHandles.frame, 1);
        return rc != 0 ? rc : 0;
      }
      if (wParam == 806 || wParam == 807) {
        HWND focus = static_cast<HWND>(c->window);
        if ((s->state & kLineOpen) && s->currentView != nullptr && s->currentView->window != 0)
          focus = s->currentView->window;
        if (focus != 0 && IsWindow(focus)) SetFocus(focus);
      }
      if (wParam == 806) {
        KeyPushBack(k::kEnter);
        EngineExitSet(1);
      } else if (wParam == 807) {
        if (s->pointing & 0x03) {
          // Cancel while pointing ends pointing without a range.
          KeyPushBack(6213);
          EngineExitSet(0);
          return 0;
        }
        if (Mode(s) == kEntryEdit && s->data.shownLength > 0) ToEdit(c, owner, kEditClear, 0, 0);
        KeyPushBack(k::kEsc);
        EngineExitSet(1);
      }
      return 0;
    case kEditLineOwnsWindow:
      return (s->state & kLineOpen) && (s->state & kLineInput) && s->currentView != nullptr &&
                     s->currentView->window == static_cast<HWND>(lParam)
                 ? 1
                 : 0;
    case kDlgDefAdmits: {
      // The message filter names the window in wParam.
      const HWND w = static_cast<HWND>(wParam);
      return w != 0 && (s->views[0].window == w || s->views[1].window == w || s->views[1].frame == w) ? 1 : 0;
    }
    case kEditLineRefuseClick:
      return (s->state & kLineOpen) && (s->state & (kLinePointBegun | kLinePointF4)) ? 1 : 0;
    case kEditLineFinish: {
      if ((s->data.mode & kEntryPointing) || (Mode(s) == kEntryValue && RefMayBegin(s))) return 1;
      if (!(s->state & kLineOpen)) return 1;
      const int32_t rc = KeyApply(c, owner, s, k::kEnter, 0);
      if (rc < 0) Report(rc);
      return (s->state & kLineOpen) ? 0 : 1;
    }
    case kEditSetText: case kEditClear: case kEditSetSel: case kEditReplaceSel: case kEditDeleteToEnd:
    case kEditSetRecord: case kEditReplaceRecord: case kEditSelectAllReplace: case 2110: {
      const int32_t rc = ToEdit(c, owner, message, wParam, lParam);
      EditLineRefresh(s);
      return rc;
    }
    default:
      return ToEdit(c, owner, message, wParam, lParam);
  }
}

int32_t EditLineControlMake(HWND parent) {
  if (g.control != nullptr) return 0;
  uint8_t* block = nullptr;
  // Before the interface start-up names the resource module, the frame's
  // own handle of it is taken.
  const HINSTANCE module = ResourceModule() != 0 ? ResourceModule() : g_frameHandles.resources;
  const int16_t got = DefinitionBlockGet(module, kPanelDefinition, &block, nullptr);
  if (got != 0 || block == nullptr) return got != 0 ? got : kEditNoMemory;
  auto* root = reinterpret_cast<DlgControl*>(DefinitionRealRoot(block));
  if (root == nullptr || root->classNumber != kDlgClassPanelEdit) return kEditNoMemory;
  g.block = block;
  g.control = root;
  const int32_t rc = DlgSend(root, parent, kEditLineCreate, 0, 0, 0);
  if (rc < 0) {
    g.control = nullptr;
    return rc;
  }
  EditLineControlSet(root);
  return 0;
}

void EditLineControlFree() {
  if (g.control == nullptr) return;
  if (EditLineControl() == g.control) EditLineControlSet(nullptr);
  const HWND w = static_cast<HWND>(g.control->window);
  DlgSend(g.control, 0, kDlgFreeData, 0, 0, 0);
  if (w != 0 && IsWindow(w)) DestroyWindow(w);
  g.control->window = 0;
  g.control = nullptr;
  g.block = nullptr;
  g.word = 0;
}

bool KeyStartsEntry(uint32_t code) {
  return (code >= 32 && code < key::kFirstSpecial && code != 127) || code == key::kPrintable;
}
