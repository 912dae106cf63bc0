// The marking side of the change maps: cells and ranges into the tracked
// rows' column masks and the sheets' change rectangles, the shifts that
// follow inserted and deleted rows and columns, and the walks over them.
#include <cstring>
#include <utility>

#include "celladdr.h"
#include "changemap.h"
#include "changemap_internal.h"
#include "rangedesc.h"

namespace {
constexpr int kMaskBytes = 32;
constexpr uint16_t kFreeKey = 0xFFFF;
constexpr uint16_t kRowLimit = 8192;   // a key at or beyond it is free
constexpr uint16_t kLastRow = 8191;
constexpr uint16_t kLastColumn = 255;

uint16_t g_rects[256][4];
bool g_rectsReady = false;
uint16_t g_mapChanged = 0;
// Set by every change, taken by the redisplay that repaints the other
// windows.
bool g_changedForWindows = false;

void RectsEnsure() {
  if (g_rectsReady) return;
  std::memset(g_rects, 0xFF, sizeof g_rects);
  g_rectsReady = true;
}

void RectWiden(unsigned sheet, unsigned c0, unsigned r0, unsigned c1, unsigned r1) {
  uint16_t* b = ChangeRectAt(sheet);
  if (b[kRectFirstColumn] == kRectEmpty) {
    b[kRectFirstColumn] = uint16_t(c0);
    b[kRectFirstRow] = uint16_t(r0);
    b[kRectLastColumn] = uint16_t(c1);
    b[kRectLastRow] = uint16_t(r1);
    return;
  }
  if (c0 < b[kRectFirstColumn]) b[kRectFirstColumn] = uint16_t(c0);
  if (r0 < b[kRectFirstRow]) b[kRectFirstRow] = uint16_t(r0);
  if (c1 > b[kRectLastColumn]) b[kRectLastColumn] = uint16_t(c1);
  if (r1 > b[kRectLastRow]) b[kRectLastRow] = uint16_t(r1);
}

bool SheetInRun(uint16_t slotSheet, int first, int last) {
  int s = slotSheet & 0xFF;
  return s >= first && s <= last;
}

bool BitGet(const uint8_t* m, int c) { return (m[c >> 3] >> (c & 7)) & 1; }
void BitPut(uint8_t* m, int c, bool on) {
  if (on) m[c >> 3] = uint8_t(m[c >> 3] | (1u << (c & 7)));
  else m[c >> 3] = uint8_t(m[c >> 3] & ~(1u << (c & 7)));
}

// A bound of a rectangle after `count` rows or columns were inserted or
// deleted at `edit`: bounds moved before the edit point stop just before
// it; nothing leaves 0..limit.
uint16_t ShiftBound(uint16_t bound, bool move, int edit, int count, int limit) {
  if (!move) return bound;
  int v = int(bound) + count;
  if (v < edit) v = edit - 1;
  if (v < 0) v = 0;
  if (v > limit) v = limit;
  return uint16_t(v);
}

void RectsShift(int firstSheet, int lastSheet, int edit, int count, int firstIdx, int lastIdx, int limit) {
  RectsEnsure();
  if (firstSheet < 0) firstSheet = 0;
  for (int s = firstSheet; s <= lastSheet && s <= 255; ++s) {
    uint16_t* b = g_rects[s];
    if (b[kRectFirstColumn] == kRectEmpty) {
      // What moved is not known: the whole height of the first column.
      b[kRectFirstColumn] = b[kRectLastColumn] = 0;
      b[kRectFirstRow] = 0;
      b[kRectLastRow] = kLastRow;
      continue;
    }
    b[lastIdx] = ShiftBound(b[lastIdx], true, edit, count, limit);
    b[firstIdx] = ShiftBound(b[firstIdx], b[firstIdx] >= edit, edit, count, limit);
  }
}
}  // namespace

uint16_t* ChangeRectAt(unsigned sheet) {
  RectsEnsure();
  return g_rects[sheet & 0xFF];
}

uint16_t ChangeMapChangedWord() { return g_mapChanged; }

void ChangeNoteForWindows() { g_changedForWindows = true; }

int SheetsChangedSinceRepaint() {
  const bool changed = g_changedForWindows;
  g_changedForWindows = false;
  return changed ? 1 : 0;
}

