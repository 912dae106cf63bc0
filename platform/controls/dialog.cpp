// The dialog manager: Windows 3.1 dialog templates, dialog units, the
// default dialog procedure, keyboard navigation, the modal loop and the
// dialog-item calls.
#include <win/kernel.h>
#include <win/resource.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ctl_internal.h"

namespace {

// The item count in a template is a single byte, so 255 is the largest number of controls a
// template can declare.
constexpr int kMaxItems = 255;

// Position and size stay in dialog units here; CreateFromTemplate turns them into pixels. `data`
// holds the creation bytes stored after the item, which reach the control as its creation
// parameter when there are any.
struct DlgItem {
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  WORD id = 0;
  DWORD style = 0;
  std::string cls;
  std::string text;
  std::vector<BYTE> data;
};

// The strings and item data are copies, so the source bytes can be unlocked or freed once
// ParseTemplate returns. `points` and `face` are filled only when the style has DS_SETFONT.
struct DlgTemplate {
  DWORD style = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  std::string menu;  // "#n" for a numbered menu, empty for none
  std::string cls;
  std::string caption;
  WORD points = 0;
  std::string face;
  std::vector<DlgItem> items;
};

// Reads a template, trusting no count or string beyond `size` bytes.
class Reader {
 public:
  // at_ never passes n_, because each read checks the room left before it moves. A failed read may
  // still have consumed part of its input (Dword can stop after the low word), so a caller must
  // give up at the first false and not retry.
  Reader(const BYTE* p, size_t n) : p_(p), n_(n) {}
  bool Byte(BYTE* out) {
    if (at_ + 1 > n_) return false;
    *out = p_[at_++];
    return true;
  }
  // Builds the value low byte first from single bytes, so the template needs no alignment: bytes
  // 34 12 give 0x1234.
  bool Word(WORD* out) {
    if (at_ + 2 > n_) return false;
    *out = static_cast<WORD>(p_[at_] | (p_[at_ + 1] << 8));
    at_ += 2;
    return true;
  }
  bool Short(int16_t* out) {
    WORD w;
    if (!Word(&w)) return false;
    *out = static_cast<int16_t>(w);
    return true;
  }
  bool Dword(DWORD* out) {
    WORD lo, hi;
    if (!Word(&lo) || !Word(&hi)) return false;
    *out = MAKELONG(lo, hi);
    return true;
  }
  // The terminating zero is consumed but not stored. Running out of bytes before a zero is a
  // failure, even though `out` then holds the characters read so far.
  bool Str(std::string* out) {
    out->clear();
    while (at_ < n_) {
      char c = static_cast<char>(p_[at_++]);
      if (!c) return true;
      *out += c;
    }
    return false;
  }
  // 0xFF + WORD (a number, kept as "#n"), or a string.
  bool NameOrOrd(std::string* out) {
    // Bytes FF 05 00 become "#5". The marker is only peeked at first, because any other byte is
    // already the first character of the string that Str reads.
    if (at_ < n_ && p_[at_] == 0xFF) {
      ++at_;
      WORD w;
      if (!Word(&w)) return false;
      *out = "#" + std::to_string(w);
      return true;
    }
    return Str(out);
  }
  bool Skip(size_t k) {
    if (at_ + k > n_) return false;
    at_ += k;
    return true;
  }
  const BYTE* Here() const { return p_ + at_; }

