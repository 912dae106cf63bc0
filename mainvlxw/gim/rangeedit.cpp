// The range field of the dialogs (classes 50 and 56): an edit control whose
// text is a range, or with the list styles a list of ranges, that the user
// may type or point at in the worksheet. Its text, caret, window and keys
// are the edit control's (class 12); this class adds the keys that start
// pointing, the text the pointing writes, and the message filter that lets
// the sheet take the mouse while a range field has the focus.
#include <win/user.h>

#include <algorithm>
#include <cstring>

#include "command.h"
#include "dialogpoint.h"
#include "dlgmgr.h"
#include "editline.h"
#include "gim_internal.h"
#include "keyboard.h"
#include "mbcs.h"
#include "picklist.h"
#include "runloop.h"
#include "shell.h"
#include "viewkeys.h"
#include "viewstate.h"
#include "wincontext.h"

namespace {

namespace k = key;

// The control's data: the edit control's first, so that class 12 works on
// it unchanged.
struct RangeEditData {
  EditData edit;
  uint16_t pointFlags;   // kPoint* below
  int16_t lastSheet;     // sheet of the last valid range, -1 none
};

constexpr uint16_t kPointActive = 0x0001, kPointReplace = 0x0008, kPointAppend = 0x0010;

// Messages of this class beyond class 12's.
constexpr uint16_t kMsgAsk2094 = 2094, kMsgButton = 2108, kMsgSelectedCopy = 2115, kMsgSelectedReplace = 2116,
                   kMsgPointBegin = 2117, kMsgPointOnOff = 2146, kMsgSetFromRange = 2151, kMsgLastSheet = 2172;
// The range button (its bitmap is its id) and the key it hands back.
constexpr uint16_t kRangeButton = 283;
constexpr uint16_t kKeyMousePoint = 6294;
// The names commands F3 runs, by style word 48.
constexpr uint16_t kNamesCommandFiles = 746, kNamesCommandAll = 747, kNamesCommand = 741;
// Style bits of the element: byte 46 bits 1 and 3 a list of ranges, bit 2
// F3 acting as Tab; word 48 bits 1 and 2 the names command of F3.
constexpr uint8_t kStyle46List = 0x0A, kStyle46F3Tab = 0x04;
// The message filter while a range field has the focus: its dialog, and
// the windows that take pointing.
constexpr uint16_t kFilterPointing = 2;
// The flag word of EditLineBegin that points for a field (message 2078).
constexpr uint16_t kEditFlagPointField = 8;

bool g_rangeFocus = false;   // a range field has the focus

RangeEditData* DataOf(DlgControl* c) {
  return c != nullptr ? static_cast<RangeEditData*>(FarRefNear(c->privateData)) : nullptr;
}

bool ListStyle(const DlgControl* c) { return (DlgElementByte(c, 46) & kStyle46List) != 0; }

int32_t Edit(DlgControl* c, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam, LPARAM lParam) {
  return DlgClassCall(kClassEdit, c, owner, message, extra, wParam, lParam);
}

HWND DialogWindowOf(const DlgControl* c) {
  const DlgHeader* h = DlgHeaderOf(c);
  return h != nullptr ? static_cast<HWND>(h->window) : HWND(0);
}

// The keys that start pointing: those that move the cell pointer, F4,
// the click into the sheet and the range button. Left, Right and '.' edit
// a text being typed, and point while the field's whole text is selected
// (as it is when the field takes the focus).
bool PointKey(const RangeEditData* d, uint32_t key) {
  switch (key) {
    case k::kUp: case k::kDown: case k::kPgUp: case k::kPgDn: case k::kF4: case k::kCtrlEnd:
    case kKeyMousePoint:
      return true;
    case k::kLeft: case k::kRight: case '.': {
      const EditData& e = d->edit;
      const uint16_t low = std::min(e.anchor, e.caret), high = std::max(e.anchor, e.caret);
      return e.shownLength == 0 || (low == 0 && high == e.shownLength);
    }
    default:
      return false;
  }
}

// Pointing starts in the edit line on the field's behalf: the field's
// whole text is selected for the pointed range to replace (in the list
// styles a Ctrl movement appends instead), and a key that moves the
// pointer goes on to the pointing as its first move.
int32_t PointStart(DlgControl* c, HWND owner, RangeEditData* d, uint32_t key) {
  if (c->flags & kDlgFlagDisabled) return 0;
  EditData& e = d->edit;
  if (ListStyle(c) && (key == k::kCtrlEnd) && e.shownLength > 0) {
    d->pointFlags = static_cast<uint16_t>((d->pointFlags & ~kPointReplace) | kPointAppend);
    const char* separator = ";";
    e.anchor = e.caret = e.shownLength;
    Edit(c, owner, kEditReplaceSel, 0, 0, reinterpret_cast<LPARAM>(separator));
  } else {
    d->pointFlags = static_cast<uint16_t>((d->pointFlags & ~kPointAppend) | kPointReplace);
    Edit(c, owner, kEditSetSel, 0, 0, MAKELPARAM(0, e.shownLength));
  }
  if (key != k::kF4 && key != kKeyMousePoint && key != k::kCtrlEnd) KeyPushBack(key);
  // Run code 9 at once: the keys of a field may come by its window's own
  // run steps, which act on no run code.
  PointFieldRequest(c);
  return EditLineBegin(static_cast<uint32_t>(kEditFlagPointField) << 16, 0);
}

// The selected part of the text into `out` (at most size - 1 bytes).
int32_t SelectedCopy(RangeEditData* d, char* out, uint16_t size) {
  if (out == nullptr || size == 0) return 0;
  const EditData& e = d->edit;
  const uint16_t low = std::min(e.anchor, e.caret), high = std::min(std::max(e.anchor, e.caret), e.shownLength);
  const uint16_t n = std::min<uint16_t>(static_cast<uint16_t>(high - low), static_cast<uint16_t>(size - 1));
  if (e.shown != nullptr) std::memcpy(out, e.shown + low, n);
  out[n] = 0;
  return n;
}

// The pointed text replaces the selected part and stays selected, so that
// the next move of the pointer replaces it again.
int32_t SelectedReplace(DlgControl* c, HWND owner, RangeEditData* d, const EditTextRecord* record) {
  const uint16_t from = std::min(d->edit.anchor, d->edit.caret);
  const int32_t r = Edit(c, owner, kEditReplaceRecord, 0, 0, reinterpret_cast<LPARAM>(record));
  if (r != 0) return r;
  d->edit.anchor = from;
  Edit(c, owner, kEditSetSel, 0, 0, MAKELPARAM(from, d->edit.caret));
  Edit(c, owner, kDlgUpdate, 0, 0, 0);
  return 0;
}

// Only a filter this field set is given back to its dialog: a dialog that
// is closing has set its own by then.
void FocusFilter(DlgControl* c, bool on) {
  const HWND dialog = DialogWindowOf(c);
  g_rangeFocus = on;
  if (dialog == 0 || !IsWindow(dialog)) return;
  if (on) {
    MessageFilterModeSet(kFilterPointing, dialog);
    return;
  }
  HWND admitted = 0;
  if (MessageFilterModeGet(&admitted) == kFilterPointing && admitted == dialog)
    MessageFilterModeSet(kFilterDialog, dialog);
}

}  // namespace

