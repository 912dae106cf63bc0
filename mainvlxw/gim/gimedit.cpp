// The edit control's data (class 12): its text in both character sets, the
// caret and selection, and the keys that edit them. The program keeps the
// text itself and edits it key by key from run steps; windows only show it.
// This is the least form the edit line needs: insertion, Delete and
// Backspace, caret and selection moves, overtype and the limit.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <win/dialogs.h>
#include <win/kernel.h>
#include <win/user.h>

#include "command.h"
#include "commands.h"
#include "defblock.h"
#include "editline.h"
#include "error.h"
#include "gim_internal.h"
#include "mbcs.h"
#include "odpbutton.h"
#include "parsecontrols.h"
#include "viewstate.h"
#include "wincontext.h"

namespace {

// Codes from kFirstSpecial (6144) up are editing keys, and lower values are characters to type.
// kStartExtend and kEndExtend act exactly as Shift+Home and Shift+End do in EditDataKey.
constexpr uint16_t kHome = 6145, kCtrlHome = 6146, kEnd = 6147, kLeft = 6150, kRight = 6151, kInsert = 6163,
                   kDelete = 6164, kBackspace = 6165, kSelectAllDelete = 6213, kShiftHome = 6249,
                   kShiftEnd = 6250, kShiftLeft = 6255, kShiftRight = 6256, kCtrlEnd = 6178, kCtrlRight = 6288,
                   kCtrlLeft = 6289, kCtrlShiftRight = 6290, kCtrlShiftLeft = 6291, kStartExtend = 6263,
                   kEndExtend = 6264;
constexpr uint32_t kFirstSpecial = 6144;

// Makes the buffer hold at least needed bytes, with 64 spare where the limit allows. With needed
// 100 and limit 110 the size 164 is cut to 110; with needed 120 and limit 110 it fails. The
// realloc result goes through grown first, so a failure leaves the old buffer, its text and its
// capacity as they were.
bool Grow(char** buffer, uint16_t* capacity, uint32_t needed, uint32_t limit) {
  if (needed <= *capacity) return true;
  uint32_t size = needed + 64;
  if (size > limit) size = limit;
  if (size < needed) return false;
  char* grown = static_cast<char*>(std::realloc(*buffer, size));
  if (grown == nullptr) return false;
  *buffer = grown;
  *capacity = static_cast<uint16_t>(size);
  return true;
}

// The stored text follows the shown one after every change.
int32_t StoredRenew(EditData* d) {
  // Room is reckoned at three stored bytes for each shown character plus the closing zero, so 100
  // characters ask for 301 bytes before the real length is known.
  if (!Grow(&d->stored, &d->storedCapacity, static_cast<uint32_t>(d->shownLength) * 3u + 1u, d->maxBytes + 1u))
    return kEditNoMemory;
  TextAnsiToMbcs(d->shown, d->stored, d->storedCapacity);
  d->storedLength = static_cast<uint16_t>(std::strlen(d->stored));
  return 0;
}

// The anchor may lie on either side of the caret, because extending a selection moves only the
// caret. Code that needs the selection as a range therefore takes it through Low and High.
uint16_t Low(const EditData* d) { return std::min(d->anchor, d->caret); }
uint16_t High(const EditData* d) { return std::max(d->anchor, d->caret); }

// Ends a selection after a plain caret move. In overtype the character at the caret stays
// selected, so the next typed one replaces it: in "abc" with the caret at 1 the anchor becomes 2,
// and typing x gives "axc". At the end of the text there is nothing to cover and the typed
// character is appended.
void Collapse(EditData* d) {
  d->anchor = d->caret;
  if ((d->mode & kEditOvertype) && d->caret < d->shownLength) d->anchor = static_cast<uint16_t>(d->caret + 1);
}

// Cuts shown text only, so the callers run StoredRenew afterwards. An empty range returns early
// and leaves caret and anchor alone; otherwise both land at from.
void Remove(EditData* d, uint16_t from, uint16_t to) {
  to = std::min(to, d->shownLength);
  if (from >= to) return;
  // The extra byte moves the closing zero along with the tail. Cutting 1 to 3 from "abcdef" moves
  // "def" and its zero, four bytes, and leaves "adef" with length 4.
  std::memmove(d->shown + from, d->shown + to, static_cast<size_t>(d->shownLength - to) + 1);
  d->shownLength = static_cast<uint16_t>(d->shownLength - (to - from));
  d->caret = d->anchor = from;
}

bool Space(char c) { return c == ' '; }

// Skips blanks first and then the word before them, so the caret lands on the start of a word. In
// "ab cd" it goes from 5 to 3 and then to 0. Only the blank separates words; a tab counts as part
// of one.
uint16_t WordLeft(const EditData* d, uint16_t at) {
  while (at > 0 && Space(d->shown[at - 1])) --at;
  while (at > 0 && !Space(d->shown[at - 1])) --at;
  return at;
}
// Skips the rest of the word and then the blanks after it, again landing on the start of a word:
// in "ab cd" from 0 to 3, then to the end at 5.
uint16_t WordRight(const EditData* d, uint16_t at) {
  while (at < d->shownLength && !Space(d->shown[at])) ++at;
  while (at < d->shownLength && Space(d->shown[at])) ++at;
  return at;
}

// The control keeps its data as a far reference, which is turned into a usable pointer here. The
// result is null for a null control, so callers that may run before kDlgPrepare must test it.
EditData* DataOf(DlgControl* control) { return control != nullptr ? static_cast<EditData*>(FarRefNear(control->privateData)) : nullptr; }

// ---------------------------------------------------------------- the window of a dialog's edit

// Only a dialog's own edit control (class 12, and the range fields built on
// it) has a window and data of its own; the edit line hands its messages
// through this class with data of its own kind.
bool OwnEdit(const DlgControl* control) {
  return control != nullptr && (control->classNumber == kClassEdit || control->classNumber == kClassRangeEdit ||
                                control->classNumber == kClassRangeEditList ||
                                control->classNumber == kClassFormatLine);
}

// Bits of control->flags. kFlagRewrite means that the window may lag behind the data: Changed sets
// it, WindowRewrite clears it, and kDlgUpdate rewrites the window while it is set.
constexpr uint16_t kFlagChanged = 0x0001, kFlagRewrite = 0x0002;
constexpr uint16_t kHdrAutoFill = 0x0100;
constexpr int32_t kNoEditWindow = -10;
constexpr uint16_t kMsgRegisterFailed = 9469;
constexpr uint16_t kMsgGetValue = 2081, kMsgElementOf = 2045;

// What GimeditRegister learns about the system's "edit" class when it builds its own class on top
// of it. The window procedure and the element lookup depend on these values.
struct EditClass {
  bool registered = false;
  WNDPROC systemProc = nullptr;
  // Byte offset, within a window's extra bytes, of the four bytes that hold the far reference to
  // its control.
  int elementIndex = 0;
};
EditClass g_editClass;

// Bind stores the reference and kDlgForgetWindow sets it back to zero. Messages also arrive
// outside that span, which is why GimeditWindowProc tests the control for null before using it.
DlgControl* ElementOfWindow(HWND window) {
  return static_cast<DlgControl*>(FarRefNear(static_cast<FarRef>(GetWindowLong(window, g_editClass.elementIndex))));
}

// The window shows what the program keeps: the text and its selection.
void WindowRewrite(DlgControl* control, EditData* d) {
  // The data parse dialog's format line shows its text from its scroll
  // offset: it writes its window itself when the flag asks.
  if (control->classNumber == kClassFormatLine) {
    control->flags |= kFlagRewrite;
    return;
  }
  // The flag is cleared even when there is no window yet, since Bind rewrites a new window in any
  // case.
  control->flags = static_cast<uint16_t>(control->flags & ~kFlagRewrite);
  if (control->window == 0 || d->shown == nullptr) return;
  SetWindowText(control->window, d->shown);
  // Setting the text makes the system control drop its selection, so the selection has to be sent
  // second. In this form of EM_SETSEL both ends travel in lParam.
  SendMessage(control->window, EM_SETSEL, 0, MAKELPARAM(d->anchor, d->caret));
}

// Flags of the element: the text changed since the control took the
// focus, and its event 1 is due at the next run step.
constexpr uint16_t kFlagSinceFocus = 0x0400, kFlagEventLater = 0x0200;
constexpr uint8_t kStyle43EveryChange = 0x40, kStyle47EveryChange = 0x01, kStyle46EventLater = 0x40;
constexpr uint8_t kClassEditLine = 46;


void Fire(DlgControl* control, uint16_t event) {
  if (control->triggerCount != 0) DlgTriggerFire(control, event);
}

// The window is to be rewritten, and the control holds data of the
// user's unless the dialog is being filled. A change of the text tells the
// dialog once after the control took the focus (every time when the style
// says every change counts): event 1 at once, or at the next run step, or
// not while the edit line runs.
void Changed(DlgControl* control, EditData* d, bool textChanged) {
  // The edit line's data passes through the same class but has no events or window of this kind,
  // so it is left out here.
  if (!OwnEdit(control)) return;
  control->flags |= kFlagRewrite;
  DlgHeader* h = DlgHeaderOf(control);
  // Values put in while the dialog fills itself are not the user's: they neither mark the control
  // as changed nor fire an event.
  const bool filling = h != nullptr && (h->flags & kHdrAutoFill) != 0;
  if (!filling) control->flags |= kFlagChanged;
  if (textChanged && !filling) {
    const bool every = (DlgElementByte(control, 43) & kStyle43EveryChange) != 0 ||
                       (DlgElementByte(control, 47) & kStyle47EveryChange) != 0;
    // After the focus arrives, typing "ab" fires for the a and not for the b, because the first
    // change sets kFlagSinceFocus. With either every-change style bit set, both fire.
    if ((control->flags & kFlagSinceFocus) == 0 || every) {
      control->flags |= kFlagSinceFocus;
      if ((DlgElementByte(control, 46) & kStyle46EventLater) != 0) {
        control->flags |= kFlagEventLater;
      } else {
        const WindowContext* context = DlgContextOf(control);
        // While the dialog's current element is an edit line, the event is dropped and not put off
        // to a later step.
        const DlgControl* current = context != nullptr ? context->currentElement : nullptr;
        if (current == nullptr || current->classNumber != kClassEditLine) Fire(control, kDlgEventRun);
      }
    }
  }
  // The rewrite comes after the event, so the window takes the text and selection as they stand in
  // the data once the triggers have run.
  WindowRewrite(control, d);
}

// While the dialog is filled automatically, a text longer than the field
// takes makes its limits grow to fit; typed text stays within them.
void LimitsGrowForFill(DlgControl* control, EditData* d, uint16_t message, LPARAM lParam) {
  // This has to run before the text is put in, since EditDataReplace refuses whatever exceeds
  // maxChars. Outside automatic filling it does nothing, and that refusal stands.
  const DlgHeader* h = DlgHeaderOf(control);
  if (h == nullptr || (h->flags & kHdrAutoFill) == 0 || d->shown == nullptr) return;
  // These messages replace the whole text, so none of the old length counts. The others keep what
  // lies outside the selection: with 10 characters, 2 to 5 selected and 20 coming in, 7 are kept
  // and 27 are needed.
  const bool whole = message == kEditSetText || message == kEditSetRecord || message == kEditSelectAllReplace;
  uint32_t length = 0;
  if (message == kEditSetText || message == kEditReplaceSel) {
    const char* text = reinterpret_cast<const char*>(lParam);
    length = text != nullptr ? static_cast<uint32_t>(std::strlen(text)) : 0;
  } else if (const auto* r = reinterpret_cast<const EditTextRecord*>(lParam)) {
    // A record without shown text is measured by its stored bytes. That can be more than its count
    // of characters, which only makes the limit roomier.
    length = r->shown != nullptr ? r->shownLength : r->stored != nullptr ? static_cast<uint32_t>(std::strlen(r->stored)) : 0;
  }
  const uint32_t kept = whole ? 0u : static_cast<uint32_t>(d->shownLength - (High(d) - Low(d)));
  const uint32_t needed = std::min<uint32_t>(kept + length, kEditLongChars);
  if (needed <= d->maxChars) return;
  d->maxChars = static_cast<uint16_t>(needed);
  // The byte limit follows at three bytes a character plus one, so 300 characters give 901, and it
  // stops at 32767. The window is then told the new character limit as well, as it keeps its own.
  d->maxBytes = static_cast<uint16_t>(std::min<uint32_t>(3u * needed + 1u, 32767u));
  if (control->window != 0) SendMessage(control->window, EM_LIMITTEXT, d->maxChars, 0);
}

// Leaving the control after a change finishes the edit: event 0x8008, once.
void EditFinished(DlgControl* control) {
  if ((control->flags & kFlagSinceFocus) == 0) return;
  // The flag goes down before the event fires, so a trigger that makes the control lose its place
  // again does not fire it a second time.
  control->flags = static_cast<uint16_t>(control->flags & ~kFlagSinceFocus);
  Fire(control, kDlgEventEditDone);
}

LRESULT CALLBACK GimeditWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DlgControl* c = ElementOfWindow(window);
  switch (message) {
    // The control hears of the focus first; the message then goes on to the system's procedure, as
    // the cases that break do.
    case WM_SETFOCUS:
      if (c != nullptr) DlgSend(c, DlgOwnerWindow(c), kDlgNotify, 0, kDlgNotePage, 0);
      break;
    case kMsgElementOf:
      return static_cast<LRESULT>(FarRefOf(c));
    case WM_ENABLE:
    case WM_SHOWWINDOW:
      // The attached buttons follow the field.
      if (const EditData* d = c != nullptr && OwnEdit(c) ? DataOf(c) : nullptr) {
        // The buttons are separate windows beside the field, so enabling or showing the field does
        // not reach them unless it is passed on here.
        for (int i = 0; i < d->attachedCount && i < 3; ++i) {
          if (message == WM_ENABLE) EnableWindow(d->attached[i], wParam != 0);
          else if (d->attachedShown != 0) ShowWindow(d->attached[i], wParam != 0 ? SW_SHOWNA : SW_HIDE);
        }
      }
      break;
    default:
      break;
  }
  // Anything not answered above goes on with the system class's own procedure, which still does
  // the real work of the edit window.
  return DlgControlWindowProc(c, g_editClass.systemProc, window, message, wParam, lParam, 0);
}

}  // namespace

