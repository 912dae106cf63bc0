// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include <cstring>

#include "filesave.h"
#include "panelmenu.h"
#include "readwindow_records.h"
#include "standin.h"
#include "view.h"
#include "viewkeys.h"
#include "winrecords.h"

// Answers the view layer's calls with fixed values and no effect, apart from four record readers.
// Those four copy the position, default width, column widths and hidden columns into
// g_readWindowRecords, so that a test can inspect what a read handed over. Bit 0 of a record's
// second byte picks which of two slots it fills, and a later record for the same slot overwrites
// the earlier one.
VLX_TEST_DOUBLE int FileGoTo(int16_t) { return 0; }

VLX_TEST_DOUBLE int FileWindowsClose(int16_t) { return 0; }
VLX_TEST_DOUBLE int FileWindowReturnRecord(int16_t) { return 0; }

VLX_TEST_DOUBLE int WorksheetWindowsCloseAll() { return 0; }

// The given mode is dropped: ModeIndicatorGet answers 1 whatever was set.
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

// Nothing here clears it, so values last from one read to the next until something else resets
// them.
ReadWindowRecords g_readWindowRecords;
namespace {
// Copies at most room bytes and reports the count kept, not the count offered: 20 bytes into a
// room of 16 store 16. A shorter record leaves the older bytes behind its end in place.
void keep(uint8_t* to, uint16_t* toLength, size_t room, const uint8_t* data, uint16_t length) {
  size_t n = length < room ? length : room;
  std::memcpy(to, data, n);
  if (toLength) *toLength = uint16_t(n);
}
}  // namespace
VLX_TEST_DOUBLE int ViewPositionRecordRead(const uint8_t* data, uint16_t length, int) {
  // No length is kept for a position, hence the null.
  keep(g_readWindowRecords.position[data[1] & 1], nullptr, 16, data, length);
  return 0;
}
// Ignores the length, so the record must hold at least five bytes.
VLX_TEST_DOUBLE int DefaultWidthRecordRead(const uint8_t* data, uint16_t, int) {
  g_readWindowRecords.defaultWidth[data[1] & 1] = data[4];
  return 0;
}
VLX_TEST_DOUBLE int ColumnWidthRecordRead(const uint8_t* data, uint16_t length, int) {
  const int t = data[1] & 1;
  keep(g_readWindowRecords.widths[t], &g_readWindowRecords.widthsLength[t], sizeof g_readWindowRecords.widths[t], data,
       length);
  return 0;
}
VLX_TEST_DOUBLE int HiddenColumnRecordRead(const uint8_t* data, uint16_t length, int) {
  // Values 0 and 2 select slot 0, 1 and 3 slot 1.
  const int t = data[1] & 1;
  keep(g_readWindowRecords.hidden[t], &g_readWindowRecords.hiddenLength[t], sizeof g_readWindowRecords.hidden[t], data,
       length);
  return 0;
}

VLX_TEST_DOUBLE int MouseCursorHeld() { return 0; }