void CellMarkChanged(CellAddr a) {
  const unsigned col = CellAddrColumn(a), row = CellAddrRow(a), sheet = CellAddrSheet(a);
  // An untracked row finds the sentinel, whose mask is all ones already.
  if (uint8_t* m = ChangeMapSentinelMask(uint16_t(row), uint16_t(sheet), nullptr)) BitPut(m, int(col), true);
  g_mapChanged |= 1;
  g_changedForWindows = true;
  // RectWiden for one cell, kept here: every stored number passes.
  RectsEnsure();
  uint16_t* b = g_rects[sheet];
  if (b[kRectFirstColumn] == kRectEmpty) {
    b[kRectFirstColumn] = b[kRectLastColumn] = uint16_t(col);
    b[kRectFirstRow] = b[kRectLastRow] = uint16_t(row);
    return;
  }
  if (col < b[kRectFirstColumn]) b[kRectFirstColumn] = uint16_t(col);
  if (col > b[kRectLastColumn]) b[kRectLastColumn] = uint16_t(col);
  if (row < b[kRectFirstRow]) b[kRectFirstRow] = uint16_t(row);
  if (row > b[kRectLastRow]) b[kRectLastRow] = uint16_t(row);
}

void CellMarksChangedList(const CellAddr* cells, unsigned n) {
  if (n == 0) return;
  g_mapChanged |= 1;
  g_changedForWindows = true;
  RectsEnsure();
  // Cells of one row come together: its mask is looked up once. Cells of
  // one sheet widen its rectangle in hand, written back once.
  uint8_t* m = nullptr;
  uint32_t maskOf = 0xFFFFFFFFu;
  for (unsigned i = 0; i < n;) {
    const unsigned sheet = CellAddrSheet(cells[i]);
    uint16_t* b = g_rects[sheet];
    unsigned c0, r0, c1, r1;
    if (b[kRectFirstColumn] == kRectEmpty) {
      c0 = c1 = CellAddrColumn(cells[i]);
      r0 = r1 = CellAddrRow(cells[i]);
    } else {
      c0 = b[kRectFirstColumn], r0 = b[kRectFirstRow], c1 = b[kRectLastColumn], r1 = b[kRectLastRow];
    }
    while (i < n && CellAddrSheet(cells[i]) == sheet) {
      const CellAddr a = cells[i];
      const unsigned col = CellAddrColumn(a), row = CellAddrRow(a);
      const uint32_t rowOfSheet = (uint32_t(sheet) << 16) | row;
      if (rowOfSheet != maskOf) {
        m = ChangeMapSentinelMask(uint16_t(row), uint16_t(sheet), nullptr);
        maskOf = rowOfSheet;
      }
      // The cells after it in the next columns of its row and mask byte (a
      // row read left to right) set their bits at once.
      const unsigned stop = n - i < 8 - (col & 7) ? n : i + (8 - (col & 7));
      unsigned k = i + 1;
      for (CellAddr next = a + (1u << 24); k < stop && cells[k] == next; next += 1u << 24) ++k;
      const unsigned last = col + (k - i) - 1;
      if (m) m[col >> 3] = uint8_t(m[col >> 3] | ((2u << (last & 7)) - (1u << (col & 7))));
      c0 = col < c0 ? col : c0;
      c1 = last > c1 ? last : c1;
      r0 = row < r0 ? row : r0;
      r1 = row > r1 ? row : r1;
      i = k;
    }
    b[kRectFirstColumn] = uint16_t(c0);
    b[kRectFirstRow] = uint16_t(r0);
    b[kRectLastColumn] = uint16_t(c1);
    b[kRectLastRow] = uint16_t(r1);
  }
}

void CellBitmapSetRange(CellAddr start, CellAddr end) {
  unsigned c0 = CellAddrColumn(start), c1 = CellAddrColumn(end);
  unsigned r0 = CellAddrRow(start), r1 = CellAddrRow(end);
  unsigned s0 = CellAddrSheet(start), s1 = CellAddrSheet(end);
  if (c0 > c1) std::swap(c0, c1);
  if (r0 > r1) std::swap(r0, r1);
  if (s0 > s1) std::swap(s0, s1);
  g_mapChanged |= 1;
  g_changedForWindows = true;
  const unsigned b0 = c0 >> 3, b1 = c1 >> 3;
  uint8_t firstMask = uint8_t(0xFF << (c0 & 7));
  uint8_t lastMask = uint8_t(0xFF >> (7 - (c1 & 7)));
  if (b0 == b1) firstMask = lastMask = uint8_t(firstMask & lastMask);
  ChangeMapBlock b = ChangeMapBlockGet();
  if (b.keys != nullptr) {
    for (unsigned i = 0; i < b.keyEnd; ++i) {
      const uint16_t row = b.keys[i];
      if (row >= kRowLimit || row < r0 || row > r1 || !SheetInRun(b.sheets[i], int(s0), int(s1))) continue;
      uint8_t* m = b.masks + size_t(i) * kMaskBytes;
      m[b0] = uint8_t(m[b0] | firstMask);
      for (unsigned k = b0 + 1; k < b1; ++k) m[k] = 0xFF;
      m[b1] = uint8_t(m[b1] | lastMask);
    }
  }
  for (unsigned s = s0; s <= s1; ++s) RectWiden(s, c0, r0, c1, r1);
}

