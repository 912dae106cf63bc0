// The combo box (class 17): its items live in a list box's data, which
// class 16 works on while the control's window is hidden from it, so that
// class 16 changes only data; the "Gimcombo" window mirrors the items and
// the current one, opens its list on Alt+Up and Alt+Down and on a press,
// and hands its edit part's keys to the dialog.
#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/user.h>

#include <cstring>
#include <unordered_map>

#include "commands.h"
#include "dlgmgr.h"
#include "error.h"
#include "gim_internal.h"
#include "gimcombo.h"
#include "gimstatic.h"
#include "ifstart.h"
#include "itemblock.h"
#include "mbcs.h"
#include "wincontext.h"

namespace {

// Runs a combo box as two copies of one list: the ComboData, which is the authority, and a window
// derived from the system combo. Calls to the class procedure change the data through ToList, and
// Mirror later copies items and selection to the window. Choices made in the window travel the
// other way, through WindowChose or the list's own procedure, and fire the control's triggers.
// Bind joins the two sides by storing the element in the window's extra bytes, and Unbind
// separates them. Class registration must come first, because the window code relies on the system
// procedure and the extra-byte offset saved in g_class.
constexpr int32_t kErr = -1;   // CB_ERR
constexpr int32_t kNoWindow = -10;
constexpr int32_t kNoMemory = -1;
constexpr int32_t kRegisterFailed = -500;
constexpr uint16_t kMsgNoWindow = 9469;
constexpr uint16_t kMsgElementOf = 2045;
constexpr uint16_t kTouched = 0x0001;
constexpr uint16_t kEditLimit = 1045;     // the edit part's own limit message
constexpr int kExtraBytes = 6;            // the element, then the list window
constexpr int kEditTextMax = 514;
constexpr uint16_t kNoteFocus = 3, kNoteSelected = 0, kNoteChanged = 7;
constexpr uint16_t kEditChange = 5, kDropDown = 7;
constexpr WORD kEditPartId = 1001;
constexpr uint8_t kStyleDropDownEdit = 2;
constexpr uint8_t kPartnerFilledEdit = 0x20;   // element byte 47
constexpr uint16_t kKeyHelp = kKeyF1, kKeyTabBack = kKeyShiftTab, kKeyTabOn = kKeyTab;
constexpr const char* kListProperty = "ID";

// One record shared by all combos. The element index is where this class's extra bytes begin
// behind those of the system class: with an index of 8, the element reference fills bytes 8 to 11
// and the list window's handle bytes 12 and 13.
struct ComboClass {
  bool registered = false;
  WNDPROC systemProc = nullptr;
  int elementIndex = 0;
};
ComboClass g_class;

// The procedures the edit parts and drop-down lists had before the combo
// took them over, by window.
std::unordered_map<HWND, WNDPROC> g_before;

// The character of the key that closed an open list, which its WM_CHAR
// repeats: it is not the dialog's.
WPARAM g_closingKey = 0;

bool DropDownEdit(const DlgControl* c) { return (c->classBytes38[0] & 0x03) == kStyleDropDownEdit; }
bool PartnerFilled(const DlgControl* c) { return (DlgElementByte(c, 47) & kPartnerFilledEdit) != 0; }

// Class 16 on the combo's data, with the window hidden from it.
int32_t ToList(DlgControl* c, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam, LPARAM lParam) {
  const uint16_t window = c->window;
  // With the field at 0, whatever runs inside the call sees a control without a window. The saved
  // handle is put back afterwards, so a change made to the field during the call would be lost.
  c->window = 0;
  const int32_t r = DlgClassCall(kClassList, c, owner, message, extra, wParam, lParam);
  c->window = window;
  return r;
}

// Each combo-box message to the list-box message of the same meaning; 0
// where a list has none (those are the window's own).
uint16_t ListMessageOf(uint16_t m) {
  switch (m) {
    case CB_ADDSTRING: return LB_ADDSTRING;
    case CB_DELETESTRING: return LB_DELETESTRING;
    case CB_DIR: return LB_DIR;
    case CB_GETCOUNT: return LB_GETCOUNT;
    case CB_GETCURSEL: return LB_GETCURSEL;
    case CB_GETLBTEXT: return LB_GETTEXT;
    case CB_GETLBTEXTLEN: return LB_GETTEXTLEN;
    case CB_INSERTSTRING: return LB_INSERTSTRING;
    case CB_RESETCONTENT: return LB_RESETCONTENT;
    case CB_FINDSTRING: return LB_FINDSTRING;
    case CB_SELECTSTRING: return LB_SELECTSTRING;
    case CB_SETCURSEL: return LB_SETCURSEL;
    case CB_GETITEMDATA: return LB_GETITEMDATA;
    case CB_SETITEMDATA: return LB_SETITEMDATA;
    case CB_SETITEMHEIGHT: return LB_SETITEMHEIGHT;
    case CB_GETITEMHEIGHT: return LB_GETITEMHEIGHT;
    default: return 0;
  }
}

// Items count as numbers only while no texts have been given to the list.
bool ValuesOnly(const ListData* d) { return (d->options & kListOptionValues) && !(d->state & kListStateTexts); }

// The items into the window: all of them when it holds none yet or a
// change asked for all, else the new ones.
void Fill(DlgControl* c, ListData* d) {
  // Sends the data's items to the window. The shown mark is set only when items may be filled in,
  // so a list with the never-filled option or without an item block is reset again on each later
  // call.
  const HWND w = c->window;
  const bool all = (d->pending & kListPendingRefill) || d->shown == 0;
  if (all) SendMessage(w, CB_RESETCONTENT, 0, 0);
  if ((d->options & kListOptionNeverFilled) == 0 && d->items != nullptr) {
    // Sorting comes before any insertion, so that the indices sent below are positions in the
    // sorted block. The current index is passed along because sorting can move its item.
    if (d->options & kListOptionSorted) ItemBlockSort(d->items, &d->current, false, (d->options & kListOptionAnsi) != 0);
    const int n = ItemBlockCount(d->items);
    for (int i = 0; i < n; ++i) {
      if (!all && !ItemBlockIsNew(d->items, i)) continue;
      // Numeric items travel in lParam as the value itself, not as a pointer to text, and -1
      // appends them.
      if (ValuesOnly(d) || (d->items->flags & kItemBlockTexts) == 0) {
        uint32_t v = 0;
        ItemBlockText(d->items, i, &v);
        SendMessage(w, CB_INSERTSTRING, static_cast<WPARAM>(-1), static_cast<LPARAM>(v));
      } else if (static_cast<uint8_t>(c->styleA >> 24) == 0x50) {
        SendMessage(w, CB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(""));
      } else {
        const char* text = ItemBlockTextOf(d->items, i);
        if (text == nullptr) text = "";
        if ((d->options & kListOptionAnsi) == 0 && d->textBuffer != nullptr) {
          TextMbcsToAnsi(text, d->textBuffer, kListTextBuffer);
          text = d->textBuffer;
        }
        // Inserting at i lets a new item land among those already shown: when A and C are in the
        // window and B is new at index 1, only B is sent, to position 1.
        SendMessage(w, CB_INSERTSTRING, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      }
    }
    d->shown = 1;
    ItemBlockShownAll(d->items);
  }
  InvalidateRect(w, nullptr, TRUE);
}

// Brings the window in line with the data: items first when some are pending or none are shown,
// then the selection, since an index means nothing before its item exists.
void Mirror(DlgControl* c, HWND owner, ComboData* cd) {
  const HWND w = c->window;
  if (w == 0) return;
  ListData* d = &cd->list;
  // WindowChose sets this mark when the window already shows the choice. It is good for one call
  // only, and pending changes wait for the next one.
  if (d->state & kListStateSkipMirror) {
    d->state &= static_cast<uint16_t>(~kListStateSkipMirror);
    return;
  }
  if (d->pending != 0 || d->shown == 0) {
    // A text the partner put into the edit part outlives the emptying.
    char kept[kEditTextMax + 1] = {};
    const bool keep = PartnerFilled(c) && cd->edit != 0;
    if (keep) SendMessage(cd->edit, WM_GETTEXT, kEditTextMax, reinterpret_cast<LPARAM>(kept));
    Fill(c, d);
    if (keep && kept[0] != 0) SendMessage(cd->edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kept));
  }
  d->pending = 0;
  // These kinds show their value through entry 0, which is selected whatever number is kept.
  if (ComboWindowKept(c)) {
    SendMessage(w, CB_SETCURSEL, 0, 0);
    return;
  }
  const int32_t current = ToList(c, owner, LB_GETCURSEL, 0, 0, 0);
  // The text typed into a drop-down's edit part stays while no item is current.
  if (DropDownEdit(c) && current < 0) return;
  SendMessage(w, CB_SETCURSEL, static_cast<WPARAM>(current), 0);
}

void Fire(DlgControl* c, uint16_t event) {
  if (c->triggerCount != 0) DlgTriggerFire(c, event);
}

// Routes a combo message in order: the text limit to the edit part, selection and item data of the
// kept kinds to the kept value, anything a list understands to the data, and the rest to the
// window. Without the edit part or window that a message needs, the answer is -1.
int32_t ComboMessage(DlgControl* c, HWND owner, ComboData* cd, uint16_t m, uint16_t wParam, LPARAM lParam) {
  if (m == CB_LIMITTEXT) return cd->edit != 0 ? static_cast<int32_t>(SendMessage(cd->edit, kEditLimit, wParam, 0)) : kErr;
  if (ComboWindowKept(c) && (m == CB_GETCURSEL || m == CB_SETCURSEL || m == CB_SETITEMDATA || m == CB_GETITEMDATA)) {
    // The selection such a window holds is the value itself.
    if (m == CB_GETCURSEL || m == CB_GETITEMDATA) return cd->kept;
    const int32_t r = ToList(c, owner, ListMessageOf(m), 0, wParam, lParam);
    // The value is narrowed to a signed word, so a wParam of 0xFFFF is kept as -1.
    cd->kept = static_cast<int16_t>(wParam);
    // The window is not touched here; the flag leaves that to a later update.
    c->flags |= kDlgFlagUpdate;
    return m == CB_SETCURSEL ? cd->kept : r;
  }
  const uint16_t list = ListMessageOf(m);
  if (list != 0) return ToList(c, owner, list, 0, wParam, lParam);
  // What only a window does (its edit selection, its drop-down state).
  if (c->window == 0) return kErr;
  return static_cast<int32_t>(SendMessage(c->window, m, wParam, lParam));
}

// ---------------------------------------------------------------- the edit part

DlgHeader* HeaderOfWindow(HWND w) {
  DlgControl* c = ComboElementOfWindow(w);
  return c != nullptr ? DlgHeaderOf(c) : nullptr;
}

// Passes a message to the procedure the window had before it was taken over. The entry goes at
// WM_NCDESTROY, the window's last message, so that a later window with the same handle does not
// inherit it; the procedure is copied out first because the erase ends the iterator.
LRESULT Before(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  const auto it = g_before.find(w);
  const WNDPROC proc = it != g_before.end() ? it->second : nullptr;
  if (m == WM_NCDESTROY && it != g_before.end()) g_before.erase(it);
  return proc != nullptr ? CallWindowProc(proc, w, m, wp, lp) : DefWindowProc(w, m, wp, lp);
}

// The virtual keys from VK_PRIOR to VK_DOWN are contiguous: the page keys, End, Home and the four
// arrows.
bool CursorKey(WPARAM vk) { return vk >= VK_PRIOR && vk <= VK_DOWN; }

// Filters the edit part's keys: returning 0 keeps a key from the edit control, while leaving the
// switch hands it to the earlier procedure. The edit part is a child of the combo, so the element
// is found through its parent.
LRESULT CALLBACK ComboEditWindowProc(HWND edit, UINT m, WPARAM wp, LPARAM lp) {
  DlgControl* c = ComboElementOfWindow(GetParent(edit));
  if (c == nullptr) return Before(edit, m, wp, lp);
  switch (m) {
    case WM_SETFOCUS: {
      WindowContext* ctx = DlgContextOf(c);
      // Focus moves only when the dialog still has another element as current, so a focus change
      // the dialog made itself does not start a second move.
      if (ctx != nullptr && ctx->currentElement != c) DlgFocusMove(ctx, ctx->currentElement, c);
      break;
    }
    case WM_KEYDOWN: case WM_SYSKEYDOWN: {
      if (m == WM_KEYDOWN && wp == VK_F1) {
        KeyPass(kKeyHelp, 0);
        return 0;
      }
      if (m == WM_KEYDOWN && CursorKey(wp)) break;
      // Alt with Up or Down goes through to the system, which opens the list with it.
      if (m == WM_SYSKEYDOWN && (wp == VK_UP || wp == VK_DOWN)) break;
      // F4, with or without Alt, reaches the dialog as Escape and never gets to the system combo.
      if (wp == VK_F4) {
        DlgFocusByKey(c, 0, kKeyEscape);
        return 0;
      }
      // Numeric-keypad digits name a mnemonic only while they are no digits.
      if (wp >= VK_NUMPAD0 && wp <= VK_NUMPAD9 && (GetKeyState(VK_NUMLOCK) & 1) != 0) break;
      if (m == WM_SYSKEYDOWN && wp < 256) {
        DlgHeader* h = HeaderOfWindow(GetParent(edit));
        bool act = false;
        const uint16_t ch = static_cast<uint16_t>(wp);
        // A letter's virtual key equals its capital's character code, so Alt+C looks up
        // kKeyMnemonicAlt + 67. The second base is tried only when the first finds nothing.
        DlgControl* to = DlgMnemonicFind(h, static_cast<uint16_t>(kKeyMnemonicAlt + ch), &act);
        if (to == nullptr) to = DlgMnemonicFind(h, static_cast<uint16_t>(kKeyMnemonicAlt2 + ch), &act);
        // A mnemonic that names this combo itself changes no focus, and the key goes on to the
        // edit control.
        if (to != nullptr && to != c) {
          WindowContext* ctx = DlgContextOf(c);
          DlgFocusMove(ctx, ctx != nullptr ? ctx->currentElement : c, to, act);
          return 0;
        }
      }
      break;
    }
    case WM_CHAR:
      switch (wp) {
        case 3: case 27: DlgFocusByKey(c, 0, kKeyEscape); return 0;
        // Tab gives the same character with and without Shift, so the direction is read from the
        // key state.
        case '\t': DlgFocusByKey(c, 0, static_cast<uint16_t>((GetKeyState(VK_SHIFT) & 0x8000) != 0 ? kKeyTabBack : kKeyTabOn)); return 0;
        case '\r': DlgFocusByKey(c, 0, kKeyEnter); return 0;
        case 127: return 0;
        default: break;
      }
      break;
    default:
      break;
  }
  return Before(edit, m, wp, lp);
}

// ---------------------------------------------------------------- the drop-down list

LRESULT CALLBACK ComboListWindowProc(HWND list, UINT m, WPARAM wp, LPARAM lp) {
  if ((m == WM_LBUTTONUP || m == WM_LBUTTONDBLCLK)) {
    DlgControl* c = ComboElementOfWindow(list);
    if (c == nullptr || !DlgMouseLatch(static_cast<uint16_t>(m))) return Before(list, m, wp, lp);
    // The pick is read before the button message is passed on, because handling that message may
    // close the list or change its selection.
    const int picked = static_cast<int>(CallWindowProc(g_before[list], list, LB_GETCURSEL, 0, 0));
    const LRESULT r = Before(list, m, wp, lp);
    const HWND owner = DlgOwnerWindow(c);
    // Picking the item that is already current notifies nobody. For a new one the data is set
    // first, so that the two notifications and the trigger find the new selection in place.
    if (picked != ToList(c, owner, LB_GETCURSEL, 0, 0, 0)) {
      DlgSend(c, owner, CB_SETCURSEL, 0, static_cast<uint16_t>(picked), 0);
      DlgSend(c, owner, kDlgNotify, 0, kNoteSelected, picked);
      DlgSend(c, owner, kDlgNotify, 0, kNoteChanged, picked);
      Fire(c, kDlgEventRun);
    }
    return r;
  }
  return Before(list, m, wp, lp);
}

// Taking a window over twice would record the replacement as its own predecessor, and messages
// would then circle forever; hence the test. A zero handle is ignored, so callers may pass a part
// that does not exist.
void TakeOver(HWND w, WNDPROC procedure) {
  if (w == 0 || g_before.count(w) != 0) return;
  g_before[w] = SetWindowProc(w, procedure);
}

// Does nothing for a window that was not taken over. The entry is dropped even when the window is
// already gone.
void GiveBack(HWND w) {
  const auto it = g_before.find(w);
  if (it == g_before.end()) return;
  if (IsWindow(w)) SetWindowProc(w, it->second);
  g_before.erase(it);
}

HWND ListWindowOf(HWND combo) {
  return static_cast<HWND>(GetWindowWord(combo, g_class.elementIndex + 4));
}

// Finds the dialog's window by the control's id and ties it to the element. The reference is
// stored before the parts are taken over, since their procedures look the element up through it.
// Without a window it sets the error, answers -10 and leaves the control unchanged.
int32_t Bind(DlgControl* c, HWND owner, ComboData* cd) {
  DlgHeader* h = DlgHeaderOf(c);
  const HWND w = h != nullptr && h->window != 0 ? GetDlgItem(h->window, c->id) : 0;
  if (w == 0) {
    SetError(static_cast<int16_t>(kNoWindow));
    return kNoWindow;
  }
  c->window = w;
  if (g_class.registered) SetWindowLong(w, g_class.elementIndex, static_cast<LONG>(FarRefOf(c)));
  if (DropDownEdit(c)) {
    cd->edit = GetDlgItem(w, kEditPartId);
    TakeOver(cd->edit, ComboEditWindowProc);
  } else {
    cd->edit = 0;
    TakeOver(ListWindowOf(w), ComboListWindowProc);
  }
  c->flags &= static_cast<uint16_t>(~kDlgFlagUpdate);
  // A window just bound holds none of the items yet.
  cd->list.shown = 0;
  Mirror(c, owner, cd);
  return 0;
}

// Undoes the ties made by Bind. The element reference is zeroed so that messages arriving later
// find no element; c->window itself keeps its value.
void Unbind(DlgControl* c, ComboData* cd) {
  if (cd != nullptr) {
    GiveBack(cd->edit);
    cd->edit = 0;
  }
  if (c->window != 0 && IsWindow(c->window)) {
    GiveBack(ListWindowOf(c->window));
    if (g_class.registered) SetWindowLong(c->window, g_class.elementIndex, 0);
  }
}

int32_t Register(HINSTANCE instance) {
  if (g_class.registered) return 0;
  int baseExtra = 0;
  // Derives the class from the system's combobox and receives the offset of the added bytes. A
  // second registration returns 0 at once, which keeps the saved system procedure from being
  // replaced.
  const WNDPROC system =
      WindowClassDerive(kGimcomboClass, "combobox", instance, kExtraBytes, &baseExtra, ComboWindowProc, 0);
  if (system == nullptr) {
    SetErrorMessage(kMsgNoWindow, nullptr);
    return kRegisterFailed;
  }
  g_class.systemProc = system;
  g_class.elementIndex = baseExtra;
  g_class.registered = true;
  return 0;
}

void Unregister(HINSTANCE instance) {
  if (!g_class.registered) return;
  UnregisterClass(kGimcomboClass, instance);
  g_class.registered = false;
}

// A choice made in the window's own list: the data follows it.
void WindowChose(DlgControl* c, HWND window) {
  ComboData* cd = ComboDataOf(c);
  if (cd == nullptr) return;
  // The system procedure is called directly, so the answer is the window's own selection and not
  // the one held in the data.
  const int chosen = static_cast<int>(CallWindowProc(g_class.systemProc, window, CB_GETCURSEL, 0, 0));
  const HWND owner = DlgOwnerWindow(c);
  const int held = ComboWindowKept(c) ? cd->kept : ToList(c, owner, LB_GETCURSEL, 0, 0, 0);
  // The same choice can be reported twice, by the list's notification and by the closing Enter;
  // the second time nothing differs and no trigger fires.
  if (chosen == held) return;
  if (ComboWindowKept(c)) cd->kept = static_cast<int16_t>(chosen);
  else {
    // The window already shows this choice, so the next mirroring is told to leave it alone.
    cd->list.state |= kListStateSkipMirror;
    ToList(c, owner, LB_SETCURSEL, 0, static_cast<uint16_t>(chosen), 0);
  }
  c->flags |= kTouched;
  Fire(c, kDlgEventRun);
}

// A list that has just dropped down is told to the partner.
void DroppedNote(DlgControl* c, HWND owner, HWND window, bool before) {
  ComboData* cd = ComboDataOf(c);
  // Only the change from closed to open is reported, so a list that was open before the key or
  // press sends nothing.
  if (before || cd == nullptr || cd->partner == nullptr) return;
  if (CallWindowProc(g_class.systemProc, window, CB_GETDROPPEDSTATE, 0, 0) != 0)
    DlgSend(cd->partner, owner, kComboPartnerNote, 0, kDropDown, 0);
}

}  // namespace

