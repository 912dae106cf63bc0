// MessageBox: a modal dialog of the layer with the button set, icon and
// default button the caller asks for, modal to its owner, its task or the
// desktop.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ctl_internal.h"

#include <win/kernel.h>

namespace {

// The button captions USER itself shows; they belong to the layer, which
// plays the system's part, not to the program's resource texts.
struct ButtonText {
  int id;
  const char* text;
};
constexpr ButtonText kButtons[] = {{IDOK, "OK"},          {IDCANCEL, "Cancel"}, {IDABORT, "&Abort"},
                                   {IDRETRY, "&Retry"},   {IDIGNORE, "&Ignore"}, {IDYES, "&Yes"},
                                   {IDNO, "&No"}};
constexpr const char* kErrorCaption = "Error";

const char* TextOfButton(int id) {
  for (auto& b : kButtons)
    if (b.id == id) return b.text;
  return "";
}

std::vector<int> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
  }
}

HICON IconOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return IDI_HAND_ID;
    case MB_ICONQUESTION: return IDI_QUESTION_ID;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION_ID;
    case MB_ICONASTERISK: return IDI_ASTERISK_ID;
    default: return 0;
  }
}

struct Box {
  const char* text;
  UINT type;
};

BOOL MsgBoxProc(HWND dlg, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_INITDIALOG: {
      const Box* box = reinterpret_cast<const Box*>(lp);
      std::vector<int> ids = ButtonsOf(box->type);
      HICON icon = IconOf(box->type);
      HDC dc = GetDC(dlg);
      HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
      TEXTMETRIC tm{};
      GetTextMetrics(dc, &tm);
      int cx = std::max<int>(tm.tmAveCharWidth, 1), cy = std::max<int>(tm.tmHeight, 1);
      int maxText = GetSystemMetrics(SM_CXSCREEN) * 5 / 8;
      // The widest line sets the width (up to the limit), then the height
      // of the text wrapped at that width.
      int widest = 0;
      for (const char* p = box->text; *p;) {
        const char* e = std::strchr(p, '\n');
        int n = e ? static_cast<int>(e - p) : static_cast<int>(std::strlen(p));
        if (n > 0 && p[n - 1] == '\r') --n;
        SIZE sz{};
        GetTextExtentPoint(dc, p, n, &sz);
        widest = std::max<int>(widest, sz.cx);
        if (!e) break;
        p = e + 1;
      }
      RECT tr{0, 0, static_cast<int16_t>(std::min(widest + 1, maxText)), 0};
      DrawText(dc, box->text, -1, &tr, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
      tr.right = static_cast<int16_t>(std::min(widest + 1, maxText));
      SelectObject(dc, old);
      ReleaseDC(dlg, dc);
      int tw = tr.right - tr.left, th = std::max<int>(tr.bottom - tr.top, cy);
      int iconW = icon ? GetSystemMetrics(SM_CXICON) : 0, iconH = icon ? GetSystemMetrics(SM_CYICON) : 0;
      int margin = cx * 2;
      int bw = cx * 10, bh = cy * 7 / 4, gap = cx * 2;
      int nb = static_cast<int>(ids.size());
      int buttonsW = nb * bw + (nb - 1) * gap;
      int contentW = (icon ? iconW + margin : 0) + tw;
      int clientW = std::max(buttonsW, contentW) + 2 * margin;
      int topH = std::max(th, iconH);
      int clientH = margin + topH + cy + bh + margin;
      int x = margin + (clientW - 2 * margin - contentW) / 2;
      if (icon) {
        HWND ic = CreateWindow("static", "", WS_CHILD | WS_VISIBLE | SS_ICON, x, margin + (topH - iconH) / 2, iconW,
                               iconH, dlg, 0xFFFF, 0, nullptr);
        SendMessage(ic, STM_SETICON, icon, 0);
        x += iconW + margin;
      }
      CreateWindow("static", box->text, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, x, margin + (topH - th) / 2,
                   tw + 1, th, dlg, 0xFFFF, 0, nullptr);
      UINT defIndex = (box->type & MB_DEFMASK) >> 8;
      if (defIndex >= ids.size()) defIndex = 0;
      int bx = (clientW - buttonsW) / 2, by = margin + topH + cy;
      HWND first = 0, def = 0;
      for (int i = 0; i < nb; ++i) {
        DWORD st = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? static_cast<DWORD>(WS_GROUP) : 0u) |
                   static_cast<DWORD>(static_cast<UINT>(i) == defIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        HWND b = CreateWindow("button", TextOfButton(ids[static_cast<size_t>(i)]), st, bx + i * (bw + gap), by, bw, bh,
                              dlg, static_cast<HMENU>(ids[static_cast<size_t>(i)]), 0, nullptr);
        if (!first) first = b;
        if (static_cast<UINT>(i) == defIndex) def = b;
      }
      SendMessage(dlg, DM_SETDEFID, static_cast<WPARAM>(ids[defIndex]), 0);
      // Without a Cancel button, Escape and Close answer IDCANCEL only where
      // Windows lets them: a lone OK button takes them as OK.
      RECT wr{0, 0, static_cast<int16_t>(clientW), static_cast<int16_t>(clientH)};
      AdjustWindowRectEx(&wr, static_cast<DWORD>(GetWindowLong(dlg, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(GetWindowLong(dlg, GWL_EXSTYLE)));
      int ww = wr.right - wr.left, wh = wr.bottom - wr.top;
      int sx = (GetSystemMetrics(SM_CXSCREEN) - ww) / 2, sy = (GetSystemMetrics(SM_CYSCREEN) - wh) / 2;
      SetWindowPos(dlg, 0, sx, sy, ww, wh, SWP_NOZORDER | SWP_NOACTIVATE);
      if (!(box->type & MB_NOFOCUS) && def) SetFocus(def);
      (void)first;
      return FALSE;
    }
    case WM_COMMAND: {
      int id = wp;
      if (id >= IDOK && id <= IDNO) {
        bool has = GetDlgItem(dlg, id) != 0;
        if (!has && id == IDCANCEL) {
          // Escape with no Cancel button: a lone OK answers OK.
          if (GetDlgItem(dlg, IDOK) && !GetDlgItem(dlg, IDYES) && !GetDlgItem(dlg, IDABORT)) EndDialog(dlg, IDOK);
          return TRUE;
        }
        if (has) EndDialog(dlg, id);
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}

void PutWord(std::vector<BYTE>& v, WORD w) {
  v.push_back(static_cast<BYTE>(w & 0xFF));
  v.push_back(static_cast<BYTE>(w >> 8));
}

}  // namespace

WINLAYER_API int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  if (!caption) caption = kErrorCaption;
  if (!text) text = "";
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
  if (type & MB_SYSTEMMODAL) style |= DS_SYSMODAL;
  std::vector<BYTE> t;
  PutWord(t, LOWORD(style));
  PutWord(t, HIWORD(style));
  t.push_back(0);  // no items: the box lays itself out
  for (int i = 0; i < 4; ++i) PutWord(t, 0);
  t.push_back(0);  // menu
  t.push_back(0);  // class
  t.insert(t.end(), caption, caption + std::strlen(caption));
  t.push_back(0);
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: MessageBeep(MB_ICONHAND); break;
    case MB_ICONQUESTION: MessageBeep(MB_ICONQUESTION); break;
    case MB_ICONEXCLAMATION: MessageBeep(MB_ICONEXCLAMATION); break;
    case MB_ICONASTERISK: MessageBeep(MB_ICONASTERISK); break;
    default: break;
  }
  // Task-modal boxes without an owner disable every top-level window of the task.
  std::vector<HWND> disabled;
  if ((type & MB_TASKMODAL) && !owner) {
    for (HWND w = GetTopWindow(0); w; w = GetWindow(w, GW_HWNDNEXT))
      if (GetWindowTask(w) == UserCurrentTask() && IsWindowEnabled(w) && IsWindowVisible(w)) disabled.push_back(w);
    for (HWND w : disabled) EnableWindow(w, FALSE);
  }
  Box box{text, type};
  int r = CtlDialogBoxFromBytes(0, t.data(), t.size(), owner, MsgBoxProc, reinterpret_cast<LPARAM>(&box));
  for (HWND w : disabled)
    if (IsWindow(w)) EnableWindow(w, TRUE);
  return r < 0 ? 0 : r;
}

// The question WinExec puts before starting a program the user has not
// listed. No is the default, and without a screen nobody could answer, so
// the program is refused without asking.
namespace {

bool NobodyToAsk() {
  const char* h = getenv("WINLAYER_HEADLESS");
  if (h && *h && std::strcmp(h, "0") != 0) return true;
  const char* x = getenv("DISPLAY");
  const char* wl = getenv("WAYLAND_DISPLAY");
  return !((x && *x) || (wl && *wl));
}

BOOL AskBeforeStart(LPCSTR cmdLine) {
  if (NobodyToAsk()) return FALSE;
  std::string text = "Start this program?\n\n";
  text += cmdLine ? cmdLine : "";
  return MessageBox(0, text.c_str(), "Start a program", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 | MB_TASKMODAL) ==
         IDYES;
}

const bool kConsentInstalled = [] {
  if (!KernelExecConsent()) KernelSetExecConsent(AskBeforeStart);
  return true;
}();

}  // namespace
