// Pointing from the edit line: a movement key after an operator in a value
// entry hands the keys to the command engine's pointing (a kept-range
// prompt request); while the pointer moves the pointed range's text stands
// in the edit line at the caret, and when pointing ends the text stays (a
// range) or the entry comes back as it was (Esc), and the key that ended
// pointing goes on to the edit line. An entry begun in point mode (F4 at
// ready) points a range that Enter makes the selection.
#include <win/user.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "celladdr.h"
#include "command.h"
#include "dialogpoint.h"
#include "dispwork.h"
#include "editline.h"
#include "gim_internal.h"
#include "keyboard.h"
#include "error.h"
#include "mbcs.h"
#include "msgnum.h"
#include "openfile.h"
#include "pointermove.h"
#include "rangedesc.h"
#include "prompt.h"
#include "selection.h"
#include "shell.h"
#include "tasks.h"
#include "view.h"
#include "viewkeys.h"
#include "viewstate.h"
#include "wincontext.h"

namespace {

namespace k = key;

// The prompt text of the request: the edit line shows the pointing itself,
// so the engine's prompt line never shows it.
constexpr char kPointPrompt[] = "(Paneleb): In point mode; should never see this!";
constexpr uint16_t kPointPromptWidth = 80;
// Pointing kinds: a single cell to start from (typed entries), or the
// range stretched to the cell pointer (point-mode entries).
constexpr uint8_t kPointSingleCell = 4, kPointStretch = 8;
constexpr uint16_t kMsgOtherFile = 9323;
constexpr uint16_t kKeywordSelectAdd = 3798;
constexpr uint16_t kKeyPointReset = 6213;
constexpr uint8_t kPointingRuns = 0x03, kPointingDone = 0x0C, kPointingDoneHere = 0x04,
                  kPointingDoneButton = 0x08;

void PointDoneCallback(const PromptResult& result);

struct PointState {
  DlgControl* owner = nullptr;   // the control that points (one at a time)
  EditLineState* state = nullptr;
  PromptRequestOwner requester{PointDoneCallback, kPointPrompt};
  PromptRequest request{};       // the engine keeps a pointer to it
  PanelLineRoutine previous = nullptr;
  char text[kPointingTextBytes] = {};   // the pointed range's text as shown
  uint16_t spanStart = 0;        // where it stands in the shown text
  uint16_t spanLength = 0;
  bool fromActive = false;       // a point-mode entry began from the selected range
  DlgControl* fieldRequested = nullptr;   // the range field the next 2078 points for
  std::string fieldSaved;        // the field's text before pointing, for Esc
} g;

constexpr uint16_t kMsgNotRange = 9313;
constexpr int32_t kNoDialogField = -4;
constexpr uint16_t kMsgSelectedCopy = 2115, kMsgSelectedReplace = 2116, kMsgPointOnOff = 2146;

DlgControl* Field(const EditLineState* s) { return s != nullptr ? s->dialogControl : nullptr; }

// PointTextToControl: the text replaces the selected part of the dialog's
// range field (which keeps it selected for the next move). -4 without one.
int32_t PointTextToControl(EditLineState* s, const char* shown) {
  DlgControl* field = Field(s);
  if (field == nullptr) return kNoDialogField;
  const EditTextRecord record{shown, static_cast<uint16_t>(std::strlen(shown)), nullptr, 0};
  return DlgSend(field, DlgOwnerWindow(field), kMsgSelectedReplace, 0, 0, reinterpret_cast<LPARAM>(&record));
}

// While a field is pointed for, the pointed range shows on the sheet as
// the selection (which pointing for a field began by clearing); it goes
// again when pointing ends.
void PointedRangeMark(const char* text) {
  SelectionListClear();
  RangeDesc range{};
  if (text != nullptr && RangeTextRead(text, static_cast<int>(CellAddrSheet(CellPointerAddress())), &range) == 0 &&
      range.start != range.end)
    SelectionRangeAdd(&range);
  PanesInvalidate(0xFFFF, nullptr);
  ScheduleTask(kTaskRedisplay);
}

// The field's whole text back as it was before pointing (Esc).
void FieldTextRestore(EditLineState* s) {
  DlgControl* field = Field(s);
  if (field == nullptr) return;
  const HWND owner = DlgOwnerWindow(field);
  DlgSend(field, owner, kEditSetSel, 0, 0, MAKELPARAM(0, 0xFFFF));
  PointTextToControl(s, g.fieldSaved.c_str());
  DlgSend(field, owner, kEditSetSel, 0, 0, MAKELPARAM(0, 0xFFFF));
}

// The shown text of the edit line with [start, start + length) replaced.
int32_t SpanReplace(EditLineState* s, uint16_t start, uint16_t length, const char* text, uint16_t textLength) {
  EditData& d = s->data;
  d.anchor = std::min(start, d.shownLength);
  d.caret = std::min(static_cast<uint16_t>(start + length), d.shownLength);
  return EditDataReplace(&d, text, textLength);
}

void PointMoveCallback(const char* text, uint16_t offset, int16_t cursor) {
  EditLineState* s = g.state;
  if (s != nullptr && (s->pointing & kPointingRuns) && text != nullptr && (s->state & kLineDialogPoint)) {
    // Pointing for a dialog's range field writes into the field. The
    // dialog counts as pointing once the engine points (a range prompt
    // that starts while a dialog points has its range typed).
    if (PointingDialogGet() == nullptr) PointingDialogSet(DlgHeaderOf(Field(s)), Field(s));
    char shown[kPointingTextBytes] = {};
    if (!TextMbcsToAnsi(text, shown, sizeof shown)) shown[0] = 0;
    if (PointTextToControl(s, shown) != 0) ErrorBeep();
    std::memcpy(g.text, shown, sizeof g.text);
    PointedRangeMark(text);
  } else if (s != nullptr && (s->pointing & kPointingRuns) && text != nullptr) {
    char shown[kPointingTextBytes] = {};
    if (!TextMbcsToAnsi(text, shown, sizeof shown)) shown[0] = 0;
    const uint16_t n = static_cast<uint16_t>(::strnlen(shown, sizeof shown - 1));
    if (SpanReplace(s, g.spanStart, g.spanLength, shown, n) == 0) {
      std::memcpy(g.text, shown, n);
      g.text[n] = 0;
      g.spanLength = n;
    } else {
      ErrorBeep();
    }
    s->redisplay = 1;
    EditLineViewsRefresh(s);
  }
  if (g.previous != nullptr) g.previous(text, offset, cursor);
}

void PointDoneCallback(const PromptResult& result) {
  EditLineState* s = g.state;
  if (s == nullptr) return;
  s->pointResult.result = result.status;
  s->pointResult.key = static_cast<uint16_t>(result.key);
  s->pointResult.reference = nullptr;
  std::memcpy(s->pointResult.range, &result.start, 4);
  std::memcpy(s->pointResult.range + 4, &result.end, 4);
  const bool fromButton = (s->pointing & kPointingRuns) == 2 || (s->state & kLineClicked);
  s->pointing = static_cast<uint8_t>((s->pointing & ~kPointingRuns) | (fromButton ? kPointingDoneButton : kPointingDoneHere));
  g.owner = nullptr;
  // The edit line finishes on its next run step.
  RequestTask4();
}

// The saved texts of the entry come back (pointing ended without a range).
void SavedTextRestore(EditLineState* s) {
  if (!s->saveHeld || s->savedShown == nullptr) return;
  SpanReplace(s, 0, s->data.shownLength, s->savedShown, s->savedShownLength);
  s->data.anchor = std::min(s->savedAnchor, s->data.shownLength);
  s->data.caret = std::min(s->savedCaret, s->data.shownLength);
}

// The text of a pointed range, for a range the callback never showed.
uint16_t RangeText(const EditLineState* s, char* out, int size) {
  CellAddr start = 0, end = 0;
  std::memcpy(&start, s->pointResult.range, 4);
  std::memcpy(&end, s->pointResult.range + 4, 4);
  char* cur = out;
  const char* limit = out + size - 1;
  const unsigned home = CellAddrSheet(s->entryCell);
  const uint16_t sheets = CellAddrSheet(start) != home || CellAddrSheet(end) != home ? kRefWriteSheet : 0;
  constexpr uint8_t kRelative = kRelColumn | kRelRow | kRelSheet;
  CornerWriteText(kRelative, 0, sheets, &cur, limit, start);
  if (end != start && cur + 2 < limit) {
    *cur++ = '.';
    *cur++ = '.';
    CornerWriteText(kRelative, 0, sheets, &cur, limit, end);
  }
  *cur = 0;
  return static_cast<uint16_t>(cur - out);
}

// PointSelectionFinish: the range pointed by an entry begun in point mode
// becomes the selection: it replaces the selected range it began from, or
// joins the selection; the pointer goes to its start. A range of another
// file is refused (9323).
void SelectionFinish(EditLineState* s) {
  CellAddr start = 0, end = 0;
  std::memcpy(&start, s->pointResult.range, 4);
  std::memcpy(&end, s->pointResult.range + 4, 4);
  const int16_t file = CurrentFile();
  if (file >= 0 && (FileBySheet(static_cast<int>(CellAddrSheet(start))) != file ||
                    FileBySheet(static_cast<int>(CellAddrSheet(end))) != file)) {
    SetError(static_cast<int16_t>(kMsgOtherFile));
    ReportError();
    return;
  }
  RangeDesc range{kRangeDescType, 0, start, end};
  if (g.fromActive) {
    SelectionActiveReplace(&range);
  } else if (SelectionRangeAdd(&range) == 0) {
    SetError(static_cast<int16_t>(msg::kOutOfMemory));
    ReportError();
    return;
  }
  CellPointerGoTo(start);
  // A range added to the selection is recorded with the pointer's cell; one
  // that replaced the selected range it began from is not.
  const RangeDesc cell{kRangeDescType, 0, start, start};
  if (!g.fromActive) RecordMacro("{%m %r;%r}", 0, static_cast<int>(kKeywordSelectAdd), &cell, &range);
}

// The engine's range request that pointing runs by, from start to end.
PromptRequest& RangeRequestPrepare(CellAddr start, CellAddr end, uint8_t rangeFlags) {
  PromptRequest& r = g.request;
  r = PromptRequest{};
  r.flags = kCmdRangeFlaggedRequest;
  r.owner = &g.requester;
  r.promptWidth = kPointPromptWidth;
  r.data.range.start = start;
  r.data.range.end = end;
  r.data.range.rangeFlags = rangeFlags;
  return r;
}

// The request runs with the panel line's moves coming to pointing; false,
// with pointing undone, when it does not start.
bool RangeRequestRun(EditLineState* s, uint16_t flags) {
  s->pointing = static_cast<uint8_t>((flags & 0x10) ? 2 : 1);
  g.previous = PanelLineOverrideSet(PointMoveCallback);
  if (CommandRunFromRequest(&g.request) == 0) return true;
  PanelLineOverrideSet(g.previous);
  g.previous = nullptr;
  s->pointing = 0;
  g.state = nullptr;
  return false;
}

// Pointing for a dialog's range field: the field's selected text (all of
// it, as the field selects it) is the range pointing starts from, the
// pointer's cell when it is empty; a text that is no range is refused with
// 9313 and the field keeps it. The dialogs step aside while the sheet is
// pointed at.
int FieldPointEnter(DlgControl* control, EditLineState* s, uint16_t flags) {
  DlgControl* field = Field(s);
  if (field == nullptr) {
    SetError(static_cast<int16_t>(kNoDialogField));
    ReportError();
    return 0;
  }
  const HWND owner = DlgOwnerWindow(field);
  {
    char whole[kEditDefaultChars + 1] = {};
    DlgSend(field, owner, kEditGetText, 0, sizeof whole, reinterpret_cast<LPARAM>(whole));
    g.fieldSaved = whole;
  }
  char initial[kPointingTextBytes] = {};
  DlgSend(field, owner, kMsgSelectedCopy, 0, sizeof initial, reinterpret_cast<LPARAM>(initial));
  const CellAddr at = CellPointerAddress();
  RangeDesc range{kRangeDescType, 0, at, at};
  if (initial[0] != 0) {
    char stored[kPointingTextBytes * 3] = {};
    if (!TextAnsiToMbcs(initial, stored, sizeof stored)) stored[0] = 0;
    RangeDesc parsed{};
    if (RangeTextRead(stored, static_cast<int>(CellAddrSheet(at)), &parsed) != 0) {
      SetError(static_cast<int16_t>(kMsgNotRange));
      ReportError();
      return 0;
    }
    range = parsed;
  }
  SelectionListClear();
  // One cell starts unanchored; a range stays pointed, so that Enter keeps
  // it as it was.
  RangeRequestPrepare(range.start, range.end, range.start == range.end ? kPointSingleCell : 0);
  g.fromActive = false;
  g.state = s;
  g.text[0] = 0;
  if (!RangeRequestRun(s, flags)) return 0;
  g.owner = control;
  DlgSend(field, owner, kMsgPointOnOff, 0, 1, 0);
  s->data.mode = static_cast<uint8_t>(s->data.mode | kEntryPointing);
  ModeIndicatorSet(kIndicatorPoint);
  // The dialogs step aside; the keys go to the sheet for the engine.
  ModelessHideAll();
  if (const HWND sheet = static_cast<HWND>(SendMessage(g_frameHandles.mdiClient, WM_MDIGETACTIVE, 0, 0)); sheet != 0)
    SetFocus(sheet);
  RequestTask4();
  return 1;
}

// The end of pointing for a dialog's range field: the pointed range's text
// in the field (Enter), or the field's text as it was (Esc); the dialogs
// come back. Ctrl+Break goes on to the dialog, which it cancels.
void FieldPointLeave(EditLineState* s) {
  PanelLineOverrideSet(g.previous);
  g.previous = nullptr;
  s->data.mode = static_cast<uint8_t>(s->data.mode & ~(kEntryRefMayStart | kEntryPointing));
  const int16_t result = s->pointResult.result;
  const uint32_t key = s->pointResult.key;
  DlgControl* field = Field(s);
  if (result == 0 && key != kKeyPointReset) {
    // The text the field showed last, else the range's own.
    char shown[kPointingTextBytes] = {};
    if (g.text[0] != 0) {
      std::memcpy(shown, g.text, sizeof shown);
    } else {
      char stored[kPointingTextBytes] = {};
      RangeText(s, stored, sizeof stored);
      if (!TextMbcsToAnsi(stored, shown, sizeof shown)) shown[0] = 0;
    }
    if (PointTextToControl(s, shown) != 0) ErrorBeep();
  } else {
    FieldTextRestore(s);
    if (result == kRequestBreak) KeyPushBack(k::kBreak);
  }
  if (field != nullptr) DlgSend(field, DlgOwnerWindow(field), kMsgPointOnOff, 0, 0, 0);
  PointedRangeMark(nullptr);
  PointingDialogSet(nullptr, nullptr);
  s->pointing = 0;
  s->saveHeld = 0;
  g.state = nullptr;
  g.spanStart = g.spanLength = 0;
  g.text[0] = 0;
  g.fieldSaved.clear();
  ModelessShowAll();
}

}  // namespace

