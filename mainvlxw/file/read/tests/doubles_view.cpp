// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include "filesave.h"
#include "panelmenu.h"
#include "standin.h"
#include "view.h"
#include "viewkeys.h"
#include "winrecords.h"

VLX_TEST_DOUBLE int FileGoTo(int16_t) { return 0; }

VLX_TEST_DOUBLE int FileWindowsClose(int16_t) { return 0; }
VLX_TEST_DOUBLE int FileWindowReturnRecord(int16_t) { return 0; }

VLX_TEST_DOUBLE int WorksheetWindowsCloseAll() { return 0; }

VLX_TEST_DOUBLE uint16_t ModeIndicatorSet(uint16_t) { return 1; }

VLX_TEST_DOUBLE uint16_t ModeIndicatorGet() { return 1; }

VLX_TEST_DOUBLE int ViewEventListener(uint16_t, uint16_t, int, const PathObj*, uint32_t) { return 0; }

VLX_TEST_DOUBLE void ViewFullRefresh() {}

VLX_TEST_DOUBLE void WindowsDisplayFreeze() {}

VLX_TEST_DOUBLE void WindowsDisplayThaw() {}

VLX_TEST_DOUBLE int WorksheetWindowCount() { return 0; }
VLX_TEST_DOUBLE int WorksheetWindowLimit() { return kWindowLimit; }

VLX_TEST_DOUBLE int WorksheetWindowForFile(int16_t) { return 0; }

VLX_TEST_DOUBLE int FileSheetsAppendedView(int, int) { return 0; }
VLX_TEST_DOUBLE int FileSheetsRemovedView(int, int) { return 0; }

VLX_TEST_DOUBLE const char* FileTitleText(int) { return ""; }

// The window layer's records: nothing of them reaches a window.
VLX_TEST_DOUBLE int WindowBlockRead(const uint8_t*, uint16_t, int) { return 0; }
VLX_TEST_DOUBLE int WindowRecordRead(uint16_t, const uint8_t*, uint16_t, int) { return 0; }
VLX_TEST_DOUBLE int WindowFlagRead(uint16_t) { return 0; }
VLX_TEST_DOUBLE void WindowEndOfRead() {}
VLX_TEST_DOUBLE void WindowBlockApplyCurrent(int) {}

// Without the control panel's menu no item is chosen.
VLX_TEST_DOUBLE int PanelMenuChosen() { return -1; }
