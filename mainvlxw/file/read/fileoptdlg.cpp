// The file option dialogs: what a file operation needs besides the name.
// The password of a protected file, a new password typed twice, whether to
// open a file whose reservation another user holds, what a save does with
// an existing file, whether an extracted range keeps its formulas, and a
// two-button question with help for add-ins.
//
// Over a file dialog they answer in its running request and run from its
// module; outside one the caller's record is the running request for the
// run and the dialog sits over the frame. A password lives only in the
// dialog's edit, the short buffer it is read into (wiped at once) and the
// record the caller asked with.
#include <strings.h>
#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/resource.h>
#include <win/user.h>

#include <cstring>

#include "dlgcolour.h"
#include "error.h"
#include "filedlg.h"
#include "fileopen.h"
#include "fileops.h"
#include "ifstart.h"
#include "mbcs.h"
#include "pathobj.h"
#include "redisplay.h"
#include "ritext.h"
#include "view.h"
#include "wincontext.h"

namespace {

constexpr int kTemplateExtractOptions = 714;
constexpr char kTemplateReserve[] = "FileReserveDlg";
constexpr char kTemplateGetPassword[] = "FileGetPasswordDlg";
constexpr char kTemplateSetPassword[] = "FileSetPasswordDlg";
constexpr char kTemplateSaveOptions[] = "FileSaveOptionsDlg";
constexpr char kTemplatePageSaveOptions[] = "PageSetupSaveOptionsDlg";

constexpr int kCtlReserveText = 101;
constexpr int kCtlReplace = 140, kCtlBackup = 141;
constexpr int kCtlNewPassword = 144, kCtlConfirmPassword = 146;
constexpr int kCtlPassword = 148, kCtlPasswordText = 150;
constexpr int kCtlPageReplace = 152;
constexpr int kCtlKeepFormulas = 154;
// The Save As dialog's password box.
constexpr int kCtlPasswordWanted = 118;
// The question box's message.
constexpr int kCtlQuestion = 2010;

constexpr uint16_t kHelpReserve = 710, kHelpPassword = 464, kHelpSetPasswordStore = 451, kHelpSetPassword = 463,
                   kHelpPageSaveOptions = 456, kHelpSaveOptions = 454, kHelpExtractOptions = 714;
// The frame's question for the help topic of the active window: the
// long parameter points at the 16-bit topic.
constexpr UINT kMsgHelpTopicQuery = 2164;
// F1 in the question box, posted to it by the message filter.
constexpr UINT kMsgQuestionHelp = 0x7400;
constexpr WPARAM kKeyF1 = 112;
constexpr char kHelpFile[] = "vlxw.hlp";

constexpr uint16_t kMsgPasswordsDiffer = 9527;
constexpr uint16_t kMsgReservedBy = 11527;
// The title of the new-password dialog of a shared store file.
constexpr UINT kStringStorePasswordTitle = 33;

constexpr uint16_t kModeDialog = 3;
constexpr int kRunOk = 1, kRunCancel = 2;
constexpr UINT kChecked = 1;
// A password as typed: 15 characters and the terminator.
constexpr int kPasswordTyped = 16;
constexpr int kTitleBytes = 128, kQuestionBytes = 128, kButtonsBytes = 64;

constexpr uint16_t kReserveFree = 0, kReserveTake = 1, kReserveCancelled = 8;
constexpr uint16_t kSaveReplace = 1, kSaveBackup = 0, kSaveNoFile = 2, kSaveCancelled = 8;
constexpr uint16_t kValuesOnly = 1, kFormulasKept = 0;
// The kind of a save dialog counted when none is open.
constexpr uint16_t kKindOutside = kDlgSaveAs;
// The print layout's save dialog.
constexpr uint16_t kKindPageSetup = kDlgBrowseToo;

// The help topic of the dialog that runs (one runs at a time over another).
uint16_t g_topic = 0;
// CurrentDialogWindow of before each open option dialog (they nest over
// one another, never more than a few deep).
constexpr int kNestMost = 8;
uint16_t g_previousDialog[kNestMost];
int g_nest = 0;

void copyText(char* out, const char* in, size_t size) {
  const size_t n = in ? strnlen(in, size - 1) : 0;
  if (n) std::memmove(out, in, n);
  out[n] = 0;
}

// What every option dialog answers alike; true when the message was taken.
bool commonMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, BOOL* answer) {
  switch (message) {
    case WM_INITDIALOG:
      DialogLookApply(dialog);
      if (g_nest < kNestMost) g_previousDialog[g_nest] = CurrentDialogWindow;
      ++g_nest;
      CurrentDialogWindow = uint16_t(dialog);
      return false;
    case WM_DESTROY:
      if (g_nest > 0) --g_nest;
      CurrentDialogWindow = g_nest < kNestMost ? g_previousDialog[g_nest] : 0;
      return false;
    case WM_CTLCOLOR:
      *answer = static_cast<BOOL>(
          DialogColour(static_cast<HDC>(wParam), static_cast<HWND>(LOWORD(LPARAM32(lParam))), HIWORD(LPARAM32(lParam))));
      return true;
    case WM_SETCURSOR:
      if (!MouseCursorHeld()) return false;
      *answer = TRUE;
      return true;
    case kMsgHelpTopicQuery:
      if (auto* topic = reinterpret_cast<uint16_t*>(lParam)) *topic = g_topic;
      *answer = TRUE;
      return true;
    default:
      return false;
  }
}

