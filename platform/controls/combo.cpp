// The "combobox" class: simple, drop-down and drop-down list combo boxes,
// owner-drawn or not, built from an edit field and a list ("ComboLBox").
#include <algorithm>
#include <cstring>
#include <vector>

#include "ctl_internal.h"

namespace {

// Runs a combo box as a shell around two other windows: a list that holds the items and the
// selection and, except in the drop-down list kind, an edit field that holds the text.
// ComboBoxProc creates both, turns CB_ messages into LB_ or EM_ ones, and turns their WM_COMMAND
// codes into CBN_ codes for the combo's parent. Keys reach HandleKey from the combo itself or from
// the edit field, which ComboEditProc subclasses. DropDown and CloseUp open and close the pop-up
// list and keep the dropped flag. Per-window state lives in g_combos until WM_NCDESTROY, while the
// current selection is read from the list each time.
constexpr WORD kEditId = 1001;
constexpr WORD kListId = 1000;

struct Combo {
  HWND edit = 0, list = 0;
  bool dropped = false;
  // List index at the moment the list opened, put back when the user cancels; -1 means nothing was
  // selected.
  int selAtDrop = -1;
  bool extendedUI = false;
  HFONT font = 0;
  // Height of the closed part: text height plus 6. The list begins directly below it, so both must
  // change together.
  int fieldHeight = 20;
  // Upper limit for the open list; DropDown uses less when the items need less.
  int listHeight = 100;
  // The edit field's procedure before ComboEditProc took its place; set only in the kinds that
  // have an edit field.
  WNDPROC editProc = nullptr;
  bool pressed = false;
  // Remembers WS_VSCROLL from creation, because WM_NCCREATE strips that bit before WM_CREATE
  // builds the list.
  bool listScroll = true;
  bool swallowAltUp = false;  // Alt was used with a key: its release opens no menu
};

ctl::StateMap<Combo> g_combos;

Combo* C(HWND h) {
  Combo* c = g_combos.Get(h);
  return c ? c : g_combos.Make(h);
}

// The two low bits form a number, not flags: simple is 1, drop-down 2, drop-down list 3. Compare
// the whole value, since testing for bit 1 or 2 alone would also match 3.
DWORD Kind(HWND h) { return ctl::StyleOf(h) & 3; }

// The button takes the right end of the field, as wide as a vertical scroll bar. With a client 120
// wide, a bar of 16 and a field height of 22 it is {104, 0, 120, 22}.
RECT ButtonRect(HWND h, Combo* c) {
  RECT r;
  GetClientRect(h, &r);
  int w = GetSystemMetrics(SM_CXVSCROLL);
  return {static_cast<int16_t>(r.right - w), 0, r.right, static_cast<int16_t>(c->fieldHeight)};
}

void NotifyCb(HWND h, WORD code) { ctl::Notify(h, code); }

int CurSel(Combo* c) { return static_cast<int>(SendMessage(c->list, LB_GETCURSEL, 0, 0)); }

// Asks for the length first; a negative answer, as for index -1, gives an empty string. The buffer
// has spare room for the terminator, and the final resize cuts the string at the first zero byte.
std::string ItemText(Combo* c, int i) {
  LRESULT n = SendMessage(c->list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
  if (n < 0) return {};
  std::string s(static_cast<size_t>(n) + 8, '\0');
  SendMessage(c->list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s.data()));
  s.resize(std::strlen(s.c_str()));
  return s;
}

// An owner-drawn list without CBS_HASSTRINGS keeps only item data, so there is no text that
// SyncEdit could copy.
bool ListHasStrings(HWND h) {
  DWORD st = ctl::StyleOf(h);
  return !(st & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) || (st & CBS_HASSTRINGS);
}

void PaintField(HWND h, HDC dc) {
  Combo* c = C(h);
  HGDIOBJ old = SelectObject(dc, ctl::FontOf(c->font));
  RECT cl;
  GetClientRect(h, &cl);
  // The parent may set text colours in the DC while answering, so this comes before the highlight
  // and grey colours below, which must override it.
  HBRUSH bg = ctl::CtlColor(h, dc, CTLCOLOR_EDIT);
  // In the simple kind the edit field and the list are visible children that draw themselves, so
  // only the background is left to fill.
  if (Kind(h) == CBS_SIMPLE) {
    FillRect(dc, &cl, bg);
    SelectObject(dc, old);
    return;
  }
  RECT field{0, 0, cl.right, static_cast<int16_t>(c->fieldHeight)};
  RECT btn = ButtonRect(h, c);
  if (Kind(h) == CBS_DROPDOWNLIST) {
    RECT in{1, 1, static_cast<int16_t>(btn.left), static_cast<int16_t>(field.bottom - 1)};
    FillRect(dc, &in, bg);
    int sel = CurSel(c);
    RECT item{static_cast<int16_t>(in.left + 1), static_cast<int16_t>(in.top + 1), static_cast<int16_t>(in.right - 1),
              static_cast<int16_t>(in.bottom - 1)};
    bool focus = ctl::HasFocus(h);
    DWORD st = ctl::StyleOf(h);
    if (st & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
      DRAWITEMSTRUCT di{};
      di.CtlType = ODT_COMBOBOX;
      di.CtlID = static_cast<UINT>(GetDlgCtrlID(h));
      // With no selection the owner receives -1 cast to UINT and item data 0, so it has to test
      // itemID before using it as an index.
      di.itemID = static_cast<UINT>(sel);
      di.itemAction = ODA_DRAWENTIRE;
      di.itemState = (focus ? ODS_SELECTED | ODS_FOCUS : 0) | (IsWindowEnabled(h) ? 0 : ODS_DISABLED);
      di.hwndItem = h;
      di.hDC = dc;
      di.rcItem = item;
      di.itemData = sel >= 0 ? static_cast<DWORD>(SendMessage(c->list, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0)) : 0;
      // Has to be sent, not posted: the structure is on this stack frame and the DC is valid only
      // during the paint.
      SendMessage(GetParent(h), WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
    } else {
      std::string t = sel >= 0 ? ItemText(c, sel) : std::string();
      if (focus) {
        ctl::FillSys(dc, item, COLOR_HIGHLIGHT);
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      }
      SetBkMode(dc, TRANSPARENT);
      // Comes after the highlight colour so that a disabled combo shows grey text even if it has
      // the focus.
      if (!IsWindowEnabled(h)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
      RECT tr{static_cast<int16_t>(item.left + 1), item.top, item.right, item.bottom};
      DrawText(dc, t.c_str(), static_cast<int>(t.size()), &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      if (focus) DrawFocusRect(dc, &item);
    }
  }
  // Frame and button are drawn after the item, covering anything an owner painted over the field's
  // edges.
  ctl::FrameSys(dc, field, COLOR_WINDOWFRAME);
  // The drop-down button: grey, raised, with its arrow and a bar under it.
  ctl::FillSys(dc, btn, COLOR_BTNFACE);
  ctl::FrameSys(dc, btn, COLOR_WINDOWFRAME);
  RECT bi{static_cast<int16_t>(btn.left + 1), static_cast<int16_t>(btn.top + 1), static_cast<int16_t>(btn.right - 1),
          static_cast<int16_t>(btn.bottom - 1)};
  if (c->pressed) ctl::FrameSys(dc, bi, COLOR_BTNSHADOW); else ctl::Edge3D(dc, bi, false, 1);
  // For a button of {104, 0, 120, 22} that is not pressed, cx is 112 and cy is 9: the arrow spans
  // rows 7 to 11 and the bar rows 13 and 14.
  int cx = (btn.left + btn.right) / 2 + (c->pressed ? 1 : 0), cy = (btn.top + btn.bottom) / 2 - 2 + (c->pressed ? 1 : 0);
  // The drop-down arrow stands on a short bar, as the system bitmap draws it.
  RECT bar{static_cast<int16_t>(cx - 4), static_cast<int16_t>(cy + 4), static_cast<int16_t>(cx + 5),
           static_cast<int16_t>(cy + 6)};
  FillRect(dc, &bar, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  POINT p[3] = {{static_cast<int16_t>(cx - 4), static_cast<int16_t>(cy - 2)},
                {static_cast<int16_t>(cx + 4), static_cast<int16_t>(cy - 2)},
                {static_cast<int16_t>(cx), static_cast<int16_t>(cy + 2)}};
  HGDIOBJ ob = SelectObject(dc, GetStockObject(BLACK_BRUSH));
  HGDIOBJ op = SelectObject(dc, GetStockObject(BLACK_PEN));
  Polygon(dc, p, 3);
  SelectObject(dc, ob);
  SelectObject(dc, op);
  SelectObject(dc, old);
}

// Paints at once instead of waiting for WM_PAINT, then validates the client area so that a pending
// paint does not repeat the work.
void Redraw(HWND h) {
  if (!IsWindowVisible(h)) return;
  HDC dc = GetDC(h);
  PaintField(h, dc);
  ReleaseDC(h, dc);
  ValidateRect(h, nullptr);
}

// Brings the field in line with the list's selection. The edit text is replaced and fully
// selected; with no selection, or a list without strings, it becomes empty. A drop-down list has
// no edit field and is only repainted, since PaintField reads the selection itself.
void SyncEdit(HWND h, Combo* c) {
  int sel = CurSel(c);
  if (c->edit) {
    std::string t = sel >= 0 && ListHasStrings(h) ? ItemText(c, sel) : std::string();
    SendMessage(c->edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(t.c_str()));
    SendMessage(c->edit, EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
  }
  Redraw(h);
}

// Closes the pop-up list, keeping the new selection if ok is true and restoring the old one if
// not. It does nothing when the list is already closed, so focus and key handlers can call it
// without checking.
void CloseUp(HWND h, Combo* c, bool ok) {
  if (!c->dropped) return;
  // Cleared before anything else, because the calls below send messages and notifications; a
  // nested CloseUp then returns at once and the parent hears of the closing only once.
  c->dropped = false;
  if (GetCapture() == c->list) ReleaseCapture();
  ShowWindow(c->list, SW_HIDE);
  if (!ok) {
    // Undoes moves made while the list was open: opened on item 2, moved to 5, then Escape selects
    // 2 again. A saved -1 clears the selection.
    SendMessage(c->list, LB_SETCURSEL, static_cast<WPARAM>(c->selAtDrop), 0);
    SyncEdit(h, c);
  }
  // The parent learns how the choice ended before it learns that the list has closed.
  NotifyCb(h, ok ? CBN_SELENDOK : CBN_SELENDCANCEL);
  NotifyCb(h, CBN_CLOSEUP);
  Redraw(h);
}

// Opens the pop-up list under the field, sized to its contents, and gives it the mouse capture.
// The simple kind returns early, so its dropped flag stays false for good.
void DropDown(HWND h, Combo* c) {
  if (c->dropped || Kind(h) == CBS_SIMPLE) return;
  // Sent before the list is measured, so a parent that fills the list in its handler gets the
  // right height and selection.
  NotifyCb(h, CBN_DROPDOWN);
  c->selAtDrop = CurSel(c);
  RECT wr;
  GetWindowRect(h, &wr);
  int n = static_cast<int>(SendMessage(c->list, LB_GETCOUNT, 0, 0));
  int ih = static_cast<int>(SendMessage(c->list, LB_GETITEMHEIGHT, 0, 0));
  // The 2 is for the top and bottom border. With a limit of 100 and rows of 16, 3 items give 50,
  // while 20 items want 322 and get 100. An empty list still opens one row high, and item 0's
  // height stands for all rows.
  int want = std::max(1, n) * std::max(1, ih) + 2;
  int hgt = std::min(c->listHeight, want);
  if (hgt < ih + 2) hgt = ih + 2;
  // The list is a pop-up, so its position is in screen coordinates, taken from the combo's window
  // rectangle.
  SetWindowPos(c->list, HWND_TOP, wr.left, wr.top + c->fieldHeight, wr.right - wr.left, hgt,
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
  c->dropped = true;
  // The chosen item is brought into view, but the list shows no empty rows
  // below its last item when it holds enough to fill itself.
  int sel = CurSel(c);
  if (sel >= 0) {
    // With a height of 100 and rows of 16, 6 rows fit. Of 20 items, selection 3 goes to the top,
    // but selection 18 gives top 14 so that the last row is item 19. With fewer items than rows,
    // top is 0.
    const int rows = std::max(1, (hgt - 2) / std::max(1, ih));
    const int top = std::max(0, std::min(sel, n - rows));
    SendMessage(c->list, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
  }
  // With the capture, clicks outside the list reach it too, and ComboLBoxProc turns them into a
  // cancel.
  SetCapture(c->list);
  UpdateWindow(c->list);
}

// Shared by the combo and its edit field. True means the key is used up; false means the caller
// must pass it on to its own default procedure.
bool HandleKey(HWND h, Combo* c, UINT m, WPARAM vk) {
  bool alt = m == WM_SYSKEYDOWN;
  if (Kind(h) != CBS_SIMPLE && (vk == VK_F4 || (alt && (vk == VK_DOWN || vk == VK_UP)))) {
    // The Alt release is still to come and would otherwise activate the menu; both procedures
    // check this flag in WM_SYSKEYUP and clear it.
    if (alt) c->swallowAltUp = true;
    if (c->dropped) CloseUp(h, c, true); else DropDown(h, c);
    return true;
  }
  if (alt) return false;
  switch (vk) {
    // Enter and Escape are taken only while the list is open; otherwise they are left to the
    // caller.
    case VK_RETURN:
      if (c->dropped) {
        CloseUp(h, c, true);
        return true;
      }
      return false;
    case VK_ESCAPE:
      if (c->dropped) {
        CloseUp(h, c, false);
        return true;
      }
      return false;
    case VK_UP: case VK_DOWN: case VK_PRIOR: case VK_NEXT:
      // In the extended interface Down opens a closed list; otherwise it moves the selection
      // without opening it.
      if (c->extendedUI && !c->dropped && vk == VK_DOWN && Kind(h) != CBS_SIMPLE) {
        DropDown(h, c);
        return true;
      }
      // The list moves its own selection. The field follows when the list reports LBN_SELCHANGE,
      // handled under WM_COMMAND.
      SendMessage(c->list, WM_KEYDOWN, vk, 0);
      return true;
    case VK_HOME: case VK_END:
      // While the list is closed, Home and End move the caret in the edit field. That holds at all
      // times in the simple kind, which is never dropped.
      if (c->edit && !c->dropped) return false;
      SendMessage(c->list, WM_KEYDOWN, vk, 0);
      return true;
    default:
      return false;
  }
}

HWND ComboOfEdit(HWND e) { return GetParent(e); }

// Sees the edit field's messages first, takes the keys that drive the list, and reports focus
// changes as the combo's own. The rest goes to the saved procedure; without a state there is none
// to call, so EditProc is used directly.
LRESULT ComboEditProc(HWND e, UINT m, WPARAM wp, LPARAM lp) {
  HWND h = ComboOfEdit(e);
  Combo* c = g_combos.Get(h);
  if (!c) return ctl::EditProc(e, m, wp, lp);
  switch (m) {
    case WM_GETDLGCODE: {
      LRESULT code = CallWindowProc(c->editProc, e, m, wp, lp);
      // While the list is open the dialog manager must leave Enter and Escape alone, or they would
      // press the dialog's default or cancel button instead of closing the list.
      if (c->dropped) code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (HandleKey(h, c, m, wp)) return 0;
      break;
    case WM_SYSKEYUP:
      if (wp == VK_MENU && c->swallowAltUp) {
        c->swallowAltUp = false;
        return 0;
      }
      break;
    case WM_CHAR:
      if (c->dropped && (wp == '\r' || wp == 27)) return 0;
      break;
    case WM_KILLFOCUS: {
      LRESULT r = CallWindowProc(c->editProc, e, m, wp, lp);
      // wParam is the window gaining the focus. Moving to the combo's own list does not count as
      // leaving; any other move accepts the current selection and closes the list.
      if (static_cast<HWND>(wp) != c->list) {
        CloseUp(h, c, true);
        NotifyCb(h, CBN_KILLFOCUS);
      }
      return r;
    }
    case WM_SETFOCUS: {
      LRESULT r = CallWindowProc(c->editProc, e, m, wp, lp);
      NotifyCb(h, CBN_SETFOCUS);
      return r;
    }
    default:
      break;
  }
  return CallWindowProc(c->editProc, e, m, wp, lp);
}

}  // namespace

namespace ctl {

// The list's class procedure: a normal list box that also watches for clicks outside itself while
// it holds the capture. Such a click cancels the drop-down through kComboListDone with 0.
LRESULT ComboLBoxProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_LBUTTONDOWN && GetCapture() == h) {
    RECT r;
    GetClientRect(h, &r);
    // Captured coordinates can be negative, so each half is read as signed: 0xFFFB is 5 pixels
    // left of the list, not 65531 to the right.
    int16_t x = static_cast<int16_t>(LOWORD(LPARAM32(lp))), y = static_cast<int16_t>(HIWORD(LPARAM32(lp)));
    if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) {
      HWND combo = GetParent(h) ? GetParent(h) : GetWindow(h, GW_OWNER);
      SendMessage(combo, kComboListDone, 0, 0);
      return 0;
    }
  }
  // A click in the list must not activate the pop-up, so that activation stays with the window the
  // combo is in.
  if (m == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
  return ListBoxProc(h, m, wp, lp);
}

LRESULT ComboBoxProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_NCCREATE: {
      // The scroll-bar styles belong to the list, not to the combo's frame.
      Combo* c = C(h);
      DWORD st = StyleOf(h);
      // Read before the style is changed, as WM_CREATE no longer finds the bit. DefWindowProc then
      // sees a frame without scroll bars.
      c->listScroll = (st & WS_VSCROLL) != 0;
      SetWindowLong(h, GWL_STYLE, static_cast<LONG>(st & ~static_cast<DWORD>(WS_VSCROLL | WS_HSCROLL)));
      return DefWindowProc(h, m, wp, lp);
    }
    case WM_CREATE: {
      Combo* c = C(h);
      DWORD st = StyleOf(h);
      HINSTANCE inst = GetWindowWord(h, GWW_HINSTANCE);
      HDC dc = GetDC(h);
      TEXTMETRIC tm{};
      GetTextMetrics(dc, &tm);
      ReleaseDC(h, dc);
      // A 16-pixel font gives a field of 22; a reported height of 0 counts as 16.
      c->fieldHeight = (tm.tmHeight > 0 ? tm.tmHeight : 16) + 6;
      RECT r;
      GetClientRect(h, &r);
      // LBS_NOTIFY is essential: without the list's WM_COMMAND codes neither the field nor the
      // parent would hear of a new selection.
      DWORD lstyle = WS_BORDER | (c->listScroll ? static_cast<DWORD>(WS_VSCROLL) : 0u) | LBS_NOTIFY;
      if (st & CBS_SORT) lstyle |= LBS_SORT;
      if (st & CBS_OWNERDRAWFIXED) lstyle |= LBS_OWNERDRAWFIXED;
      if (st & CBS_OWNERDRAWVARIABLE) lstyle |= LBS_OWNERDRAWVARIABLE;
      if (st & CBS_HASSTRINGS) lstyle |= LBS_HASSTRINGS;
      if (st & CBS_DISABLENOSCROLL) lstyle |= LBS_DISABLENOSCROLL;
      // Keeps the list at exactly the height computed here and in DropDown, instead of rounding it
      // to whole rows.
      lstyle |= LBS_NOINTEGRALHEIGHT;
      // Hands the combo's handle to the list as its creation parameter, available there before
      // ListSetCombo is called below.
      void* self = reinterpret_cast<void*>(static_cast<uintptr_t>(h));
      if ((st & 3) == CBS_SIMPLE) {
        c->list = CreateWindowEx(0, "ComboLBox", "", WS_CHILD | WS_VISIBLE | lstyle, 0, c->fieldHeight, r.right,
                                 std::max(0, r.bottom - c->fieldHeight), h, kListId, inst, self);
      } else {
        // The creation height covers field and open list together. A client height of 122 with a
        // field of 22 leaves 100 for the list; the combo itself then shrinks to the field. The
        // list gets at least 20.
        c->listHeight = std::max(r.bottom - c->fieldHeight, 20);
        c->list = CreateWindowEx(WS_EX_TOPMOST, "ComboLBox", "", WS_POPUP | lstyle, 0, 0, r.right, c->listHeight, h,
                                 0, inst, self);
        SetWindowPos(h, 0, 0, 0, r.right, c->fieldHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      // Returning -1 makes the creation of the combo fail, since nothing here works without its
      // list.
      if (!c->list) return -1;
      ListSetCombo(c->list, h);
      // The drop-down list is the combo's own though it is a pop-up: its
      // creation is told to the combo as a child's would be.
      if ((st & 3) != CBS_SIMPLE) SendMessage(h, WM_PARENTNOTIFY, WM_CREATE, MAKELPARAM(c->list, kListId));
      if ((st & 3) != CBS_DROPDOWNLIST) {
        int w = (st & 3) == CBS_SIMPLE ? r.right : r.right - GetSystemMetrics(SM_CXVSCROLL);
        DWORD es = WS_CHILD | WS_VISIBLE | ((st & CBS_AUTOHSCROLL) ? static_cast<DWORD>(ES_AUTOHSCROLL) : 0u);
        if ((st & 3) == CBS_SIMPLE) es |= WS_BORDER;
        // In the drop-down kind the edit field starts 2 pixels in and ends 1 pixel before the
        // button, leaving the painted frame visible. The simple kind has no button and takes the
        // full width just below.
        c->edit = CreateWindowEx(0, "edit", "", es, (st & 3) == CBS_SIMPLE ? 0 : 2, 2,
                                 (st & 3) == CBS_SIMPLE ? w : w - 3, c->fieldHeight - 4, h, kEditId, inst, nullptr);
        if ((st & 3) == CBS_SIMPLE) MoveWindow(c->edit, 0, 0, w, c->fieldHeight, FALSE);
        c->editProc = SetWindowProc(c->edit, ComboEditProc);
      }
      return 0;
    }
    // The pop-up list is owned, not a child, so the combo destroys it itself and tells itself so
    // with WM_PARENTNOTIFY, matching the message at creation. The handle is then cleared so that
    // it is not used again.
    case WM_DESTROY: {
      Combo* c = C(h);
      if (c->list && IsWindow(c->list) && Kind(h) != CBS_SIMPLE)
        SendMessage(h, WM_PARENTNOTIFY, WM_DESTROY, MAKELPARAM(c->list, kListId));
      if (c->list && IsWindow(c->list)) DestroyWindow(c->list);
      c->list = 0;
      return 0;
    }
    case WM_NCDESTROY:
      // The state is freed here, so no Combo pointer may be used after this call.
      g_combos.Drop(h);
      return DefWindowProc(h, m, wp, lp);
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
      if (C(h)->dropped) code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_SETFONT: {
      Combo* c = C(h);
      c->font = wp;
      if (c->edit) SendMessage(c->edit, WM_SETFONT, wp, lp);
      if (c->list) SendMessage(c->list, WM_SETFONT, wp, lp);
      HDC dc = GetDC(h);
      HGDIOBJ old = SelectObject(dc, FontOf(c->font));
      TEXTMETRIC tm{};
      GetTextMetrics(dc, &tm);
      SelectObject(dc, old);
      ReleaseDC(h, dc);
      int fh = (tm.tmHeight > 0 ? tm.tmHeight : 16) + 6;
      if (fh != c->fieldHeight) {
        RECT r;
        GetClientRect(h, &r);
        if (Kind(h) != CBS_SIMPLE) {
          // Keeps the total of field and list unchanged: 22 and 100 become 26 and 96 with a
          // 20-pixel font. It needs the old field height, so it must run before the next
          // assignment.
          c->listHeight = std::max(20, c->listHeight + c->fieldHeight - fh);
          c->fieldHeight = fh;
          SetWindowPos(h, 0, 0, 0, r.right, fh, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
          if (c->edit) MoveWindow(c->edit, 2, 2, r.right - GetSystemMetrics(SM_CXVSCROLL) - 3, fh - 4, FALSE);
        } else {
          c->fieldHeight = fh;
          if (c->edit) MoveWindow(c->edit, 0, 0, r.right, fh, FALSE);
          // The simple kind's list takes what the new field height leaves of the client area,
          // never less than 0.
          MoveWindow(c->list, 0, fh, r.right, std::max(0, r.bottom - fh), FALSE);
        }
      }
      if (LOWORD(LPARAM32(lp))) InvalidateRect(h, nullptr, TRUE);
      return 0;
    }
    case WM_GETFONT:
      return C(h)->font;
    case WM_ERASEBKGND:
      // Claims the background is done, which avoids a flash before PaintField draws.
      return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      PaintField(h, dc);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_SETFOCUS: {
      Combo* c = C(h);
      // The edit field reports CBN_SETFOCUS from ComboEditProc, so the combo returns without
      // sending it as well.
      if (c->edit) {
        SetFocus(c->edit);
        return 0;
      }
      Redraw(h);
      NotifyCb(h, CBN_SETFOCUS);
      return 0;
    }
    case WM_KILLFOCUS: {
      Combo* c = C(h);
      if (static_cast<HWND>(wp) != c->list) {
        CloseUp(h, c, true);
        Redraw(h);
        NotifyCb(h, CBN_KILLFOCUS);
      }
      return 0;
    }
    case WM_ENABLE: {
      Combo* c = C(h);
      if (c->edit) EnableWindow(c->edit, wp != 0);
      EnableWindow(c->list, wp != 0);
      Redraw(h);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      Combo* c = C(h);
      if (Kind(h) == CBS_SIMPLE) return 0;
      // The focus moves before the list opens; a WM_KILLFOCUS reaching the combo afterwards would
      // close it again.
      SetFocus(c->edit ? c->edit : h);
      RECT b = ButtonRect(h, c);
      int16_t x = static_cast<int16_t>(LOWORD(LPARAM32(lp)));
      // A drop-down list opens from a click anywhere in the field, a drop-down combo only from its
      // button.
      if (Kind(h) == CBS_DROPDOWNLIST || x >= b.left) {
        if (c->dropped) CloseUp(h, c, true); else DropDown(h, c);
      }
      return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (HandleKey(h, C(h), m, wp)) return 0;
      return DefWindowProc(h, m, wp, lp);
    case WM_SYSKEYUP:
      if (wp == VK_MENU && C(h)->swallowAltUp) {
        C(h)->swallowAltUp = false;
        return 0;
      }
      return DefWindowProc(h, m, wp, lp);
    case WM_CHAR: {
      Combo* c = C(h);
      if (c->edit) return SendMessage(c->edit, m, wp, lp);
      if (wp == '\r' || wp == 27) return 0;
      SendMessage(c->list, WM_CHAR, wp, lp);
      return 0;
    }
    case WM_COMMAND: {
      Combo* c = C(h);
      // The low word of lParam is the sender's handle and the high word its code; senders are told
      // apart by handle, not by id.
      WORD code = HIWORD(LPARAM32(lp));
      HWND from = static_cast<HWND>(LOWORD(LPARAM32(lp)));
      if (from == c->list) {
        if (code == LBN_SELCHANGE) {
          // The field is updated first, so a parent that reads the combo's text in its
          // CBN_SELCHANGE handler gets the new item.
          SyncEdit(h, c);
          NotifyCb(h, CBN_SELCHANGE);
        } else if (code == LBN_DBLCLK) {
          NotifyCb(h, CBN_DBLCLK);
        } else if (code == LBN_ERRSPACE) {
          NotifyCb(h, CBN_ERRSPACE);
        }
      } else if (from == c->edit && c->edit) {
        if (code == EN_CHANGE) NotifyCb(h, CBN_EDITCHANGE);
        else if (code == EN_UPDATE) NotifyCb(h, CBN_EDITUPDATE);
        else if (code == EN_ERRSPACE) NotifyCb(h, CBN_ERRSPACE);
      }
      return 0;
    }
    case kComboListDone:
      CloseUp(h, C(h), wp != 0);
      return 0;
    case WM_SETTEXT: {
      Combo* c = C(h);
      DefWindowProc(h, m, wp, lp);
      if (c->edit) return SendMessage(c->edit, m, wp, lp);
      const char* s = reinterpret_cast<const char*>(lp);
      // Without an edit field the combo can only show one of its items, so the text must match one
      // in full. Starting at -1 searches from the first item; no match leaves the selection alone
      // and returns CB_ERR.
      LRESULT i = SendMessage(c->list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lp);
      if (s && i >= 0) {
        SendMessage(c->list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
        Redraw(h);
        return TRUE;
      }
      return CB_ERR;
    }
    case WM_GETTEXT: {
      Combo* c = C(h);
      if (c->edit) return SendMessage(c->edit, m, wp, lp);
      char* buf = reinterpret_cast<char*>(lp);
      if (!buf || !wp) return 0;
      int sel = CurSel(c);
      std::string t = sel >= 0 ? ItemText(c, sel) : std::string();
      // wParam counts the terminator: with 4, "Apple" is copied as "App" and 3 is returned. The
      // test for 0 above keeps this subtraction from wrapping round.
      size_t n = std::min(t.size(), static_cast<size_t>(wp) - 1);
      std::memcpy(buf, t.data(), n);
      buf[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: {
      Combo* c = C(h);
      if (c->edit) return SendMessage(c->edit, m, wp, lp);
      int sel = CurSel(c);
      return sel >= 0 ? static_cast<LRESULT>(ItemText(c, sel).size()) : 0;
    }
    case WM_CUT: case WM_COPY: case WM_PASTE: case WM_CLEAR: case WM_UNDO:
      if (C(h)->edit) return SendMessage(C(h)->edit, m, wp, lp);
      return 0;
    // Owner-draw requests that reach the combo go on to its parent under the combo's id, with the
    // structure passed unchanged.
    case WM_DRAWITEM: case WM_MEASUREITEM: case WM_COMPAREITEM: case WM_DELETEITEM:
      return SendMessage(GetParent(h), m, static_cast<WPARAM>(GetDlgCtrlID(h)), lp);
    case CB_GETEDITSEL:
      return C(h)->edit ? SendMessage(C(h)->edit, EM_GETSEL, 0, 0) : CB_ERR;
    case CB_SETEDITSEL:
      return C(h)->edit ? SendMessage(C(h)->edit, EM_SETSEL, 0, lp) : CB_ERR;
    case CB_LIMITTEXT:
      if (!C(h)->edit) return CB_ERR;
      SendMessage(C(h)->edit, EM_LIMITTEXT, wp, 0);
      return TRUE;
    // These item messages map one to one onto the list's. Results need no translation, because
    // CB_ERR and CB_ERRSPACE have the same values as LB_ERR and LB_ERRSPACE.
    case CB_ADDSTRING: return SendMessage(C(h)->list, LB_ADDSTRING, wp, lp);
    case CB_INSERTSTRING: return SendMessage(C(h)->list, LB_INSERTSTRING, wp, lp);
    case CB_DELETESTRING: return SendMessage(C(h)->list, LB_DELETESTRING, wp, lp);
    case CB_GETCOUNT: return SendMessage(C(h)->list, LB_GETCOUNT, wp, lp);
    case CB_GETCURSEL: return SendMessage(C(h)->list, LB_GETCURSEL, wp, lp);
    case CB_GETLBTEXT: return SendMessage(C(h)->list, LB_GETTEXT, wp, lp);
    case CB_GETLBTEXTLEN: return SendMessage(C(h)->list, LB_GETTEXTLEN, wp, lp);
    case CB_FINDSTRING: return SendMessage(C(h)->list, LB_FINDSTRING, wp, lp);
    case CB_FINDSTRINGEXACT: return SendMessage(C(h)->list, LB_FINDSTRINGEXACT, wp, lp);
    case CB_GETITEMDATA: return SendMessage(C(h)->list, LB_GETITEMDATA, wp, lp);
    case CB_SETITEMDATA: return SendMessage(C(h)->list, LB_SETITEMDATA, wp, lp);
    case CB_GETITEMHEIGHT: return SendMessage(C(h)->list, LB_GETITEMHEIGHT, wp, lp);
    case CB_SETITEMHEIGHT: return SendMessage(C(h)->list, LB_SETITEMHEIGHT, wp, lp);
    case CB_RESETCONTENT: {
      Combo* c = C(h);
      SendMessage(c->list, LB_RESETCONTENT, 0, 0);
      if (c->edit) SendMessage(c->edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
      Redraw(h);
      return CB_OKAY;
    }
    case CB_SETCURSEL: {
      Combo* c = C(h);
      LRESULT r = SendMessage(c->list, LB_SETCURSEL, wp, 0);
      // Runs whatever the result, since selecting -1 returns LB_ERR yet clears the selection, and
      // the field has to be emptied too.
      SyncEdit(h, c);
      return r;
    }
    case CB_SELECTSTRING: {
      Combo* c = C(h);
      LRESULT r = SendMessage(c->list, LB_SELECTSTRING, wp, lp);
      // A failed search leaves both the field and any text typed in it as they were.
      if (r >= 0) SyncEdit(h, c);
      return r;
    }
    case CB_SHOWDROPDOWN:
      // Hiding the list this way accepts the current selection, as losing the focus does.
      if (wp) DropDown(h, C(h)); else CloseUp(h, C(h), true);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return C(h)->dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
      Combo* c = C(h);
      RECT* r = reinterpret_cast<RECT*>(lp);
      if (!r) return CB_ERR;
      GetWindowRect(h, r);
      // Uses the full height limit, although DropDown may open a shorter list: top 50, field 22
      // and list 100 give bottom 172. A simple combo's window already contains its list.
      if (Kind(h) != CBS_SIMPLE) r->bottom = static_cast<int16_t>(r->top + c->fieldHeight + c->listHeight);
      return CB_OKAY;
    }
    case CB_SETEXTENDEDUI:
      C(h)->extendedUI = wp != 0;
      return CB_OKAY;
    case CB_GETEXTENDEDUI:
      return C(h)->extendedUI ? TRUE : FALSE;
    case CB_DIR:
      return SendMessage(C(h)->list, LB_DIR, wp, lp);
    default:
      return DefWindowProc(h, m, wp, lp);
  }
}

}  // namespace ctl
