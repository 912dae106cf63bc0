// Growing and shrinking a range reference in place, and the overlap test of
// two worksheet ranges: what the query engine needs of the range commands.
#include <cstring>

#include "argref.h"
#include "commands.h"
#include "nameitem.h"
#include "query.h"
#include "recalc.h"
#include "refrecord.h"

namespace {

// The end corner lies in a packed record: read and written by copy.
int Resize(CellAddr start, void* endField, int rows, int columns) {
  CellAddr end;
  std::memcpy(&end, endField, sizeof end);
  int row = int(CellAddrRow(end)) + rows;
  int column = int(CellAddrColumn(end)) + columns;
  if (row > kRowCount - 1 || column > kColumnCount - 1) return kQmPastLastRow;
  if (row < int(CellAddrRow(start)) || column < int(CellAddrColumn(start))) return kQmPastLastRow;
  end = MakeCellAddr(unsigned(column), CellAddrSheet(end), unsigned(row));
  std::memcpy(endField, &end, sizeof end);
  return 0;
}

}  // namespace

int RangeRefResize(void* reference, int rows, int columns) {
  if (!reference) return kQmNotPlain;
  auto* rec = static_cast<uint8_t*>(reference);
  switch (rec[0] & kRefKindMask) {
    case kRefDesc: {
      RangeDesc d;
      std::memcpy(&d, rec, sizeof d);
      RangeDescNormalize(&d);
      if (int e = Resize(d.start, &d.end, rows, columns)) return e;
      std::memcpy(rec, &d, sizeof d);
      return 0;
    }
    case kRefRange: {
      RangeRecord r;
      std::memcpy(&r, rec, sizeof r);
      if (int e = Resize(r.start, &r.end, rows, columns)) return e;
      std::memcpy(rec, &r, sizeof r);
      return 0;
    }
    case kRefRangeName: {
      NameRecord r;
      std::memcpy(&r, rec, sizeof r);
      RangeDesc old;
      MakeRangeDesc(&old, r.start, r.end);
      if (int e = Resize(r.start, &r.end, rows, columns)) return e;
      std::memcpy(rec, &r, sizeof r);
      // The formulas that name it hold ranges of their own: those on the
      // old range follow the name, as they do when it is redefined.
      if (r.item != nullptr) {
        if (int e = NameRangeRebind(static_cast<NameItemData*>(r.item), &old)) return e;
        RefRecordChanged(rec);
      }
      return 0;
    }
    default:
      return kQmNotPlain;
  }
}

int RangesOverlap(const void* a, const void* b) {
  RangeDesc x, y;
  ArgRangeDesc(&x, a);
  ArgRangeDesc(&y, b);
  if (x.start == 0xFFFFFFFFu || y.start == 0xFFFFFFFFu) return 0;
  RangeDescNormalize(&x);
  RangeDescNormalize(&y);
  auto apart = [](unsigned a0, unsigned a1, unsigned b0, unsigned b1) { return a1 < b0 || b1 < a0; };
  if (apart(CellAddrSheet(x.start), CellAddrSheet(x.end), CellAddrSheet(y.start), CellAddrSheet(y.end))) return 0;
  if (apart(CellAddrColumn(x.start), CellAddrColumn(x.end), CellAddrColumn(y.start), CellAddrColumn(y.end)))
    return 0;
  if (apart(CellAddrRow(x.start), CellAddrRow(x.end), CellAddrRow(y.start), CellAddrRow(y.end))) return 0;
  return 1;
}