// The request the dialog works on: the caller's record outside a file
// dialog, the running request inside one.
FileDialogRequest* requestOf(int outside, FileDialogRequest* record) {
  return outside ? record : g_fileDialogCurrent;
}

// One run of an option dialog: 0 when it ended with OK, else 300.
int runOptionDialog(const char* name, int outside, FileDialogRequest* record, DLGPROC procedure, LPARAM parameter,
                    uint16_t topic) {
  FileDialogRequest* q = requestOf(outside, record);
  if (q == nullptr) return kDlgOptionsCancelled;
  FileDialogRequest* running = g_fileDialogCurrent;
  if (outside) g_fileDialogCurrent = record;
  const HINSTANCE module = outside ? ResourceModule() : HINSTANCE(q->module);
  const HWND owner = outside ? ErrorRecord()->appWindow : HWND(q->dialogWindow);
  const uint16_t outerTopic = g_topic;
  g_topic = topic;
  ModeIndicatorSet(kModeDialog | kModeEnterBusy);
  const int r = DialogBoxParam(module, name, owner, procedure, parameter);
  ModeIndicatorSet(kModeDialog | kModeLeaveBusy);
  g_topic = outerTopic;
  g_fileDialogCurrent = running;
  // Anything but OK, a template that is not there included, is a cancel.
  return r == kRunOk ? 0 : kDlgOptionsCancelled;
}

// DialogNameText: the file's name and extension in the Windows character
// set, then the text that follows it.
void dialogNameTextSet(const PathObj* path, const char* after) {
  char part[kDlgNameBytes] = "";
  PathGetPart(part, path, kPartNameExt);
  if (!TextMbcsToAnsi(part, DialogNameText, kDlgNameBytes)) copyText(DialogNameText, part, kDlgNameBytes);
  const size_t n = std::strlen(DialogNameText);
  copyText(DialogNameText + n, after, kDlgNameBytes - n);
}

// A typed password read from an edit into the record's password, in the
// program's character set; the read copy is wiped.
// A typed password into the caller's record, in the program's character set.
void passwordStore(const char* typed, FileDialogRequest* q) {
  if (!TextAnsiToMbcs(typed, q->password, sizeof q->password)) copyText(q->password, typed, sizeof q->password);
}

void passwordTake(HWND dialog, int control, FileDialogRequest* q) {
  char typed[kPasswordTyped] = "";
  GetDlgItemText(dialog, control, typed, sizeof typed);
  passwordStore(typed, q);
  explicit_bzero(typed, sizeof typed);
}

