// The error service's display: the error dialog (template 258) and the
// help-enabled message dialog (259) of the resource module, each laid out
// around its text, and the plain system-modal box where no dialog can be
// shown.
#include "shell.h"
#include "startup_internal.h"

#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/user.h>

#include <cstring>

#include "error.h"
#include "error_layout.h"
#include "ifstart.h"
#include "mbcs.h"
#include "ritext.h"

namespace {

constexpr int kTextId = 101;
constexpr int kIconId = 100;
constexpr int kHelpId258 = 102;
constexpr int kHelpId259 = 2;
constexpr UINT kHelpRequest = 2164;   // answers the dialog's help topic

// One dialog's state while it is up.
struct ErrorDialog {
  const ErrorShowRequest* request;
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

void EndWith(HWND dlg, ErrorDialog* st, int result) {
  if (st) ErrorLayoutFontDrop(dlg, st->helpId);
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
          ErrorLayoutHelpFont(dlg, st->helpId);
        }
      }
      ErrorLayoutArrange(dlg, st->request->text, st->helpId);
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
      if (st) ErrorLayoutFontDrop(dlg, st->helpId);
      StateSet(dlg, nullptr);
      return FALSE;
    default:
      return FALSE;
  }
}

// The owner: the program's dialog that is open (the box is its message, and
// the input goes back to it when the box is gone), else the application
// window while it exists and is enabled, else the active window (a modal
// dialog above it), else none.
HWND OwnerWindow() {
  const HWND open = HWND(CurrentDialogWindow);
  if (open && IsWindow(open)) return open;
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
  ErrorDialog st{request, request->templateId == 258 ? kHelpId258 : kHelpId259};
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
