// The login of a data source: the user id and password, or the password
// alone, asked in a modal dialog over the database code's own window (or
// the frame), with the data source's text as its context line.
//
// The user id typed last is kept for the session; a password lives only in
// the dialog's edit and in the caller's buffer, and the copy taken from the
// edit is wiped as soon as it is handed over.
#include <strings.h>
#include <win/dialogs.h>
#include <win/user.h>

#include <cstring>

#include "dlgcolour.h"
#include "error.h"
#include "ifstart.h"
#include "outside.h"
#include "redisplay.h"
#include "view.h"
#include "ritext.h"

namespace {

constexpr char kTemplateWithId[] = "DataGetIDPasswordDlg";
constexpr char kTemplatePassword[] = "DrivGetPasswordDlg";
constexpr int kCtlId = 100;
constexpr int kCtlPassword = 102;
constexpr int kCtlSource = 104;
constexpr int kLoginRoom = 40;
constexpr uint16_t kHelpLogin = 459;
constexpr UINT kMsgHelpTopicQuery = 2164;
constexpr uint16_t kModeDialog = 3;
constexpr int kRunOk = 1, kRunCancel = 2;
constexpr int kLoginCancelled = 300;

char g_id[kLoginRoom + 1] = "";
char* g_password = nullptr;   // the caller's buffer while the dialog runs

BOOL LoginDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      DialogLookApply(dialog);
      SendDlgItemMessage(dialog, kCtlId, EM_LIMITTEXT, kLoginRoom, 0);
      SendDlgItemMessage(dialog, kCtlPassword, EM_LIMITTEXT, kLoginRoom, 0);
      if (GetDlgItem(dialog, kCtlId) != 0) SetDlgItemText(dialog, kCtlId, g_id);
      if (DataSourceText != nullptr) SetDlgItemText(dialog, kCtlSource, DataSourceText);
      return TRUE;
    case WM_CTLCOLOR:
      return static_cast<BOOL>(
          DialogColour(static_cast<HDC>(wParam), static_cast<HWND>(LOWORD(LPARAM32(lParam))), HIWORD(LPARAM32(lParam))));
    case kMsgHelpTopicQuery:
      if (auto* topic = reinterpret_cast<uint16_t*>(lParam)) *topic = kHelpLogin;
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK: {
          if (g_password != nullptr) {
            GetDlgItemText(dialog, kCtlPassword, g_password, kLoginRoom);
            g_password[kLoginRoom - 1] = 0;
          }
          if (GetDlgItem(dialog, kCtlId) != 0) {
            GetDlgItemText(dialog, kCtlId, g_id, kLoginRoom);
            g_id[kLoginRoom - 1] = 0;
          }
          EndDialog(dialog, kRunOk);
          return TRUE;
        }
        case IDCANCEL: EndDialog(dialog, kRunCancel); return TRUE;
        default: return FALSE;
      }
    default: return FALSE;
  }
}

}  // namespace

int DataLoginDialog(char* password, char* user, int askUser) {
  if (password != nullptr) password[0] = 0;
  HWND owner = LoginOwnerWindow != 0 ? HWND(LoginOwnerWindow) : ErrorRecord()->appWindow;
  const auto module = HINSTANCE(ResourceModuleHandle());
  ModeIndicatorSet(kModeDialog | kModeEnterBusy);
  g_password = password;
  const int r = module != 0 ? DialogBoxParam(module, askUser ? kTemplateWithId : kTemplatePassword, owner,
                                             LoginDlgProc, 0)
                            : -1;
  g_password = nullptr;
  ModeIndicatorSet(kModeDialog | kModeLeaveBusy);
  if (r != kRunOk) {
    // Nothing typed into a dialog that was cancelled is taken.
    if (password != nullptr) explicit_bzero(password, kLoginRoom);
    return kLoginCancelled;
  }
  if (askUser && user != nullptr) std::memcpy(user, g_id, sizeof g_id - 1);
  return 0;
}
