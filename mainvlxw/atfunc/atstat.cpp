// Statistical functions over lists of values and ranges: sums, means,
// counts, extremes, variances and their numeric-only forms, products, the
// functions over pairs of ranges.
//
// Numerics: sums are plain extended-precision accumulations; the variance
// uses the two-pass form sum((x - mean)^2) / (n - flag), which is stable for
// large offsets. Weak regions: n - flag <= 0 (ERR), AVG/GeoMean/HarMean with
// no values, StdErrMean with n <= 1 (division by zero, ERR).
#include "atstat_common.h"
#include "atfunc_lib1.h"

using namespace atlib1;

uint8_t AtFnNumericOnly = 0;

namespace {

WalkMode ListMode() { return AtFnNumericOnly ? kWalkNumeric : kWalkFull; }

// Runs a plain body in numeric-only mode.
void NumericOnly(AtFnBody body, int n) {
  AtFnNumericOnly = 1;
  body(n);
  AtFnNumericOnly = 0;
}

struct Sum {
  long double s = 0;
  int sign = 0;  // 0 all, 1 skip negatives, -1 skip positives
};

void SumBody(int n, int sign) {
  Sum c;
  c.sign = sign;
  WalkResult w = WalkArgs(n, 0, n, ListMode(), [](uint8_t, long double x, void* p) {
    auto* q = static_cast<Sum*>(p);
    if ((q->sign == 1 && x < 0) || (q->sign == -1 && x > 0)) return;
    q->s += x;
  }, &c);
  if (w.sawErr || w.sawNa) return FinishErrNa(n, w);
  Finish(n, c.s);
}

struct Extreme {
  long double v = 0;
  bool first = true;
  bool max = false;
};

void ExtremeBody(int n, bool max) {
  Extreme c;
  c.max = max;
  WalkResult w = WalkArgs(n, 0, n, ListMode(), [](uint8_t, long double x, void* p) {
    auto* q = static_cast<Extreme*>(p);
    if (q->first || (q->max ? x > q->v : x < q->v)) q->v = x;
    q->first = false;
  }, &c);
  if (w.sawErr || w.sawNa) return FinishErrNa(n, w);
  if (w.count == 0) return FinishErr(n);
  Finish(n, c.v);
}

// AtFnVarCore: flag 0 population, 1 sample; root takes the square root.
void VarCore(int n, int flag, bool root) {
  if (n > 96) return FinishErr(n);
  ListMoments m = ListMean(n, 0, n, ListMode());
  if (m.w.sawErr || m.w.sawNa) return FinishErrNa(n, m.w);
  if (long(m.w.count) - flag <= 0) return FinishErr(n);
  long double v = m.ss / (static_cast<long double>(m.w.count) - flag);
  Finish(n, root ? std::sqrt(v) : v);
}

// True when every one of the n arguments is a range that converts to a
// range of the same shape as the first; NA is set when a non-range is NA.
bool SameShapeRanges(int n, RangeDesc* descs, void** records, bool* na) {
  *na = false;
  for (int j = 0; j < n; ++j) {
    int pos = n - 1 - j;
    ValueStackEntry e = VsEntry(pos);
    uint8_t t = e.type & ~kVsFromCell;
    if (t != kVsRange) {
      if (t == kVsNa) *na = true;
      return false;
    }
    records[j] = VsPeekSlot(pos);
    if (!RangeOf(records[j], &descs[j])) return false;
    if (j > 0 && (RangeRows(descs[j]) != RangeRows(descs[0]) || RangeCols(descs[j]) != RangeCols(descs[0]) ||
                  RangeSheets(descs[j]) != RangeSheets(descs[0])))
      return false;
  }
  return true;
}

// The sum of products of the ranges among the top n; false with the status
// left in *errNa (0 ERR, 1 NA) when an argument is refused.
bool SumProductOf(int n, long double* out, int* errNa) {
  RangeDesc descs[kVsCapacity];
  void* records[kVsCapacity];
  bool na = false;
  *errNa = 0;
  if (n < 1 || !SameShapeRanges(n, descs, records, &na)) {
    *errNa = na ? 1 : 0;
    return false;
  }
  // A place empty in every range adds a product of zeros, which leaves the
  // sum as it is.
  long double sum = 0;
  bool sawErr = false, sawNa = false;
  for (long k : RangePlaces(n, descs)) {
    long double p = 1;
    for (int j = 0; j < n; ++j) {
      PushRangeCell(records[j], descs[j], k);
      long double x = 0;
      uint8_t t = PopTyped(&x);
      if (t == kVsErr) sawErr = true;
      if (t == kVsNa) sawNa = true;
      p *= x;
    }
    sum += p;
  }
  if (sawErr || sawNa) {
    *errNa = sawErr ? 0 : 1;
    return false;
  }
  *out = sum;
  return true;
}

}  // namespace

void SUM(int n) { SumBody(n, 0); }
void AtFnSumAlias(int n) { SumBody(n, 0); }
void AtFnSumNonNegative(int n) { SumBody(n, 1); }
void AtFnSumNonPositive(int n) { SumBody(n, -1); }

