// The error service's display: the error dialog (template 258) and the
// help-enabled message dialog (259) of the resource module, each laid out
// around its text, and the plain system-modal box where no dialog can be
// shown.
#include "shell.h"

#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/user.h>

#include <cstring>

#include "error.h"
#include "mbcs.h"

namespace {

constexpr int kIconId = 100;
constexpr int kTextId = 101;
constexpr int kHelpId258 = 102;
constexpr int kHelpId259 = 2;
constexpr UINT kHelpRequest = 2164;   // answers the dialog's help topic

// Layout in dialog units.
constexpr int kMarginX = 7;
constexpr int kMarginY = 6;
constexpr int kTextWidth = 150;
constexpr int kIconGap = 10;
constexpr int kButtonGap = 10;
constexpr int kButtonWidth = 40;
constexpr int kButtonHeight = 14;
constexpr int kButtonSpace = 6;
constexpr int kIconSize = 20;

// One dialog's state while it is up.
struct ErrorDialog {
  const ErrorShowRequest* request;
  HFONT helpFont;    // the help button's normal-weight font; 0 when none
  int helpId;
};

// A window word cannot hold a native pointer: the dialogs that are up (an
// error shown while another error dialog is up nests) are kept here.
constexpr int kNested = 8;
struct Up {
  HWND dlg;
  ErrorDialog* state;
} g_up[kNested];

ErrorDialog* StateOf(HWND dlg) {
  for (const Up& u : g_up)
    if (u.dlg == dlg && dlg) return u.state;
  return nullptr;
}
void StateSet(HWND dlg, ErrorDialog* st) {
  for (Up& u : g_up)
    if (u.dlg == dlg || (!u.dlg && st)) {
      u = st ? Up{dlg, st} : Up{0, nullptr};
      return;
    }
}

// Dialog units to pixels through the dialog's own font.
int UnitsX(HWND dlg, int units) {
  RECT r{0, 0, static_cast<int16_t>(units), 0};
  MapDialogRect(dlg, &r);
  return r.right;
}
int UnitsY(HWND dlg, int units) {
  RECT r{0, 0, 0, static_cast<int16_t>(units)};
  MapDialogRect(dlg, &r);
  return r.bottom;
}

// A normal-weight copy of the dialog's font for the help button, so that
// its width can be measured from its own text.
HFONT NormalWeightFont(HWND dlg) {
  HFONT base = static_cast<HFONT>(SendMessage(dlg, WM_GETFONT, 0, 0));
  LOGFONT lf{};
  if (!base || GetObject(base, sizeof lf, &lf) == 0) return 0;
  lf.lfWeight = FW_NORMAL;
  return CreateFontIndirect(&lf);
}

int TextWidth(HWND control, HFONT font, const char* text) {
  HDC dc = GetDC(control);
  if (!dc) return 0;
  HGDIOBJ old = font ? SelectObject(dc, font) : 0;
  SIZE s{};
  GetTextExtentPoint(dc, text, static_cast<int>(std::strlen(text)), &s);
  if (old) SelectObject(dc, old);
  ReleaseDC(control, dc);
  return s.cx;
}

// Places the icon, the text wrapped to at most 150 units, and the buttons
// 10 units below the text; sizes the dialog around them and centres it on
// its owner.
void Layout(HWND dlg, ErrorDialog* st) {
  const int mx = UnitsX(dlg, kMarginX), my = UnitsY(dlg, kMarginY);
  const int icon = UnitsX(dlg, kIconSize);
  const int textX = mx + icon + UnitsX(dlg, kIconGap);
  HWND textWnd = GetDlgItem(dlg, kTextId);
  RECT t{0, 0, static_cast<int16_t>(UnitsX(dlg, kTextWidth)), 0};
  if (textWnd) {
    HDC dc = GetDC(textWnd);
    if (dc) {
      HFONT f = static_cast<HFONT>(SendMessage(dlg, WM_GETFONT, 0, 0));
      HGDIOBJ old = f ? SelectObject(dc, f) : 0;
      DrawText(dc, st->request->text, -1, &t, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
      if (old) SelectObject(dc, old);
      ReleaseDC(textWnd, dc);
    }
  }
  const int textH = t.bottom > icon ? t.bottom : icon;
  if (textWnd) MoveWindow(textWnd, textX, my, t.right, t.bottom, FALSE);
  if (HWND i = GetDlgItem(dlg, kIconId)) MoveWindow(i, mx, my, icon, icon, FALSE);

  const int by = my + textH + UnitsY(dlg, kButtonGap);
  const int bh = UnitsY(dlg, kButtonHeight);
  int bx = textX;
  if (HWND ok = GetDlgItem(dlg, IDOK)) {
    MoveWindow(ok, bx, by, UnitsX(dlg, kButtonWidth), bh, FALSE);
    bx += UnitsX(dlg, kButtonWidth) + UnitsX(dlg, kButtonSpace);
  }
  if (HWND help = GetDlgItem(dlg, st->helpId)) {
    char label[64];
    GetWindowText(help, label, sizeof label);
    int w = UnitsX(dlg, kButtonWidth);
    if (label[0]) {
      const int need = TextWidth(help, st->helpFont, label) + UnitsX(dlg, 2 * kButtonSpace);
      if (need > w) w = need;
    }
    MoveWindow(help, bx, by, w, bh, FALSE);
    bx += w;
  }
  int right = textX + t.right;
  if (bx > right) right = bx;
  RECT frame{0, 0, static_cast<int16_t>(right + mx), static_cast<int16_t>(by + bh + my)};
  AdjustWindowRect(&frame, static_cast<DWORD>(GetWindowLong(dlg, GWL_STYLE)), FALSE);
  const int w = frame.right - frame.left, h = frame.bottom - frame.top;
  RECT area{};
  HWND owner = GetParent(dlg);
  if (owner)
    GetWindowRect(owner, &area);
  else
    area = RECT{0, 0, static_cast<int16_t>(GetSystemMetrics(SM_CXSCREEN)),
                static_cast<int16_t>(GetSystemMetrics(SM_CYSCREEN))};
  int x = area.left + (area.right - area.left - w) / 2, y = area.top + (area.bottom - area.top - h) / 2;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  MoveWindow(dlg, x, y, w, h, TRUE);
}

void EndWith(HWND dlg, ErrorDialog* st, int result) {
  if (st && st->helpFont) {
    if (HWND help = GetDlgItem(dlg, st->helpId)) SendMessage(help, WM_SETFONT, 0, FALSE);
    DeleteObject(st->helpFont);
    st->helpFont = 0;
  }
  EndDialog(dlg, result);
}

// The procedure of both templates.
BOOL ErrorDialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  ErrorDialog* st = StateOf(dlg);
  switch (msg) {
    case WM_INITDIALOG: {
      st = reinterpret_cast<ErrorDialog*>(lp);
      StateSet(dlg, st);
      SetDlgItemText(dlg, kTextId, st->request->text);
      if (HWND icon = GetDlgItem(dlg, kIconId))
        SendMessage(icon, STM_SETICON, static_cast<WPARAM>(LoadIcon(0, IDI_HAND)), 0);
      HWND help = GetDlgItem(dlg, st->helpId);
      if (help) {
        if (st->request->templateId == 258 && !st->request->helpButton) {
          // Without help the button stays, empty and out of reach.
          SetWindowText(help, "");
          EnableWindow(help, FALSE);
          ShowWindow(help, SW_HIDE);
        } else {
          st->helpFont = NormalWeightFont(dlg);
          if (st->helpFont) SendMessage(help, WM_SETFONT, static_cast<WPARAM>(st->helpFont), FALSE);
        }
      }
      Layout(dlg, st);
      return TRUE;
    }
    case kHelpRequest:
      SetWindowLong(dlg, DWL_MSGRESULT, st ? st->request->helpTopic : kNoHelpTopic);
      return TRUE;
    case WM_COMMAND: {
      if (!st) return FALSE;
      const int id = static_cast<int>(wp & 0xFFFF);
      if (st->request->templateId == 258) {
        if (id == kHelpId258) {
          if (IsWindowEnabled(GetDlgItem(dlg, kHelpId258))) {
            const DWORD topic = static_cast<DWORD>(SendMessage(dlg, kHelpRequest, 0, 0));
            WinHelp(dlg, nullptr, HELP_CONTEXT, topic);
          }
          return TRUE;
        }
        if (id == IDOK || id == IDCANCEL) {
          EndWith(dlg, st, 1);
          return TRUE;
        }
        return FALSE;
      }
      if (id == IDOK || id == kHelpId259) {
        EndWith(dlg, st, id);
        return TRUE;
      }
      return FALSE;
    }
    case WM_DESTROY:
      // A dialog ended by its owner going away still gives its font back.
      if (st && st->helpFont) {
        DeleteObject(st->helpFont);
        st->helpFont = 0;
      }
      StateSet(dlg, nullptr);
      return FALSE;
    default:
      return FALSE;
  }
}

// The owner: the application window while it exists and is enabled, else
// the active window (a modal dialog above it), else none.
HWND OwnerWindow() {
  HWND app = ErrorRecord()->appWindow;
  if (app && IsWindow(app) && IsWindowEnabled(app)) return app;
  HWND active = GetActiveWindow();
  if (active && IsWindow(active)) return active;
  return app && IsWindow(app) ? app : 0;
}

int PlainBox(HWND owner, const char* text) {
  char ansi[kErrorTextMax + 1];
  if (!TextMbcsToAnsi(text, ansi, sizeof ansi)) ansi[sizeof ansi - 1] = 0;
  return MessageBox(owner, ansi, nullptr, MB_OK | MB_ICONSTOP | MB_SYSTEMMODAL);
}

// ErrorUi.show: 258 and 259 as dialogs of the resource module (-1 when that
// is gone or the dialog cannot be made), 0 the plain box.
int ShowRequest(const ErrorShowRequest* request) {
  if (!request || !request->text) return -1;
  HWND owner = OwnerWindow();
  if (request->templateId == 0) return PlainBox(owner, request->text);
  if (request->templateId != 258 && request->templateId != 259) return -1;
  const HINSTANCE module = static_cast<HINSTANCE>(ResourceModuleHandle());
  if (!module) return -1;
  MessageBeep(MB_ICONHAND);
  // The focus goes back where it was once the dialog is gone.
  HWND focus = GetFocus();
  ErrorDialog st{request, 0, request->templateId == 258 ? kHelpId258 : kHelpId259};
  const int r = DialogBoxParam(module, MAKEINTRESOURCE(request->templateId), owner, ErrorDialogProc,
                               reinterpret_cast<LPARAM>(&st));
  if (r != -1 && focus && IsWindow(focus)) SetFocus(focus);
  return r;
}

const ErrorUi g_errorUi = {ShowRequest, nullptr, nullptr, nullptr, nullptr};
}  // namespace

// WiringErrorUi: the display routines that start-up installs with ErrorUiSet.
// The macro routing, the message-to-topic table and the report's tail stay
// empty until their layers exist.
const ErrorUi* WiringErrorUi() { return &g_errorUi; }
