// Range totals: sum formulas written next to numbers. A block's blank last
// column takes the row totals and its blank last row the column totals; a
// single blank cell sums the nearest run of numbers above it or to its
// left, whichever is closer. Everything is decided from the cells' kinds,
// and each result goes into its cell as formula text, as if typed. The
// targets of every range are checked for protection first, so that a
// refusal leaves every range as it was.
#include "rangelayout.h"

#include <algorithm>
#include <cstring>

#include "attrstore.h"
#include "celladdr.h"
#include "cellentry.h"
#include "command.h"
#include "macro.h"
#include "pointermove.h"
#include "ritext.h"
#include "valstack.h"
#include "view.h"

namespace {

// The date and time formats: their numbers are not summed.
bool IsDateTimeFormat(uint32_t code) { return code == 114 || code == 115 || code == 116 || (code >= 119 && code <= 124); }

CellAddr At(unsigned column, unsigned sheet, unsigned row) { return MakeCellAddr(column, sheet, row); }

struct Block {
  unsigned r1, r2, c1, c2, sheet;
};

Block BlockOf(CellAddr start, CellAddr end) {
  return {std::min(CellAddrRow(start), CellAddrRow(end)), std::max(CellAddrRow(start), CellAddrRow(end)),
          std::min(CellAddrColumn(start), CellAddrColumn(end)), std::max(CellAddrColumn(start), CellAddrColumn(end)),
          CellAddrSheet(start)};
}

bool RowBlank(const Block& b, unsigned row) {
  for (unsigned c = b.c1; c <= b.c2; ++c)
    if (CellKindForSum(At(c, b.sheet, row)) != kSumKindBlank) return false;
  return true;
}

bool ColumnBlank(const Block& b, unsigned column) {
  for (unsigned r = b.r1; r <= b.r2; ++r)
    if (CellKindForSum(At(column, b.sheet, r)) != kSumKindBlank) return false;
  return true;
}

bool Summable(int kind) { return kind == kSumKindNumber || kind == kSumKindBlank; }

// The formula goes in as typed; a failed entry is not reported.
void EnterSum(CellAddr target, CellAddr p, CellAddr q) {
  char text[64];
  if (SumFormulaText(p, q, text, sizeof text) > 0) CellEntryStore(text, target);
}

template <typename Step>
int WalkSelection(Step step) {
  uint16_t cursor = 0;
  RangeDesc r;
  bool any = false;
  for (int start = 1; SelectionRangeNext(start, &cursor, &r); start = 0) {
    any = true;
    if (const int e = step(CellAddr(r.start), CellAddr(r.end))) return e;
  }
  return any ? 0 : -1;
}

}  // namespace

int CellKindForSum(CellAddr a) {
  CellPushValueAt(a);
  const int type = VsTopType() & ~kVsFromCell;
  VsDropOne();
  if (type == kVsNumber) {
    uint32_t word = 0;
    CellAttrWordsEffective(a, 1, &word);
    return IsDateTimeFormat(word & 0x7F) ? kSumKindText : type;
  }
  if (type == kVsLabel || type == kVsStringRef) return kSumKindText;
  return type;
}

int SumFormulaText(CellAddr p, CellAddr q, char* out, int room) {
  const bool pFirst = CellAddrRow(q) > CellAddrRow(p) || CellAddrColumn(q) > CellAddrColumn(p);
  if (!pFirst) std::swap(p, q);
  char name[32] = "";
  if (MessageText(kTextSumFunction, name, sizeof name) <= 0) return 0;
  char* cursor = out;
  const char* limit = out + room - 1;
  auto put = [&](const char* s) {
    for (; *s && cursor < limit; ++s) *cursor++ = *s;
  };
  put("@");
  put(name);
  put("(");
  CellAddrToText(255, p, p, &cursor, limit, 1);
  put("..");
  CellAddrToText(255, q, q, &cursor, limit, 1);
  put(")");
  *cursor = 0;
  return int(cursor - out);
}

CellAddr NumberAboveFind(CellAddr a) {
  const unsigned row = CellAddrRow(a), column = CellAddrColumn(a), sheet = CellAddrSheet(a);
  const unsigned top = CellAddrRow(TopLeftCellAddress());
  for (unsigned r = row; r-- > 0;) {
    if (CellKindForSum(At(column, sheet, r)) == kSumKindNumber) return At(column, sheet, r);
    if (r <= top) break;
  }
  return kNoAddress;
}

CellAddr NumberLeftFind(CellAddr a) {
  const unsigned row = CellAddrRow(a), column = CellAddrColumn(a), sheet = CellAddrSheet(a);
  const unsigned left = CellAddrColumn(TopLeftCellAddress());
  for (unsigned c = column; c-- > 0;) {
    if (CellKindForSum(At(c, sheet, row)) == kSumKindNumber) return At(c, sheet, row);
    if (c <= left) break;
  }
  return kNoAddress;
}

unsigned NumberRunTop(CellAddr a) {
  unsigned row = CellAddrRow(a);
  while (row > 0 && CellKindForSum(At(CellAddrColumn(a), CellAddrSheet(a), row - 1)) == kSumKindNumber) --row;
  return row;
}

unsigned NumberRunLeft(CellAddr a) {
  unsigned column = CellAddrColumn(a);
  while (column > 0 && CellKindForSum(At(column - 1, CellAddrSheet(a), CellAddrRow(a))) == kSumKindNumber) --column;
  return column;
}

