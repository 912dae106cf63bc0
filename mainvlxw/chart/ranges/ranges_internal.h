// What the files of the chart range layer share: boxes of cells that may
// reach past the sheet's edge while a rule looks beyond a block, and the
// walks over the cells of such a box that never leave the sheet.
#pragma once

#include <cstdint>

#include "celltypes.h"
#include "rangedesc.h"

namespace chartranges {

constexpr int kLastRow = kRowCount - 1;
constexpr int kLastColumn = kColumnCount - 1;

// A box on one sheet with signed corners; a box whose corners cross is
// empty.
struct Box {
  int sheet;
  int r0, c0, r1, c1;
};

inline bool RowInSheet(int r) { return r >= 0 && r <= kLastRow; }
inline bool ColumnInSheet(int c) { return c >= 0 && c <= kLastColumn; }
inline CellAddr At(int sheet, int row, int column) { return MakeCellAddr(unsigned(column), unsigned(sheet), unsigned(row)); }

// Clip: the part of the box inside the sheet; false when nothing is left.
bool Clip(Box& b);
Box BoxOf(const RangeDesc* d);
RangeDesc DescOf(const Box& b);
// Walks over the box's cells inside the sheet, down the columns, columns
// left to right; the routine answers true to stop (the walk then answers
// true).
template <class F>
bool BoxAny(Box b, F f) {
  if (!Clip(b)) return false;
  for (int c = b.c0; c <= b.c1; ++c)
    for (int r = b.r0; r <= b.r1; ++r)
      if (f(At(b.sheet, r, c))) return true;
  return false;
}
template <class F>
int BoxCount(const Box& b, F f) {
  int n = 0;
  BoxAny(b, [&](CellAddr a) {
    if (f(a)) ++n;
    return false;
  });
  return n;
}

bool BoxEmpty(const Box& b);
int BoxFilledCount(const Box& b);
// The text-like test of the detection over a box: a filled cell, and every
// filled cell text-like.
bool BoxTextLike(const Box& b);
bool BoxRule(const Box& b);
bool BoxTextRow(const Box& b);
char BoxLabelPrefix(const Box& b);

// The label prefix of a label cell; 0 for any other cell.
char CellPrefix(CellAddr a);

}  // namespace chartranges