// Builds the class by copying the system's "edit" class and putting GimeditWindowProc in front of
// its procedure. A second call returns 0 without doing anything. Failures record an error and
// return -500, and registered stays false, so a later call tries again.
int32_t GimeditRegister(HINSTANCE instance) {
  if (g_editClass.registered) return 0;
  // The buttons attached to edit controls are "GimODPButton" windows.
  if (const int32_t r = ODPButtonRegister(instance); r != 0) {
    SetError(static_cast<int16_t>(r));
    return -500;
  }
  WNDCLASS wc{};
  if (!GetClassInfo(0, "edit", &wc)) {
    SetError(static_cast<int16_t>(kMsgRegisterFailed));
    return -500;
  }
  g_editClass.systemProc = wc.lpfnWndProc;
  // The system's procedure uses its own extra bytes, so the control's reference goes behind them.
  // If the system class had 8 extra bytes, the index would be 8 and the new class would ask for
  // 12.
  g_editClass.elementIndex = wc.cbWndExtra;
  wc.cbWndExtra += 4;
  wc.lpfnWndProc = GimeditWindowProc;
  wc.hInstance = instance;
  wc.lpszClassName = kGimeditClass;
  if (!RegisterClass(&wc)) {
    SetError(static_cast<int16_t>(kMsgRegisterFailed));
    return -500;
  }
  g_editClass.registered = true;
  return 0;
}