 private:
  const BYTE* p_;
  size_t n_;
  size_t at_ = 0;
};

// Reads the fixed header, the three names, the optional font and then the items, in the order they
// are stored. The fields have no tags or offsets, so one skipped or misread field would shift
// everything after it; that is why the first failed read ends the parse. On false `t` may be
// partly filled and must not be used.
bool ParseTemplate(const void* data, size_t size, DlgTemplate* t) {
  if (!data) return false;
  Reader r(static_cast<const BYTE*>(data), size);
  BYTE count;
  if (!r.Dword(&t->style) || !r.Byte(&count) || !r.Short(&t->x) || !r.Short(&t->y) || !r.Short(&t->cx) ||
      !r.Short(&t->cy))
    return false;
  if (!r.NameOrOrd(&t->menu) || !r.Str(&t->cls) || !r.Str(&t->caption)) return false;
  // The font fields exist in the data only when this style bit is set. Reading them without the
  // bit would eat the start of the first item.
  if (t->style & DS_SETFONT) {
    if (!r.Word(&t->points) || !r.Str(&t->face)) return false;
  }
  static const char* kClasses[] = {"button", "edit", "static", "listbox", "scrollbar", "combobox"};
  for (int i = 0; i < count && i < kMaxItems; ++i) {
    DlgItem it;
    if (!r.Short(&it.x) || !r.Short(&it.y) || !r.Short(&it.cx) || !r.Short(&it.cy) || !r.Word(&it.id) ||
        !r.Dword(&it.style))
      return false;
    BYTE b;
    const BYTE* here = r.Here();
    if (!r.Byte(&b)) return false;
    // A class byte with the high bit set is an index into kClasses: 0x80 is "button", 0x81 "edit",
    // up to 0x85 "combobox". Anything above that is refused, which also keeps the array index in
    // range.
    if (b & 0x80) {
      if (b > 0x85) return false;
      it.cls = kClasses[b - 0x80];
    } else {
      (void)here;
      // The byte already read is the first letter of a class name, so it is put back in front of
      // the rest. A zero byte means an empty name.
      it.cls.assign(1, static_cast<char>(b));
      if (b) {
        std::string rest;
        if (!r.Str(&rest)) return false;
        it.cls += rest;
      } else {
        it.cls.clear();
      }
    }
    if (!r.NameOrOrd(&it.text)) return false;
    BYTE extra;
    if (!r.Byte(&extra)) return false;
    // The pointer is taken before Skip moves past the bytes, and Skip proves that `extra` bytes
    // exist before assign copies them.
    const BYTE* ed = r.Here();
    if (!r.Skip(extra)) return false;
    it.data.assign(ed, ed + extra);
    t->items.push_back(std::move(it));
  }
  return true;
}

// Dialog state kept beside the window.
struct Dlg {
  // Stays null while the window is being created; CreateFromTemplate fills it afterwards.
  // DefDlgProc then uses only its default handling.
  DLGPROC proc = nullptr;
  HFONT font = 0;
  // True when the font was made from the template. DefDlgProc then ignores WM_SETFONT for the
  // dialog itself and deletes the font in its WM_NCDESTROY case.
  bool ownFont = false;
  int unitX = 8, unitY = 16;  // base units in pixels (average width, height)
  // The id of the default button. PushButtonFocus moves the visible default frame between buttons
  // without changing this, so the frame can return here.
  WORD defId = IDOK;
  // Set by EndDialog and tested by RunModal on each turn of its loop; the window itself still
  // exists at that point.
  bool ended = false;
  int result = 0;
  HWND savedFocus = 0;
  bool modal = false;
  HMENU menu = 0;
};

ctl::StateMap<Dlg> g_dlgs;

// Answers null for a window without dialog state, and the callers rely on that to recognise
// windows that are not dialogs.
Dlg* D(HWND h) {
  Dlg* d = g_dlgs.Get(h);
  return d;
}

int SystemUnitX() {
  HDC dc = GetDC(0);
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(0, dc);
  return tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 8;
}

int SystemUnitY() {
  HDC dc = GetDC(0);
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(0, dc);
  return tm.tmHeight > 0 ? tm.tmHeight : 16;
}

// Dialog units for a template font. The alphabet has 52 letters, so dividing by 26 gives twice the
// average width, and adding 1 before halving rounds it: 390 pixels give 15, then 16 / 2 = 8. The
// font must be selected out again before the DC is released, since the dialog later deletes it.
void FontUnits(HFONT f, int* ux, int* uy) {
  HDC dc = GetDC(0);
  HGDIOBJ old = SelectObject(dc, f);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  // The average width of the alphabet, as the dialog manager measures it:
  // tmAveCharWidth of TrueType faces runs narrower than the letters used.
  static const char kAlpha[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE sz{};
  GetTextExtentPoint(dc, kAlpha, 52, &sz);
  SelectObject(dc, old);
  ReleaseDC(0, dc);
  *ux = sz.cx > 0 ? (sz.cx / 26 + 1) / 2 : (tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 8);
  *uy = tm.tmHeight > 0 ? tm.tmHeight : 16;
}

// Rounds to the nearest whole number, with halves going away from zero, so that negative
// coordinates mirror positive ones: 5 * 7 / 4 gives (35 + 2) / 4 = 9, and -5 gives -9. `den` is
// expected to be positive.
int MulDiv16(int v, int num, int den) { return (v * num + (v >= 0 ? den / 2 : -den / 2)) / den; }

// Takes a snapshot in z-order, which is also the tab order because CreateFromTemplate puts each
// new control at the bottom.
std::vector<HWND> Children(HWND dlg) {
  std::vector<HWND> out;
  for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
  return out;
}

// A control takes the focus when its own style says visible and enabled,
// whether or not the dialog is shown yet.
bool Usable(HWND h) {
  // IsWindowVisible would also look at the parents and say no for every control while the dialog
  // is still hidden, which is the state during WM_INITDIALOG.
  DWORD st = ctl::StyleOf(h);
  return (st & WS_VISIBLE) && !(st & WS_DISABLED);
}

// Passing the message lets a control answer for that key alone; null asks for its general
// abilities. An edit control, for example, claims all keys only when it is shown an Enter key
// press.
LRESULT DlgCode(HWND h, MSG* m) { return SendMessage(h, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(m)); }

// The control of the dialog that holds `h` (h itself or its ancestor that is
// a direct child of the dialog).
HWND DirectChild(HWND dlg, HWND h) {
  while (h && GetParent(h) != dlg) h = GetParent(h);
  // Zero when `h` is not inside the dialog, since the climb then runs out of parents. The inner
  // edit of a combobox resolves to the combobox.
  return h;
}

void SelectAllIfEdit(HWND h) {
  // 0x7FFF is the largest positive 16-bit end position; the edit class cuts it back to the length
  // of its text.
  if (DlgCode(h, nullptr) & DLGC_HASSETSEL) SendMessage(h, EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
}

void DlgSetFocus(HWND dlg, HWND h, bool select) {
  if (!h) return;
  SetFocus(h);
  if (select) SelectAllIfEdit(h);
  (void)dlg;
}

// Changes the frame only when the button's current state differs, which avoids needless redrawing.
// Controls that are not push buttons are left alone, because BM_SETSTYLE would turn them into one.
void SetDefaultFrame(HWND dlg, HWND button, bool on) {
  if (!button || !ctl::IsPushButton(button)) return;
  LRESULT code = DlgCode(button, nullptr);
  bool is = (code & DLGC_DEFPUSHBUTTON) != 0;
  if (is == on) return;
  SendMessage(button, BM_SETSTYLE, on ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
  (void)dlg;
}

// Sends WM_COMMAND for a button id as if it had been clicked.
void CommandFor(HWND dlg, WORD id) {
  HWND c = GetDlgItem(dlg, id);
  // A disabled button beeps and sends nothing. When no control has the id the command is still
  // sent with a zero handle, so Escape reaches a dialog that has no Cancel button.
  if (c && !IsWindowEnabled(c)) {
    MessageBeep(0);
    return;
  }
  SendMessage(dlg, WM_COMMAND, id, MAKELPARAM(c, BN_CLICKED));
}

bool DialogKeys(HWND dlg, MSG* m);

// Searches from the control after the focused one and wraps, so pressing the same letter
// repeatedly walks through controls that share it. With four controls and focus on index 1 the
// order is 2, 3, 0, 1. Without a focused control the search starts at the first. `ch` arrives in
// lower case from DialogKeys.
HWND FindMnemonic(HWND dlg, HWND from, char ch) {
  std::vector<HWND> kids = Children(dlg);
  if (kids.empty()) return 0;
  size_t start = 0;
  HWND fc = DirectChild(dlg, from);
  for (size_t i = 0; i < kids.size(); ++i)
    if (kids[i] == fc) start = i + 1;
  for (size_t k = 0; k < kids.size(); ++k) {
    HWND c = kids[(start + k) % kids.size()];
    if (!(ctl::StyleOf(c) & WS_VISIBLE)) continue;
    LRESULT code = DlgCode(c, nullptr);
    DWORD st = ctl::StyleOf(c);
    // With SS_NOPREFIX an ampersand in a label is plain text and marks no mnemonic.
    if ((code & DLGC_STATIC) && (st & SS_NOPREFIX)) continue;
    // The text of an edit field is what the user typed, so an ampersand in it must not act as a
    // mnemonic.
    if (code & DLGC_HASSETSEL) continue;
    char buf[256];
    GetWindowText(c, buf, sizeof buf);
    if (ctl::Mnemonic(buf) == ch) return c;
  }
  return 0;
}

void DoMnemonic(HWND dlg, HWND target) {
  LRESULT code = DlgCode(target, nullptr);
  if (code & DLGC_STATIC) {
    // A label hands the focus to the next control that takes it.
    HWND next = GetNextDlgTabItem(dlg, target, FALSE);
    if (next) DlgSetFocus(dlg, next, true);
    return;
  }
  // Checked after the label case on purpose of order: a disabled label still hands on the focus,
  // while any other disabled control ignores its letter.
  if (!IsWindowEnabled(target)) return;
  if (code & DLGC_BUTTON) {
    DWORD kind = ctl::StyleOf(target) & 0x0F;
    // A group box cannot use the focus, so it behaves like a label and passes it to the next tab
    // stop.
    if (kind == BS_GROUPBOX) {
      HWND next = GetNextDlgTabItem(dlg, target, FALSE);
      if (next) DlgSetFocus(dlg, next, true);
      return;
    }
    // The focus moves before the click, so the program handles the command with the button already
    // focused.
    SetFocus(target);
    ctl::ButtonClick(target);
    return;
  }
  DlgSetFocus(dlg, target, true);
}

// Answers true when the key has been used up, and the message must then not be dispatched. The
// control is asked first through its dialog code, with the message itself, so it can keep a key it
// wants; false sends the message on to it.
bool DialogKeys(HWND dlg, MSG* m) {
  HWND focus = GetFocus();
  HWND target = m->hwnd;
  LRESULT code = target ? DlgCode(target, m) : 0;
  if (m->message == WM_KEYDOWN) {
    if (code & DLGC_WANTALLKEYS) return false;
    bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    switch (m->wParam) {
      case VK_TAB: {
        if (code & DLGC_WANTTAB) return false;
        // A focus deep inside a compound control is first mapped to the dialog's direct child,
        // because GetNextDlgTabItem knows only those.
        HWND next = GetNextDlgTabItem(dlg, focus ? DirectChild(dlg, focus) : 0, shift);
        if (next) DlgSetFocus(dlg, next, true);
        return true;
      }
      case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN: {
        if (code & DLGC_WANTARROWS) return false;
        HWND cur = focus ? DirectChild(dlg, focus) : 0;
        if (!cur) return true;
        HWND next = GetNextDlgGroupItem(dlg, cur, m->wParam == VK_LEFT || m->wParam == VK_UP);
        if (next && next != cur) {
          LRESULT nc = DlgCode(next, nullptr);
          DlgSetFocus(dlg, next, true);
          // Arrow keys in a group of automatic radio buttons move the selection together with the
          // focus, so the newly focused button is also clicked.
          if ((nc & DLGC_RADIOBUTTON) && (ctl::StyleOf(next) & 0x0F) == BS_AUTORADIOBUTTON) ctl::ButtonClick(next);
        }
        return true;
      }
      case VK_RETURN: case VK_EXECUTE: {
        HWND cur = focus ? DirectChild(dlg, focus) : 0;
        // A focused push button that currently carries the default frame answers Enter itself.
        // Otherwise the dialog is asked for its default id, and IDOK is used when the reply lacks
        // the DC_HASDEFID mark.
        if (cur && (DlgCode(cur, nullptr) & DLGC_DEFPUSHBUTTON)) {
          CommandFor(dlg, static_cast<WORD>(GetDlgCtrlID(cur)));
          return true;
        }
        LRESULT def = SendMessage(dlg, DM_GETDEFID, 0, 0);
        WORD id = HIWORD(static_cast<DWORD>(def)) == DC_HASDEFID ? LOWORD(static_cast<DWORD>(def)) : static_cast<WORD>(IDOK);
        CommandFor(dlg, id);
        return true;
      }
      case VK_ESCAPE: case VK_CANCEL:
        CommandFor(dlg, IDCANCEL);
        return true;
      default:
        return false;
    }
  }
  if (m->message == WM_CHAR) {
    if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) return false;
    if (m->wParam < ' ') return code & DLGC_WANTMESSAGE ? false : true;
    // Controls that do not want characters, such as buttons, accept a mnemonic without Alt. The
    // cast to unsigned char is needed because tolower is undefined for negative values.
    char ch = static_cast<char>(std::tolower(static_cast<unsigned char>(m->wParam)));
    HWND t = FindMnemonic(dlg, focus, ch);
    if (!t) {
      if (!(code & DLGC_WANTMESSAGE)) MessageBeep(0);
      return !(code & DLGC_WANTMESSAGE) ? true : false;
    }
    DoMnemonic(dlg, t);
    return true;
  }
  if (m->message == WM_SYSCHAR) {
    char ch = static_cast<char>(std::tolower(static_cast<unsigned char>(m->wParam)));
    HWND t = FindMnemonic(dlg, focus, ch);
    // An unmatched Alt letter is passed on, so that default processing can still look for it in
    // the menu bar.
    if (!t) return false;
    DoMnemonic(dlg, t);
    return true;
  }
  return false;
}

// True means the message was fully handled, including translation and dispatch, so a caller must
// not dispatch it again. Messages for windows outside the dialog answer false and are left
// untouched.
bool IsDialogMessageInner(HWND dlg, MSG* m) {
  if (!m || !dlg || !IsWindow(dlg)) return false;
  if (m->hwnd != dlg && !IsChild(dlg, m->hwnd)) return false;
  if (m->message == WM_KEYDOWN || m->message == WM_CHAR || m->message == WM_SYSCHAR) {
    if (DialogKeys(dlg, m)) return true;
  }
  TranslateMessage(m);
  DispatchMessage(m);
  return true;
}

HFONT MakeDialogFont(const DlgTemplate& t) {
  if (!(t.style & DS_SETFONT)) return 0;
  HDC dc = GetDC(0);
  int lpy = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(0, dc);
  if (lpy <= 0) lpy = 96;
  // A negative height asks for character height without internal leading. 8 points at 96 dpi give
  // (768 + 36) / 72 = 11, so the height passed is -11.
  int h = -MulDiv16(t.points, lpy, 72);
  // Dialog fonts are bold, as Windows 3.1 draws them.
  return CreateFont(h, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS,
                    t.face.c_str());
}

HWND CreateFromTemplate(HINSTANCE inst, const DlgTemplate& t, HWND owner, DLGPROC proc, LPARAM init,
                        bool modal) {
  HFONT font = MakeDialogFont(t);
  int ux, uy;
  if (font) {
    FontUnits(font, &ux, &uy);
  } else {
    DWORD bu = GetDialogBaseUnits();
    ux = LOWORD(bu);
    uy = HIWORD(bu);
  }
  // A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
  // height. With base units 8 and 16, a size of 50 by 20 becomes 100 by 40 pixels.
  auto mapx = [&](int v) { return MulDiv16(v, ux, 4); };
  auto mapy = [&](int v) { return MulDiv16(v, uy, 8); };

  // The window is created hidden and shown at the end, after the controls exist and WM_INITDIALOG
  // has been handled.
  DWORD style = t.style & ~static_cast<DWORD>(WS_VISIBLE);
  DWORD ex = 0;
  if (t.style & DS_MODALFRAME) ex |= WS_EX_DLGMODALFRAME;
  if (t.style & DS_SYSMODAL) ex |= WS_EX_TOPMOST;
  RECT r{0, 0, static_cast<int16_t>(mapx(t.cx)), static_cast<int16_t>(mapy(t.cy))};
  HMENU menu = 0;
  // A child window has no menu bar, and CreateWindowEx takes its menu argument as a control id.
  if (!t.menu.empty() && !(style & WS_CHILD)) {
    menu = t.menu[0] == '#' ? LoadMenu(inst, MAKEINTRESOURCE(static_cast<WORD>(std::atoi(t.menu.c_str() + 1))))
                            : LoadMenu(inst, t.menu.c_str());
  }
  // The template size describes the client area. This grows it by the borders, caption and menu,
  // so the menu has to be loaded first.
  AdjustWindowRectEx(&r, style, menu != 0, ex);
  POINT at{static_cast<int16_t>(mapx(t.x)), static_cast<int16_t>(mapy(t.y))};
  if (!(t.style & DS_ABSALIGN) && owner) ClientToScreen(owner, &at);
  if (style & WS_CHILD) {
    // A child is placed in its parent's client coordinates, so the conversion to screen
    // coordinates above is dropped again.
    at = {static_cast<int16_t>(mapx(t.x)), static_cast<int16_t>(mapy(t.y))};
  }
  const char* cls = t.cls.empty() ? WC_DIALOG : t.cls.c_str();
  HWND dlg = CreateWindowEx(ex, cls, t.caption.c_str(), style, at.x, at.y, r.right - r.left, r.bottom - r.top,
                            owner, menu, inst, nullptr);
  if (!dlg) {
    if (font) DeleteObject(font);
    if (menu) DestroyMenu(menu);
    return 0;
  }
  Dlg* d = D(dlg);
  // DefDlgProc normally made the state during the creation messages. A window class that did not
  // route them there gets its state here.
  if (!d) d = g_dlgs.Make(dlg);
  d->proc = proc;
  d->font = font;
  d->ownFont = font != 0;
  d->unitX = ux;
  d->unitY = uy;
  d->modal = modal;
  d->menu = menu;
  if (font) SendMessage(dlg, WM_SETFONT, font, FALSE);

  HWND firstTab = 0;
  for (const DlgItem& it : t.items) {
    DWORD cs = it.style | WS_CHILD;
    const void* param = it.data.empty() ? nullptr : it.data.data();
    HWND c = CreateWindowEx(WS_EX_NOPARENTNOTIFY, it.cls.c_str(), it.text.c_str(), cs, mapx(it.x), mapy(it.y),
                            mapx(it.cx), mapy(it.cy), dlg, it.id, inst, const_cast<void*>(param));
    if (!c) {
      // A control that cannot be made ends the dialog, as in Windows.
      DestroyWindow(dlg);
      return 0;
    }
    // The template's order is the tab order: each control goes under the last.
    SetWindowPos(c, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
    if (font) SendMessage(c, WM_SETFONT, font, FALSE);
    // The low style bits mean different things per class: the value of BS_DEFPUSHBUTTON also
    // occurs as an alignment in edit and static controls. The dialog code confirms that this
    // really is a default button.
    if ((cs & 0x0F) == BS_DEFPUSHBUTTON && DlgCode(c, nullptr) & DLGC_DEFPUSHBUTTON) d->defId = it.id;
    if (!firstTab && (cs & WS_TABSTOP) && !(cs & WS_DISABLED)) firstTab = c;
  }
  if (!IsWindow(dlg)) return 0;
  if (!firstTab) firstTab = GetNextDlgTabItem(dlg, 0, FALSE);
  LRESULT r2 = SendMessage(dlg, WM_INITDIALOG, firstTab, init);
  // The program may have destroyed the dialog while handling WM_INITDIALOG, and the handle must
  // not be used after that.
  if (!IsWindow(dlg)) return 0;
  if (r2 && firstTab) DlgSetFocus(dlg, firstTab, true);
  if (t.style & WS_VISIBLE) {
    ShowWindow(dlg, SW_SHOWNORMAL);
    UpdateWindow(dlg);
  }
  return dlg;
}

HWND CreateFromBytes(HINSTANCE inst, const void* data, size_t size, HWND owner, DLGPROC proc, LPARAM init,
                     bool modal) {
  DlgTemplate t;
  if (!ParseTemplate(data, size, &t)) return 0;
  // A modal dialog disables its owner, so one that stayed hidden would leave the user with nothing
  // to close.
  if (modal) t.style |= WS_VISIBLE;
  return CreateFromTemplate(inst, t, owner, proc, init, modal);
}

// A template from the module through FindResource / LoadResource, so an
// installed dialog resource handler sees it.
HWND CreateFromResource(HINSTANCE inst, LPCSTR name, HWND owner, DLGPROC proc, LPARAM init, bool modal) {
  HRSRC res = FindResource(inst, name, RT_DIALOG);
  if (!res) return 0;
  HGLOBAL mem = LoadResource(inst, res);
  if (!mem) return 0;
  const void* p = LockResource(mem);
  DWORD size = GlobalSize(mem);
  // The template is copied during parsing, so the resource can be unlocked and freed right after
  // creation.
  HWND dlg = p ? CreateFromBytes(inst, p, size, owner, proc, init, modal) : 0;
  UnlockResource(mem);
  FreeResource(mem);
  return dlg;
}

// Runs messages until EndDialog sets `ended`, the window disappears or WM_QUIT arrives. A zero
// handle, meaning creation failed, gives -1 without touching the owner.
int RunModal(HWND dlg, HWND owner) {
  if (!dlg) return -1;
  bool reenable = false;
  // An owner that was already disabled, for instance by another modal dialog, must stay disabled
  // afterwards, so only a change made here is undone.
  if (owner && IsWindowEnabled(owner)) {
    EnableWindow(owner, FALSE);
    reenable = true;
  }
  Dlg* d = D(dlg);
  bool idleSent = false;
  DWORD style = static_cast<DWORD>(GetWindowLong(dlg, GWL_STYLE));
  // The state is looked up again on each turn, because the previous message may have destroyed the
  // dialog and its state.
  while (IsWindow(dlg) && (d = D(dlg)) && !d->ended) {
    MSG m;
    if (!PeekMessage(&m, 0, 0, 0, PM_NOREMOVE)) {
      // The owner hears WM_ENTERIDLE once per idle spell; the flag is reset after the next
      // message. `continue` rechecks the loop condition, since the owner's handler may have ended
      // the dialog.
      if (!idleSent && owner && !(style & DS_NOIDLEMSG)) {
        idleSent = true;
        SendMessage(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, dlg);
        continue;
      }
    }
    if (!GetMessage(&m, 0, 0, 0)) {
      // GetMessage has removed WM_QUIT, so it is posted again for the outer message loop, which
      // would otherwise never stop.
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    idleSent = false;
    // The filter is called here and the inner function is used below, because IsDialogMessage
    // would call the filter a second time.
    if (CallMsgFilter(&m, MSGF_DIALOGBOX)) continue;
    if (!IsDialogMessageInner(dlg, &m)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  }
  int result = -1;
  // Read before the window is destroyed, since that drops the state holding the result.
  if ((d = D(dlg))) result = d->result;
  // The owner is enabled before the dialog goes away. Windows cannot activate a disabled window,
  // so the other order could hand activation to another application.
  if (reenable) EnableWindow(owner, TRUE);
  if (IsWindow(dlg)) DestroyWindow(dlg);
  if (owner && IsWindow(owner)) SetActiveWindow(owner);
  return result;
}

// For these messages the dialog procedure's own return value is the answer. For the others it only
// says whether the message was handled, and the result is read from DWL_MSGRESULT.
bool KeepsResult(UINT m) {
  return m == WM_CTLCOLOR || m == WM_COMPAREITEM || m == WM_VKEYTOITEM || m == WM_CHARTOITEM ||
         m == WM_QUERYDRAGICON || m == WM_INITDIALOG;
}

}  // namespace

namespace ctl {

bool IsDialogWindow(HWND h) { return D(h) != nullptr; }

// Moves the default frame to a push button that gains the focus, and back to the button named by
// defId when the focus goes to something that is not a push button. defId itself stays as it is.
void PushButtonFocus(HWND button, bool gained) {
  HWND dlg = GetParent(button);
  Dlg* d = dlg ? D(dlg) : nullptr;
  if (!d) return;
  HWND def = GetDlgItem(dlg, d->defId);
  if (gained) {
    if (def && def != button) SetDefaultFrame(dlg, def, false);
    SetDefaultFrame(dlg, button, true);
  } else {
    HWND to = GetFocus();
    bool toButton = to && to != button && GetParent(to) == dlg && IsPushButton(to);
    if (!toButton) {
      if (def != button) SetDefaultFrame(dlg, button, false);
      if (def) SetDefaultFrame(dlg, def, true);
    }
  }
}

LRESULT DialogClassProc(HWND h, UINT m, WPARAM wp, LPARAM lp) { return DefDlgProc(h, m, wp, lp); }

}  // namespace ctl

WINLAYER_API LRESULT DefDlgProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  Dlg* d = D(h);
  if (!d) {
    // No state is made for a window that is going away, since nothing would drop it later.
    if (m == WM_NCDESTROY || !IsWindow(h)) return DefWindowProc(h, m, wp, lp);
    d = g_dlgs.Make(h);
  }
  if (d->proc) {
    // Cleared first, so a procedure that returns TRUE without setting a result answers 0 and not
    // the result of an earlier message.
    SetWindowLong(h, DWL_MSGRESULT, 0);
    DLGPROC proc = d->proc;
    BOOL r = proc(h, m, wp, lp);
    if (r) {
      if (KeepsResult(m)) return r;
      if (m == WM_NCDESTROY) g_dlgs.Drop(h);
      return GetWindowLong(h, DWL_MSGRESULT);
    }
    // The procedure may have destroyed the dialog, which makes the earlier pointer invalid.
    d = D(h);
    if (!d) return DefWindowProc(h, m, wp, lp);
  }
  switch (m) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_ERASEBKGND: {
      HDC dc = wp;
      // The dialog asks itself for the brush, so its own procedure can choose the background by
      // answering WM_CTLCOLOR.
      HBRUSH br = static_cast<HBRUSH>(SendMessage(h, WM_CTLCOLOR, dc, MAKELPARAM(h, CTLCOLOR_DLG)));
      if (!br) br = ctl::SysBrush(COLOR_WINDOW);
      RECT r;
      GetClientRect(h, &r);
      FillRect(dc, &r, br);
      return TRUE;
    }
    case WM_SHOWWINDOW:
      if (!wp && GetFocus() && IsChild(h, GetFocus())) d->savedFocus = GetFocus();
      return DefWindowProc(h, m, wp, lp);
    case WM_ACTIVATE:
      if (wp == WA_INACTIVE) {
        if (GetFocus() && IsChild(h, GetFocus())) d->savedFocus = GetFocus();
      } else {
        // The remembered control may have been destroyed meanwhile; then the first usable tab stop
        // takes the focus.
        HWND f = d->savedFocus && IsWindow(d->savedFocus) ? d->savedFocus : GetNextDlgTabItem(h, 0, FALSE);
        if (f) SetFocus(f);
      }
      return 0;
    case WM_SETFOCUS: {
      HWND f = d->savedFocus && IsWindow(d->savedFocus) ? d->savedFocus : GetNextDlgTabItem(h, 0, FALSE);
      if (f) DlgSetFocus(h, f, false);
      return 0;
    }
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(h, IDCANCEL);
      // Closing counts as pressing Cancel and is ignored while that button is disabled. The
      // command is posted, so it runs after WM_CLOSE has returned.
      if (!cancel || IsWindowEnabled(cancel)) PostMessage(h, WM_COMMAND, IDCANCEL, MAKELPARAM(cancel, BN_CLICKED));
      return 0;
    }
    case DM_GETDEFID:
      return d->defId ? MAKELRESULT(d->defId, DC_HASDEFID) : 0;
    case DM_SETDEFID: {
      HWND old = GetDlgItem(h, d->defId);
      HWND nw = GetDlgItem(h, static_cast<int>(wp));
      if (old && old != nw) SetDefaultFrame(h, old, false);
      // The id is stored even when no control has it, and DM_GETDEFID then reports it all the
      // same.
      d->defId = static_cast<WORD>(wp);
      if (nw) SetDefaultFrame(h, nw, true);
      return TRUE;
    }
    case WM_NEXTDLGCTL: {
      HWND target;
      // A non-zero low word means wp is the handle of the target. Otherwise wp is a direction:
      // zero for the next tab stop, anything else for the previous one.
      if (LOWORD(LPARAM32(lp))) {
        target = wp;
      } else {
        HWND cur = GetFocus() ? DirectChild(h, GetFocus()) : 0;
        target = GetNextDlgTabItem(h, cur, wp != 0);
      }
      if (target && IsChild(h, target)) DlgSetFocus(h, target, true);
      return 0;
    }
    case WM_GETFONT:
      return d->font;
    case WM_SETFONT:
      if (!d->ownFont) d->font = wp;
      return 0;
    case WM_NCDESTROY: {
      // The font handle is saved first because Drop ends the life of `d`.
      HFONT f = d->ownFont ? d->font : 0;
      g_dlgs.Drop(h);
      if (f) DeleteObject(f);
      return DefWindowProc(h, m, wp, lp);
    }
    case WM_CTLCOLOR:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
      if (m == WM_CTLCOLOR) return DefWindowProc(h, m, wp, lp);
      // For the two list box messages -1 asks the list box to carry out its default action for the
      // key.
      return m == WM_VKEYTOITEM || m == WM_CHARTOITEM ? -1 : 0;
    default:
      return DefWindowProc(h, m, wp, lp);
  }
}

WINLAYER_API BOOL IsDialogMessage(HWND dlg, MSG* m) {
  if (!m || !dlg || !IsWindow(dlg)) return FALSE;
  if (m->hwnd != dlg && !IsChild(dlg, m->hwnd)) return FALSE;
  // Called after the ownership checks, so a filter sees only messages that belong to this dialog.
  if (CallMsgFilter(m, MSGF_DIALOGBOX)) return TRUE;
  return IsDialogMessageInner(dlg, m) ? TRUE : FALSE;
}

// Does not destroy the window. A modal dialog is destroyed by RunModal once its loop notices the
// flag; a modeless one is only hidden, and its program has to call DestroyWindow.
WINLAYER_API void EndDialog(HWND dlg, int result) {
  Dlg* d = D(dlg);
  if (!d) return;
  d->ended = true;
  d->result = result;
  if (!d->modal) {
    ShowWindow(dlg, SW_HIDE);
  } else {
    PostMessage(dlg, WM_NULL, 0, 0);  // wakes the modal loop
  }
}

WINLAYER_API HWND CreateDialog(HINSTANCE inst, LPCSTR tmpl, HWND owner, DLGPROC proc) {
  return CreateFromResource(inst, tmpl, owner, proc, 0, false);
}
WINLAYER_API HWND CreateDialogParam(HINSTANCE inst, LPCSTR tmpl, HWND owner, DLGPROC proc, LPARAM init) {
  return CreateFromResource(inst, tmpl, owner, proc, init, false);
}
// Without a size the template is read up to the most a 16-bit segment holds.
constexpr size_t kSegment = 65536;
WINLAYER_API HWND CreateDialogIndirect(HINSTANCE inst, const void* tmpl, HWND owner, DLGPROC proc) {
  return CreateFromBytes(inst, tmpl, kSegment, owner, proc, 0, false);
}
WINLAYER_API HWND CreateDialogIndirectParam(HINSTANCE inst, const void* tmpl, HWND owner, DLGPROC proc,
                                            LPARAM init) {
  return CreateFromBytes(inst, tmpl, kSegment, owner, proc, init, false);
}
WINLAYER_API HWND CtlCreateDialogFromBytes(HINSTANCE inst, const void* tmpl, size_t size, HWND owner,
                                           DLGPROC proc, LPARAM init) {
  return CreateFromBytes(inst, tmpl, size, owner, proc, init, false);
}
WINLAYER_API int DialogBox(HINSTANCE inst, LPCSTR tmpl, HWND owner, DLGPROC proc) {
  return RunModal(CreateFromResource(inst, tmpl, owner, proc, 0, true), owner);
}
WINLAYER_API int DialogBoxParam(HINSTANCE inst, LPCSTR tmpl, HWND owner, DLGPROC proc, LPARAM init) {
  return RunModal(CreateFromResource(inst, tmpl, owner, proc, init, true), owner);
}
WINLAYER_API int DialogBoxIndirectParam(HINSTANCE inst, HGLOBAL tmpl, HWND owner, DLGPROC proc, LPARAM init) {
  const void* p = GlobalLock(tmpl);
  if (!p) return -1;
  HWND dlg = CreateFromBytes(inst, p, GlobalSize(tmpl), owner, proc, init, true);
  // Unlocked before the modal loop, since nothing reads the template once the dialog exists.
  GlobalUnlock(tmpl);
  return RunModal(dlg, owner);
}
WINLAYER_API int DialogBoxIndirect(HINSTANCE inst, HGLOBAL tmpl, HWND owner, DLGPROC proc) {
  return DialogBoxIndirectParam(inst, tmpl, owner, proc, 0);
}
WINLAYER_API int CtlDialogBoxFromBytes(HINSTANCE inst, const void* tmpl, size_t size, HWND owner, DLGPROC proc,
                                       LPARAM init) {
  return RunModal(CreateFromBytes(inst, tmpl, size, owner, proc, init, true), owner);
}

WINLAYER_API DLGPROC CtlGetDialogProc(HWND dlg) {
  Dlg* d = D(dlg);
  return d ? d->proc : nullptr;
}
// Returns the previous procedure so a caller can chain to it. A message already being handled
// finishes with the old one.
WINLAYER_API DLGPROC CtlSetDialogProc(HWND dlg, DLGPROC proc) {
  Dlg* d = D(dlg);
  if (!d) return nullptr;
  DLGPROC old = d->proc;
  d->proc = proc;
  return old;
}

// Uses the dialog's own font units, or the system base units for a window without dialog state.
// With a base width of 6, a left edge of 10 becomes (60 + 2) / 4 = 15.
WINLAYER_API void MapDialogRect(HWND dlg, RECT* r) {
  if (!r) return;
  Dlg* d = D(dlg);
  int ux = d ? d->unitX : LOWORD(GetDialogBaseUnits());
  int uy = d ? d->unitY : HIWORD(GetDialogBaseUnits());
  r->left = static_cast<int16_t>(MulDiv16(r->left, ux, 4));
  r->right = static_cast<int16_t>(MulDiv16(r->right, ux, 4));
  r->top = static_cast<int16_t>(MulDiv16(r->top, uy, 8));
  r->bottom = static_cast<int16_t>(MulDiv16(r->bottom, uy, 8));
}

WINLAYER_API DWORD GetDialogBaseUnits() {
  // Measured once, at the first call, and kept for the life of the program: average width in the
  // low word, height in the high word.
  static DWORD units = MAKELONG(static_cast<WORD>(SystemUnitX()), static_cast<WORD>(SystemUnitY()));
  return units;
}

WINLAYER_API void SetDlgItemText(HWND dlg, int id, LPCSTR text) {
  if (HWND c = GetDlgItem(dlg, id)) SetWindowText(c, text ? text : "");
}
WINLAYER_API int GetDlgItemText(HWND dlg, int id, LPSTR buf, int max) {
  HWND c = GetDlgItem(dlg, id);
  if (!c) {
    if (buf && max > 0) buf[0] = 0;
    return 0;
  }
  return GetWindowText(c, buf, max);
}
WINLAYER_API void SetDlgItemInt(HWND dlg, int id, UINT value, BOOL is_signed) {
  char b[16];
  // The value is cut to 16 bits for the signed form, so 65535 is written as -1; unsigned it is
  // written as 65535.
  if (is_signed)
    std::snprintf(b, sizeof b, "%d", static_cast<int16_t>(value));
  else
    std::snprintf(b, sizeof b, "%u", static_cast<unsigned>(value));
  SetDlgItemText(dlg, id, b);
}
// Accepts blanks around one decimal number and nothing else: " 42 " gives 42, while "12a", "-" and
// an empty field give 0 with *ok FALSE. Since 0 is also a valid value, only *ok tells the two
// apart.
WINLAYER_API UINT GetDlgItemInt(HWND dlg, int id, BOOL* ok, BOOL is_signed) {
  if (ok) *ok = FALSE;
  char b[64];
  if (!GetDlgItem(dlg, id)) return 0;
  GetDlgItemText(dlg, id, b, sizeof b);
  const char* p = b;
  while (*p == ' ' || *p == '\t') ++p;
  bool neg = false;
  if (is_signed && *p == '-') {
    neg = true;
    ++p;
  }
  if (!std::isdigit(static_cast<unsigned char>(*p))) return 0;
  long v = 0;
  while (std::isdigit(static_cast<unsigned char>(*p))) {
    v = v * 10 + (*p++ - '0');
    // Stopping here also keeps `v` from overflowing on a long run of digits.
    if (v > 65535) return 0;
  }
  while (*p == ' ' || *p == '\t') ++p;
  if (*p) return 0;
  if (neg) v = -v;
  if (is_signed ? (v < -32768 || v > 32767) : v > 65535) return 0;
  if (ok) *ok = TRUE;
  return static_cast<UINT>(v);
}
WINLAYER_API void CheckDlgButton(HWND dlg, int id, UINT check) { SendDlgItemMessage(dlg, id, BM_SETCHECK, check, 0); }
WINLAYER_API void CheckRadioButton(HWND dlg, int first, int last, int check) {
  // Both ends are included. A `check` outside the range clears the whole group.
  for (int id = first; id <= last; ++id) SendDlgItemMessage(dlg, id, BM_SETCHECK, id == check ? 1 : 0, 0);
}
WINLAYER_API UINT IsDlgButtonChecked(HWND dlg, int id) {
  return static_cast<UINT>(SendDlgItemMessage(dlg, id, BM_GETCHECK, 0, 0));
}
WINLAYER_API LRESULT SendDlgItemMessage(HWND dlg, int id, UINT msg, WPARAM wp, LPARAM lp) {
  HWND c = GetDlgItem(dlg, id);
  return c ? SendMessage(c, msg, wp, lp) : 0;
}

// Walks the children in z-order, wrapping at the ends, and returns the first visible, enabled tab
// stop. With four children and index 1 as the start, going back tries 0, 3, 2 and then 1 itself.
// If nothing fits, `ctl` comes back, which is zero when the search had no start.
WINLAYER_API HWND GetNextDlgTabItem(HWND dlg, HWND ctl, BOOL previous) {
  std::vector<HWND> kids = Children(dlg);
  if (kids.empty()) return 0;
  size_t n = kids.size();
  size_t at = n;  // none: start before the first
  for (size_t i = 0; i < n; ++i)
    if (kids[i] == ctl) at = i;
  for (size_t k = 1; k <= n; ++k) {
    size_t i;
    if (at == n)
      i = previous ? (n - k) : (k - 1);
    else
      i = previous ? (at + n - k) % n : (at + k) % n;
    HWND c = kids[i];
    if (Usable(c) && (ctl::StyleOf(c) & WS_TABSTOP)) return c;
  }
  return ctl;
}

WINLAYER_API HWND GetNextDlgGroupItem(HWND dlg, HWND ctl, BOOL previous) {
  std::vector<HWND> kids = Children(dlg);
  size_t n = kids.size();
  size_t at = n;
  for (size_t i = 0; i < n; ++i)
    if (kids[i] == ctl) at = i;
  if (at == n) return 0;
  // The group: from the last WS_GROUP at or before `at` up to the next one.
  size_t start = at;
  while (start > 0 && !(ctl::StyleOf(kids[start]) & WS_GROUP)) --start;
  size_t end = at + 1;
  while (end < n && !(ctl::StyleOf(kids[end]) & WS_GROUP)) ++end;
  size_t len = end - start;
  for (size_t k = 1; k < len; ++k) {
    // The index wraps inside the group. With WS_GROUP on children 1 and 4 and `at` = 3, the group
    // is 1 to 3: next gives (2 + 1) % 3 = 0, child 1, and previous gives (2 + 3 - 1) % 3 = 1,
    // child 2.
    size_t off = at - start;
    size_t i = start + (previous ? (off + len - k) % len : (off + k) % len);
    if (Usable(kids[i])) return kids[i];
  }
  return ctl;
}