void PointFieldRequest(DlgControl* field) { g.fieldRequested = field; }

DlgControl* PointFieldTake() {
  DlgControl* field = g.fieldRequested;
  g.fieldRequested = nullptr;
  return field;
}

int PointModeEnter(DlgControl* control, uint16_t flags, const char* initial) {
  EditLineState* s = EditLineStateOf(control);
  if (s == nullptr || g.owner != nullptr || !(s->state & kLineOpen)) return 0;
  if (s->state & kLineDialogPoint) return FieldPointEnter(control, s, flags);
  if (initial != nullptr) return 0;
  const bool pointEntry = (s->state & (kLinePointBegun | kLinePointF4)) != 0;
  EditData& d = s->data;
  // The entry as it stands, for an ending without a range.
  if (s->savedShown != nullptr) {
    const uint16_t n = std::min<uint16_t>(d.shownLength, kEditLineSaveBytes - 1);
    std::memcpy(s->savedShown, d.shown, n);
    s->savedShown[n] = 0;
    s->savedShownLength = n;
  }
  s->savedAnchor = d.anchor;
  s->savedCaret = d.caret;
  s->saveHeld = 1;
  g.spanStart = std::min(d.anchor, d.caret);
  g.spanLength = static_cast<uint16_t>(std::max(d.anchor, d.caret) - g.spanStart);
  g.text[0] = 0;
  const CellAddr at = CellPointerAddress();
  PromptRequest& r = RangeRequestPrepare(at, at, kPointSingleCell);
  g.fromActive = false;
  if (pointEntry) {
    // An entry begun in point mode stretches a range from the pointer's
    // cell; with F4 it starts from the selected range, which it replaces.
    r.data.range.rangeFlags = kPointStretch;
    RangeDesc active{};
    if ((s->state & kLinePointF4) && SelectionFirstRange(&active)) {
      r.data.range.start = active.start;
      r.data.range.end = active.end;
      g.fromActive = true;
    }
  }
  g.state = s;
  if (!RangeRequestRun(s, flags)) {
    s->saveHeld = 0;
    return 0;
  }
  g.owner = control;
  d.mode = static_cast<uint8_t>(d.mode | kEntryPointing);
  s->redisplay = 1;
  ModeIndicatorSet(kIndicatorPoint);
  RequestTask4();
  return 1;
}