void GimeditUnregister(HINSTANCE instance) {
  if (!g_editClass.registered) return;
  UnregisterClass(kGimeditClass, instance);
  ODPButtonUnregister(instance);
  // Clearing the mark lets a later GimeditRegister set the classes up again.
  g_editClass.registered = false;
}

namespace {

// The buttons attached at a field's right, each a square "GimODPButton"
// child of the dialog: the range button (style byte 42 bit 4), whose press
// comes to the field as 2108 with 283; the spin button (style dword 46 of
// 512, 1024 or 2048), whose halves hand the field Up and Down; and the list
// button (style byte 47 bit 4, id 292), which opens and closes the
// partner list. The field is narrowed to make room.
constexpr uint8_t kStyle42RangeButton = 0x10;
constexpr uint8_t kStyle47ListButton = 0x10;
constexpr uint32_t kStyleBSpinButtonMask = 0x0E00;
constexpr uint16_t kRangeButtonFaces[2] = {283, 284};
constexpr uint16_t kSpinButtonFaces[3] = {265, 267, 269};
// The list button's faces: pressed and at rest while its list is closed,
// then the same while it is open.
constexpr uint16_t kListButtonFaces[4] = {293, 292, 296, 294};
// The range and spin buttons get the field's own id plus this offset, so a field with id 12 has a
// button with id 62. The list button has a fixed id, by which it is found again.
constexpr uint16_t kAttachedIdOffset = 50;
constexpr uint16_t kListButtonId = 292;
constexpr int kAttachedGap = 2;
constexpr int kAttachedMost = 3;

// Exactly one of the three bits must be set. A combination such as 0x0600 matches none of the
// values and gives no spin button.
bool HasSpinButton(const DlgControl* c) {
  const uint32_t spin = c->styleB & kStyleBSpinButtonMask;
  return spin == 0x0200 || spin == 0x0400 || spin == 0x0800;
}
bool HasListButton(const DlgControl* c) { return (DlgElementByte(c, 47) & kStyle47ListButton) != 0; }

// Which buttons exist, and so the place of the list button in the array, depends on the style. It
// is therefore looked up by its id; 0 means that the field has none.
HWND AttachedListButton(const DlgControl* c, const EditData* d) {
  for (int i = 0; i < d->attachedCount && i < kAttachedMost; ++i)
    if (d->attached[i] != 0 && GetDlgCtrlID(d->attached[i]) == kListButtonId) return d->attached[i];
  (void)c;
  return 0;
}

// The field's full width is kept in the first button's window word while
// the buttons are laid out, so that hiding them gives the width back.
void AttachedLayOut(DlgControl* control, EditData* d, bool shown) {
  // Shows or hides the buttons and gives the field the width that goes with it. Calling it again
  // with the same state yields the same layout, because attachedShown tells whether the room has
  // already been taken from the field.
  const HWND edit = static_cast<HWND>(control->window);
  const DlgHeader* h = DlgHeaderOf(control);
  if (edit == 0 || h == nullptr || d->attachedCount == 0) return;
  const HWND dialog = static_cast<HWND>(h->window);
  RECT r{};
  GetWindowRect(edit, &r);
  POINT corner{r.left, r.top};
  // GetWindowRect answers in screen coordinates, but MoveWindow places a child within its parent's
  // client area.
  ScreenToClient(dialog, &corner);
  const int height = r.bottom - r.top;
  const bool threeD = (h->flags & kDlgHdrNo3D) == 0;
  // In a 3D dialog a button is two units taller than the field and sits one unit higher, so it
  // stands out equally above and below: a height of 20 gives a side of 22.
  const int side = height + (threeD ? 2 : 0);
  // With two buttons of side 22 the room is 46. A field 200 wide shrinks to 154, and the buttons
  // start at 156 and 178, so the last one ends where the field used to end.
  const int room = d->attachedCount * side + kAttachedGap;
  int width = r.right - r.left;
  if (d->attachedShown != 0) width += room;   // the field's own width
  if (shown) {
    // A field too narrow for its buttons is left as it is, and attachedShown keeps its value too.
    if (width <= room) return;
    MoveWindow(edit, corner.x, corner.y, width - room, height, TRUE);
    for (int i = 0; i < d->attachedCount; ++i) {
      MoveWindow(d->attached[i], corner.x + width - (d->attachedCount - i) * side, corner.y - (side - height) / 2,
                 side, side, TRUE);
      ShowWindow(d->attached[i], SW_SHOWNA);
    }
  } else {
    for (int i = 0; i < d->attachedCount; ++i) ShowWindow(d->attached[i], SW_HIDE);
    if (d->attachedShown != 0) MoveWindow(edit, corner.x, corner.y, width, height, TRUE);
  }
  // Set last, because the width above is worked out from the old value. The WM_SHOWWINDOW handling
  // also relies on it, so that buttons hidden here stay hidden when the field is shown.
  d->attachedShown = shown ? 1 : 0;
}

// Made once, when the field is bound to its window. A button whose faces
// cannot be made still clicks (the failure is reported).
void AttachedCreate(DlgControl* control, EditData* d, HWND dialog) {
  // kDlgForgetWindow sets the count back to zero, so a field bound to a new window gets new
  // buttons.
  if (d->attachedCount != 0) return;
  struct Wanted {
    bool wanted;
    uint16_t id;
    const uint16_t* faces;
    uint16_t kind;
    uint32_t flags;
  } const wanted[kAttachedMost] = {
      {(DlgElementByte(control, 42) & kStyle42RangeButton) != 0, static_cast<uint16_t>(control->id + kAttachedIdOffset),
       kRangeButtonFaces, 2, kODPReports | kODPReportAs283},
      {HasSpinButton(control), static_cast<uint16_t>(control->id + kAttachedIdOffset), kSpinButtonFaces, 3,
       kODPSpin | kODPFramed},
      {HasListButton(control), kListButtonId, kListButtonFaces, 4, kODPReports | kODPFramed},
  };
  const HINSTANCE instance = static_cast<HINSTANCE>(GetWindowWord(dialog, GWW_HINSTANCE));
  RECT r{};
  GetWindowRect(static_cast<HWND>(control->window), &r);
  const DlgHeader* h = DlgHeaderOf(control);
  // The same side as AttachedLayOut uses. The position 0, 0 is provisional, and the buttons are
  // created invisible until that function places and shows them.
  const int side = (r.bottom - r.top) + (h != nullptr && (h->flags & kDlgHdrNo3D) == 0 ? 2 : 0);
  for (const Wanted& w : wanted) {
    if (!w.wanted || d->attachedCount >= kAttachedMost) continue;
    const HWND button = CreateWindow(kODPButtonClass, nullptr, WS_CHILD | BS_OWNERDRAW, 0, 0, side, side, dialog,
                                     static_cast<HMENU>(w.id), instance, nullptr);
    // A button that cannot be created is left out of the array, so the entries below attachedCount
    // are real windows and the layout leaves no hole.
    if (button == 0) continue;
    ODPButtonSetup(button, w.faces, control, w.kind, w.flags, 0, 0);
    d->attached[d->attachedCount++] = button;
  }
  AttachedLayOut(control, d, (control->flags & kDlgFlagHidden) == 0);
  // New buttons start out enabled, so a field that is already disabled has to hand them its state
  // here.
  if (control->flags & kDlgFlagDisabled)
    for (int i = 0; i < d->attachedCount; ++i) EnableWindow(d->attached[i], FALSE);
}

// Joins the control to its window in the dialog and brings the window up to the data, which may
// already hold text. It returns kNoEditWindow when the dialog has no window or no child with the
// control's id.
int32_t Bind(DlgControl* control, EditData* d) {
  DlgHeader* h = DlgHeaderOf(control);
  const HWND w = h != nullptr && h->window != 0 ? GetDlgItem(h->window, control->id) : 0;
  if (w == 0) return kNoEditWindow;
  control->window = w;
  if (g_editClass.registered) {
    char cls[32] = "";
    GetClassName(w, cls, sizeof cls);
    // Only windows of the registered class have the four extra bytes at this index, hence the
    // check of the class name. The reference is stored before the messages below are sent, so the
    // window procedure can find its control while handling them.
    if (lstrcmpi(cls, kGimeditClass) == 0) SetWindowLong(w, g_editClass.elementIndex, static_cast<LONG>(FarRefOf(control)));
  }
  SendMessage(w, EM_LIMITTEXT, d->maxChars, 0);
  WindowRewrite(control, d);
  AttachedCreate(control, d, static_cast<HWND>(h->window));
  return 0;
}

// The text into the caller's record: the shown text and the stored text,
// each as far as its buffer holds.
struct EditTextOut {
  char* shown;
  uint16_t shownSize;
  char* stored;
  uint16_t storedSize;
};

int32_t ValueGet(const EditData* d, EditTextOut* out) {
  if (out == nullptr) return 0;
  if (out->shown != nullptr && out->shownSize > 0) {
    const uint16_t n = std::min<uint16_t>(d->shownLength, static_cast<uint16_t>(out->shownSize - 1));
    std::memcpy(out->shown, d->shown, n);
    out->shown[n] = 0;
  }
  if (out->stored != nullptr && out->storedSize > 0) {
    const uint16_t n = std::min<uint16_t>(d->storedLength, static_cast<uint16_t>(out->storedSize - 1));
    std::memcpy(out->stored, d->stored, n);
    out->stored[n] = 0;
  }
  // The full stored length is returned even when the copy was cut. With storedSize 5 and a stored
  // length of 8, four bytes and a zero are copied and 8 comes back, which tells the caller that
  // its buffer was too small.
  return d->storedLength;
}

}  // namespace

