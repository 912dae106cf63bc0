// Ranges in the older kind's form: four 16-bit words relative to the first
// cell saved, or -1, 0, -1, 0 for none.
#include "nameitem.h"
#include "olderkind.h"
#include "printnamed.h"
#include "refrecord.h"
#include "wkssave.h"

namespace {
void putWord(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
}  // namespace

// A null range, or one with either corner off the sheet of the first saved cell, gives the none
// form. Rows are kept to 13 bits while columns keep all 16, so only a column word can come out
// negative for a range left of the saved area.
void RangeToOlderRect(const RangeDesc* range, uint8_t out[8]) {
  const unsigned sheet = CellAddrSheet(g_wksSave.first);
  if (range == nullptr || CellAddrSheet(range->start) != sheet || CellAddrSheet(range->end) != sheet) {
    putWord(out, 0xFFFF);
    putWord(out + 2, 0);
    putWord(out + 4, 0xFFFF);
    putWord(out + 6, 0);
    return;
  }
  const unsigned c0 = CellAddrColumn(g_wksSave.first), r0 = CellAddrRow(g_wksSave.first);
  putWord(out, uint16_t(CellAddrColumn(range->start) - c0));
  putWord(out + 2, uint16_t((CellAddrRow(range->start) - r0) & 0x1FFF));
  putWord(out + 4, uint16_t(CellAddrColumn(range->end) - c0));
  putWord(out + 6, uint16_t((CellAddrRow(range->end) - r0) & 0x1FFF));
}

int PrintRangeRect(const NameItemData* item, OlderPrintRect* out) {
  if (item == nullptr || item->kind != kRefRangeName || item->record == nullptr) return 1;
  RangeDesc d;
  MakeRangeDesc(&d, item->record->start, item->record->end);
  uint8_t r[8];
  RangeToOlderRect(&d, r);
  out->firstColumn = int16_t(r[0] | (r[1] << 8));
  out->firstRow = int16_t(r[2] | (r[3] << 8));
  out->lastColumn = int16_t(r[4] | (r[5] << 8));
  out->lastRow = int16_t(r[6] | (r[7] << 8));
  // The sign of the first column decides both failures: the none form reads back as -1, and with
  // the save starting at column 5 a range from column 2 gives 0xFFFD, that is -3. The rectangle is
  // filled in even when 1 is returned here.
  return out->firstColumn < 0 ? 1 : 0;
}