// True for the three palette kinds named in the top byte of styleA. Their selection is a number
// held in ComboData's kept field, not an index into the items.
bool ComboWindowKept(const DlgControl* c) {
  const uint8_t kind = static_cast<uint8_t>(c->styleA >> 24);
  return kind == kPaletteColours || kind == kPalettePatterns || kind == kPaletteFrames;
}

ComboData* ComboDataOf(const DlgControl* c) {
  return c != nullptr ? static_cast<ComboData*>(FarRefNear(c->privateData)) : nullptr;
}

int ComboElementIndex() { return g_class.elementIndex; }

// Finds the element behind a combo, a palette pop-up or a window that carries the list property.
// The class name is checked first because only the two named classes are read at the element
// offset. Other windows are followed through the property to their combo, and a property that
// names the window itself answers null instead of recursing without end.
DlgControl* ComboElementOfWindow(HWND window) {
  if (window == 0 || !IsWindow(window)) return nullptr;
  char name[32] = {};
  GetClassName(window, name, sizeof name);
  if (lstrcmpi(name, kGimcomboClass) != 0 && lstrcmpi(name, kPalettePopupClass) != 0) {
    const HWND combo = static_cast<HWND>(GetProp(window, kListProperty));
    if (combo == 0 || combo == window) return nullptr;
    return ComboElementOfWindow(combo);
  }
  return static_cast<DlgControl*>(FarRefNear(static_cast<FarRef>(GetWindowLong(window, g_class.elementIndex))));
}