void TotalsRowSums(CellAddr start, CellAddr end) {
  const Block b = BlockOf(start, end);
  bool fixed = false;
  unsigned first = 0, last = 0;
  for (unsigned r = b.r1; r <= b.r2; ++r) {
    const CellAddr target = At(b.c2, b.sheet, r);
    if (!fixed) {
      if (b.c1 == b.c2) {
        const CellAddr left = NumberLeftFind(target);
        if (left == kNoAddress) continue;
        first = NumberRunLeft(left);
        last = CellAddrColumn(left);
      } else {
        unsigned c = b.c1;
        while (c < b.c2 && !Summable(CellKindForSum(At(c, b.sheet, r)))) ++c;
        if (c == b.c2) continue;
        first = c;
        last = b.c2 - 1;
      }
      fixed = true;
    }
    if (b.r1 == b.r2 && CellKindForSum(target) != kSumKindBlank) continue;
    EnterSum(target, At(first, b.sheet, r), At(last, b.sheet, r));
  }
}

void TotalsColumnSums(CellAddr start, CellAddr end) {
  const Block b = BlockOf(start, end);
  bool fixed = false;
  unsigned first = 0, last = 0;
  for (unsigned c = b.c1; c <= b.c2; ++c) {
    const CellAddr target = At(c, b.sheet, b.r2);
    if (!fixed) {
      if (b.r1 == b.r2) {
        const CellAddr above = NumberAboveFind(target);
        if (above == kNoAddress) continue;
        first = NumberRunTop(above);
        last = CellAddrRow(above);
      } else {
        unsigned r = b.r1;
        while (r < b.r2 && !Summable(CellKindForSum(At(c, b.sheet, r)))) ++r;
        if (r == b.r2) continue;
        first = r;
        last = b.r2 - 1;
      }
      fixed = true;
    }
    if (b.c1 == b.c2 && CellKindForSum(target) != kSumKindBlank) continue;
    EnterSum(target, At(c, b.sheet, first), At(c, b.sheet, last));
  }
}

int TotalsForBlock(CellAddr start, int write, CellAddr end) {
  const Block b = BlockOf(start, end);
  const bool lastRowBlank = RowBlank(b, b.r2);
  const bool lastColumnBlank = ColumnBlank(b, b.c2);
  int result = 0;
  // Row totals are due in a blank last column, or in a single row that
  // is not all blank; column totals in a blank last row, or in a single
  // column that is not all blank.
  if ((lastColumnBlank && b.r1 != b.r2) || (b.r1 == b.r2 && !lastRowBlank)) {
    if (write)
      TotalsRowSums(At(b.c1, b.sheet, b.r1), At(b.c2, b.sheet, b.r2));
    else
      result = AttrBlockCheckProtected(At(b.c2, b.sheet, b.r1), At(b.c2, b.sheet, b.r2));
  }
  if (result == 0 && ((b.c1 != b.c2 && lastRowBlank) || (b.c1 == b.c2 && !lastColumnBlank))) {
    // When both are due the corner takes the sum of the row totals above it.
    if (write)
      TotalsColumnSums(At(b.c1, b.sheet, b.r1), At(b.c2, b.sheet, b.r2));
    else
      result = AttrBlockCheckProtected(At(b.c1, b.sheet, b.r2), At(b.c2, b.sheet, b.r2));
  }
  return write ? 0 : result;
}

int TotalsSingleCell(CellAddr a) {
  const unsigned row = CellAddrRow(a), column = CellAddrColumn(a), sheet = CellAddrSheet(a);
  const CellAddr above = NumberAboveFind(a);
  const CellAddr left = NumberLeftFind(a);
  if (above == kNoAddress && left == kNoAddress) return 0;
  bool useLeft = above == kNoAddress;
  if (above != kNoAddress && left != kNoAddress)
    useLeft = column - CellAddrColumn(left) < row - CellAddrRow(above);
  // The span reaches the target, so it also covers the blank or text cells
  // between the run and it.
  if (useLeft)
    EnterSum(a, At(NumberRunLeft(left), sheet, row), At(column - 1, sheet, row));
  else
    EnterSum(a, At(column, sheet, NumberRunTop(above)), At(column, sheet, row - 1));
  return 0;
}

int TotalsCheckTargets(CellAddr start, CellAddr end) {
  if (start != end) return TotalsForBlock(start, 0, end);
  return CellCheckProtected(start);
}

int TotalsWrite(CellAddr start, CellAddr end) {
  if (CellAddrSheet(start) != CellAddrSheet(end)) return 0;
  if (start != end) return TotalsForBlock(start, 1, end);
  if (CellKindForSum(start) == kSumKindBlank) return TotalsSingleCell(start);
  return 0;
}

int RangeTotals(const RangeDesc* range) {
  if (range != nullptr) {
    if (const int e = TotalsCheckTargets(CellAddr(range->start), CellAddr(range->end))) return e;
    return TotalsWrite(CellAddr(range->start), CellAddr(range->end));
  }
  const CellAddr pointer = CellPointerAddress();
  int e = WalkSelection(TotalsCheckTargets);
  if (e < 0) e = CellCheckProtected(pointer);
  if (e != 0) return e;
  e = WalkSelection(TotalsWrite);
  if (e < 0) e = TotalsWrite(pointer, pointer);
  return e;
}

int RangeTotalsCommand() {
  if (!MacroArgPresent(0)) return RangeTotals(nullptr);
  RangeDesc r{};
  if (!MacroArgRange(0, &r)) return kMsgTotalsNotRange;
  return RangeTotals(&r);
}

int MacroKwGlintsum() { return RangeTotalsCommand(); }