void AVG(int n) {
  long double s = 0;
  WalkResult w = WalkArgs(n, 0, n, ListMode(), [](uint8_t, long double x, void* p) { *static_cast<long double*>(p) += x; }, &s);
  if (w.sawErr || w.sawNa) return FinishErrNa(n, w);
  if (w.count == 0) return FinishErr(n);
  Finish(n, s / w.count);
}

void COUNT(int n) {
  WalkResult w = WalkArgs(n, 0, n, ListMode(), [](uint8_t, long double, void*) {}, nullptr);
  if (w.openFailed) return FinishErr(n);
  Finish(n, w.count);
}

void MIN(int n) { ExtremeBody(n, false); }
void MAX(int n) { ExtremeBody(n, true); }
void VAR(int n) { VarCore(n, 0, false); }
void STD(int n) { VarCore(n, 0, true); }
void VARS(int n) { VarCore(n, 1, false); }
void STDS(int n) { VarCore(n, 1, true); }

void AtFnAvgNumeric(int n) { NumericOnly(AVG, n); }
void AtFnCountNumeric(int n) { NumericOnly(COUNT, n); }
void AtFnMaxNumeric(int n) { NumericOnly(MAX, n); }
void AtFnMinNumeric(int n) { NumericOnly(MIN, n); }
void AtFnStdNumeric(int n) { NumericOnly(STD, n); }
void AtFnVarNumeric(int n) { NumericOnly(VAR, n); }
void AtFnStdsNumeric(int n) { NumericOnly(STDS, n); }
void AtFnVarsNumeric(int n) { NumericOnly(VARS, n); }

void AtFnProduct(int n) {
  long double s = 1;
  WalkResult w = WalkArgs(n, 0, n, kWalkNumeric, [](uint8_t, long double x, void* p) { *static_cast<long double*>(p) *= x; }, &s);
  if (w.sawErr || w.sawNa) return FinishErrNa(n, w);
  Finish(n, w.count == 0 ? 0 : s);
}

void AtFnSumSquares(int n) {
  long double s = 0;
  WalkResult w = WalkArgs(n, 0, n, kWalkNumeric, [](uint8_t, long double x, void* p) { *static_cast<long double*>(p) += x * x; }, &s);
  if (w.sawErr || w.sawNa) return FinishErrNa(n, w);
  Finish(n, s);
}

namespace {
struct MeanAcc {
  long double s = 0;
  bool bad = false;
};
}  // namespace

// Geometric mean: exp(sum(ln x) / n); a value <= 0, a text or a blank is
// outside the logarithm's domain and gives ERR.
void AtFnGeoMean(int n) {
  MeanAcc c;
  WalkResult w = WalkArgs(n, 0, n, kWalkFull, [](uint8_t t, long double x, void* p) {
    auto* q = static_cast<MeanAcc*>(p);
    if (t & kVsMaskErrNa) return;
    if (t != kVsNumber || x <= 0) q->bad = true; else q->s += std::log(x);
  }, &c);
  if (w.sawErr || w.sawNa) return FinishErrNa(n, w);
  if (c.bad) return FinishErr(n);
  if (w.count == 0) return Finish(n, 0);
  Finish(n, std::exp(c.s / w.count));
}

// Harmonic mean: n / sum(1/x); values that are not positive give ERR.
void AtFnHarMean(int n) {
  MeanAcc c;
  WalkResult w = WalkArgs(n, 0, n, kWalkFull, [](uint8_t t, long double x, void* p) {
    auto* q = static_cast<MeanAcc*>(p);
    if (t & kVsMaskErrNa) return;
    if (!(x > 0)) q->bad = true; else q->s += 1 / x;
  }, &c);
  if (w.sawErr || w.sawNa) return FinishErrNa(n, w);
  if (c.bad) return FinishErr(n);
  if (w.count == 0) return Finish(n, 0);
  Finish(n, w.count / c.s);
}

// Standard error of the mean: sqrt((n S2 - S1^2) / (n^2 (n - 1))); n of 0
// or 1 divides by zero (ERR); a negative radicand from rounding is taken as
// 0.
void AtFnStdErrMean(int n) {
  long double s[2] = {0, 0};
  WalkResult w = WalkArgs(n, 0, n, kWalkFull, [](uint8_t, long double x, void* p) {
    auto* q = static_cast<long double*>(p);
    q[0] += x;
    q[1] += x * x;
  }, s);
  if (w.sawErr || w.sawNa) return FinishErrNa(n, w);
  long double c = w.count;
  if (w.count <= 1) return FinishErr(n);
  long double r = (c * s[1] - s[0] * s[0]) / (c * c * (c - 1));
  Finish(n, std::sqrt(r < 0 ? 0 : r));
}

