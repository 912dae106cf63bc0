// Least forms of the print layer's services until they are in: no printer
// palette is known.
// (The format journal is the formatting module's own, linked with this
// library.)
#include <win/gdi.h>

#include "printdev.h"
#include "standin.h"

VLX_STANDIN(print) const PALETTEENTRY* FormatSetPaletteCurrent() { return nullptr; }

// The format side files: nothing is read or written, and no erase is
// refused.
#include "fmtside.h"
VLX_STANDIN(print) int FormatNamedRead(int, int) { return 0; }
VLX_STANDIN(print) void FormatSheetsInserted(int, int) {}
VLX_STANDIN(print) void FormatSheetsCopy(int, int, int) {}
VLX_STANDIN(print) int FormatEraseCheck(const char*) { return 0; }
VLX_STANDIN(print) int FormatRequestWords(uint16_t, uint16_t) { return 0; }
VLX_STANDIN(print) int FormatRequestRecord(const void*) { return 0; }
VLX_STANDIN(print) int FormatRequestOther(const void*) { return 0; }
VLX_STANDIN(print) int FormatDisplayDataWrite(int, int) { return 0; }
VLX_STANDIN(print) void FormatSetRangesClear() {}

// Without the print layer no page break is known, so none is drawn.
#include "printjob.h"
// Without the print layer nothing is scaled.
VLX_STANDIN(print) void PrintScaleShifts(int* x, int* y) {
  if (x) *x = 0;
  if (y) *y = 0;
}