int RangeFieldFocused() { return g_rangeFocus ? 1 : 0; }

int32_t RangeEditClassProc(DlgControl* c, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                           LPARAM lParam) {
  switch (message) {
    case kDlgClassInit:
      return GimeditRegister(static_cast<HINSTANCE>(wParam));
    case kDlgClassExit:
      return 0;
    default:
      break;
  }
  if (c == nullptr) return DlgDefaultProc(c, owner, message, extra, wParam, lParam);
  RangeEditData* d = DataOf(c);
  switch (message) {
    case kDlgPrepare: {
      if (d == nullptr) {
        auto* block = static_cast<RangeEditData*>(DlgBlockAlloc(sizeof(RangeEditData)));
        if (block == nullptr) return kEditNoMemory;
        const uint16_t limit = ListStyle(c) ? kEditLongChars : 0;
        if (EditDataCreate(&block->edit, limit, 0) != 0) {
          DlgBlockFree(block);
          return kEditNoMemory;
        }
        block->pointFlags = 0;
        block->lastSheet = -1;
        c->privateData = FarRefOf(block);
      }
      return Edit(c, owner, message, extra, wParam, lParam);
    }
    case kDlgFreeData:
      if (c->flags & kDlgFlagFocus) FocusFilter(c, false);
      return Edit(c, owner, message, extra, wParam, lParam);
    default:
      break;
  }
  if (d == nullptr) return Edit(c, owner, message, extra, wParam, lParam);
  switch (message) {
    case kDlgNotify:
      // The key of a run step comes here first: the pointing keys start
      // pointing instead of editing the text.
      if (wParam == kDlgNoteKeyFirst && PointKey(d, static_cast<uint32_t>(lParam)))
        return PointStart(c, owner, d, static_cast<uint32_t>(lParam));
      return Edit(c, owner, message, extra, wParam, lParam);
    case kDlgFocusIn: {
      const int32_t r = Edit(c, owner, message, extra, wParam, lParam);
      FocusFilter(c, true);
      return r;
    }
    case kDlgFocusOut:
      FocusFilter(c, false);
      d->pointFlags = static_cast<uint16_t>(d->pointFlags & ~kPointActive);
      return Edit(c, owner, message, extra, wParam, lParam);
    case kDlgCommandId: {
      const uint16_t word = DlgElementWord(c, 48);
      return (word & 0x0002) ? kNamesCommandFiles : (word & 0x0004) ? kNamesCommandAll : kNamesCommand;
    }
    case kDlgAsk3:
      return (d->pointFlags & kPointActive) ? 6 : 5;
    case kMsgAsk2094:
      return lParam != 0 && (d->pointFlags & kPointActive) ? 0 : 1;
    case kMsgButton:
      if (lParam == kRangeButton || wParam == kRangeButton) {
        // The range button: the field takes the focus with its whole text
        // selected, and its next run step points.
        if (WindowContext* context = DlgContextOf(c); context != nullptr && context->currentElement != c)
          DlgFocusMove(context, context->currentElement, c);
        Edit(c, owner, kEditSetSel, 0, 0, MAKELPARAM(0, d->edit.shownLength));
        KeyPushBack(kKeyMousePoint);
        UpdateTaskRequest();
        return kDlgHandled;
      }
      return Edit(c, owner, message, extra, wParam, lParam);
    case kMsgSelectedCopy:
      return SelectedCopy(d, reinterpret_cast<char*>(lParam), wParam);
    case kMsgSelectedReplace:
      return SelectedReplace(c, owner, d, reinterpret_cast<const EditTextRecord*>(lParam));
    case kMsgPointBegin:
      d->pointFlags |= kPointActive;
      return 0;
    case kMsgPointOnOff:
      d->pointFlags = static_cast<uint16_t>(wParam ? d->pointFlags | kPointActive : d->pointFlags & ~kPointActive);
      return 0;
    case kMsgSetFromRange: {
      const auto* text = reinterpret_cast<const char*>(lParam);
      return Edit(c, owner, kEditSetText, 0, 0, reinterpret_cast<LPARAM>(text != nullptr ? text : ""));
    }
    case kMsgLastSheet:
      if (d->lastSheet < 0) return 0;
      if (lParam != 0) *reinterpret_cast<int16_t*>(lParam) = d->lastSheet;
      return 1;
    case kDlgKey:
      // F3 offers the range names over the field; the one chosen comes back
      // as its text (2088).
      if (static_cast<uint32_t>(lParam) == k::kF3) {
        if (DlgElementByte(c, 46) & kStyle46F3Tab) return Edit(c, owner, kDlgKey, extra, 0, k::kTab);
        const int32_t r = RangeNameListOpen(g_frameHandles.frame);
        return r < 0 ? r : 0;
      }
      return Edit(c, owner, message, extra, wParam, lParam);
    case kEditLineText:
      // A text for the field (a name chosen from the list) takes the
      // selected part's place.
      if (lParam != 0) {
        Edit(c, owner, kEditReplaceSel, 0, 0, lParam);
        Edit(c, owner, kDlgUpdate, 0, 0, 0);
      }
      [[fallthrough]];
    case kDlgEditEnd8:
      // Pointing ended: the field has its text, and the keys again.
      d->pointFlags = static_cast<uint16_t>(d->pointFlags & ~(kPointActive | kPointReplace | kPointAppend));
      if (c->window != 0 && IsWindow(static_cast<HWND>(c->window))) SetFocus(static_cast<HWND>(c->window));
      FocusFilter(c, true);
      return 0;
    default:
      return Edit(c, owner, message, extra, wParam, lParam);
  }
}