int32_t EditDataCreate(EditData* d, uint16_t limit, uint16_t initial) {
  // Overwrites whatever d held, so it must not be called on data that still owns its buffers;
  // EditDataDestroy comes first.
  std::memset(d, 0, sizeof *d);
  // A limit of 0 means the default, and a larger initial size raises the limit, so the first
  // buffer is never bigger than the text may become.
  d->maxChars = std::max<uint16_t>(limit != 0 ? limit : kEditDefaultChars, initial);
  d->maxBytes = static_cast<uint16_t>(std::min<uint32_t>(3u * d->maxChars + 1u, 32767u));
  d->shownCapacity = std::max<uint16_t>(kEditInitialShown, initial);
  d->storedCapacity = d->shownCapacity;
  // calloc leaves both texts empty and closed with a zero, so they can be read at once.
  d->shown = static_cast<char*>(std::calloc(d->shownCapacity, 1));
  d->stored = static_cast<char*>(std::calloc(d->storedCapacity, 1));
  d->mode = 1;
  d->savedMode = 255;
  // A number field's range until SpinLimitsLoad finds its own values in the style table.
  d->step = 1;
  d->minimum = 1;
  d->maximum = 32767;
  if (d->shown == nullptr || d->stored == nullptr) {
    EditDataDestroy(d);
    return kEditNoMemory;
  }
  return 0;
}

// Frees the two texts but not d itself. The null pointers let a second call do no harm, and they
// make EditDataReplace, EditDataSpin and EditDataCopy answer kEditNoMemory from then on.
void EditDataDestroy(EditData* d) {
  std::free(d->shown);
  std::free(d->stored);
  d->shown = d->stored = nullptr;
  d->shownCapacity = d->storedCapacity = d->shownLength = d->storedLength = 0;
  d->anchor = d->caret = 0;
}

// Puts length bytes in place of the selection, or at the caret when there is none; typing,
// pasting, spinning and setting text all end here. The length rules and need no closing zero. The
// text must not point into d->shown, which may move when it grows. A refusal for length or memory
// comes before anything is changed.
int32_t EditDataReplace(EditData* d, const char* text, uint16_t length) {
  if (d->shown == nullptr) return kEditNoMemory;
  const uint16_t from = Low(d), to = std::min(High(d), d->shownLength);
  // In "hello" with 1 to 3 selected, four new characters give 5 - 2 + 4 = 7.
  const uint32_t after = static_cast<uint32_t>(d->shownLength) - (to - from) + length;
  if (after > d->maxChars) return kEditTooLong;
  if (!Grow(&d->shown, &d->shownCapacity, after + 1, d->maxChars + 1u)) return kEditNoMemory;
  // The tail is moved before the new text is copied, or a longer insertion would overwrite it. The
  // two ranges can overlap, hence memmove.
  std::memmove(d->shown + from + length, d->shown + to, static_cast<size_t>(d->shownLength - to) + 1);
  std::memcpy(d->shown + from, text, length);
  d->shownLength = static_cast<uint16_t>(after);
  d->caret = d->anchor = static_cast<uint16_t>(from + length);
  return StoredRenew(d);
}

