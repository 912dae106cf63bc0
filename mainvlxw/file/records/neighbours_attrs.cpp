// Stand-in for the sheet attribute store of the engine's format layer,
// until it lands: per sheet 128 groups of 64 row entries that point to
// shared run-length attribute rows, a sheet default, a label-prefix word
// and a zero-display text. It holds only what a caller put in; an empty
// store answers the empty record for every sheet.
#include "neighbours_attrs.h"
#include "filerec_neighbours.h"

#include <cstring>

namespace {
SheetAttrRecord g_empty{};
SheetAttrRecord* g_sheets[256] = {};
}  // namespace

FILEREC_STANDIN SheetAttrRecord* SheetAttrRecordGet(int sheet) {
  if (sheet < 0 || sheet > 255 || !g_sheets[sheet]) return &g_empty;
  return g_sheets[sheet];
}
FILEREC_STANDIN int SheetAttrRecordIsEmpty(const SheetAttrRecord* r) { return r == &g_empty; }
FILEREC_STANDIN SheetAttrRecord* SheetAttrSelect(int sheet) { return SheetAttrRecordGet(sheet); }

FILEREC_STANDIN AttrRow* SheetAttrRowAt(int sheet, unsigned row) {
  SheetAttrRecord* r = SheetAttrRecordGet(sheet);
  if (row >= 8192) return nullptr;
  AttrGroup* g = r->groups[row >> 6];
  return g ? g->rows[row & 63] : nullptr;
}

FILEREC_STANDIN int SheetRowRunsEnum(int sheet, AttrRunFn fn, void* arg) {
  unsigned row = 0;
  while (row < 8192) {
    AttrRow* a = SheetAttrRowAt(sheet, row);
    if (!a) {
      ++row;
      continue;
    }
    unsigned last = row;
    while (last + 1 < 8192 && SheetAttrRowAt(sheet, last + 1) == a) ++last;
    if (int e = fn(sheet, arg, uint16_t(row), uint16_t(last))) return e;
    row = last + 1;
  }
  return 0;
}

// The one answer for the sheet's default word wherever the store is linked:
// not weak, so that no lesser form elsewhere can take its place.
uint32_t SheetDefaultAttrGet(int sheet) { return SheetAttrRecordGet(sheet)->defaultWord; }
FILEREC_STANDIN uint16_t SheetLabelPrefixGet(int sheet) { return SheetAttrRecordGet(sheet)->prefixWord; }
FILEREC_STANDIN const char* SheetZeroText(int sheet) { return SheetAttrRecordGet(sheet)->zeroText; }
FILEREC_STANDIN const uint8_t* RowHeightBlock(int sheet, unsigned row) {
  SheetAttrRecord* r = SheetAttrRecordGet(sheet);
  return row < 8192 && r->heights ? r->heights + 6 * row : nullptr;
}

FILEREC_STANDIN void AttrStandInInstall(int sheet, SheetAttrRecord* record) {
  if (sheet >= 0 && sheet < 256) g_sheets[sheet] = record;
}
FILEREC_STANDIN void AttrStandInClearAll() { std::memset(g_sheets, 0, sizeof g_sheets); }