void CellsMarkChanged(const RangeDesc* range) {
  if (range) CellBitmapSetRange(range->start, range->end);
}

void ChangeMapsReset() {
  std::memset(g_rects, 0xFF, sizeof g_rects);
  g_rectsReady = true;
  g_mapChanged = 0;
}

int ChangeRectGet(unsigned sheet, uint16_t out[4]) {
  const uint16_t* b = ChangeRectAt(sheet);
  std::memcpy(out, b, 4 * sizeof(uint16_t));
  return b[kRectFirstColumn] == kRectEmpty ? 0 : 1;
}

int ChangeMapNextRow(uint16_t* cursor, uint16_t* row, uint16_t* sheet) {
  ChangeMapBlock b = ChangeMapBlockGet();
  if (b.keys == nullptr) return 0;
  while (*cursor < b.keyEnd) {
    const uint16_t i = (*cursor)++;
    if (b.keys[i] >= kRowLimit) continue;
    if (row) *row = b.keys[i];
    if (sheet) *sheet = uint16_t(b.sheets[i] & 0xFF);
    return 1;
  }
  return 0;
}

void ChangeMapRowsShift(int firstSheet, int lastSheet, int editRow, int count) {
  if (count == 0) return;
  ChangeMapBlock b = ChangeMapBlockGet();
  if (b.keys != nullptr) {
    for (unsigned i = 0; i < b.keyEnd; ++i) {
      const uint16_t row = b.keys[i];
      if (row >= kRowLimit || row < editRow || !SheetInRun(b.sheets[i], firstSheet, lastSheet)) continue;
      const int moved = int(row) + count;
      b.keys[i] = moved < editRow || moved >= kRowLimit ? kFreeKey : uint16_t(moved);
    }
  }
  RectsShift(firstSheet, lastSheet, editRow, count, kRectFirstRow, kRectLastRow, kLastRow);
}

void ChangeMapColumnsShift(int firstSheet, int lastSheet, int editColumn, int count) {
  if (count == 0 || editColumn < 0 || editColumn > kLastColumn) return;
  ChangeMapBlock b = ChangeMapBlockGet();
  if (b.keys != nullptr) {
    for (unsigned i = 0; i < b.keyEnd; ++i) {
      if (b.keys[i] >= kRowLimit || !SheetInRun(b.sheets[i], firstSheet, lastSheet)) continue;
      uint8_t* m = b.masks + size_t(i) * kMaskBytes;
      uint8_t old[kMaskBytes];
      std::memcpy(old, m, sizeof old);
      for (int c = editColumn; c <= kLastColumn; ++c) {
        // Deleted columns let the later ones down; inserted ones push them
        // up. The columns nothing moves into count as changed.
        const int from = c - count;
        const bool uncovered = count > 0 ? c < editColumn + count : from > kLastColumn;
        BitPut(m, c, uncovered ? true : BitGet(old, from));
      }
    }
  }
  RectsShift(firstSheet, lastSheet, editColumn, count, kRectFirstColumn, kRectLastColumn, kLastColumn);
}

int BitmapSeekDown(const uint8_t* bitmap, int bit) {
  if (bitmap == nullptr) return -1;
  if (bit > 255) bit = 255;
  for (int b = bit; b >= 0; --b)
    if (BitGet(bitmap, b)) return b;
  return -1;
}

int BitmapSeekUp(const uint8_t* bitmap, int bit) {
  if (bitmap == nullptr) return -1;
  if (bit < 0) bit = 0;
  for (int b = bit; b <= 255; ++b)
    if (BitGet(bitmap, b)) return b;
  return -1;
}
