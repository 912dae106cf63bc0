// Pointing from the edit line: a movement key after an operator in a value
// entry hands the keys to the command engine's pointing (a kept-range
// prompt request); while the pointer moves the pointed range's text stands
// in the edit line at the caret (in place of the selected text when the
// pointing began from a selection), and when pointing ends the text stays
// (a range) or the entry comes back as it was (Esc), and the key that ended
// pointing goes on to the edit line. An entry begun in point mode (F4 at
// ready) points a range that Enter makes the selection; a dialog's range
// field points through the edit line too, the pointed range written into
// the field while the dialogs step aside.
#include <win/dos.h>
#include <win/gdi.h>
#include <win/user.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "celladdr.h"
#include "command.h"
#include "dialogpoint.h"
#include "dispwork.h"
#include "editfield.h"
#include "editline.h"
#include "gim_internal.h"
#include "keyboard.h"
#include "error.h"
#include "macromode.h"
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
#include "zoomframe.h"

namespace {

namespace k = key;

// The prompt text of the request: the edit line shows the pointing itself,
// so the engine's prompt line never shows it.
constexpr char kPointPrompt[] = "(Paneleb): In point mode; should never see this!";
constexpr uint16_t kPointPromptWidth = 80;
// Pointing kinds: a single cell to start from (typed entries), or the
// range stretched to the cell pointer (point-mode entries).
constexpr uint8_t kPointSingleCell = 4, kPointStretch = 8;
constexpr uint16_t kMsgNotRange = 9313, kMsgOtherFile = 9323;
constexpr int32_t kNoDialogField = -4;
constexpr uint16_t kKeywordSelectAdd = 3798;
constexpr uint16_t kKeyPointReset = 6213;
// The pointing byte of the state.
constexpr uint8_t kPointingRuns = 0x03, kPointingByKeys = 0x01, kPointingByButton = 0x02, kPointingDoneHere = 0x04,
                  kPointingDoneButton = 0x08, kPointingDone = 0x0C, kPointingKeepsSelection = 0x10,
                  kPointingFromActive = 0x20, kPointingReplaces = 0x40;
constexpr uint8_t kPointing2ReturnPointer = 0x02;
// The answer kinds of the engine that are values, not ranges.
constexpr uint8_t kResultNumber = 7, kResultInteger = 8, kResultText = 11;
// PointModeEnter's flags.
constexpr uint16_t kPointReadEvent = 0x0001, kPointFieldSelected = 0x0002, kPointFromButton = 0x0010,
                   kPointClearSelection = 0x0020, kPointNoCornerCheck = 0x0100, kPointReturnPointer = 0x0200,
                   kPointStretchKind = 0x0800;
constexpr uint16_t kMsgSelectedCopy = 2115, kMsgSelectedReplace = 2116, kMsgPointOnOff = 2146;

void PointDoneCallback(const PromptResult& result);

struct PointState {
  DlgControl* owner = nullptr;   // the control that points (one at a time)
  EditLineState* state = nullptr;
  PromptRequestOwner requester{PointDoneCallback, kPointPrompt};
  PromptRequest request{};       // the engine keeps a pointer to it
  PanelLineRoutine previous = nullptr;
  bool moveInstalled = false;
  char text[kPointingTextBytes] = {};   // the pointed range's text as shown
  uint16_t spanStart = 0;        // where it stands in the shown text
  uint16_t spanLength = 0;
  DlgControl* fieldRequested = nullptr;   // the range field the next 2078 points for
  std::string fieldSaved;        // the field's text before pointing, for Esc
  bool shown = false;            // the dialogs stepped aside for a field
  RECT fieldRect{};              // where the zoom left the field
  RECT lineRect{};               // and reached the edit line
} g;

DlgControl* Field(const EditLineState* s) { return s != nullptr ? s->dialogControl : nullptr; }
bool PointEntry(const EditLineState* s) { return (s->state & (kLinePointBegun | kLinePointF4)) != 0; }

void Report(int32_t code) {
  if (code == 0) return;
  SetError(static_cast<int16_t>(code));
  ReportError();
}

// The shown text of the edit line with [start, start + length) replaced.
int32_t SpanReplace(EditLineState* s, uint16_t start, uint16_t length, const char* text, uint16_t textLength) {
  EditData& d = s->data;
  d.anchor = std::min(start, d.shownLength);
  d.caret = std::min(static_cast<uint16_t>(start + length), d.shownLength);
  return EditDataReplace(&d, text, textLength);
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
  PointTextToControl(s, g.fieldSaved.c_str(), 0);
  DlgSend(field, owner, kEditSetSel, 0, 0, MAKELPARAM(0, 0xFFFF));
}

void PointMoveCallback(const char* text, uint16_t offset, int16_t cursor) {
  EditLineState* s = g.state;
  // A call without a place is not a pointed reference.
  if (static_cast<int16_t>(offset) != -1 && s != nullptr && (s->pointing & kPointingRuns) && text != nullptr) {
    char shown[kPointingTextBytes] = {};
    if (!TextMbcsToAnsi(text, shown, sizeof shown)) shown[0] = 0;
    if (s->state & kLineDialogPoint) {
      // Pointing for a dialog's range field writes into the field. The
      // dialog counts as pointing once the engine points (a range prompt
      // that starts while a dialog points has its range typed).
      if (PointingDialogGet() == nullptr) PointingDialogSet(DlgHeaderOf(Field(s)), Field(s));
      if (PointTextToControl(s, shown, 0) != 0) ErrorBeep();
      std::memcpy(g.text, shown, sizeof g.text);
      PointedRangeMark(text);
    } else {
      const uint16_t n = static_cast<uint16_t>(::strnlen(shown, sizeof shown - 1));
      if (SpanReplace(s, g.spanStart, g.spanLength, shown, n) == 0) {
        std::memcpy(g.text, shown, n);
        g.text[n] = 0;
        g.spanLength = n;
      } else {
        ErrorBeep();
      }
      s->redisplay = 1;
      EditLineRefresh(s);
    }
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
  s->pointResult.word = result.kind;
  const bool fromButton = (s->pointing & kPointingRuns) == kPointingByButton || (s->state & kLineClicked);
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

// The save held for leaving pointing is given up.
void SaveDrop(EditLineState* s) {
  if (s->savedShown != nullptr) s->savedShown[0] = 0;
  if (s->savedStored != nullptr) s->savedStored[0] = 0;
  s->savedShownLength = s->savedStoredLength = 0;
  s->saveHeld = 0;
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

// The pointed text as the edit line shows it: the callback's last, else
// the range's own.
uint16_t PointedShownText(const EditLineState* s, char* out, int size) {
  if (g.text[0] != 0) {
    const uint16_t n = static_cast<uint16_t>(::strnlen(g.text, std::min<size_t>(sizeof g.text, size - 1)));
    std::memcpy(out, g.text, n);
    out[n] = 0;
    return n;
  }
  char stored[kPointingTextBytes] = {};
  RangeText(s, stored, sizeof stored);
  if (!TextMbcsToAnsi(stored, out, size)) out[0] = 0;
  return static_cast<uint16_t>(::strnlen(out, size - 1));
}

// PointSelectionFinish: the range pointed by an entry begun in point mode
// becomes the selection: it replaces the selected range it began from, or
// joins the selection; the pointer goes to its start. A range of another
// file is refused (9323).
int32_t PointSelectionFinish(EditLineState* s) {
  CellAddr start = 0, end = 0;
  std::memcpy(&start, s->pointResult.range, 4);
  std::memcpy(&end, s->pointResult.range + 4, 4);
  const int16_t file = CurrentFile();
  if (file >= 0 && (FileBySheet(static_cast<int>(CellAddrSheet(start))) != file ||
                    FileBySheet(static_cast<int>(CellAddrSheet(end))) != file))
    return kMsgOtherFile;
  RangeDesc range{kRangeDescType, 0, start, end};
  WholeLinesMark(&range, 1);
  const bool fromActive = (s->pointing & kPointingFromActive) != 0;
  if (fromActive) {
    SelectionActiveReplace(&range);
  } else if (SelectionRangeAdd(&range) == 0) {
    return msg::kOutOfMemory;
  }
  CellPointerGoTo((s->pointing2 & kPointing2ReturnPointer) && s->entryCell != 0xFFFFFFFFu ? s->entryCell : range.start);
  // A range added to the selection is recorded with the pointer's cell; one
  // that replaced the selected range it began from is not.
  const RangeDesc cell{kRangeDescType, 0, range.start, range.start};
  if (!fromActive) RecordMacro("{%m %r;%r}", 0, static_cast<int>(kKeywordSelectAdd), &cell, &range);
  s->pointing = static_cast<uint8_t>(s->pointing & ~(kPointingKeepsSelection | kPointingFromActive | kPointingReplaces));
  return 0;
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

// The request runs with the panel line's moves coming to pointing (unless
// the entry keeps the contents line as it is); false, with pointing
// undone, when it does not start.
bool RangeRequestRun(EditLineState* s, uint16_t flags) {
  s->pointing = static_cast<uint8_t>((s->pointing & ~kPointingRuns) |
                                     ((flags & kPointFromButton) ? kPointingByButton : kPointingByKeys));
  g.moveInstalled = !(s->state & kLinePointBegun);
  if (g.moveInstalled) g.previous = PanelLineOverrideSet(PointMoveCallback);
  if (CommandRunFromRequest(&g.request) == 0) return true;
  if (g.moveInstalled) PanelLineOverrideSet(g.previous);
  g.previous = nullptr;
  g.moveInstalled = false;
  s->pointing = static_cast<uint8_t>(s->pointing & ~kPointingRuns);
  g.state = nullptr;
  return false;
}

// The panel line's routine as it was before pointing.
void MoveRoutineRestore() {
  if (g.moveInstalled) PanelLineOverrideSet(g.previous);
  g.previous = nullptr;
  g.moveInstalled = false;
}

// Both corners must be cells the pointer may rest on: 0, 9233 or 9490.
int CornersCheck(const RangeDesc& range) {
  if (const int rc = CellCheckVisible(range.start); rc != 0) return rc;
  return CellCheckVisible(range.end);
}

// The starting range read from a text in the Windows character set (9313
// when it is no range).
int InitialRange(const char* shown, int sheet, RangeDesc* out) {
  char stored[kPointingTextBytes * 3] = {};
  if (!TextAnsiToMbcs(shown, stored, sizeof stored)) return kMsgNotRange;
  return RangeTextRead(stored, sheet, out) != 0 ? kMsgNotRange : 0;
}

// Pointing for a dialog's range field: the field's selected text (all of
// it, as the field selects it) is the range pointing starts from, the
// pointer's cell when it is empty; a text that is no range is refused with
// 9313 and the field keeps it.
int32_t FieldPointEnter(DlgControl* control, EditLineState* s, uint16_t flags, const char* given, int* started) {
  DlgControl* field = Field(s);
  if (field == nullptr) {
    Report(kNoDialogField);
    return kNoDialogField;
  }
  const HWND owner = DlgOwnerWindow(field);
  {
    char whole[kEditDefaultChars + 1] = {};
    DlgSend(field, owner, kEditGetText, 0, sizeof whole, reinterpret_cast<LPARAM>(whole));
    g.fieldSaved = whole;
  }
  char initial[kPointingTextBytes] = {};
  if (given != nullptr && given[0] != 0) {
    std::strncpy(initial, given, sizeof initial - 1);
  } else if (flags & kPointFieldSelected) {
    DlgSend(field, owner, kMsgSelectedCopy, 0, sizeof initial, reinterpret_cast<LPARAM>(initial));
  }
  const CellAddr at = CellPointerAddress();
  RangeDesc range{kRangeDescType, 0, at, at};
  if (initial[0] != 0) {
    RangeDesc parsed{};
    if (const int rc = InitialRange(initial, static_cast<int>(CellAddrSheet(at)), &parsed); rc != 0) {
      Report(rc);
      return rc;
    }
    range = parsed;
  }
  if (!(flags & kPointNoCornerCheck)) {
    if (const int rc = CornersCheck(range); rc != 0) {
      Report(rc);
      return rc;
    }
  }
  if (flags & kPointReturnPointer) s->pointing2 |= kPointing2ReturnPointer;
  SelectionListClear();
  s->pointing = static_cast<uint8_t>(s->pointing & ~kPointingKeepsSelection);
  // One cell starts unanchored; a range stays pointed, so that Enter keeps
  // it as it was.
  RangeRequestPrepare(range.start, range.end,
                      (flags & kPointStretchKind) ? kPointStretch : range.start == range.end ? kPointSingleCell : 0);
  g.state = s;
  g.text[0] = 0;
  if (!RangeRequestRun(s, flags)) return 0;
  *started = 1;
  g.owner = control;
  DlgSend(field, owner, kMsgPointOnOff, 0, 1, 0);
  s->data.mode = static_cast<uint8_t>(s->data.mode | kEntryPointing);
  DlgMouseLatch(1);
  ModeIndicatorSet(kIndicatorPoint);
  RequestTask4();
  // The dialogs step aside; the keys go to the sheet for the engine.
  EditLineShowBegin(control, s);
  if (const HWND sheet = static_cast<HWND>(SendMessage(g_frameHandles.mdiClient, WM_MDIGETACTIVE, 0, 0)); sheet != 0)
    SetFocus(sheet);
  return 0;
}

// Pointing for an entry: the entry as it stands is saved for an ending
// without a range; the pointed reference goes at the caret, or in place
// of the selected text that `given` holds (its range is where pointing
// starts from).
int32_t EntryPointEnter(DlgControl* control, EditLineState* s, uint16_t flags, const char* given, int* started) {
  const bool pointEntry = PointEntry(s);
  EditData& d = s->data;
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
  char initial[kPointingTextBytes] = {};
  if (given != nullptr) std::strncpy(initial, given, sizeof initial - 1);
  if (flags & kPointReturnPointer) s->pointing2 |= kPointing2ReturnPointer;
  if (flags & kPointClearSelection) {
    SelectionListClear();
    s->pointing = static_cast<uint8_t>(s->pointing & ~kPointingKeepsSelection);
  } else {
    s->pointing |= kPointingKeepsSelection;
  }
  const int sheet = static_cast<int>(CellAddrSheet(s->entryCell != 0xFFFFFFFFu ? s->entryCell : CellPointerAddress()));
  const CellAddr at = CellPointerAddress();
  RangeDesc range{kRangeDescType, 0, at, at};
  bool fromActive = false;
  if (s->state & kLinePointF4) {
    // F4 at ready starts from the selected range, which the pointed one
    // replaces.
    RangeDesc active{};
    if (SelectionFirstRange(&active)) {
      range.start = active.start;
      range.end = active.end;
      fromActive = true;
      std::memcpy(s->savedView, &active.start, 4);
      std::memcpy(s->savedView + 4, &active.end, 4);
    }
  }
  s->pointing = static_cast<uint8_t>(fromActive ? s->pointing | kPointingFromActive : s->pointing & ~kPointingFromActive);
  int rc = 0;
  if (!fromActive && initial[0] != 0) rc = InitialRange(initial, sheet, &range);
  if (rc != 0) {
    Report(rc);
    SaveDrop(s);
    return rc;
  }
  for (;;) {
    rc = (flags & kPointNoCornerCheck) ? 0 : CornersCheck(range);
    if (rc == 0) break;
    if (rc != kMsgColumnHidden && rc != kMsgSheetHidden) {
      Report(rc);
      SaveDrop(s);
      return rc;
    }
    // A hidden corner: a point-mode entry shows the range's text as the
    // entry, which goes on in edit mode.
    if (pointEntry) {
      char text[kPointingTextBytes] = {};
      RangeTextFormat(text, sizeof text, &range, 0);
      char shown[kPointingTextBytes] = {};
      if (!TextMbcsToAnsi(text, shown, sizeof shown)) shown[0] = 0;
      s->state = static_cast<uint16_t>(s->state & ~kLineNoContents);
      SpanReplace(s, 0, d.shownLength, shown, static_cast<uint16_t>(std::strlen(shown)));
    }
    Report(rc);
    // Only a selected reference being replaced tries again from the
    // pointer's cell.
    if (pointEntry || !(s->pointing & kPointingReplaces)) {
      SaveDrop(s);
      return rc;
    }
    range = RangeDesc{kRangeDescType, 0, at, at};
  }
  uint8_t kind = kPointSingleCell;
  if (pointEntry || (flags & kPointStretchKind)) kind = kPointStretch;
  else if (range.start != range.end) kind = 0;
  RangeRequestPrepare(range.start, range.end, kind);
  g.state = s;
  g.text[0] = 0;
  if (!RangeRequestRun(s, flags)) {
    SaveDrop(s);
    return 0;
  }
  *started = 1;
  g.owner = control;
  if (!pointEntry) DragMacroRecordSet(0);
  d.mode = static_cast<uint8_t>(d.mode | kEntryPointing);
  s->redisplay = 1;
  DlgMouseLatch(1);
  ModeIndicatorSet(kIndicatorPoint);
  RequestTask4();
  return 0;
}

// The end of pointing for a dialog's range field: the pointed range's text
// in the field (Enter), or the field's text as it was (Esc). Ctrl+Break
// goes on to the dialog, which it cancels.
void FieldPointLeave(EditLineState* s) {
  MoveRoutineRestore();
  s->data.mode = static_cast<uint8_t>(s->data.mode & ~(kEntryRefMayStart | kEntryPointing));
  const int16_t result = s->pointResult.result;
  const uint32_t key = s->pointResult.key;
  const uint16_t kind = s->pointResult.word;
  DlgControl* field = Field(s);
  if (result == 0 && key != kKeyPointReset && (kind == kResultNumber || kind == kResultInteger || kind == kResultText)) {
    Report(kMsgNotRange);
    FieldTextRestore(s);
  } else if (result == 0 && key != kKeyPointReset) {
    char shown[kPointingTextBytes] = {};
    PointedShownText(s, shown, sizeof shown);
    if (const int32_t rc = PointTextToControl(s, shown, 0); rc != 0) Report(rc);
  } else {
    FieldTextRestore(s);
    if (result == kRequestBreak) KeyPushBack(k::kBreak);
  }
  // A text handed in while the field was pointed for goes to the field.
  if (s->pendingText != nullptr) {
    PointTextToControl(s, s->pendingText, 0);
    DlgBlockFree(s->pendingText);
    s->pendingText = nullptr;
  }
  if (field != nullptr) DlgSend(field, DlgOwnerWindow(field), kMsgPointOnOff, 0, 0, 0);
  PointedRangeMark(nullptr);
  PointingDialogSet(nullptr, nullptr);
  s->pointing = 0;
  s->pointing2 = 0;
  SaveDrop(s);
  g.state = nullptr;
  g.spanStart = g.spanLength = 0;
  g.text[0] = 0;
  g.fieldSaved.clear();
}

// The zoom frame between the field and the edit line, on the screen.
void ZoomRects(DlgControl* control, EditLineState* s) {
  DlgControl* field = Field(s);
  const HWND fieldWindow = field != nullptr ? static_cast<HWND>(field->window) : HWND(0);
  const HWND line = s->views[0].window != 0 ? s->views[0].window : static_cast<HWND>(control->window);
  g.fieldRect = RECT{};
  g.lineRect = RECT{};
  if (fieldWindow == 0 || !IsWindow(fieldWindow) || line == 0 || !IsWindow(line)) return;
  GetWindowRect(fieldWindow, &g.fieldRect);
  GetWindowRect(line, &g.lineRect);
  // The edit line's part that the field's text will take.
  char text[kEditDefaultChars + 1] = {};
  const int n = GetWindowText(fieldWindow, text, sizeof text);
  if (HDC dc = GetDC(line); dc != 0) {
    SIZE extent{};
    if (n > 0 && GetTextExtentPoint(dc, text, n, &extent) && g.lineRect.left + extent.cx + 8 < g.lineRect.right)
      g.lineRect.right = g.lineRect.left + extent.cx + 8;
    ReleaseDC(line, dc);
  }
}

bool ZoomAllowed() {
  // The engine at ready in another mode than a macro's first shows nothing
  // of the edit line.
  return !(InteractiveReadyTest() && (MacroModeGet() & 3) != 1);
}

}  // namespace

int32_t PointTextToControl(EditLineState* s, const char* text, int flag) {
  (void)flag;
  DlgControl* field = Field(s);
  if (field == nullptr) return kNoDialogField;
  const EditTextRecord record{text, static_cast<uint16_t>(std::strlen(text)), nullptr, 0};
  return DlgSend(field, DlgOwnerWindow(field), kMsgSelectedReplace, 0, 0, reinterpret_cast<LPARAM>(&record));
}

void EditLineShowBegin(DlgControl* control, EditLineState* s) {
  if ((s->state & kLineDialogPoint) && !g.shown && ZoomAllowed()) {
    ZoomRects(control, s);
    ModelessHideAll();
    if (g.fieldRect.right > g.fieldRect.left) ZoomRectAnimate(&g.fieldRect, &g.lineRect);
    g.shown = true;
    PanesInvalidate(0xFFFF, nullptr);
    ScheduleTask(kTaskRedisplay);
  }
  if (!(s->state & kLineOpen)) EditLineBeginState(s);
}

void EditLineShowEnd(DlgControl* control, EditLineState* s) {
  if (g.shown) {
    if (g.fieldRect.right > g.fieldRect.left) ZoomRectAnimate(&g.lineRect, &g.fieldRect);
    g.shown = false;
    ModelessShowAll();
  }
  if (s->state & kLineOpen) EditLineEndState(control, s);
}

void PointFieldRequest(DlgControl* field) { g.fieldRequested = field; }

DlgControl* PointFieldTake() {
  DlgControl* field = g.fieldRequested;
  g.fieldRequested = nullptr;
  return field;
}

int32_t PointModeEnter(DlgControl* control, EditLineState* s, int* started, uint16_t flags, const char* initial) {
  int ignored = 0;
  int* on = started != nullptr ? started : &ignored;
  *on = 0;
  if (s == nullptr || g.owner != nullptr || !(s->state & kLineOpen)) return 0;
  const bool field = (s->state & kLineDialogPoint) != 0;
  if (field && Field(s) != nullptr && !(s->state & kLineNoContents)) {
    EditData& d = s->data;
    d.anchor = 0;
    d.caret = d.shownLength;
    EditDataReplace(&d, "", 0);
    EditLineRefresh(s);
  }
  const int32_t rc = field ? FieldPointEnter(control, s, flags, initial, on)
                           : EntryPointEnter(control, s, flags, initial, on);
  if (*on == 0) {
    s->pointing = static_cast<uint8_t>(s->pointing & ~(kPointingRuns | kPointingFromActive));
    if (field) EditLineShowEnd(control, s);
    if (flags & kPointReadEvent) {
      uint32_t key = 0;
      uint16_t ch = 0;
      DlgNextEvent(&key, &ch);
    }
  } else if (!field && !(s->state & kLineInput)) {
    EditLineShowBegin(control, s);
    if (control->window != 0) UpdateWindow(static_cast<HWND>(control->window));
  }
  return rc;
}

bool PointModeRunning(const EditLineState* s) { return s != nullptr && (s->pointing & kPointingRuns) != 0; }
bool PointModeDone(const EditLineState* s) { return s != nullptr && (s->pointing & kPointingDone) != 0; }

int32_t PointTypedRange(EditLineState* s, uint16_t flags, const char* text) {
  (void)flags;
  if (s == nullptr || text == nullptr || !(s->pointing & kPointingRuns)) return 0;
  const int sheet = static_cast<int>(CellAddrSheet(s->entryCell != 0xFFFFFFFFu ? s->entryCell : CellPointerAddress()));
  RangeDesc range{};
  if (const int rc = InitialRange(text, sheet, &range); rc != 0) return rc;
  if (!PointModePosition(&range, 0)) return kMsgNotRange;
  if (PointEntry(s)) {
    RangeTextBaseSet();
    ViewPositionSnapshot();
  }
  return 0;
}

int PointModeLeave(DlgControl* control, EditLineState* s) {
  // A drag that pointed is over with the pointing.
  DragCancel();
  if (s->state & kLineDialogPoint) {
    FieldPointLeave(s);
    EditLineShowEnd(control, s);
    return 1;
  }
  EditData& d = s->data;
  const bool pointEntry = PointEntry(s);
  d.mode = static_cast<uint8_t>(d.mode & ~(kEntryRefMayStart | kEntryPointing));
  s->redisplay = 1;
  MoveRoutineRestore();
  if (!pointEntry) DragMacroRecordSet(1);
  const int16_t result = s->pointResult.result;
  const uint32_t key = s->pointResult.key;
  const uint16_t kind = s->pointResult.word;
  bool ranged = result == 0 && key != kKeyPointReset;
  uint32_t handBack = 0;
  if (ranged && (kind == kResultNumber || kind == kResultInteger || kind == kResultText)) {
    Report(kMsgNotRange);
    ranged = false;
    handBack = k::kEsc;
    s->state |= kLineKeyHandedBack;
  }
  if (pointEntry) {
    // An entry begun in point mode: Enter makes the range the selection;
    // Esc and Ctrl+Break give it up, and any other ending key goes on to
    // the engine at ready.
    if (ranged && (key == k::kEnter || key == 0)) {
      if (const int32_t rc = PointSelectionFinish(s); rc != 0) {
        ErrorBeep();
        Report(rc);
      }
    } else if (result == kRequestBreak) {
      handBack = k::kBreak;
    } else if (ranged && key != 0) {
      handBack = key;
    }
    s->state |= kLineKeyHandedBack;
  } else if (!ranged) {
    // Ctrl+Break ends the entry too; Esc only gives up the pointing.
    if (result == kRequestBreak) {
      handBack = k::kBreak;
      s->state |= kLineKeyHandedBack;
    }
    SavedTextRestore(s);
  } else {
    char text[kPointingTextBytes] = {};
    const uint16_t n = PointedShownText(s, text, sizeof text);
    if (const int32_t rc = SpanReplace(s, g.spanStart, g.spanLength, text, n); rc != 0) {
      ErrorBeep();
      SavedTextRestore(s);
    }
    // The key that ended the pointing goes on to the entry: a typed
    // character follows the range, and Enter enters it, unless the range
    // replaced a selected text or the pointing was ended by a click in the
    // contents line, when the entry goes on.
    const bool keep = key == k::kEnter && ((s->pointing & kPointingReplaces) ||
                                           ((s->state & kLineTyped) && (s->state & kLineClicked)));
    if (key != 0 && !keep) handBack = key;
  }
  s->pointing = 0;
  s->pointing2 = 0;
  SaveDrop(s);
  // A text handed in while pointing ran takes the selection's place now.
  if (s->pendingText != nullptr) {
    if (EditDataReplace(&d, s->pendingText, static_cast<uint16_t>(::strnlen(s->pendingText, kEditLineLimit))) ==
        kEditTooLong)
      ErrorBeep();
    DlgBlockFree(s->pendingText);
    s->pendingText = nullptr;
  }
  g.state = nullptr;
  g.spanStart = g.spanLength = 0;
  g.text[0] = 0;
  EditLineRefresh(s);
  if (handBack != 0) KeyPushBack(handBack);
  return pointEntry ? 1 : 0;
}

int32_t PointPendingText(EditLineState* s, const char* text) {
  if (s == nullptr || text == nullptr || !(s->pointing & kPointingRuns)) return 0;
  const size_t n = ::strnlen(text, kEditLineLimit);
  auto* copy = static_cast<char*>(DlgBlockAlloc(n + 1));
  if (copy == nullptr) return kEditNoMemory;
  std::memcpy(copy, text, n);
  copy[n] = 0;
  if (s->pendingText != nullptr) DlgBlockFree(s->pendingText);
  s->pendingText = copy;
  KeyPushBack(kKeyPointReset);
  EngineExitSet(0);
  // The engine reads the key on its next step.
  RequestTask4();
  return 1;
}
