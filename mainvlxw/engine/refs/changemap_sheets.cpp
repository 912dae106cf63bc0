// The changed-sheet bitmap. Kept apart from the cell map so that the file
// layer, which reads it to learn whether a file changed, needs nothing else
// of the engine.
#include "changemap.h"

namespace {
uint8_t g_sheetBits[kChangedSheetBitmapBytes];
}  // namespace

void SheetMarkChanged(int sheet) {
  if (sheet < 0 || sheet > 255) return;
  g_sheetBits[sheet >> 3] = uint8_t(g_sheetBits[sheet >> 3] | (1u << (sheet & 7)));
}

void SheetMarkChangedFar(int sheet) { SheetMarkChanged(sheet); }

uint8_t* ChangedSheetBitmap() { return g_sheetBits; }
