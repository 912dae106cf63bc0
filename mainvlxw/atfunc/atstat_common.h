// Helpers shared by the list, order-statistics, financial, annuity, date and
// text families: numbers taken from and given to the value stack, and one
// walker that hands every value of a list of arguments to a callback while
// the arguments stay on the stack.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "argref.h"
#include "mbcs.h"
#include "atfunc.h"
#include "atmath_internal.h"
#include "valstack.h"

namespace atlib1 {

using atmath::Pop;
using atmath::Push;

// TruncInt: the whole part of x as an int. A NaN, an infinity or a value
// beyond int's range gives INT_MIN, which every caller's range check
// refuses (converting such a value directly is undefined).
inline int TruncInt(long double x) {
  return (x >= -2147483647.0L && x <= 2147483647.0L) ? int(std::trunc(x)) : int(-2147483647 - 1);
}

// Walk modes of the list walkers.
enum WalkMode { kWalkFull = 0, kWalkNumeric = 1, kWalkWithEmpty = 2 };

// What one walk of a list met.
struct WalkResult {
  uint32_t count = 0;     // values handed (the walkers' counts added up)
  bool sawErr = false;    // an ERR value, or a range that did not open
  bool sawNa = false;
  bool openFailed = false;
};

// Called for each value handed: its type (flag 0x10 removed) and its number
// (0 for texts, blanks, ERR and NA).
using WalkValueFn = void (*)(uint8_t type, long double x, void* ctx);

// Walks arguments first..first+count-1 (0 = the deepest of the n top
// entries) in argument order, each with the given walker, handing each value
// to fn. The arguments stay on the stack; the stack depth is unchanged.
// A walker with empty cells may also give `gap`: a run of empty cells of a
// range then comes as one call with their number instead of one call each
// (a blank of value 0 per cell), so that a vast, mostly empty range costs
// only its stored cells. The count still covers every cell.
using WalkGapFn = void (*)(uint32_t emptyCells, void* ctx);
WalkResult WalkArgs(int n, int first, int count, WalkMode mode, WalkValueFn fn, void* ctx,
                    WalkGapFn gap = nullptr);

// Drops the n arguments and pushes ERR, NA or the number v; a value that is
// no finite number becomes ERR.
void FinishErrNa(int n, const WalkResult& w);
void Finish(int n, long double v);
void FinishErr(int n);

// The error exit of extended bodies, from any depth: AtFnFail.
inline void Fail() { AtFnFail(); }

// Skips the blanks (character class 4) at the cursor of a text.
inline const char* SkipBlanks(const char* p) {
  for (;;) {
    const char* q = p;
    MbcsChar c = CharReadNext(&q);
    if (c == 0 || !CharClassTest(c, 4)) return p;
    p = q;
  }
}

// Checks that the top entry (of n) is a range; answers its record, else null.
void* PeekRange(int fromTop);

// The range descriptor of a record; false when it does not convert.
bool RangeOf(void* record, RangeDesc* d);

// Cell counts of a converted range.
inline int RangeCols(const RangeDesc& d) { return int(CellAddrColumn(d.end)) - int(CellAddrColumn(d.start)) + 1; }
inline int RangeRows(const RangeDesc& d) { return int(CellAddrRow(d.end)) - int(CellAddrRow(d.start)) + 1; }
inline int RangeSheets(const RangeDesc& d) { return int(CellAddrSheet(d.end)) - int(CellAddrSheet(d.start)) + 1; }

// Pushes the value of the cell at the k-th position (rows fastest, then
// columns, then sheets) of a range; an empty cell pushes a blank.
void PushRangeCell(void* record, const RangeDesc& d, long k);

// Pops the top value as (type, number).
uint8_t PopTyped(long double* x);

// RangePlaces: the places (positions as PushRangeCell counts them) at which
// any of the n ranges holds a stored cell, ascending and each once. Every
// other place reads blank in all of them, so a walk over these places and
// the gaps between them gives what a walk over every place would, without
// reading the millions of empty cells of a range over whole sheets.
std::vector<long> RangePlaces(int n, const RangeDesc* descs);

// The number of places of a range.
inline long RangePlaceCount(const RangeDesc& d) { return long(RangeRows(d)) * RangeCols(d) * RangeSheets(d); }

// The population (flag 0) or sample (flag 1) variance statistics of a list.
struct ListMoments {
  WalkResult w;
  long double mean = 0;
  long double ss = 0;   // sum of squared deviations
};
ListMoments ListMean(int n, int first, int count, WalkMode mode);

}  // namespace atlib1

namespace atlib1 {
// Reads argument j (0 = deepest) of the n top entries through the numeric
// test without consuming it; answers 0 and the number, or the type of the
// failure (kVsErr or kVsNa).
uint8_t ScalarArg(int n, int j, long double* v);
// Drops n arguments and pushes the failure kind of ScalarArg.
void FinishKind(int n, uint8_t kind);
}  // namespace atlib1
