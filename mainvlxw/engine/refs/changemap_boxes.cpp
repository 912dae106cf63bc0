// Boxes of cells and the 32-bit arithmetic of the window layer. The
// arithmetic never traps: a division by zero or an overflowing quotient
// gives a fixed answer instead.
#include <cstdint>
#include <cstring>

#include "changemap.h"

// Clips, compares and widens boxes of cells, and does multiplication and division whose
// intermediate results are held in 64 bits. The box functions work on inclusive bounds, either as
// four 16-bit words or as a pair of packed addresses, and the ones that change a box do so in
// place. FixDiv16 rests on Div32By16 and so shares its answers for a zero divisor.
uint16_t g_abs32HighWord = 0;

namespace {
// Rows come first here, while the change rectangles of changemap_internal.h put the column first;
// the two layouts cannot be mixed.
constexpr int kFirstRow = 0, kFirstColumn = 1, kLastRow = 2, kLastColumn = 3;
}  // namespace

// The box is overwritten even when nothing is shared: rows 2 to 5 clipped by 7 to 9 become 7 to 5,
// and the result is 0.
int BoxIntersect(uint16_t box[4], const uint16_t other[4]) {
  if (other[kFirstRow] > box[kFirstRow]) box[kFirstRow] = other[kFirstRow];
  if (other[kFirstColumn] > box[kFirstColumn]) box[kFirstColumn] = other[kFirstColumn];
  if (other[kLastRow] < box[kLastRow]) box[kLastRow] = other[kLastRow];
  if (other[kLastColumn] < box[kLastColumn]) box[kLastColumn] = other[kLastColumn];
  return box[kFirstRow] <= box[kLastRow] && box[kFirstColumn] <= box[kLastColumn] ? 1 : 0;
}

int BoxContains(const uint16_t outer[4], const uint16_t inner[4]) {
  return inner[kFirstRow] >= outer[kFirstRow] && inner[kFirstColumn] >= outer[kFirstColumn] &&
                 inner[kLastRow] <= outer[kLastRow] && inner[kLastColumn] <= outer[kLastColumn]
             ? 1
             : 0;
}

// Start can only lower the first bounds and end only raise the last ones, so the corners must come
// in order. Their sheets are ignored.
int BoxWidenReport(uint16_t box[4], CellAddr start, CellAddr end) {
  int widened = 0;
  auto lower = [&](int i, uint16_t v) {
    if (v < box[i]) box[i] = v, widened = 1;
  };
  auto raise = [&](int i, uint16_t v) {
    if (v > box[i]) box[i] = v, widened = 1;
  };
  lower(kFirstRow, uint16_t(CellAddrRow(start)));
  lower(kFirstColumn, uint16_t(CellAddrColumn(start)));
  raise(kLastRow, uint16_t(CellAddrRow(end)));
  raise(kLastColumn, uint16_t(CellAddrColumn(end)));
  return widened;
}

void BoxWiden(BoundsRecord* b, CellAddr start, CellAddr end) {
  // All ones in first marks a record that holds no box yet; it takes the corners as they are.
  if (b->first == 0xFFFFFFFFu) {
    b->first = start;
    b->last = end;
    return;
  }
  unsigned r0 = CellAddrRow(b->first), s0 = CellAddrSheet(b->first), c0 = CellAddrColumn(b->first);
  unsigned r1 = CellAddrRow(b->last), s1 = CellAddrSheet(b->last), c1 = CellAddrColumn(b->last);
  if (CellAddrRow(start) < r0) r0 = CellAddrRow(start);
  if (CellAddrSheet(start) < s0) s0 = CellAddrSheet(start);
  if (CellAddrColumn(start) < c0) c0 = CellAddrColumn(start);
  if (CellAddrRow(end) > r1) r1 = CellAddrRow(end);
  if (CellAddrSheet(end) > s1) s1 = CellAddrSheet(end);
  if (CellAddrColumn(end) > c1) c1 = CellAddrColumn(end);
  // Each part is widened separately, so the new corner may be a cell that neither box had as a
  // corner.
  b->first = MakeCellAddr(c0, s0, r0);
  b->last = MakeCellAddr(c1, s1, r1);
}

// The last two arguments pack the sheet in the high byte and the column in the low one: 0x0203 is
// sheet 2, column 3.
int BoxHasAddr(CellAddr a, uint16_t firstRow, uint16_t lastRow, uint16_t firstSheetColumn, uint16_t lastSheetColumn) {
  const uint16_t row = uint16_t(CellAddrRow(a));
  const unsigned sheet = CellAddrSheet(a), col = CellAddrColumn(a);
  return row >= firstRow && row <= lastRow && sheet >= (firstSheetColumn >> 8u) && sheet <= (lastSheetColumn >> 8u) &&
                 col >= (firstSheetColumn & 0xFFu) && col <= (lastSheetColumn & 0xFFu)
             ? 1
             : 0;
}

int32_t Abs32(int32_t v) {
  g_abs32HighWord = uint16_t(uint32_t(v) >> 16);
  // The most negative value has no positive twin; it stays as it is, as
  // the two's-complement negation leaves it.
  return v < 0 ? int32_t(0u - uint32_t(v)) : v;
}

// Keeps the low 32 bits: 0x7FFFFFFF times 2 gives -2.
int32_t Mul32By16(int32_t a, int16_t b) { return int32_t(uint32_t(int64_t(a) * int64_t(b))); }

int32_t Div32By16(int32_t a, int16_t b) {
  // Tested before the divisor, so 0 / 0 gives 0 and not 0x10000.
  if (a == 0) return 0;
  if (b == 0) return 0x10000;
  return int32_t(int64_t(a) / int64_t(b));
}

// The quotient has 16 fraction bits: 3 / 2 gives 0x18000, which is 1.5.
int32_t FixDiv16(int16_t a, int16_t b) { return Div32By16(int32_t(uint32_t(uint16_t(a)) << 16), b); }
