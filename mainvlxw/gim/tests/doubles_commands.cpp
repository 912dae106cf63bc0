// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include "commands.h"
#include "standin.h"
#include "dlgitems.h"
#include "dlgmgr.h"

// The gim library's own tests link without the sheet commands; the program
// links the real command path.
VLX_TEST_DOUBLE int16_t DialogCommandPathRun(uint16_t, uint16_t, HINSTANCE) { return 1; }

VLX_TEST_DOUBLE int SelectModeEnter() { return 0; }

VLX_TEST_DOUBLE int32_t SheetContextHandler(ZCO_TOOLINST*, uint16_t, uint32_t, LPARAM) { return 0; }

// No triggers and no action classes without the sheet commands.
VLX_TEST_DOUBLE void DlgTriggerFire(DlgControl*, uint16_t) {}
VLX_TEST_DOUBLE void TriggerQueueRun() {}
VLX_TEST_DOUBLE DlgClassProcOfCommands DialogClassProcOf(int) { return nullptr; }

// Without the dialog commands the step is a class without a procedure.
VLX_TEST_DOUBLE int32_t DlgCommandStepClassProc(DlgControl* control, HWND owner, uint16_t message, uint16_t extra,
                                                uint16_t wParam, LPARAM lParam) {
  return DlgDefaultFinal(control, owner, message, extra, wParam, lParam);
}

// Without the dialog binding no item routine brings a list up to date.
VLX_TEST_DOUBLE int DlgControlIndexCall(DlgControl*) { return 0; }

// Without the sheet commands the status bar's selectors have no lists.
#include "statusbar.h"
VLX_TEST_DOUBLE int StatusListFill(uint16_t, ItemBlock**, char**, int16_t* count, int16_t*, int) {
  if (count != nullptr) *count = 0;
  return -1;
}
#include "commands.h"
// No input mode is ever open, and a text given to one is dropped.
VLX_TEST_DOUBLE int GlueUserLevel() { return -1; }
VLX_TEST_DOUBLE void InputModePush(char* text, int, GlueNameCallback, GlueEndCallback) { DlgBlockFree(text); }
// Without the data parse no cell holds a format line and none is guessed.
#include "dataparse.h"
VLX_TEST_DOUBLE bool CellIsFormatLine(CellAddr) { return false; }
VLX_TEST_DOUBLE int FormatLineGuessAt(CellAddr, char* line) {
  line[0] = '\0';
  return kMsgParseNoSample;
}