int32_t EditDataKey(EditData* d, uint16_t character, uint32_t key) {
  // These keys leave the anchor where it is, so the selection stretches or shrinks with the caret.
  // The other caret moves end in Collapse.
  const bool extend = key == kShiftHome || key == kShiftEnd || key == kShiftLeft || key == kShiftRight ||
                      key == kCtrlShiftLeft || key == kCtrlShiftRight || key == kStartExtend || key == kEndExtend;
  switch (key) {
    case kHome: case kCtrlHome: case kShiftHome: case kStartExtend: d->caret = 0; break;
    case kEnd: case kCtrlEnd: case kShiftEnd: case kEndExtend: d->caret = d->shownLength; break;
    case kLeft: case kShiftLeft: if (d->caret > 0) --d->caret; break;
    case kRight: case kShiftRight: if (d->caret < d->shownLength) ++d->caret; break;
    case kCtrlLeft: case kCtrlShiftLeft: d->caret = WordLeft(d, d->caret); break;
    case kCtrlRight: case kCtrlShiftRight: d->caret = WordRight(d, d->caret); break;
    case kInsert:
      d->mode = static_cast<uint8_t>(d->mode ^ kEditOvertype);
      Collapse(d);
      return 0;
    case kDelete:
      if (d->anchor == d->caret) {
        // At the end of the text Remove cuts the range to nothing, so Delete has no effect there.
        Remove(d, d->caret, static_cast<uint16_t>(d->caret + 1));
      } else {
        Remove(d, Low(d), High(d));
      }
      return StoredRenew(d);
    case kBackspace:
      // In overtype the selected character is merely the one under the caret, so Backspace ignores
      // it and deletes the one before: "abc" with the caret at 2 becomes "ac", with the caret at
      // 1.
      if (d->anchor != d->caret && !(d->mode & kEditOvertype)) {
        Remove(d, Low(d), High(d));
      } else if (d->caret > 0) {
        Remove(d, static_cast<uint16_t>(d->caret - 1), d->caret);
      }
      return StoredRenew(d);
    case kSelectAllDelete:
      Remove(d, 0, d->shownLength);
      return StoredRenew(d);
    default: {
      // Special keys that have no case here are accepted and do nothing.
      if (key >= kFirstSpecial) return 0;
      const char c = static_cast<char>(character != 0 ? character : key);
      // The cast matters for characters from 128 up: where char is signed they would compare as
      // negative and be dropped with the control codes.
      if (static_cast<unsigned char>(c) < 32) return 0;
      return EditDataReplace(d, &c, 1);
    }
  }
  if (!extend) Collapse(d);
  return 0;
}

// Turns a position in the shown text into a byte offset in the stored one. A character may take
// several stored bytes, so the part before the position is converted and measured: if four
// characters become 1, 1, 2 and 1 bytes, position 4 gives 5. At most kEditDefaultChars characters
// are converted, which is what the local buffers are sized for.
uint16_t EditStoredOffset(const EditData* d, uint16_t position) {
  if (d->shown == nullptr) return 0;
  position = std::min(position, d->shownLength);
  char part[kEditDefaultChars * 3 + 1];
  char shown[kEditDefaultChars + 1];
  const uint16_t n = std::min<uint16_t>(position, kEditDefaultChars);
  std::memcpy(shown, d->shown, n);
  shown[n] = 0;
  TextAnsiToMbcs(shown, part, sizeof part);
  return static_cast<uint16_t>(std::strlen(part));
}

// The way back, again by converting the part in front and measuring it. The result is held to
// shownLength, so it can be used directly as a caret position.
uint16_t EditShownPosition(const EditData* d, uint16_t offset) {
  if (d->stored == nullptr) return 0;
  offset = std::min(offset, d->storedLength);
  char part[kEditDefaultChars * 3 + 1];
  char shown[kEditDefaultChars * 3 + 1];
  const uint16_t n = std::min<uint16_t>(offset, kEditDefaultChars * 3);
  std::memcpy(part, d->stored, n);
  part[n] = 0;
  TextMbcsToAnsi(part, shown, sizeof shown);
  return std::min(static_cast<uint16_t>(std::strlen(shown)), d->shownLength);
}

int32_t EditDataSpin(EditData* d, int up) {
  if (d->shown == nullptr) return kEditNoMemory;
  // Text that does not begin with a number counts as 0.
  const long old = std::strtol(d->shown, nullptr, 10);
  const long next = up ? old + d->step : old - d->step;
  long value = next;
  // With limits 1 to 10 and step 1, Up at 10 beeps, leaves the text alone and returns 1. A typed
  // 50 is already outside, so Up works out 51 and then brings it back to 10. Empty text counts as
  // 0: Up gives 1, and Down gives -1, which becomes 1.
  if (next < d->minimum || next > d->maximum) {
    const bool wasOutside = old < d->minimum || old > d->maximum;
    if (!wasOutside) {
      ErrorBeep();
      return 1;
    }
    value = std::clamp<long>(next, d->minimum, d->maximum);
  }
  char text[16];
  const int n = std::snprintf(text, sizeof text, "%ld", value);
  // Selecting everything makes EditDataReplace swap the whole text. The new number is selected
  // again afterwards, so typing replaces it.
  d->anchor = 0;
  d->caret = d->shownLength;
  if (const int32_t r = EditDataReplace(d, text, static_cast<uint16_t>(n))) return r;
  d->anchor = 0;
  d->caret = d->shownLength;
  return 0;
}

int32_t EditDataCopy(const EditData* d, HWND owner) {
  if (d->shown == nullptr) return kEditNoMemory;
  uint16_t from = Low(d), to = High(d);
  // Without a selection the character at the caret is copied, the same one that Delete would
  // remove. At the end of the text there is none, and the clipboard is left untouched.
  if (from == to) to = std::min<uint16_t>(static_cast<uint16_t>(from + 1), d->shownLength);
  if (from >= to) return 0;
  const uint16_t n = static_cast<uint16_t>(to - from);
  // The clipboard takes movable memory, and CF_TEXT has to end in a zero, hence the extra byte.
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(n) + 1);
  if (mem == 0) return kEditClipboardFailed;
  char* p = static_cast<char*>(GlobalLock(mem));
  if (p == nullptr) {
    GlobalFree(mem);
    return kEditClipboardFailed;
  }
  std::memcpy(p, d->shown + from, n);
  p[n] = 0;
  GlobalUnlock(mem);
  if (!OpenClipboard(owner)) {
    GlobalFree(mem);
    return kEditClipboardFailed;
  }
  // Emptying also makes owner the clipboard's owner, so it has to come between opening and setting
  // the data.
  EmptyClipboard();
  const bool put = SetClipboardData(CF_TEXT, mem) != 0;
  CloseClipboard();
  // Once SetClipboardData succeeds the memory belongs to the system and must not be freed here.
  // Only when it fails is the block still ours.
  if (!put) {
    GlobalFree(mem);
    return kEditClipboardFailed;
  }
  return 0;
}