bool PointModeRunning(const EditLineState* s) { return s != nullptr && (s->pointing & kPointingRuns) != 0; }
bool PointModeDone(const EditLineState* s) { return s != nullptr && (s->pointing & kPointingDone) != 0; }

void PointModeLeave(DlgControl* control, EditLineState* s) {
  (void)control;
  if (s->state & kLineDialogPoint) {
    FieldPointLeave(s);
    return;
  }
  EditData& d = s->data;
  d.mode = static_cast<uint8_t>(d.mode & ~(kEntryRefMayStart | kEntryPointing));
  s->redisplay = 1;
  PanelLineOverrideSet(g.previous);
  g.previous = nullptr;
  const int16_t result = s->pointResult.result;
  uint32_t key = s->pointResult.key;
  const bool ranged = result == 0 && key != kKeyPointReset;
  uint32_t handBack = 0;
  if (s->state & (kLinePointBegun | kLinePointF4)) {
    // An entry begun in point mode: Enter makes the range the selection;
    // Esc and Ctrl+Break give it up, and any other ending key goes on to
    // the engine at ready.
    if (ranged && (key == k::kEnter || key == 0)) SelectionFinish(s);
    else if (result == kRequestBreak) handBack = k::kBreak;
    else if (ranged && key != 0) handBack = key;
    s->state |= kLineKeyHandedBack;
    s->pointing = 0;
    s->saveHeld = 0;
    g.state = nullptr;
    g.spanStart = g.spanLength = 0;
    g.text[0] = 0;
    g.fromActive = false;
    if (handBack != 0) KeyPushBack(handBack);
    return;
  }
  if (!ranged) {
    // Ctrl+Break ends the entry too; Esc only gives up the pointing.
    if (result == kRequestBreak) {
      handBack = k::kBreak;
      s->state |= kLineKeyHandedBack;
    }
    SavedTextRestore(s);
  } else {
    char text[kPointingTextBytes] = {};
    uint16_t n = static_cast<uint16_t>(::strnlen(g.text, sizeof g.text));
    if (n > 0) {
      std::memcpy(text, g.text, n);
    } else {
      char stored[kPointingTextBytes] = {};
      RangeText(s, stored, sizeof stored);
      if (!TextMbcsToAnsi(stored, text, sizeof text)) text[0] = 0;
      n = static_cast<uint16_t>(::strnlen(text, sizeof text - 1));
    }
    if (SpanReplace(s, g.spanStart, g.spanLength, text, n) != 0) {
      ErrorBeep();
      SavedTextRestore(s);
    }
    // The key that ended the pointing goes on to the entry: Enter enters it,
    // a typed character follows the range.
    if (key != 0) handBack = key;
  }
  s->pointing = 0;
  s->saveHeld = 0;
  g.state = nullptr;
  g.spanStart = g.spanLength = 0;
  g.text[0] = 0;
  EditLineViewsRefresh(s);
  if (handBack != 0) KeyPushBack(handBack);
}
