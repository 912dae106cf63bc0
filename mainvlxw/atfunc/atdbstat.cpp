// Database statistics: sums, means, counts, extremes, variances and the
// single value over the field of the records of a database range that match
// a criteria range.
//
// The bodies only shape the arguments and combine values: the query core
// finds the matching records and pushes each one's non-blank field value
// above the accumulator, then calls the body's step, which must leave the
// stack as deep as it found it before the push.
//
// Numerics: the variance is the two-pass form sum((x - mean)^2) / (c - flag)
// with the mean of a first query run, stable for large offsets. Weak
// regions: c - flag <= 0 and an average over no record give ERR.
#include <cmath>

#include "atfunc_lib1.h"
#include "operators.h"
#include "query.h"
#include "valstack.h"

uint8_t DbFirstValue = 0;
uint16_t DbTextCount = 0;

namespace {

// True when the prepared arguments are in place; false when the argument
// step already left ERR or NA as the result.
bool Prepared(int n) {
  const uint8_t t = DbArgsPrepare(n);
  return (t & kVsMaskErrNa) == 0;
}

// The common start and the record walk: the accumulator 0 goes below the
// three prepared entries and the walk leaves it on top. Answers the count
// of records seen, or -1 when the arguments gave ERR or NA (then the
// result is already in place).
int32_t Walk(int n, DbStepRoutine step) {
  if (!Prepared(n)) return -1;
  VsInsertZeroBelow(3);
  return DbQueryWalk(step);
}

// Replaces the result on top by ERR.
void TopToErr() {
  VsDropOne();
  VsPushErr();
}

// Replaces the result on top by a count, unless the walk left ERR there.
void TopToCount(int32_t count) {
  if (VsTopType() == kVsErr) return;
  VsDropOne();
  VsPushLong(count);
}

// Walk state is global; a criterion formula may run a database @function
// of its own in the middle of a walk, so each body keeps its caller's.
struct DbWalkStateScope {
  uint8_t first = DbFirstValue;
  uint16_t texts = DbTextCount;
  ~DbWalkStateScope() {
    DbFirstValue = first;
    DbTextCount = texts;
  }
};

void AddStep() { VsAdd(); }
void DropStep() { VsDropOne(); }
void ReplaceStep() { VsStoreBelow(1); }

void CountTextStep() {
  if (VsTopType() == kVsOwnedString) ++DbTextCount;
  VsDropOne();
}

// The first value, as a number (a text counts 0), becomes the accumulator;
// a failing test leaves its ERR or NA there instead.
void FirstOr(void (*combine)()) {
  if (DbFirstValue) {
    DbFirstValue = 0;
    ArgTestNumeric(1);
    VsStoreBelow(1);
    return;
  }
  combine();
}
void MinStep() { FirstOr(VsMin); }
void MaxStep() { FirstOr(VsMax); }

// (x - mean)^2 added to the accumulator; the mean lies below it.
void SquaredDeviationStep() {
  VsDupNth(2);
  VsSub();
  VsDup();
  VsMul();
  VsAdd();
}

void ExtremeBody(int n, DbStepRoutine step) {
  DbWalkStateScope keep;
  DbFirstValue = 1;
  const int32_t count = Walk(n, step);
  if (count == 0) TopToErr();
}

// Square root of a variance that is a number; ERR and NA stay.
void RootOfTop() {
  if (VsTopType() == kVsNumber) ArithCall(kArithSqrt);
}

}  // namespace

void DbVarCore(int n, int flag) {
  if (n < 1 || n > VsDepth()) {
    VsDropManyPushErr(n < 0 ? 0 : (n > VsDepth() ? VsDepth() : n));
    return;
  }
  // The mean comes from a run of its own over copies of the arguments.
  for (int i = 0; i < n; ++i) VsDupNth(n - 1);
  DAVG(n);
  VsSinkTop(n);
  const int32_t count = Walk(n, SquaredDeviationStep);
  if (count >= 0 && VsTopType() != kVsErr) {
    if (count - flag <= 0) {
      TopToErr();
    } else {
      VsPushLong(count - flag);
      VsDiv();
    }
  }
  VsDropBelowTop(1);
}

void DSUM(int n) { Walk(n, AddStep); }

void DAVG(int n) {
  const int32_t count = Walk(n, AddStep);
  if (count < 0 || VsTopType() == kVsErr) return;
  // No record divides by zero, which gives ERR.
  VsPushLong(count);
  VsDiv();
}

void DCOUNT(int n) {
  const int32_t count = Walk(n, DropStep);
  if (count >= 0) TopToCount(count);
}

void DMIN(int n) { ExtremeBody(n, MinStep); }
void DMAX(int n) { ExtremeBody(n, MaxStep); }
void DVAR(int n) { DbVarCore(n, 0); }
void DVARS(int n) { DbVarCore(n, 1); }

void DSTD(int n) {
  DbVarCore(n, 0);
  RootOfTop();
}

void DSTDS(int n) {
  DbVarCore(n, 1);
  RootOfTop();
}

void DGET(int n) {
  const int32_t count = Walk(n, ReplaceStep);
  if (count >= 0 && count != 1) TopToErr();
}

void AtFnDCountNumeric(int n) {
  // Only one input range here, and the criteria must be a range.
  if (n > 3 || (n == 3 && (VsEntry(0).type & ~kVsFromCell) != kVsRange)) {
    VsDropManyPushErr(n > VsDepth() ? VsDepth() : n);
    return;
  }
  DbWalkStateScope keep;
  DbTextCount = 0;
  const int32_t count = Walk(n, CountTextStep);
  if (count >= 0) TopToCount(count - DbTextCount);
}

void AtFnLastArg(int n) {
  if (n < 1) {
    VsPushErr();
    return;
  }
  VsDropBelowTop(n - 1);
}