// Handles what the system combo does not do for a dialog and sends the rest through
// DlgControlWindowProc. The element is null before binding and after unbinding, so the branches
// test it before use.
LRESULT CALLBACK ComboWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DlgControl* c = ComboElementOfWindow(window);
  const HWND owner = c != nullptr ? DlgOwnerWindow(c) : 0;
  switch (message) {
    case WM_SETFOCUS:
      if (c != nullptr) DlgSend(c, owner, kDlgNotify, 0, kNoteFocus, 0);
      break;
    case WM_SYSKEYDOWN:
      if (wParam == VK_UP || wParam == VK_DOWN) {
        // The dialog hears the key, and the system combo opens its list.
        KeyTranslate(window, message, wParam, lParam);
        const bool before = CallWindowProc(g_class.systemProc, window, CB_GETDROPPEDSTATE, 0, 0) != 0;
        const LRESULT r = CallWindowProc(g_class.systemProc, window, message, wParam, lParam);
        if (c != nullptr) DroppedNote(c, owner, window, before);
        return r;
      }
      break;
    case WM_KEYDOWN:
      // Escape and Enter close an open list (Escape takes the choice back)
      // and do not reach the dialog, which they would leave.
      if ((wParam == VK_ESCAPE || wParam == VK_RETURN) &&
          CallWindowProc(g_class.systemProc, window, CB_GETDROPPEDSTATE, 0, 0) != 0) {
        CallWindowProc(g_class.systemProc, window, message, wParam, lParam);
        g_closingKey = static_cast<WPARAM>(wParam == VK_ESCAPE ? 27 : '\r');
        if (c != nullptr && c->classNumber != kClassPalettePopup) WindowChose(c, window);
        return 0;
      }
      break;
    case WM_CHAR:
      if (g_closingKey != 0 && wParam == g_closingKey) {
        g_closingKey = 0;
        return 0;
      }
      // Any other character clears the memory, so a later, genuine Enter or Escape is not lost.
      g_closingKey = 0;
      break;
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: {
      if (!DlgMouseLatch(static_cast<uint16_t>(message))) return 0;
      const bool before = CallWindowProc(g_class.systemProc, window, CB_GETDROPPEDSTATE, 0, 0) != 0;
      const LRESULT r = CallWindowProc(g_class.systemProc, window, message, wParam, lParam);
      const bool after = CallWindowProc(g_class.systemProc, window, CB_GETDROPPEDSTATE, 0, 0) != 0;
      // When the system's handling left the list as it was, it is toggled here: closed before and
      // after means it is opened, open both times means it is closed.
      if (before == after) CallWindowProc(g_class.systemProc, window, CB_SHOWDROPDOWN, after ? 0 : 1, 0);
      if (c != nullptr) DroppedNote(c, owner, window, before);
      return r;
    }
    case WM_PARENTNOTIFY: {
      // Here lParam carries the child's handle in its low word. The property lets a list window
      // lead back to its combo, and the stored word lets the combo find its list.
      const HWND list = static_cast<HWND>(LOWORD(lParam));
      if (wParam == WM_CREATE && list != 0) {
        SetProp(list, kListProperty, static_cast<HANDLE>(window));
        SetWindowWord(window, g_class.elementIndex + 4, static_cast<WORD>(list));
      } else if (wParam == WM_DESTROY && list != 0) {
        RemoveProp(list, kListProperty);
      }
      break;
    }
    case WM_COMMAND: {
      // The system combo goes first, so the selection has been updated by the time WindowChose
      // reads it. The notification code is in the high word of lParam and the sender in the low
      // one.
      const LRESULT r = CallWindowProc(g_class.systemProc, window, message, wParam, lParam);
      if (c == nullptr) return r;
      const WORD code = HIWORD(lParam);
      const HWND from = static_cast<HWND>(LOWORD(lParam));
      ComboData* cd = ComboDataOf(c);
      if (code == CBN_SELCHANGE && from == ListWindowOf(window)) WindowChose(c, window);
      else if (cd != nullptr && cd->partner != nullptr && from == cd->edit && code == EN_CHANGE)
        DlgSend(cd->partner, owner, kComboPartnerNote, 0, kEditChange, 0);
      return r;
    }
    case WM_DRAWITEM: case WM_MEASUREITEM:
      // Drawing and measuring of items need the element; without it the message is answered as
      // handled.
      if (c != nullptr && lParam != 0) return SampleItemMessage(c, static_cast<uint16_t>(message), reinterpret_cast<void*>(lParam));
      return TRUE;
    case kMsgElementOf:
      return static_cast<LRESULT>(FarRefOf(c));
    case kComboIsListOf:
      return 1;
    case WM_NCDESTROY:
      g_before.erase(window);
      break;
    default:
      break;
  }
  return DlgControlWindowProc(c, g_class.systemProc, window, message, wParam, lParam, 0);
}

