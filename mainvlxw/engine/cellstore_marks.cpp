// Recalculation marks: one bit per cell in the mark group of its eight
// columns. Recalculation owns their meaning; the store allocates them with
// the runs and sets, tests and clears bits.
#include <cstring>

#include "cellstore.h"
#include "cellstore_internal.h"

namespace {

constexpr CellAddr kNoAddr = 0xFFFFFFFFu;
CellAddr s_lastMarked = kNoAddr;

uint8_t* MarkByte(SheetCellRecord* r, unsigned col, unsigned row) {
  RecalcMarks* m = CellRecordMarks(r, col >> 3);
  unsigned i = row - m->first;
  return i < m->count ? m->bytes + i : nullptr;
}

}  // namespace

void CellMarkCacheClear() { s_lastMarked = kNoAddr; }

void CellMarkSet(CellAddr a) {
  unsigned sheet = CellAddrSheet(a), col = CellAddrColumn(a), row = CellAddrRow(a);
  SheetCellRecord* r = g_sheetCellTable[sheet].record;
  if (!r || col > r->highestColumn) return;
  CellRecordColumn(r, col)->flags |= kColHasMarks;
  if (uint8_t* b = MarkByte(r, col, row)) *b |= uint8_t(1u << (col & 7));
  s_lastMarked = a;
}

void CellMarkSetList(const CellAddr* cells, unsigned n) {
  // Cells of one mark group come together (a row's eight columns share
  // it): its record and marks are looked up once and kept in hand, since
  // setting bits moves nothing. The cells of one row of the group that
  // follow one another set their bits in its byte at once.
  constexpr uint32_t kGroupOfAddr = 0xF8FF0000u;
  constexpr uint32_t kGroupRowOfAddr = kGroupOfAddr | 0xFFFFu;
  uint32_t groupOf = 0xFFFFFFFFu;
  SheetCellRecord* r = nullptr;
  unsigned columns = 0, first = 0, count = 0;
  uint8_t* bytes = nullptr;
  unsigned last = n;
  for (unsigned i = 0; i < n;) {
    const CellAddr a = cells[i];
    if ((a & kGroupOfAddr) != groupOf) {
      groupOf = a & kGroupOfAddr;
      r = g_sheetCellTable[CellAddrSheet(a)].record;
      columns = r ? unsigned(r->highestColumn) + 1 : 0;
      if (CellAddrColumn(a) < columns) {
        const RecalcMarks* m = CellRecordMarks(r, CellAddrColumn(a) >> 3);
        first = m->first;
        count = m->count;
        bytes = m->bytes;
      }
    }
    // (Columns come in whole groups: the group's columns are all in the
    // record or all past it.)
    if (CellAddrColumn(a) >= columns) {
      ++i;
      continue;
    }
    ColumnDesc* const group = CellRecordColumn(r, CellAddrColumn(a) & ~7u);
    // A row read left to right: the cells of the next columns of the group
    // first, then any others of its row.
    const unsigned bit0 = CellAddrColumn(a) & 7;
    const unsigned stop = n - i < 8 - bit0 ? n : i + (8 - bit0);
    unsigned k = i + 1;
    for (CellAddr next = a + (1u << 24); k < stop && cells[k] == next; next += 1u << 24) ++k;
    const unsigned bits = bit0 + (k - i);
    unsigned mask = (2u << (bits - 1)) - (1u << bit0);
    for (unsigned bit = bit0; bit < bits; ++bit) group[bit].flags |= kColHasMarks;
    for (; k < n && ((cells[k] ^ a) & kGroupRowOfAddr) == 0; ++k) {
      const unsigned bit = CellAddrColumn(cells[k]) & 7;
      group[bit].flags |= kColHasMarks;
      mask |= 1u << bit;
    }
    const unsigned idx = CellAddrRow(a) - first;
    if (idx < count) bytes[idx] |= uint8_t(mask);
    last = k - 1;
    i = k;
  }
  if (last < n) s_lastMarked = cells[last];
}

int CellMarkTest(CellAddr a) {
  if (a == s_lastMarked) return 1;
  unsigned sheet = CellAddrSheet(a), col = CellAddrColumn(a), row = CellAddrRow(a);
  ColumnDesc* d = CellColumnDesc(sheet, col);
  if (!d || !(d->flags & kColHasMarks)) return 0;
  uint8_t* b = MarkByte(g_sheetCellTable[sheet].record, col, row);
  return (b && (*b & (1u << (col & 7)))) ? 1 : 0;
}

int CellMarkTestBox(const void* rangeDesc) {
  unsigned s0, s1, c0, c1, r0, r1;
  if (!cs_detail::RangeCorners(rangeDesc, s0, s1, c0, c1, r0, r1)) return 0;
  for (unsigned s = s0; s <= s1; ++s) {
    SheetCellRecord* r = g_sheetCellTable[s].record;
    if (!r) continue;
    unsigned last = c1 < r->highestColumn ? c1 : r->highestColumn;
    for (unsigned g = c0 >> 3; g <= (last >> 3) && c0 <= last; ++g) {
      uint8_t mask = 0;
      for (unsigned c = g * 8; c < g * 8 + 8; ++c)
        if (c >= c0 && c <= last && (CellRecordColumn(r, c)->flags & kColHasMarks)) mask |= uint8_t(1u << (c & 7));
      if (!mask) continue;
      RecalcMarks* m = CellRecordMarks(r, g);
      unsigned lo = r0 > m->first ? r0 : m->first;
      unsigned hi = unsigned(m->first) + m->count;
      if (r1 + 1 < hi) hi = r1 + 1;
      for (unsigned row = lo; row < hi; ++row)
        if (m->bytes[row - m->first] & mask) return 1;
    }
  }
  return 0;
}

void CellMarksClearAll() {
  for (int s = 0; s <= g_cellHighestSheetWithRecord && s < kSheetCount; ++s) {
    SheetCellRecord* r = g_sheetCellTable[s].record;
    if (!r) continue;
    for (unsigned g = 0; g <= r->highestColumn / 8u; ++g) {
      bool any = false;
      for (unsigned c = g * 8; c < g * 8 + 8; ++c) {
        ColumnDesc* d = CellRecordColumn(r, c);
        if (d->flags & kColHasMarks) any = true;
        d->flags &= uint8_t(~kColHasMarks);
      }
      RecalcMarks* m = CellRecordMarks(r, g);
      if (any && m->count) std::memset(m->bytes, 0, m->count);
    }
  }
  s_lastMarked = kNoAddr;
}

void CellMarkSetBox(const void* rangeDesc) {
  unsigned s0, s1, c0, c1, r0, r1;
  if (!cs_detail::RangeCorners(rangeDesc, s0, s1, c0, c1, r0, r1)) return;
  for (unsigned s = s0; s <= s1; ++s) {
    SheetCellRecord* r = g_sheetCellTable[s].record;
    if (!r) continue;
    unsigned last = c1 < r->highestColumn ? c1 : r->highestColumn;
    for (unsigned c = c0; c <= last; ++c) {
      CellRecordColumn(r, c)->flags |= kColHasMarks;
      RecalcMarks* m = CellRecordMarks(r, c >> 3);
      unsigned lo = r0 > m->first ? r0 : m->first;
      unsigned hi = unsigned(m->first) + m->count;
      if (r1 + 1 < hi) hi = r1 + 1;
      for (unsigned row = lo; row < hi; ++row) m->bytes[row - m->first] |= uint8_t(1u << (c & 7));
    }
  }
}
