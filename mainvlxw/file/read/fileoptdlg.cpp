// The extract options a Save As dialog asks for before it extracts a
// range: whether the file made keeps the range's formulas or takes their
// values only. The dialog runs over the file dialog, from the request's
// module, and answers in the running request.
#include <win/dialogs.h>
#include <win/user.h>

#include "filedlg.h"
#include "fileopen.h"
#include "redisplay.h"
#include "view.h"

namespace {

constexpr int kTemplateExtractOptions = 714;
constexpr int kCtlKeepFormulas = 154;
constexpr UINT kChecked = 1;
constexpr uint16_t kHelpExtractOptions = 714;
// The frame's question for the help topic of the active window: the
// long parameter points at the 16-bit topic.
constexpr UINT kMsgHelpTopicQuery = 2164;
constexpr uint16_t kModeDialog = 3;
constexpr int kRunOk = 1, kRunCancel = 2;
constexpr uint16_t kValuesOnly = 1, kFormulasKept = 0;

FileDialogRequest* g_asking = nullptr;

}  // namespace

BOOL ExtractOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      // Formulas are kept unless the user says otherwise.
      CheckDlgButton(dialog, kCtlKeepFormulas, kChecked);
      return TRUE;
    case kMsgHelpTopicQuery:
      if (auto* topic = reinterpret_cast<uint16_t*>(lParam)) *topic = kHelpExtractOptions;
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          if (g_asking)
            g_asking->extractValues =
                IsDlgButtonChecked(dialog, kCtlKeepFormulas) == kChecked ? kFormulasKept : kValuesOnly;
          EndDialog(dialog, kRunOk);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, kRunCancel);
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

int ExtractOptionsAsk(FileDialogRequest* request) {
  if (request == nullptr) return kDlgOptionsCancelled;
  ModeIndicatorSet(kModeDialog | kModeEnterBusy);
  FileDialogRequest* outer = g_asking;
  g_asking = request;
  const int r = DialogBoxParam(HINSTANCE(request->module), MAKEINTRESOURCE(kTemplateExtractOptions),
                               HWND(request->dialogWindow), ExtractOptionsDlgProc, 0);
  g_asking = outer;
  ModeIndicatorSet(kModeDialog | kModeLeaveBusy);
  // Anything but OK, a template that is not there included, leaves the
  // range unextracted.
  return r == kRunOk ? 0 : kDlgOptionsCancelled;
}