// Power series: sum of a_i x^(n + m i) over the coefficients handed; x, n
// and m pass the numeric test. Empty cells are skipped and do not advance i.
void AtFnSeriesSum(int n) {
  if (n != 4) return Fail();
  struct Ctx {
    long double x = 0, p0 = 0, m = 0, s = 0;
    long i = 0;
  } c;
  long double* dest[3] = {&c.x, &c.p0, &c.m};
  for (int k = 0; k < 3; ++k) {
    VsDupNth(3 - k);
    if (!ArgTestNumeric(1)) {
      bool na = VsTopType() == kVsNa;
      VsDropOne();
      VsDropMany(n);
      if (na) VsPushNa(); else VsPushErr();
      return;
    }
    *dest[k] = Pop();
  }
  WalkResult w = WalkArgs(n, 3, 1, kWalkFull, [](uint8_t, long double a, void* p) {
    auto* q = static_cast<Ctx*>(p);
    q->s += a * std::pow(q->x, q->p0 + q->m * q->i);
    ++q->i;
  }, &c);
  if (w.sawErr || w.sawNa) return FinishErrNa(n, w);
  Finish(n, c.s);
}

void AtFnSumProduct(int n) {
  long double s = 0;
  int errNa = 0;
  if (!SumProductOf(n, &s, &errNa)) {
    VsDropMany(n);
    if (errNa) VsPushNa(); else VsPushErr();
    return;
  }
  Finish(n, s);
}

// Weighted average: SumProduct(values, weights) / d with d the sum (kind 0)
// or count (kind 1) of the weights; d = 0 gives ERR.
void AtFnWeightedAvg(int n) {
  if (n < 2 || n > 3) return Fail();
  int kind = 0;
  if (n == 3) {
    if (!ArgTestNumeric(1)) return Fail();
    long double k = Pop();
    if (k != 0 && k != 1) return Fail();
    kind = int(k);
  }
  long double s = 0;
  int errNa = 0;
  if (!SumProductOf(2, &s, &errNa)) {
    VsDropMany(2);
    if (errNa) VsPushNa(); else VsPushErr();
    return;
  }
  long double d = 0;
  WalkResult w = WalkArgs(2, 1, 1, kWalkFull, [](uint8_t, long double x, void* p) { *static_cast<long double*>(p) += x; }, &d);
  if (w.sawErr || w.sawNa) return FinishErrNa(2, w);
  if (kind == 1) d = w.count;
  if (d == 0) return FinishErr(2);
  Finish(2, s / d);
}

// Sum of squared differences of two numbers, a range and a number, or two
// ranges of equal cell count paired in walking order.
void AtFnSumSqDiff(int n) {
  if (n != 2) return Fail();
  void* rec[2] = {PeekRange(1), PeekRange(0)};
  RangeDesc d[2];
  for (int j = 0; j < 2; ++j)
    if (rec[j] != nullptr && !RangeOf(rec[j], &d[j])) return Fail();
  long double num[2] = {0, 0};
  for (int j = 0; j < 2; ++j) {
    if (rec[j] != nullptr) continue;
    uint8_t t = VsEntry(1 - j).type & ~kVsFromCell;
    if (t & kVsMaskErrNa) {
      VsDropMany(2);
      if (t == kVsNa) VsPushNa(); else VsPushErr();
      return;
    }
    if (t == kVsNumber) {
      VsDupNth(1 - j);
      VsPopFloat10(&num[j]);
    }
  }
  if (rec[0] == nullptr && rec[1] == nullptr) return Finish(2, (num[1] - num[0]) * (num[1] - num[0]));
  long cells[2] = {0, 0};
  for (int j = 0; j < 2; ++j)
    if (rec[j]) cells[j] = RangePlaceCount(d[j]);
  if (rec[0] && rec[1] && cells[0] != cells[1]) return FinishErr(2);
  const long count = rec[0] ? cells[0] : cells[1];
  // Only the ranges' stored cells are read; a place empty in every range
  // adds the square of the number given (0 between two ranges), once per
  // place as the walk over every place did.
  RangeDesc used[2];
  int ranges = 0;
  for (int j = 0; j < 2; ++j)
    if (rec[j]) used[ranges++] = d[j];
  const long double gap = (num[1] - num[0]) * (num[1] - num[0]);
  long double s = 0;
  bool err = false, na = false;
  long next = 0;
  auto addGap = [&](long places) {
    if (gap == 0) return;
    for (long i = 0; i < places; ++i) {
      const long double t = s + gap;
      if (t == s) break;  // every further place would leave it so too
      s = t;
    }
  };
  for (long k : RangePlaces(ranges, used)) {
    addGap(k - next);
    next = k + 1;
    long double v[2];
    for (int j = 0; j < 2; ++j) {
      if (!rec[j]) {
        v[j] = num[j];
        continue;
      }
      PushRangeCell(rec[j], d[j], k);
      uint8_t t = PopTyped(&v[j]);
      err |= t == kVsErr;
      na |= t == kVsNa;
    }
    s += (v[1] - v[0]) * (v[1] - v[0]);
  }
  addGap(count - next);
  if (err || na) {
    VsDropMany(2);
    if (err) VsPushErr(); else VsPushNa();
    return;
  }
  Finish(2, s);
}
