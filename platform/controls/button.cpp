// The "button" class: push buttons, check boxes, radio buttons, group boxes
// and owner-drawn buttons, drawn the way Windows 3.1 draws them.
#include "ctl_internal.h"

namespace {

// Runs one window procedure for several kinds of button, told apart by the low four style bits,
// with each window's state kept in g_buttons. Mouse and space-bar messages press and release the
// button through SetPushed, and a completed press ends in ButtonClick, which updates the automatic
// kinds by BM_SETCHECK before it notifies BN_CLICKED. SetPushed and BM_SETCHECK repaint at once
// through Redraw, which shares Paint with WM_PAINT. Paint selects the font and background, then
// hands over to the painter for the kind. The state is dropped at WM_NCDESTROY.
struct Button {
  UINT check = 0;      // 0, 1, 2 (indeterminate)
  bool pushed = false;  // drawn pressed (BM_SETSTATE)
  // Set while a mouse press that began on this button is held. Moves and releases that arrive
  // without it are ignored.
  bool tracking = false;
  // The same for the space bar: WM_KEYUP clicks only if this is set, and losing the focus clears
  // it.
  bool spaceDown = false;
  // As given by WM_SETFONT. It is stored here but not deleted with the button's state.
  HFONT font = 0;
};

ctl::StateMap<Button> g_buttons;

DWORD Kind(HWND h) { return ctl::StyleOf(h) & 0x0F; }

// Makes a default state on first use, so callers use the result without testing it for null.
Button* B(HWND h) {
  Button* b = g_buttons.Get(h);
  return b ? b : g_buttons.Make(h);
}

bool IsCheckKind(DWORD k) {
  return k == BS_CHECKBOX || k == BS_AUTOCHECKBOX || k == BS_3STATE || k == BS_AUTO3STATE;
}
bool IsRadioKind(DWORD k) { return k == BS_RADIOBUTTON || k == BS_AUTORADIOBUTTON; }
bool IsPushKind(DWORD k) { return k == BS_PUSHBUTTON || k == BS_DEFPUSHBUTTON || k == BS_USERBUTTON; }

constexpr int kBox = 12;  // check box and radio button size

void PaintPush(HWND h, HDC dc, const RECT& rc, const Button& b, bool isDefault) {
  RECT r = rc;
  HBRUSH frame = ctl::SysBrush(COLOR_WINDOWFRAME);
  // The black frame with its corners left out, thicker on the default button.
  int thick = isDefault ? 2 : 1;
  // Each pass draws one ring further in. On a default button of 40 by 20, the second pass fills
  // rows 1 and 18 and columns 1 and 38.
  for (int i = 0; i < thick; ++i) {
    RECT t{static_cast<int16_t>(r.left + 1), static_cast<int16_t>(r.top + i), static_cast<int16_t>(r.right - 1),
           static_cast<int16_t>(r.top + i + 1)};
    RECT bo{t.left, static_cast<int16_t>(r.bottom - 1 - i), t.right, static_cast<int16_t>(r.bottom - i)};
    RECT l{static_cast<int16_t>(r.left + i), static_cast<int16_t>(r.top + 1), static_cast<int16_t>(r.left + i + 1),
           static_cast<int16_t>(r.bottom - 1)};
    RECT rr{static_cast<int16_t>(r.right - 1 - i), l.top, static_cast<int16_t>(r.right - i), l.bottom};
    FillRect(dc, &t, frame);
    FillRect(dc, &bo, frame);
    FillRect(dc, &l, frame);
    FillRect(dc, &rr, frame);
  }
  RECT in{static_cast<int16_t>(r.left + thick), static_cast<int16_t>(r.top + thick),
          static_cast<int16_t>(r.right - thick), static_cast<int16_t>(r.bottom - thick)};
  ctl::FillSys(dc, in, COLOR_BTNFACE);
  if (b.pushed) {
    RECT t{in.left, in.top, in.right, static_cast<int16_t>(in.top + 1)};
    RECT l{in.left, in.top, static_cast<int16_t>(in.left + 1), in.bottom};
    ctl::FillSys(dc, t, COLOR_BTNSHADOW);
    ctl::FillSys(dc, l, COLOR_BTNSHADOW);
  } else {
    ctl::Edge3D(dc, in, false, 2);
  }
  std::string text = ctl::TextOf(h);
  SetBkMode(dc, TRANSPARENT);
  bool enabled = IsWindowEnabled(h);
  SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  RECT tr = in;
  if (b.pushed) {
    // Only the left and top edges move by 2, so the centre of the rectangle, and the label with
    // it, moves by 1. The focus rectangle below is worked out from the same edges and follows.
    tr.left = static_cast<int16_t>(tr.left + 2);
    tr.top = static_cast<int16_t>(tr.top + 2);
  }
  ctl::DrawLabel(dc, text, tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (ctl::HasFocus(h)) {
    RECT calc = tr;
    // DT_CALCRECT draws nothing but overwrites the rectangle with the text's size, hence the copy
    // of tr.
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &calc, DT_CALCRECT | DT_SINGLELINE);
    int w = calc.right - calc.left, hh = calc.bottom - calc.top;
    // Leaves 2 pixels beside the text and 1 above and below. Text 40 wide in a rectangle from 0 to
    // 100 gives left 28 and right 72.
    RECT f{static_cast<int16_t>((tr.left + tr.right - w) / 2 - 2), static_cast<int16_t>((tr.top + tr.bottom - hh) / 2 - 1),
           0, 0};
    f.right = static_cast<int16_t>(f.left + w + 4);
    f.bottom = static_cast<int16_t>(f.top + hh + 2);
    // A long label would push the focus rectangle over the button's edge, so it is held 2 pixels
    // inside the face.
    if (f.left < in.left + 2) f.left = static_cast<int16_t>(in.left + 2);
    if (f.right > in.right - 2) f.right = static_cast<int16_t>(in.right - 2);
    DrawFocusRect(dc, &f);
  }
}

void PaintCheckOrRadio(HWND h, HDC dc, const RECT& rc, const Button& b, HBRUSH bg) {
  DWORD st = ctl::StyleOf(h);
  DWORD k = st & 0x0F;
  FillRect(dc, &rc, bg);
  // Centres the box in the height: a client area 20 high gives (20 - 12) / 2, so the box covers
  // rows 4 to 15.
  int cy = (rc.top + rc.bottom - kBox) / 2;
  bool left = (st & BS_LEFTTEXT) != 0;
  int bx = left ? rc.right - kBox : rc.left;
  RECT box{static_cast<int16_t>(bx), static_cast<int16_t>(cy), static_cast<int16_t>(bx + kBox),
           static_cast<int16_t>(cy + kBox)};
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  if (IsRadioKind(k)) {
    HGDIOBJ oldBr = SelectObject(dc, GetStockObject(b.pushed ? GRAY_BRUSH : WHITE_BRUSH));
    Ellipse(dc, box.left, box.top, box.right, box.bottom);
    if (b.check) {
      SelectObject(dc, GetStockObject(BLACK_BRUSH));
      Ellipse(dc, box.left + 3, box.top + 3, box.right - 3, box.bottom - 3);
    }
    // The brush saved first goes back, whether or not the black one replaced it in between. The
    // caller's DC must not keep this painter's choices.
    SelectObject(dc, oldBr);
  } else {
    ctl::FillSys(dc, box, COLOR_WINDOWFRAME);
    RECT in{static_cast<int16_t>(box.left + 1), static_cast<int16_t>(box.top + 1), static_cast<int16_t>(box.right - 1),
            static_cast<int16_t>(box.bottom - 1)};
    FillRect(dc, &in, static_cast<HBRUSH>(GetStockObject(b.pushed ? GRAY_BRUSH : WHITE_BRUSH)));
    if (b.check == 2) {
      FillRect(dc, &in, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    } else if (b.check == 1) {
      // LineTo leaves out its end point, so both strokes aim one pixel past the interior: they
      // finish in its corner pixels and do not touch the frame.
      MoveTo(dc, in.left, in.top);
      LineTo(dc, in.right, in.bottom);
      MoveTo(dc, in.right - 1, in.top);
      LineTo(dc, in.left - 1, in.bottom);
    }
  }
  SelectObject(dc, oldPen);
  std::string text = ctl::TextOf(h);
  RECT tr = rc;
  if (left)
    tr.right = static_cast<int16_t>(box.left - 4);
  else
    tr.left = static_cast<int16_t>(box.right + 4);
  SetBkMode(dc, TRANSPARENT);
  if (!IsWindowEnabled(h)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  ctl::DrawLabel(dc, text, tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  // Without text there is nothing to put the focus rectangle around, so a bare box shows no focus.
  if (ctl::HasFocus(h) && !text.empty()) {
    RECT calc = tr;
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &calc, DT_CALCRECT | DT_SINGLELINE);
    int hh = calc.bottom - calc.top;
    RECT f{static_cast<int16_t>(tr.left - 1), static_cast<int16_t>((tr.top + tr.bottom - hh) / 2 - 1),
           static_cast<int16_t>(calc.right + 1), 0};
    f.bottom = static_cast<int16_t>(f.top + hh + 2);
    if (f.right > rc.right) f.right = rc.right;
    DrawFocusRect(dc, &f);
  }
}

void PaintGroup(HWND h, HDC dc, const RECT& rc, HBRUSH bg) {
  std::string text = ctl::TextOf(h);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  // The frame starts half a text line down, so its top edge runs through the middle of the
  // caption. With a text height of 16 it starts at row 8.
  int half = tm.tmHeight / 2;
  RECT fr{rc.left, static_cast<int16_t>(rc.top + half), rc.right, rc.bottom};
  ctl::FrameSys(dc, fr, COLOR_WINDOWFRAME);
  if (!text.empty()) {
    RECT tr{static_cast<int16_t>(rc.left + 8), rc.top, static_cast<int16_t>(rc.right - 8),
            static_cast<int16_t>(rc.top + tm.tmHeight)};
    RECT calc = tr;
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &calc, DT_CALCRECT | DT_SINGLELINE);
    RECT gap{static_cast<int16_t>(tr.left - 2), tr.top, static_cast<int16_t>(calc.right + 2), tr.bottom};
    // Clears the frame behind the caption, with 2 pixels to spare on each side. It must come after
    // the frame and before the text.
    FillRect(dc, &gap, bg);
    SetBkMode(dc, TRANSPARENT);
    if (!IsWindowEnabled(h)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    ctl::DrawLabel(dc, text, tr, DT_LEFT | DT_SINGLELINE);
  }
}

void PaintOwner(HWND h, HDC dc, const RECT& rc, const Button& b, UINT action) {
  DRAWITEMSTRUCT di{};
  di.CtlType = ODT_BUTTON;
  di.CtlID = static_cast<UINT>(GetDlgCtrlID(h));
  di.itemID = 0;
  di.itemAction = action;
  di.itemState = (b.pushed ? ODS_SELECTED : 0) | (ctl::HasFocus(h) ? ODS_FOCUS : 0) |
                 (IsWindowEnabled(h) ? 0 : ODS_DISABLED);
  di.hwndItem = h;
  di.hDC = dc;
  di.rcItem = rc;
  // SendMessage returns only when the parent has handled the message, so the structure may live on
  // this stack frame.
  SendMessage(GetParent(h), WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
}

void Paint(HWND h, HDC dc, UINT action) {
  Button* b = B(h);
  RECT rc;
  GetClientRect(h, &rc);
  // Selected before any painter runs, because they measure text with the DC's current font. The
  // old font goes back at the end.
  HGDIOBJ oldFont = SelectObject(dc, ctl::FontOf(b->font));
  HBRUSH bg = ctl::CtlColor(h, dc, CTLCOLOR_BTN);
  DWORD k = Kind(h);
  if (k == BS_OWNERDRAW)
    PaintOwner(h, dc, rc, *b, action);
  else if (IsPushKind(k))
    PaintPush(h, dc, rc, *b, k == BS_DEFPUSHBUTTON);
  else if (k == BS_GROUPBOX)
    PaintGroup(h, dc, rc, bg);
  else
    PaintCheckOrRadio(h, dc, rc, *b, bg);
  SelectObject(dc, oldFont);
}

void Redraw(HWND h, UINT action = ODA_DRAWENTIRE) {
  // A hidden button only keeps its new state, which Paint reads when the window is next painted.
  if (!IsWindowVisible(h)) return;
  HDC dc = GetDC(h);
  Paint(h, dc, action);
  ReleaseDC(h, dc);
  // The whole client area has just been drawn, so a pending WM_PAINT need not draw it again.
  ValidateRect(h, nullptr);
}

void SetPushed(HWND h, bool on) {
  Button* b = B(h);
  // Mouse moves and repeated keys call this over and over. Returning here avoids flicker and sends
  // an owner-drawn button ODA_SELECT only on a real change.
  if (b->pushed == on) return;
  b->pushed = on;
  Redraw(h, ODA_SELECT);
}

// Unchecks the other auto radio buttons of the group.
void UncheckGroup(HWND h) {
  HWND dlg = GetParent(h);
  if (!dlg) return;
  HWND c = h;
  // Starts at the clicked button and walks round the group until it comes back to it, so that
  // button is never unchecked here.
  for (;;) {
    c = GetNextDlgGroupItem(dlg, c, FALSE);
    if (!c || c == h) break;
    // The low style bits mean other things in other classes, so the class atom must match too
    // before BM_SETCHECK is sent.
    if ((ctl::StyleOf(c) & 0x0F) == BS_AUTORADIOBUTTON && GetClassWord(c, GCW_ATOM) == GetClassWord(h, GCW_ATOM))
      SendMessage(c, BM_SETCHECK, 0, 0);
  }
}

}  // namespace

namespace ctl {

bool IsPushButton(HWND h) {
  char cls[16];
  GetClassName(h, cls, sizeof cls);
  WNDPROC p = GetClassProc(h);
  if (p != ButtonProc) {
    // Superclasses of "button" answer through WM_GETDLGCODE.
    LRESULT c = SendMessage(h, WM_GETDLGCODE, 0, 0);
    return (c & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
  }
  return IsPushKind(Kind(h));
}

void ButtonClick(HWND h) {
  DWORD k = Kind(h);
  // A superclass that hands the keys of its click on to this procedure
  // comes back here from their WM_KEYUP: the click is done as the plain
  // button's then, or the keys would click it again for ever.
  static HWND s_clickingByKeys = 0;
  // True for a plain button, and for the inner call that a key click leads to. Everything else
  // takes the key route below.
  if (GetClassProc(h) == ButtonProc || GetWindowProc(h) == ButtonProc || s_clickingByKeys == h) {
    Button* b = B(h);
    switch (k) {
      // Sent as a message, not stored directly, so a subclass procedure sees the change as well.
      case BS_AUTOCHECKBOX: SendMessage(h, BM_SETCHECK, b->check ? 0 : 1, 0); break;
      // Steps 0, 1, 2 and back to 0.
      case BS_AUTO3STATE: SendMessage(h, BM_SETCHECK, (b->check + 1) % 3, 0); break;
      case BS_AUTORADIOBUTTON:
        SendMessage(h, BM_SETCHECK, 1, 0);
        UncheckGroup(h);
        break;
      default: break;
    }
    // Comes after the check has changed, so a parent that asks BM_GETCHECK in its handler gets the
    // new value. The kinds that are not automatic only notify.
    Notify(h, BN_CLICKED);
  } else {
    // A subclassed or superclassed button: click it through its own keys.
    const HWND outer = s_clickingByKeys;
    s_clickingByKeys = h;
    SendMessage(h, WM_KEYDOWN, VK_SPACE, 0);
    SendMessage(h, WM_KEYUP, VK_SPACE, 0);
    // Puts back the earlier value instead of 0, since a click handler may click another such
    // button before the first click is over.
    s_clickingByKeys = outer;
  }
}

LRESULT ButtonProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_CREATE:
      B(h);
      return 0;
    case WM_NCDESTROY:
      g_buttons.Drop(h);
      return DefWindowProc(h, m, wp, lp);
    case WM_GETDLGCODE: {
      DWORD k = Kind(h);
      if (k == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (k == BS_PUSHBUTTON || k == BS_USERBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      if (IsRadioKind(k)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      if (k == BS_GROUPBOX) return DLGC_STATIC;
      return DLGC_BUTTON;
    }
    case WM_SETFONT:
      B(h)->font = wp;
      // The low word of lParam says whether to redraw.
      if (LOWORD(LPARAM32(lp))) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return B(h)->font;
    case WM_ERASEBKGND:
      return TRUE;  // painted whole in WM_PAINT
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      Paint(h, dc, ODA_DRAWENTIRE);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_SETTEXT: {
      // The default procedure stores the text first. Redraw reads it back through TextOf and would
      // otherwise draw the old label.
      LRESULT r = DefWindowProc(h, m, wp, lp);
      Redraw(h);
      return r;
    }
    case WM_ENABLE:
      Redraw(h);
      return 0;
    case WM_SETFOCUS:
      if (IsPushKind(Kind(h))) PushButtonFocus(h, true);
      Redraw(h, ODA_FOCUS);
      return 0;
    case WM_KILLFOCUS: {
      Button* b = B(h);
      // Cancels a space press in progress: a later WM_KEYUP then finds no press and does not
      // click.
      b->spaceDown = false;
      if (b->pushed) SetPushed(h, false);
      if (IsPushKind(Kind(h))) PushButtonFocus(h, false);
      Redraw(h, ODA_FOCUS);
      return 0;
    }
    case WM_NCHITTEST:
      // A group box frames the buttons inside it: the mouse goes through it
      // to them, as in Windows.
      if (Kind(h) == BS_GROUPBOX) return HTTRANSPARENT;
      return DefWindowProc(h, m, wp, lp);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (Kind(h) == BS_GROUPBOX) return 0;
      // The second press also goes on as an ordinary one, so BN_CLICKED still follows when it is
      // released inside.
      if (m == WM_LBUTTONDBLCLK && (IsRadioKind(Kind(h)) || Kind(h) == BS_OWNERDRAW)) Notify(h, BN_DOUBLECLICKED);
      SetFocus(h);
      // With the capture, moves and the release arrive here even when the mouse has left the
      // button.
      SetCapture(h);
      B(h)->tracking = true;
      SetPushed(h, true);
      return 0;
    }
    case WM_MOUSEMOVE: {
      Button* b = B(h);
      if (!b->tracking) return 0;
      RECT rc;
      GetClientRect(h, &rc);
      // The casts keep the sign: a low word of 0xFFFB is -5, left of the button, and fails the
      // test below.
      int16_t x = static_cast<int16_t>(LOWORD(LPARAM32(lp))), y = static_cast<int16_t>(HIWORD(LPARAM32(lp)));
      SetPushed(h, x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom);
      return 0;
    }
    case WM_LBUTTONUP: {
      Button* b = B(h);
      if (!b->tracking) return 0;
      b->tracking = false;
      ReleaseCapture();
      // Read before SetPushed clears it. It is false when the mouse was let go outside, and then
      // no click follows.
      bool in = b->pushed;
      SetPushed(h, false);
      // Comes last, because the parent may destroy the window in its handler. Nothing here touches
      // b afterwards.
      if (in) ButtonClick(h);
      return 0;
    }
    case WM_KEYDOWN:
      if (wp == VK_SPACE && Kind(h) != BS_GROUPBOX) {
        B(h)->spaceDown = true;
        SetPushed(h, true);
        return 0;
      }
      return DefWindowProc(h, m, wp, lp);
    case WM_KEYUP:
      if (wp == VK_SPACE) {
        Button* b = B(h);
        if (!b->spaceDown) return 0;
        b->spaceDown = false;
        SetPushed(h, false);
        ButtonClick(h);
        return 0;
      }
      return DefWindowProc(h, m, wp, lp);
    case WM_CHAR:
      // A radio button's '+'/'=' and '-' as Windows 3.1 checks them.
      if (IsCheckKind(Kind(h))) {
        if (wp == '+' || wp == '=') {
          if (!B(h)->check) ButtonClick(h);
          return 0;
        }
        if (wp == '-') {
          if (B(h)->check) ButtonClick(h);
          return 0;
        }
      }
      return DefWindowProc(h, m, wp, lp);
    case BM_GETCHECK:
      return IsCheckKind(Kind(h)) || IsRadioKind(Kind(h)) ? B(h)->check : 0;
    case BM_SETCHECK: {
      DWORD k = Kind(h);
      if (!IsCheckKind(k) && !IsRadioKind(k)) return 0;
      UINT v = wp;
      // Any value above 2 counts as checked, and so does 2 on a button without a third state: 5
      // becomes 1, and 2 on BS_AUTOCHECKBOX becomes 1.
      if (v > 2) v = 1;
      if (v == 2 && k != BS_3STATE && k != BS_AUTO3STATE) v = 1;
      Button* b = B(h);
      if (b->check != v) {
        b->check = v;
        Redraw(h);
      }
      // A checked radio button takes the tab stop, as in Windows.
      if (k == BS_AUTORADIOBUTTON) {
        DWORD st = StyleOf(h);
        SetWindowLong(h, GWL_STYLE, static_cast<LONG>(v ? (st | WS_TABSTOP) : (st & ~static_cast<DWORD>(WS_TABSTOP))));
      }
      return 0;
    }
    case BM_GETSTATE: {
      Button* b = B(h);
      // The check value fills the low two bits, so a checked, pressed button with the focus gives
      // 1 + 4 + 8 = 13.
      return static_cast<LRESULT>(b->check | (b->pushed ? 4 : 0) | (HasFocus(h) ? 8 : 0));
    }
    case BM_SETSTATE:
      // Changes only the pressed look. It neither starts tracking nor clicks.
      SetPushed(h, wp != 0);
      return 0;
    case BM_SETSTYLE: {
      DWORD st = StyleOf(h);
      // Swaps the kind and keeps the other style bits: 0x50010001 with wParam 0 becomes
      // 0x50010000, a default button turned plain.
      st = (st & ~0x0Fu) | (static_cast<DWORD>(wp) & 0x0F);
      SetWindowLong(h, GWL_STYLE, static_cast<LONG>(st));
      if (LOWORD(LPARAM32(lp))) Redraw(h);
      return 0;
    }
    default:
      return DefWindowProc(h, m, wp, lp);
  }
}

}  // namespace ctl
