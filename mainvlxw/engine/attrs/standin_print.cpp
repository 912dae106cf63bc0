// The formatting layer keeps no per-sheet formatting state yet: a sheet
// whose row heights changed has nothing there to redo.
#include "fmtsheet.h"
#include "standin.h"

VLX_STANDIN(print) void SheetMarkFormatChanged(int) {}
// Nothing reads the print layout's records back yet: they are passed over.
VLX_STANDIN(print) int PrintLayoutRecordRead(const uint8_t*, uint16_t) { return 0; }