BOOL ReserveDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  BOOL answer = FALSE;
  if (commonMessage(dialog, message, wParam, lParam, &answer)) return answer;
  FileDialogRequest* q = g_fileDialogCurrent;
  switch (message) {
    case WM_INITDIALOG:
      SetDlgItemText(dialog, kCtlReserveText, DialogNameText);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          if (q) q->reservationChoice = kReserveTake;
          EndDialog(dialog, kRunOk);
          return TRUE;
        case IDCANCEL:
          if (q) q->reservationChoice = kReserveCancelled;
          EndDialog(dialog, kRunCancel);
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

BOOL GetPasswordDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  BOOL answer = FALSE;
  if (commonMessage(dialog, message, wParam, lParam, &answer)) return answer;
  FileDialogRequest* q = g_fileDialogCurrent;
  switch (message) {
    case WM_INITDIALOG:
      SendDlgItemMessage(dialog, kCtlPassword, EM_LIMITTEXT, kPasswordTyped - 1, 0);
      SetDlgItemText(dialog, kCtlPasswordText, DialogNameText);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          if (q) {
            passwordTake(dialog, kCtlPassword, q);
            q->openPasswordGiven = 1;
          }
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

// The parameter of the new-password dialog: 1 when no file dialog is open.
BOOL SetPasswordDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  static int outside = 0;
  BOOL answer = FALSE;
  if (commonMessage(dialog, message, wParam, lParam, &answer)) return answer;
  FileDialogRequest* q = g_fileDialogCurrent;
  switch (message) {
    case WM_INITDIALOG: {
      outside = int(lParam);
      if (q && q->fileType == kTypeSharedStore) {
        char title[kTitleBytes] = "";
        if (LoadString(HINSTANCE(outside ? ResourceModule() : HINSTANCE(q->module)), kStringStorePasswordTitle, title,
                       sizeof title) > 0)
          SetWindowText(dialog, title);
      }
      SendDlgItemMessage(dialog, kCtlNewPassword, EM_LIMITTEXT, kPasswordTyped - 1, 0);
      SendDlgItemMessage(dialog, kCtlConfirmPassword, EM_LIMITTEXT, kPasswordTyped - 1, 0);
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK: {
          char first[kPasswordTyped] = "", second[kPasswordTyped] = "";
          GetDlgItemText(dialog, kCtlNewPassword, first, sizeof first);
          GetDlgItemText(dialog, kCtlConfirmPassword, second, sizeof second);
          // Byte by byte: a password's case counts.
          const bool same = FarStrCompare(first, second) == 0;
          explicit_bzero(second, sizeof second);
          if (!same) {
            explicit_bzero(first, sizeof first);
            // Over a file dialog the message leaves it disabled meanwhile.
            // This dialog owns the message box, which holds its input while
            // it is up and hands it back when it goes.
            FileDialogMessage(kMsgPasswordsDiffer, nullptr, 0, 0, 0, nullptr);
            SetFocus(GetDlgItem(dialog, kCtlNewPassword));
            return TRUE;
          }
          if (q) {
            passwordStore(first, q);
            q->savePasswordGiven = 1;
          }
          explicit_bzero(first, sizeof first);
          EndDialog(dialog, kRunOk);
          return TRUE;
        }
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

BOOL SaveOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  BOOL answer = FALSE;
  if (commonMessage(dialog, message, wParam, lParam, &answer)) return answer;
  FileDialogRequest* q = g_fileDialogCurrent;
  auto end = [&](uint16_t choice, int how) {
    if (q) q->saveChoice = choice;
    EndDialog(dialog, how);
    return TRUE;
  };
  switch (message) {
    case WM_INITDIALOG:
      // A text or database table file has no backup of its own.
      if (q && (q->fileType == kTypeText || q->fileType == kTypeDatabase || q->fileType == kTypeDatabaseToo))
        if (HWND backup = GetDlgItem(dialog, kCtlBackup)) EnableWindow(backup, FALSE);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kCtlReplace:
        case kCtlPageReplace:
          return end(kSaveReplace, kRunOk);
        case kCtlBackup:
          return end(kSaveBackup, kRunOk);
        case IDCANCEL:
          return end(kSaveCancelled, kRunCancel);
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

// The question box's arguments, read by its procedure.
struct QuestionArgs {
  uint16_t templateId, title, message, buttons, helpTopic;
  HWND owner;
  HINSTANCE module;
  HBRUSH brush;
  COLORREF colour;
  HWND dialog;
};
QuestionArgs* g_question = nullptr;
HHOOK g_questionHook = 0;

LRESULT QuestionFilter(int code, WPARAM wParam, LPARAM lParam) {
  if (code >= 0 && g_question != nullptr) {
    const MSG* m = reinterpret_cast<const MSG*>(lParam);
    if (m != nullptr && m->message == WM_KEYDOWN && m->wParam == kKeyF1 && g_question->dialog != 0 &&
        (m->hwnd == g_question->dialog || IsChild(g_question->dialog, m->hwnd))) {
      PostMessage(g_question->dialog, kMsgQuestionHelp, 0, 0);
      return 1;
    }
  }
  return CallNextHookEx(g_questionHook, code, wParam, lParam);
}

BOOL QuestionDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  QuestionArgs* a = g_question;
  switch (message) {
    case WM_INITDIALOG: {
      DialogLookApply(dialog);
      if (a == nullptr) return TRUE;
      a->dialog = dialog;
      char text[kQuestionBytes] = "";
      if (LoadString(a->module, a->title, text, kTitleBytes) > 0) SetWindowText(dialog, text);
      text[0] = 0;
      LoadString(a->module, a->message, text, kQuestionBytes);
      SetDlgItemText(dialog, kCtlQuestion, text);
      char buttons[kButtonsBytes] = "";
      LoadString(a->module, a->buttons, buttons, kButtonsBytes);
      char* second = std::strchr(buttons, '|');
      if (second != nullptr) *second++ = 0;
      SetDlgItemText(dialog, IDOK, buttons);
      SetDlgItemText(dialog, IDCANCEL, second != nullptr ? second : "");
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
      }
      return FALSE;
    case kMsgQuestionHelp:
      if (a != nullptr) WinHelp(dialog, kHelpFile, HELP_CONTEXT, a->helpTopic);
      return TRUE;
    case WM_CTLCOLOR: {
      const UINT kind = HIWORD(LPARAM32(lParam));
      if (a == nullptr || kind == CTLCOLOR_MSGBOX || kind == CTLCOLOR_EDIT || kind == CTLCOLOR_LISTBOX) return FALSE;
      SetBkColor(static_cast<HDC>(wParam), a->colour);
      return static_cast<BOOL>(a->brush);
    }
    default:
      return FALSE;
  }
}

}  // namespace

BOOL ExtractOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  BOOL answer = FALSE;
  if (commonMessage(dialog, message, wParam, lParam, &answer)) return answer;
  switch (message) {
    case WM_INITDIALOG:
      // Formulas are kept unless the user says otherwise.
      CheckDlgButton(dialog, kCtlKeepFormulas, kChecked);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          if (FileDialogRequest* q = g_fileDialogCurrent)
            q->extractValues = IsDlgButtonChecked(dialog, kCtlKeepFormulas) == kChecked ? kFormulasKept : kValuesOnly;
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
  FileDialogRequest* running = g_fileDialogCurrent;
  g_fileDialogCurrent = request;
  const int r = runOptionDialog(MAKEINTRESOURCE(kTemplateExtractOptions), 0, nullptr, ExtractOptionsDlgProc, 0,
                                kHelpExtractOptions);
  g_fileDialogCurrent = running;
  return r;
}

int FileReserveDialog(const char* name, int outside, int check, FileDialogRequest* record) {
  FileDialogRequest* q = requestOf(outside, record);
  if (q == nullptr || name == nullptr) return kDlgOptionsCancelled;
  PathObj path;
  if (PathFromText(&path, name) != 0) return kDlgOptionsCancelled;
  if (check && FileKindOpenTest(&path, 0) == 0) {
    q->reservationChoice = kReserveFree;
    return 0;
  }
  if (FileReserveProbe(&path, 0) != 0) {
    q->reservationChoice = kReserveTake;
    return 0;
  }
  char after[kDlgNameBytes] = "";
  MessageText(kMsgReservedBy, after, sizeof after);
  dialogNameTextSet(&path, after);
  return runOptionDialog(kTemplateReserve, outside, record, ReserveDlgProc, 0, kHelpReserve);
}

int FilePasswordDialog(const char* name, int outside, int check, FileDialogRequest* record) {
  FileDialogRequest* q = requestOf(outside, record);
  if (q == nullptr || name == nullptr) return kDlgOptionsCancelled;
  PathObj path;
  if (PathFromText(&path, name) != 0) return kDlgOptionsCancelled;
  if (check) {
    explicit_bzero(q->password, sizeof q->password);
    // A file that is not there wants no password (the probe of a missing
    // file cannot tell).
    if (PathExists(&path) != 0 || FilePasswordProbe(&path, 0) == 0) {
      q->openPasswordGiven = 0;
      return 0;
    }
  }
  dialogNameTextSet(&path, ":");
  return runOptionDialog(kTemplateGetPassword, outside, record, GetPasswordDlgProc, 0, kHelpPassword);
}

int FileSetPasswordDialog(int outside, FileDialogRequest* record) {
  FileDialogRequest* q = requestOf(outside, record);
  if (q == nullptr) return kDlgOptionsCancelled;
  explicit_bzero(q->password, sizeof q->password);
  if (!outside) {
    HWND fileDialog = HWND(q->dialogWindow);
    const bool wanted = fileDialog != 0 && IsDlgButtonChecked(fileDialog, kCtlPasswordWanted) == kChecked;
    if (!wanted && q->fileType != kTypeSharedStore) {
      q->savePasswordGiven = 0;
      return 0;
    }
  }
  return runOptionDialog(kTemplateSetPassword, outside, record, SetPasswordDlgProc, LPARAM(outside),
                         q->fileType == kTypeSharedStore ? kHelpSetPasswordStore : kHelpSetPassword);
}

int FileSaveOptionsDialog(const char* name, int outside, FileDialogRequest* record) {
  FileDialogRequest* q = requestOf(outside, record);
  if (q == nullptr || name == nullptr) return kDlgOptionsCancelled;
  PathObj path;
  if (PathFromText(&path, name) != 0 || PathExists(&path) != 0) {
    q->saveChoice = kSaveNoFile;
    return 0;
  }
  // A copy of the packed record's word, not a reference into it.
  const uint16_t kind = outside ? kKindOutside : uint16_t(q->kind);
  if (kind == kKindPageSetup)
    return runOptionDialog(kTemplatePageSaveOptions, outside, record, SaveOptionsDlgProc, 0, kHelpPageSaveOptions);
  return runOptionDialog(kTemplateSaveOptions, outside, record, SaveOptionsDlgProc, 0, kHelpSaveOptions);
}

void FileOptionsRecordClear(FileDialogRequest* record) {
  if (record != nullptr) explicit_bzero(record, sizeof *record);
}

int QuestionDialog(uint16_t templateId, uint16_t title, uint16_t message, uint16_t buttons, uint16_t helpTopic,
                   HWND owner, HINSTANCE module) {
  QuestionArgs args{templateId, title, message, buttons, helpTopic, owner, module, 0, 0, 0};
  args.brush = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  args.colour = RGB(192, 192, 192);
  QuestionArgs* outer = g_question;
  g_question = &args;
  // The version manager's window waits while the question is open.
  const HWND manager = FindWindow("_LodesWindow", nullptr);
  if (manager != 0) EnableWindow(manager, FALSE);
  const HHOOK outerHook = g_questionHook;
  g_questionHook = SetWindowsHookEx(WH_MSGFILTER, QuestionFilter, 0, 0);
  const int r = DialogBoxParam(module, MAKEINTRESOURCE(templateId), owner, QuestionDlgProc, 0);
  if (g_questionHook != 0) UnhookWindowsHookEx(g_questionHook);
  g_questionHook = outerHook;
  if (manager != 0) EnableWindow(manager, TRUE);
  g_question = outer;
  return r == IDOK ? 1 : 0;
}