// Copying comes first, so when the clipboard fails the text stays whole. The Delete key then
// removes exactly what was copied, even when that is the single character at the caret.
int32_t EditDataCut(EditData* d, HWND owner) {
  if (const int32_t r = EditDataCopy(d, owner)) return r;
  return EditDataKey(d, 0, kDelete);
}

int32_t EditDataPaste(EditData* d, HWND owner, bool singleLine) {
  if (!OpenClipboard(owner)) return kEditClipboardFailed;
  char text[kEditPasteMost + 1] = {};
  HGLOBAL mem = GetClipboardData(CF_TEXT);
  const char* p = mem != 0 ? static_cast<const char*>(GlobalLock(mem)) : nullptr;
  if (p != nullptr) {
    // The buffer starts out zeroed and is one byte longer than the copy, so a clipboard text that
    // is cut off still ends in a zero.
    std::strncpy(text, p, kEditPasteMost);
    GlobalUnlock(mem);
  }
  CloseClipboard();
  // The clipboard's memory is unlocked by now, so p serves only as a mark that there was text to
  // read.
  if (p == nullptr) return kEditClipboardFailed;
  // A single-line field takes the text up to the first control code: "abc", a line break and "def"
  // paste as "abc".
  uint16_t n = 0;
  while (n < kEditPasteMost && text[n] != 0 && !(singleLine && static_cast<unsigned char>(text[n]) < 32)) ++n;
  text[n] = 0;
  // The text must come through the program's character set whole.
  char stored[kEditPasteMost * 3 + 1];
  if (n > 0 && !TextAnsiToMbcs(text, stored, sizeof stored)) return kEditConvertFailed;
  return EditDataReplace(d, text, n);
}

namespace {
int32_t EditDataMessage(DlgControl* control, EditData* d, HWND owner, uint16_t message, uint16_t extra,
                        uint16_t wParam, LPARAM lParam);

constexpr uint16_t kKeyUp = 6148, kKeyDown = 6149, kKeyF9 = 6169, kCopyA = 6259, kCopyB = 6297, kCutA = 6254, kCutB = 6299,
                   kPasteA = 6253, kPasteB = 6298;
// Style bits of the element (bytes 38 on).
constexpr uint8_t kStyle38MultiLine = 0x04;
// The same bits as kStyleBSpinButtonMask, read as the second byte of the style dword at 46: 0x0E00
// there is 0x0E here. The limits are read for two of the three spin styles only.
constexpr uint8_t kStyle47Spin = 0x0E, kStyle47SpinLimits = 0x0C;
constexpr uint8_t kStyle42Partner = 0x02;
constexpr uint16_t kEventChanged = 1;


// A number field's step and limits from the element's style table (after
// the partner's id when there is one).
void SpinLimitsLoad(DlgControl* c, EditData* d) {
  // Where the style, the definition block or the table is missing, the values from EditDataCreate
  // stay in force.
  if ((DlgElementByte(c, 47) & kStyle47SpinLimits) == 0) return;
  const uint16_t table = DlgElementWord(c, 54);
  uint16_t size = 0;
  const uint8_t* base = DefinitionBlockOf(c, &size);
  if (base == nullptr || table == 0) return;
  // With the table at 100 and a partner, the partner's id fills 100 and 101, the step is at 102,
  // the minimum at 104 and the maximum at 106. The block must then be at least 108 bytes long.
  const uint32_t at = table + ((DlgElementByte(c, 42) & kStyle42Partner) ? 2u : 0u);
  if (at + 6 > size) return;
  d->step = DefWord(base, size, at);
  d->minimum = DefWord(base, size, at + 2);
  d->maximum = DefWord(base, size, at + 4);
}

// F9: the text is evaluated as a formula and its value replaces it; a
// text that is no value sounds the tone. Overtype ends either way.
int32_t Evaluate(EditData* d) {
  d->mode = static_cast<uint8_t>(d->mode & ~kEditOvertype);
  if (d->stored == nullptr) return kEditNoMemory;
  char text[kEditDefaultChars * 3 + 1] = {};
  std::memcpy(text, d->stored, std::min<size_t>(d->storedLength, sizeof text - 1));
  int length = static_cast<int>(std::strlen(text));
  const int rc = FormulaTextEvalToText(text, static_cast<int>(sizeof text), &length);
  if (rc < 0) {
    ErrorBeep();
    return 0;
  }
  // A negative result means the text has no value, zero leaves the text as it is, and a positive
  // one means that text now holds the value to put in.
  if (rc == 0) return 0;
  text[std::clamp(length, 0, static_cast<int>(sizeof text) - 1)] = 0;
  char shown[kEditDefaultChars + 1] = {};
  if (!TextMbcsToAnsi(text, shown, sizeof shown)) return kEditConvertFailed;
  d->anchor = 0;
  d->caret = d->shownLength;
  const int32_t r = EditDataReplace(d, shown, static_cast<uint16_t>(std::strlen(shown)));
  // A value too long for the field is treated like a text without one: a tone, the old text kept
  // and no error for the caller.
  if (r == kEditTooLong) {
    ErrorBeep();
    return 0;
  }
  return r;
}

// The keys a dialog's own edit control takes beyond the shared editing:
// Up and Down on a number field, F9, and the clipboard. -1 when the key is
// not one of them.
int32_t ControlKey(DlgControl* c, EditData* d, HWND owner, uint32_t key) {
  switch (key) {
    case kKeyF9:
      return Evaluate(d);
    case kKeyUp: case kKeyDown: {
      // On any other field these two keys go back as -1 and reach EditDataKey, which ignores them
      // as unknown special keys.
      if ((DlgElementByte(c, 47) & kStyle47Spin) == 0 || (DlgElementByte(c, 38) & kStyle38MultiLine) != 0) return -1;
      const int32_t r = EditDataSpin(d, key == kKeyUp);
      if (r == 0 && c->triggerCount != 0) DlgTriggerFire(c, kEventChanged);
      // The 1 that EditDataSpin returns at a limit is no error for the caller, so it becomes 0;
      // real errors are negative and pass through.
      return r < 0 ? r : 0;
    }
    case kCopyA: case kCopyB:
      return EditDataCopy(d, owner);
    case kCutA: case kCutB:
      return EditDataCut(d, owner);
    case kPasteA: case kPasteB:
      return EditDataPaste(d, owner, (DlgElementByte(c, 38) & kStyle38MultiLine) == 0);
    default:
      return -1;
  }
}

// The partner list control (style byte 42 bit 1): its id is the first word
// of the style table.
constexpr uint16_t kMsgAttachedPress = 2108, kMsgPartnerOf = 2137, kMsgAttachedEnable = 2139,
                   kMsgPartnerClosed = 2141, kMsgAttachedShow = 2146, kMsgPartnerFollow = 2169,
                   kMsgPartnerKey = 2135, kMsgListFollow = 2156;
constexpr uint8_t kStyle43PartnerFollows = 0x20, kStyle47PartnerKey = 0x20;
constexpr int32_t kNoPartner = -10;

// Returns null when the style names no partner, the table is missing or does not fit the block, or
// the id is the field's own. The last case keeps the field from sending partner messages to
// itself.
DlgControl* Partner(DlgControl* c) {
  if ((DlgElementByte(c, 42) & kStyle42Partner) == 0) return nullptr;
  const uint16_t table = DlgElementWord(c, 54);
  uint16_t size = 0;
  const uint8_t* base = DefinitionBlockOf(c, &size);
  if (base == nullptr || table == 0 || table + 2u > size) return nullptr;
  DlgControl* partner = DlgControlById(DlgHeaderOf(c), DefWord(base, size, table));
  return partner != c ? partner : nullptr;
}

// The partner list follows the field's text: the item the text begins
// with is shown, and becomes current when the whole text is its own.
int32_t PartnerFollow(DlgControl* c, EditData* d, HWND owner) {
  DlgControl* partner = Partner(c);
  if (partner == nullptr) return kNoPartner;
  // The partner is given a pointer to the field's own stored text, not a copy.
  DlgSend(partner, owner, kMsgListFollow, 0, 1, reinterpret_cast<LPARAM>(d->stored != nullptr ? d->stored : ""));
  return 0;
}

void ListButtonFaces(DlgControl* c, EditData* d, bool open) {
  if (const HWND button = AttachedListButton(c, d)) SendMessage(button, kODPSwitchFaces, open ? 1 : 0, 0);
}

// Whether the list is open is not recorded in the field; it is read from the partner's hidden flag
// each time.
bool PartnerOpen(const DlgControl* partner) { return partner != nullptr && (partner->flags & kDlgFlagHidden) == 0; }

void PartnerClose(DlgControl* c, EditData* d, HWND owner) {
  DlgControl* partner = Partner(c);
  if (PartnerOpen(partner)) DlgSend(partner, owner, kDlgShow, 0, 0, 0);
  // The faces go back to closed even when the list was already hidden or there is no partner.
  ListButtonFaces(c, d, false);
}

// The list button opens the partner list at the field's text, or closes
// it; the field keeps the focus.
int32_t PartnerToggle(DlgControl* c, EditData* d, HWND owner) {
  DlgControl* partner = Partner(c);
  if (partner == nullptr) return kNoPartner;
  if (PartnerOpen(partner)) {
    PartnerClose(c, d, owner);
    return 0;
  }
  // The list is set to the field's text while still hidden, so it appears already at the right
  // item.
  PartnerFollow(c, d, owner);
  DlgSend(partner, owner, kDlgShow, 0, 1, 0);
  DlgSend(partner, owner, kDlgUpdate, 0, 0, 0);
  ListButtonFaces(c, d, true);
  return 0;
}

// After a key: the partner list follows the text, or the partner is told
// of the key, as the style asks.
void PartnerAfterKey(DlgControl* c, EditData* d, HWND owner, LPARAM key) {
  // The two style bits are independent. The partner is told of the key itself even when that key
  // did not change the text.
  if (DlgElementByte(c, 43) & kStyle43PartnerFollows) PartnerFollow(c, d, owner);
  if (DlgElementByte(c, 47) & kStyle47PartnerKey) {
    if (DlgControl* partner = Partner(c)) DlgSend(partner, owner, kMsgPartnerKey, 0, 0, key);
  }
}

}  // namespace

