// The pieces of a print job that talk to the driver: the abort dialog and
// its abort procedure, the document's start and end, and the page end.
#include <win/dialogs.h>
#include <win/user.h>

#include <cstring>

#include "devops.h"
#include "dlgmgr.h"
#include "dispsvc.h"
#include "openfile.h"
#include "pathobj.h"
#include "printer.h"
#include "printer_internal.h"
#include "ritext.h"
#include "shell.h"
#include "view.h"

using namespace printer;

namespace {

using AbortProc = BOOL (*)(HDC, int);

void frameEnable(bool on) {
  if (g_frameHandles.frame) EnableWindow(g_frameHandles.frame, on ? TRUE : FALSE);
}

void dialogEnd() {
  if (g_state.abortDialog) DestroyWindow(g_state.abortDialog);
  g_state.abortDialog = 0;
}

BOOL PrintAbortDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_CTLCOLOR:
      // The dialog manager paints the control with the brush returned here; the transparent mode
      // lets that brush show behind the text.
      SetBkMode(static_cast<HDC>(wParam), TRANSPARENT);
      return static_cast<BOOL>(DialogBackBrush());
    case WM_INITDIALOG:
      SetDlgItemText(dlg, kPrintDlgPrinterItem, Printer().printerText);
      return TRUE;
    case WM_COMMAND:
      // Whatever command arrives counts as an abort. The frame is enabled before the dialog goes,
      // so that Windows can activate it again, and the zeroed handle tells the rest of the layer
      // that the dialog no longer exists.
      g_state.userAborted = 1;
      frameEnable(true);
      DestroyWindow(dlg);
      g_state.abortDialog = 0;
      return TRUE;
    default:
      return FALSE;
  }
}

BOOL PrintAbortProc(HDC, int) {
  // The flag is read after the loop, so an abort set while it runs already stops the job with this
  // call's FALSE.
  YieldLoop(1, 0);
  return g_state.userAborted ? FALSE : TRUE;
}

}  // namespace

void PrintJobDCSet(HDC dc) { g_state.jobDc = dc; }

int PrintAbortDialogOpen(HDC dc) {
  g_state.jobDc = dc;
  frameEnable(false);
  // Cleared before the dialog exists, so an abort of the previous job does not end this one.
  g_state.userAborted = 0;
  g_state.abortDialog = CreateDialog(g_frameHandles.resources, "PrintDlgBox", g_frameHandles.frame, PrintAbortDialogProc);
  AbortProc proc = PrintAbortProc;
  Escape(dc, SETABORTPROC, int(sizeof proc), reinterpret_cast<LPCSTR>(&proc), nullptr);
  return g_state.abortDialog != 0;
}

int PrintJobStartDoc(HDC dc) {
  g_state.jobDc = dc;
  // The spooler shows the document by the name of the file being printed.
  char doc[kPrinterPortSize] = "";
  const int16_t file = FileBySheet(CurrentSheet());
  if (file < 0 || FileNameText(file, kPartNameExt, 0, doc, int(sizeof doc)) <= 0) doc[0] = 0;
  if (!doc[0]) {
    const char* name = TextById(kMsgUntitled);
    copyText(doc, sizeof doc, name ? name : "");
  }
  return Escape(dc, STARTDOC, int(std::strlen(doc)), doc, nullptr);
}

int PrintJobEndDoc(HDC dc) { return Escape(dc, ENDDOC, 0, nullptr, nullptr); }

int PrintJobClose(HDC dc) {
  PrinterRecord& r = Printer();
  // After an abort, PrintAbortDialogProc has already enabled the frame and destroyed the dialog.
  if (!g_state.userAborted) {
    frameEnable(true);
    dialogEnd();
  }
  // A non-empty savedPort means the port was replaced for this job. Emptying it after the copy
  // keeps a later close from restoring it again.
  if (r.savedPort[0]) {
    copyText(r.port, sizeof r.port, r.savedPort);
    r.savedPort[0] = 0;
  }
  // Forget the context before it is deleted, so that the hooks and PrintPageEnd do not use a dead
  // handle. A different context stays registered.
  if (g_state.jobDc == dc) g_state.jobDc = 0;
  const int deleted = PrinterDCDelete(dc);
  PrintScreenRestore();
  return deleted;
}

namespace {
int g_newPage = 0;
}  // namespace

void PrintNewPageFlagSet(int on) { g_newPage = on ? 1 : 0; }
int PrintNewPageFlag() { return g_newPage; }

// The device state is torn down before the page is ejected and built again afterwards for the next
// page. An abort outranks the driver's own result and is returned as -1.
int PrintPageEnd() {
  DeviceTearDown();
  int r = Escape(g_state.jobDc, NEWFRAME, 0, nullptr, nullptr);
  FontCacheReset();
  DeviceSetUp();
  g_newPage = 1;
  return g_state.userAborted ? -1 : r;
}
