// The changed-sheet bitmap and its run operations. Kept apart from the cell
// map so that the file layer, which reads it to learn whether a file
// changed, needs nothing else of the engine.
#include "changemap.h"
#include "changemap_internal.h"

namespace {
constexpr int kSheets = 256;
uint8_t g_sheetBits[kChangedSheetBitmapBytes];

bool Bit(int s) { return (g_sheetBits[s >> 3] >> (s & 7)) & 1; }
void BitSet(int s) { g_sheetBits[s >> 3] = uint8_t(g_sheetBits[s >> 3] | (1u << (s & 7))); }
void BitClear(int s) { g_sheetBits[s >> 3] = uint8_t(g_sheetBits[s >> 3] & ~(1u << (s & 7))); }
void Move(int from, int to) {
  if (Bit(from)) BitSet(to);
  BitClear(from);
}
}  // namespace

void SheetMarkChanged(int sheet) {
  if (sheet < 0 || sheet >= kSheets) return;
  BitSet(sheet);
  ChangeNoteForWindows();
}

void SheetMarkChangedFar(int sheet) { SheetMarkChanged(sheet); }

uint8_t* ChangedSheetBitmap() { return g_sheetBits; }

void SheetBitsClear(int first, int count) {
  for (int s = first < 0 ? 0 : first; s < first + count && s < kSheets; ++s) BitClear(s);
}

int SheetBitsAny(int first, int count) {
  for (int s = first < 0 ? 0 : first; s < first + count && s < kSheets; ++s)
    if (Bit(s)) return 1;
  return 0;
}

void SheetBitsShift(int at, int count) {
  if (at < 0 || at >= kSheets || count == 0) return;
  if (count > 0) {
    // The sheets pushed past the last fall off; the inserted ones start clear.
    SheetBitsClear(kSheets - count, count);
    for (int s = kSheets - 1 - count; s >= at; --s) Move(s, s + count);
    return;
  }
  const int gone = -count;
  SheetBitsClear(at, gone);
  for (int s = at + gone; s < kSheets; ++s) Move(s, s - gone);
}
