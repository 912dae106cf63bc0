// The display layer's parts of new files, closing, the session reset and
// erasing: no window to tell, to close or to make. The freeze, the window
// count and closing a file's window are the window layer's and win in the
// program; they stand here for the programs that link the file layer
// without it (its own tests).
#include <set>

#include "filesave.h"
#include "standin.h"
#include "view.h"
#include "viewkeys.h"
#include "read_neighbours.h"

namespace {
std::set<int>& hiddenSheets() {
  static std::set<int> s;
  return s;
}
}  // namespace

VLX_STANDIN(view) int WorksheetWindowFirstCreate() { return 0; }
VLX_STANDIN(view) int WorksheetWindowsNotify(uint16_t, int) { return 0; }
VLX_STANDIN(view) int WindowLayerPrepare() { return 0; }
VLX_STANDIN(view) void WindowLayerSettle() {}
VLX_STANDIN(view) void WorksheetWindowOpenFlagSet() {}

VLX_STANDIN(view) PaneReadRecord* PaneRecordBeingRead() {
  static PaneReadRecord pane;
  return &pane;
}

VLX_STANDIN(view) int WindowBlockRead(const uint8_t*, uint16_t, int) { return 0; }

VLX_STANDIN(view) int WindowRecordRead(uint16_t, const uint8_t*, uint16_t) { return 0; }

VLX_STANDIN(view) int WindowFlagRead(uint16_t) { return 0; }

VLX_STANDIN(view) int HiddenSheetsRead(const uint8_t* data, uint16_t length, int firstSheet, int sheetCount) {
  for (uint16_t i = 0; i < length; ++i)
    if (data[i] < sheetCount) hiddenSheets().insert(firstSheet + data[i]);
  return 0;
}

VLX_STANDIN(view) int SheetHiddenGet(int sheet) { return hiddenSheets().count(sheet) ? 1 : 0; }

VLX_STANDIN(view) void WindowReadCleanup() {}

VLX_STANDIN(view) void WindowEndOfRead() {}

VLX_STANDIN(view) void SelectionRefresh() {}