int32_t EditClassProc(DlgControl* control, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                      LPARAM lParam) {
  // With 2066 and 2067 the caller brings its own data in lParam, and the control's private data is
  // not looked at.
  EditData* d = message == 2066 || message == 2067 ? reinterpret_cast<EditData*>(lParam) : DataOf(control);
  switch (message) {
    case kDlgClassInit:
      return GimeditRegister(static_cast<HINSTANCE>(wParam));
    case kDlgClassExit:
      GimeditUnregister(static_cast<HINSTANCE>(wParam));
      return 0;
    case kDlgPrepare:
      // A control that already has data keeps it, so preparing twice does not lose the first
      // block.
      if (OwnEdit(control) && d == nullptr) {
        auto* block = static_cast<EditData*>(DlgBlockAlloc(sizeof(EditData)));
        if (block == nullptr) return kEditNoMemory;
        if (EditDataCreate(block, 0, 0) != 0) {
          DlgBlockFree(block);
          return kEditNoMemory;
        }
        control->privateData = FarRefOf(block);
        // Has to follow EditDataCreate, which sets the default step and limits.
        SpinLimitsLoad(control, block);
      }
      return DlgDefaultProc(control, owner, message, extra, wParam, lParam);
    case kDlgFreeData:
      if (OwnEdit(control) && d != nullptr) EditDataDestroy(d);
      return DlgDefaultProc(control, owner, message, extra, wParam, lParam);
    case 2066:
      // wParam is the limit in characters and extra the initial buffer size; 0 for the limit means
      // the default.
      return d != nullptr ? EditDataCreate(d, wParam, extra) : kEditNoMemory;
    case 2067:
      if (d != nullptr) EditDataDestroy(d);
      return 0;
    default:
      break;
  }
  if (d == nullptr) return DlgDefaultProc(control, owner, message, extra, wParam, lParam);
  if (OwnEdit(control)) {
    switch (message) {
      case kDlgApply: {
        const int32_t r = Bind(control, d);
        // Without a window the default handling is not reached, and the caller gets kNoEditWindow.
        if (r != 0) return r;
        return DlgDefaultProc(control, owner, message, extra, wParam, lParam);
      }
      case kDlgUpdate:
        if ((control->flags & kFlagRewrite) != 0) WindowRewrite(control, d);
        return 0;
      case kDlgFocusIn: {
        // Coming to the field selects its whole text, so that typing
        // replaces it.
        const bool had = (control->flags & kDlgFlagFocus) != 0;
        const int32_t r = DlgDefaultProc(control, owner, message, extra, wParam, lParam);
        // Starts a new round of change tracking: the next change of text fires event 1 again, and
        // EditFinished stays quiet until then.
        if ((control->flags & kDlgFlagDisabled) == 0)
          control->flags = static_cast<uint16_t>(control->flags & ~kFlagSinceFocus);
        // If the focus was already here, the user's own selection is kept.
        if (!had) {
          d->anchor = 0;
          d->caret = d->shownLength;
          WindowRewrite(control, d);
        }
        return r;
      }
      case kMsgGetValue:
        return ValueGet(d, reinterpret_cast<EditTextOut*>(lParam));
      case kDlgForgetWindow:
        // Cuts the link from the window to the control, so that late messages to the window find
        // no control.
        if (control->window != 0 && g_editClass.registered) SetWindowLong(control->window, g_editClass.elementIndex, 0);
        // The attached buttons go with the dialog's window.
        d->attachedCount = d->attachedShown = 0;
        return DlgDefaultProc(control, owner, message, extra, wParam, lParam);
      case kDlgNotify:
        if (wParam == kDlgNoteMoved) {
          EditFinished(control);
          // Leaving for anything but the partner list closes it.
          if (AttachedListButton(control, d) != 0 && reinterpret_cast<DlgControl*>(lParam) != Partner(control))
            PartnerClose(control, d, owner);
        }
        return DlgDefaultProc(control, owner, message, extra, wParam, lParam);
      case kMsgAttachedPress:
        // A press may name the list button in either parameter.
        if (wParam == kListButtonId || lParam == kListButtonId) return PartnerToggle(control, d, owner);
        // BN_CLICKED is 0 and carries no key, so a plain click must not go on as one.
        if (lParam == BN_CLICKED) return 0;
        // The rest arrive as key codes, such as Up and Down from the spin button, and take the
        // full key path with its events and rewrite. The range button's 283 types nothing there,
        // since its low byte is 27, below 32.
        return EditClassProc(control, owner, kDlgKey, 0, 0, lParam);
      case kMsgPartnerOf: {
        DlgControl* partner = Partner(control);
        if (partner == nullptr) return kNoPartner;
        // With lParam 0 the message only asks whether there is a partner.
        if (lParam != 0) *reinterpret_cast<DlgControl**>(lParam) = partner;
        return 0;
      }
      case kMsgPartnerClosed: {
        ListButtonFaces(control, d, false);
        DlgControl* partner = Partner(control);
        if (partner == nullptr) return kNoPartner;
        DlgSend(partner, owner, kMsgPartnerClosed, extra, wParam, lParam);
        return 0;
      }
      case kMsgPartnerFollow:
        return PartnerFollow(control, d, owner);
      case kMsgAttachedEnable:
        for (int i = 0; i < d->attachedCount && i < kAttachedMost; ++i) EnableWindow(d->attached[i], wParam != 0);
        return 0;
      case kMsgAttachedShow:
        AttachedLayOut(control, d, wParam != 0);
        return 0;
      case kDlgKey: {
        // A copy from before the key, since the return code does not tell whether the text
        // changed. Typing an a over a selected a counts as no change.
        const std::string before(d->shown != nullptr ? d->shown : "", d->shown != nullptr ? d->shownLength : 0);
        const HWND clip = control->window != 0 ? control->window : owner;
        int32_t r = ControlKey(control, d, clip, static_cast<uint32_t>(lParam));
        // ControlKey goes first, and -1 hands the key to the shared editing.
        if (r == -1) r = EditDataMessage(control, d, owner, message, extra, wParam, lParam);
        const bool changed = d->shown != nullptr && before != std::string(d->shown, d->shownLength);
        // Called for caret moves too, because the window still needs the new selection; changed
        // only decides about event 1.
        Changed(control, d, changed);
        // Comes after the edit, so the partner follows the new text.
        PartnerAfterKey(control, d, owner, lParam);
        return r;
      }
      case kEditSetText: case kEditClear: case kEditReplaceSel: case kEditDeleteToEnd:
      case kEditSetRecord: case kEditSelectAllReplace: case kEditReplaceRecord: {
        LimitsGrowForFill(control, d, message, lParam);
        const int32_t r = EditDataMessage(control, d, owner, message, extra, wParam, lParam);
        // These messages count as a change of the text without any comparison.
        Changed(control, d, true);
        return r;
      }
      default:
        break;
    }
  }
  // The edit line's data comes straight here, so its changes fire no events and rewrite no window.
  return EditDataMessage(control, d, owner, message, extra, wParam, lParam);
}

