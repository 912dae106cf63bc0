// The display layer's parts of new files, closing, the session reset and
// erasing: no window to tell, to close or to make. The freeze, the window
// count and closing a file's window are the window layer's and win in the
// program; they stand here for the programs that link the file layer
// without it (its own tests).
#include "filesave.h"
#include "standin.h"
#include "view.h"
#include "viewkeys.h"
#include "read_neighbours.h"

VLX_STANDIN(view) int WorksheetWindowFirstCreate() { return 0; }
VLX_STANDIN(view) int WorksheetWindowsNotify(uint16_t, int) { return 0; }
VLX_STANDIN(view) int WindowLayerPrepare() { return 0; }
VLX_STANDIN(view) void WindowLayerSettle() {}
VLX_STANDIN(view) void WorksheetWindowOpenFlagSet() {}

VLX_STANDIN(view) PaneReadRecord* PaneRecordBeingRead() {
  static PaneReadRecord pane;
  return &pane;
}

VLX_STANDIN(view) void WindowReadCleanup() {}

VLX_STANDIN(view) void SelectionRefresh() {}