// The class procedure of the control. Class start and end are answered before the null test
// because they use no control. Messages that concern items go to class 16, window matters are
// settled here, and the rest falls to the default procedure.
int32_t ComboBoxClassProc(DlgControl* c, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                          LPARAM lParam) {
  switch (message) {
    case kDlgClassInit:
      return Register(static_cast<HINSTANCE>(wParam));
    case kDlgClassExit:
      Unregister(static_cast<HINSTANCE>(wParam));
      return 0;
    default:
      break;
  }
  if (c == nullptr) return DlgDefaultProc(c, owner, message, extra, wParam, lParam);
  ComboData* cd = ComboDataOf(c);
  switch (message) {
    case kDlgPrepare: {
      auto* data = static_cast<ComboData*>(DlgBlockAlloc(sizeof(ComboData)));
      if (data == nullptr) {
        SetError(kNoMemory);
        return kNoMemory;
      }
      // Set-up runs through this same procedure, as it would for a block supplied by a caller. On
      // failure the block is freed and the control's reference cleared, so nothing points at freed
      // memory.
      if (ComboBoxClassProc(c, owner, kDlgSetupIn, 0, 0, reinterpret_cast<LPARAM>(data)) != 0) {
        DlgBlockFree(data);
        c->privateData = 0;
        return kNoMemory;
      }
      return DlgDefaultProc(c, owner, message, extra, wParam, lParam);
    }
    case kDlgSetupIn: {
      auto* data = reinterpret_cast<ComboData*>(lParam);
      if (data == nullptr) return kNoMemory;
      c->privateData = FarRefOf(data);
      // Class 16 is given the address of the whole ComboData as its list data; the combo's own
      // fields get their starting values only after that call.
      const int32_t r = ToList(c, owner, kDlgSetupIn, 0, 0, lParam);
      data->edit = 0;
      data->partner = nullptr;
      data->kept = -1;
      return r;
    }
    case kDlgFreeData:
      // The taken-over procedures are given back while the data still exists, because the edit
      // part's handle is stored in it.
      Unbind(c, cd);
      return ToList(c, owner, message, extra, wParam, lParam);
    case kDlgReleaseIn:
      return ToList(c, owner, message, extra, wParam, lParam);
    case kDlgForgetWindow:
      // Only the window is let go; the items and the selection stay, and a later kDlgApply can
      // bind a new window to them.
      Unbind(c, cd);
      return DlgDefaultProc(c, owner, message, extra, wParam, lParam);
    case kDlgUpdate:
      if (cd != nullptr && c->window != 0) {
        // The flag is cleared before mirroring, so a request raised meanwhile survives for the
        // next update.
        c->flags &= static_cast<uint16_t>(~kDlgFlagUpdate);
        Mirror(c, owner, cd);
      }
      return 0;
    case kListReadSel:
      // Reads the window's selection, which can differ from the one in the data until the two are
      // brought together.
      return c->window != 0 ? static_cast<int32_t>(SendMessage(c->window, CB_GETCURSEL, 0, 0)) : kErr;
    case kDlgFocusIn: {
      const int32_t r = DlgDefaultProc(c, owner, message, extra, wParam, lParam);
      if (cd != nullptr && c->window != 0 && !DropDownEdit(c)) {
        const int32_t current = ComboWindowKept(c) ? 0 : ToList(c, owner, LB_GETCURSEL, 0, 0, 0);
        SendMessage(c->window, CB_SETCURSEL, static_cast<WPARAM>(current), 0);
      }
      return r;
    }
    case kDlgApply: {
      if (cd == nullptr) return DlgDefaultProc(c, owner, message, extra, wParam, lParam);
      // A failed binding is returned at once, and the default handling does not run for a control
      // without a window.
      const int32_t r = Bind(c, owner, cd);
      if (r != 0) return r;
      return DlgDefaultProc(c, owner, message, extra, wParam, lParam);
    }
    case kDlgGetText:
      if (DropDownEdit(c)) {
        if (lParam == 0) return 0;
        // The text is emptied first, so a missing edit part yields an empty string. The caller's
        // buffer must have room for kEditTextMax (514) bytes.
        reinterpret_cast<char*>(lParam)[0] = 0;
        if (cd == nullptr || cd->edit == 0) return 0;
        return static_cast<int32_t>(SendMessage(cd->edit, WM_GETTEXT, kEditTextMax, lParam));
      }
      return ToList(c, owner, message, extra, wParam, lParam);
    case kListKeyChar: case kListCurrent: case kListNewBlock:
      return ToList(c, owner, message, extra, wParam, lParam);
    case kDlgNotify:
      return ToList(c, owner, message, extra, wParam, lParam);
    case kDlgKey: {
      if (DropDownEdit(c) || cd == nullptr) return 0;
      // Class 16 works out what the key does to the data with the window hidden, so the window is
      // told only when the current item has moved.
      const int16_t before = cd->list.current;
      const int32_t r = ToList(c, owner, message, extra, wParam, lParam);
      if (cd->list.current != before && c->window != 0)
        SendMessage(c->window, CB_SETCURSEL, static_cast<WPARAM>(cd->list.current), 0);
      return r;
    }
    case kComboPartnerNote:
      return cd != nullptr && cd->partner != nullptr ? DlgSend(cd->partner, owner, message, extra, wParam, lParam) : 0;
    case kComboPartnerSet:
      if (cd == nullptr) return 0;
      // The partner being replaced is sent a note with code 0 before the link changes. An lParam
      // of 0 leaves the combo without a partner.
      if (cd->partner != nullptr) DlgSend(cd->partner, owner, kComboPartnerNote, 0, 0, 0);
      cd->partner = reinterpret_cast<DlgControl*>(lParam);
      return 0;
    default:
      break;
  }
  // Relies on the combo messages being numbered consecutively between these two; those outside the
  // range get the default handling.
  if (message >= CB_GETEDITSEL && message <= CB_GETDROPPEDSTATE) {
    if (cd == nullptr) return kErr;
    return ComboMessage(c, owner, cd, message, wParam, lParam);
  }
  return DlgDefaultProc(c, owner, message, extra, wParam, lParam);
}