namespace {
int32_t EditDataMessage(DlgControl* control, EditData* d, HWND owner, uint16_t message, uint16_t extra,
                        uint16_t wParam, LPARAM lParam) {
  switch (message) {
    case kDlgKey:
      return EditDataKey(d, wParam, static_cast<uint32_t>(lParam));
    case kEditSetText: {
      // Selecting the whole text first turns the insertion into a full replacement.
      d->anchor = 0;
      d->caret = d->shownLength;
      const char* text = reinterpret_cast<const char*>(lParam);
      return EditDataReplace(d, text != nullptr ? text : "", text != nullptr ? static_cast<uint16_t>(std::strlen(text)) : 0);
    }
    case kEditGetText: {
      char* out = reinterpret_cast<char*>(lParam);
      if (out != nullptr && wParam > 0) {
        const uint16_t n = std::min<uint16_t>(d->shownLength, static_cast<uint16_t>(wParam - 1));
        std::memcpy(out, d->shown, n);
        out[n] = 0;
      }
      // The full length comes back even when the copy was cut to wParam - 1 characters, so a null
      // buffer or a size of 0 simply asks for the length.
      return d->shownLength;
    }
    case kEditGetLength:
      return d->shownLength;
    case kEditClear:
      d->anchor = 0;
      d->caret = d->shownLength;
      Remove(d, 0, d->shownLength);
      return StoredRenew(d);
    case kEditGetSel:
      // The lower end is in the low word, so 3 to 7 gives 0x00070003. Which end the caret is at
      // cannot be told from the answer.
      return static_cast<int32_t>((static_cast<uint32_t>(High(d)) << 16) | Low(d));
    case kEditSetSel:
      // The low word is the anchor and the high word the caret, so the direction of the selection
      // is kept. Both are held to the text's length, so 0xFFFF0000 selects everything.
      d->anchor = std::min<uint16_t>(static_cast<uint16_t>(lParam & 0xFFFF), d->shownLength);
      d->caret = std::min<uint16_t>(static_cast<uint16_t>((static_cast<uint32_t>(lParam) >> 16) & 0xFFFF), d->shownLength);
      return 0;
    case kEditReplaceSel: {
      const char* text = reinterpret_cast<const char*>(lParam);
      return EditDataReplace(d, text != nullptr ? text : "", text != nullptr ? static_cast<uint16_t>(std::strlen(text)) : 0);
    }
    case kEditDeleteToEnd:
      Remove(d, Low(d), High(d));
      d->caret = d->shownLength;
      return StoredRenew(d);
    case kEditSetRecord:
    case kEditSelectAllReplace:
      d->anchor = 0;
      d->caret = d->shownLength;
      [[fallthrough]];
    // Reached directly, it replaces the current selection; the two messages above select the whole
    // text first.
    case kEditReplaceRecord: {
      const auto* r = reinterpret_cast<const EditTextRecord*>(lParam);
      // A missing record counts as empty text, so the selection is simply deleted.
      if (r == nullptr) return EditDataReplace(d, "", 0);
      // Shown text is preferred and goes in by its given length. Stored text is converted only
      // when there is no shown text.
      if (r->shown != nullptr) return EditDataReplace(d, r->shown, r->shownLength);
      char shown[kEditDefaultChars + 1] = {};
      if (r->stored != nullptr) TextMbcsToAnsi(r->stored, shown, sizeof shown);
      return EditDataReplace(d, shown, static_cast<uint16_t>(std::strlen(shown)));
    }
    case kEditStoredLength:
      return d->storedLength;
    case kDlgGetText:
    case 2086: {
      char* out = reinterpret_cast<char*>(lParam);
      // No size comes with this message, so the caller's buffer must hold the stored length plus
      // one byte; kEditStoredLength gives that length beforehand.
      if (out != nullptr) std::memcpy(out, d->stored, static_cast<size_t>(d->storedLength) + 1);
      return d->storedLength;
    }
    case 2093:
      return 6;
    default:
      return DlgDefaultProc(control, owner, message, extra, wParam, lParam);
  }
}
}  // namespace
