// Order statistics (median, percentiles, ranks, k-th values), dispersion
// beyond the variance (mean absolute deviation, squared deviations,
// skewness, kurtosis), covariance and correlation, and the t, z, F and
// chi-square tests.
//
// The sort buffer holds n + 1 reals (element 0 unused) in one block of
// global memory, allocated per call after a counting walk and freed before
// the body returns, so lists of any length that fit in memory are sorted.
// Weak regions: a zero variance in the tests and in skewness and kurtosis
// divides by zero (ERR); the distribution kernels answer NaN (ERR) when they
// do not converge.
#include <cstdlib>
#include <utility>

#include "atfunc_lib1.h"
#include "atdistrib_kernels.h"
#include "atstat_common.h"
#include "cellstore.h"
#include "fcode.h"
#include "pool.h"

using namespace atlib1;

// Iterative quicksort: a pseudo-random pivot (seed = (seed * 211 + 1663)
// mod 7875, from 0 for each sort) for partitions of more than 7 elements,
// insertion sort for smaller ones, the larger side deferred on a stack of
// at most 50 indices. Taking the smaller side first bounds the stack depth
// by log2(n), so the limit is reached only by lists beyond 2^25 values.
bool Real10QuickSort(long double* a, uint32_t n) {
  uint32_t stack[50];
  int sp = 0;
  uint32_t seed = 0;
  uint32_t lo = 1, hi = n;
  if (n < 2) return true;
  for (;;) {
    if (hi > lo && hi - lo + 1 > 7) {
      seed = (seed * 211 + 1663) % 7875;
      uint32_t p = lo + uint32_t(uint64_t(hi - lo + 1) * seed / 7875);
      std::swap(a[lo], a[p]);
      long double pivot = a[lo];
      uint32_t i = lo, j = hi + 1;
      for (;;) {
        do ++i; while (i <= hi && a[i] < pivot);
        do --j; while (a[j] > pivot);
        if (i >= j) break;
        std::swap(a[i], a[j]);
      }
      std::swap(a[lo], a[j]);
      // Left part lo..j-1, right part j+1..hi.
      uint32_t l1 = lo, h1 = j > lo ? j - 1 : lo, l2 = j + 1, h2 = hi;
      bool leftEmpty = j == lo, rightEmpty = j >= hi;
      uint32_t leftSize = leftEmpty ? 0 : h1 - l1 + 1, rightSize = rightEmpty ? 0 : h2 - l2 + 1;
      if (sp + 2 > 50) return false;
      if (leftSize > rightSize) {
        stack[sp++] = l1;
        stack[sp++] = h1;
        if (rightEmpty) { lo = 1; hi = 0; } else { lo = l2; hi = h2; }
      } else {
        if (!rightEmpty) {
          stack[sp++] = l2;
          stack[sp++] = h2;
        }
        if (leftEmpty) { lo = 1; hi = 0; } else { lo = l1; hi = h1; }
      }
      continue;
    }
    for (uint32_t i = lo + 1; i <= hi && hi >= lo; ++i) {
      long double v = a[i];
      uint32_t k = i;
      while (k > lo && a[k - 1] > v) {
        a[k] = a[k - 1];
        --k;
      }
      a[k] = v;
    }
    if (sp == 0) return true;
    hi = stack[--sp];
    lo = stack[--sp];
  }
}

namespace {

// A collected and sorted list: x[1..n].
struct Sorted {
  long double* x = nullptr;
  uint32_t n = 0;
  ~Sorted() {
    if (x != nullptr) GlobalMemFree(x);
  }
};

struct FillCtx {
  long double* buffer;
  uint32_t capacity;
  uint32_t used;
};

// AtFnCollect: collects arguments first..first+count-1 of the n top entries
// by the numeric walk and sorts them. 0 on success; else the failure:
// kVsErr (ERR values, no values, no memory, sort overflow) or kVsNa.
uint8_t Collect(int n, int first, int count, Sorted* s) {
  WalkResult w = WalkArgs(n, first, count, kWalkNumeric, [](uint8_t, long double, void*) {}, nullptr);
  if (w.sawErr) return kVsErr;
  if (w.sawNa) return kVsNa;
  if (w.count == 0) return kVsErr;
  s->x = static_cast<long double*>(GlobalMemAlloc(DWORD((size_t(w.count) + 1) * sizeof(long double))));
  if (s->x == nullptr) return kVsErr;
  FillCtx c{s->x, w.count, 0};
  WalkArgs(n, first, count, kWalkNumeric, [](uint8_t, long double x, void* p) {
    auto* q = static_cast<FillCtx*>(p);
    if (q->used < q->capacity) q->buffer[++q->used] = x;
  }, &c);
  s->n = c.used;
  if (s->n == 0) return kVsErr;
  return Real10QuickSort(s->x, s->n) ? 0 : kVsErr;
}

// The failure exit of a collecting body: NA stays NA, all else AtFnFail.
void CollectFailed(int n, uint8_t kind) {
  if (kind == kVsNa) return FinishKind(n, kVsNa);
  Fail();
}

// Population (flag 0) or sample (flag 1) standard deviation of a list with
// its mean and count; the failure kind, or 0.
struct Dev {
  uint32_t n = 0;
  long double mean = 0, ss = 0;
  uint8_t fail = 0;
};
Dev ListDeviation(int n, int first, int count) {
  Dev d;
  ListMoments m = ListMean(n, first, count, kWalkNumeric);
  if (m.w.sawErr) d.fail = kVsErr; else if (m.w.sawNa) d.fail = kVsNa;
  d.n = m.w.count;
  d.mean = m.mean;
  d.ss = m.ss;
  return d;
}

// Reads an optional whole-number argument j with a default; false when it
// fails its test or lies outside lo..hi.
bool OptionArg(int n, int j, long double def, long double lo, long double hi, long double* out, bool whole = true) {
  if (j >= n) {
    *out = def;
    return true;
  }
  long double v = 0;
  if (ScalarArg(n, j, &v) != 0) return false;
  if (whole) v = std::trunc(v);
  if (v < lo || v > hi) return false;
  *out = v;
  return true;
}

// AtFnPairSums: pairs the k-th cells of two ranges of equal cell count,
// skipping pairs with an empty cell.
struct Pairs {
  uint32_t n = 0;
  long double m1 = 0, m2 = 0, sxx = 0, syy = 0, sxy = 0;
  uint8_t fail = 0;
};
Pairs PairSums(int n, int j1, int j2) {
  Pairs p;
  void* rec[2] = {PeekRange(n - 1 - j1), PeekRange(n - 1 - j2)};
  RangeDesc d[2];
  if (!rec[0] || !rec[1] || !RangeOf(rec[0], &d[0]) || !RangeOf(rec[1], &d[1])) {
    p.fail = kVsErr;
    return p;
  }
  if (RangePlaceCount(d[0]) != RangePlaceCount(d[1])) {
    p.fail = kVsErr;
    return p;
  }
  // A place empty in both ranges is a pair skipped, so only the places of
  // their stored cells are read.
  const std::vector<long> places = RangePlaces(2, d);
  bool na = false;
  long double s1 = 0, s2 = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (long k : places) {
      long double v[2];
      uint8_t t[2];
      for (int i = 0; i < 2; ++i) {
        PushRangeCell(rec[i], d[i], k);
        t[i] = PopTyped(&v[i]);
      }
      if (t[0] == kVsErr || t[1] == kVsErr) {
        p.fail = kVsErr;
        return p;
      }
      if (t[0] == kVsNa || t[1] == kVsNa) {
        na = true;
        continue;
      }
      if (t[0] == kVsBlank || t[1] == kVsBlank) continue;
      if (pass == 0) {
        ++p.n;
        s1 += v[0];
        s2 += v[1];
      } else {
        p.sxx += (v[0] - p.m1) * (v[0] - p.m1);
        p.syy += (v[1] - p.m2) * (v[1] - p.m2);
        p.sxy += (v[0] - p.m1) * (v[1] - p.m2);
      }
    }
    if (pass == 0) {
      if (na) {
        p.fail = kVsNa;
        return p;
      }
      if (p.n == 0) return p;
      p.m1 = s1 / p.n;
      p.m2 = s2 / p.n;
    }
  }
  return p;
}

// Upper tail of the F distribution: I_{d2/(d2 + d1 F)}(d2/2, d1/2).
long double FUpperTail(long double f, long double d1, long double d2) {
  return atdistrib::BetaIncKernel(d2 / 2, d1 / 2, d2 / (d2 + d1 * f));
}

}  // namespace

void AtFnMedian(int n) {
  Sorted s;
  if (uint8_t e = Collect(n, 0, n, &s)) return CollectFailed(n, e);
  long double r = s.n % 2 ? s.x[(s.n + 1) / 2] : (s.x[s.n / 2] + s.x[s.n / 2 + 1]) / 2;
  Finish(n, r);
}

// x[k+1] + f (x[k+2] - x[k+1]) with k = trunc((n - 1) p).
void AtFnPercentile(int n) {
  long double p = 0;
  if (n != 2 || ScalarArg(n, 1, &p) != 0 || p < 0 || p > 1) return Fail();
  Sorted s;
  if (uint8_t e = Collect(n, 0, 1, &s)) return CollectFailed(n, e);
  if (p == 0) return Finish(n, s.x[1]);
  if (p == 1) return Finish(n, s.x[s.n]);
  long double pos = (s.n - 1) * p;
  uint32_t k = uint32_t(std::trunc(pos));
  long double f = pos - k;
  long double r = k + 2 <= s.n ? s.x[k + 1] + f * (s.x[k + 2] - s.x[k + 1]) : s.x[k + 1];
  Finish(n, r);
}

// ((s - 2) + (x - x[s-1]) / (x[s] - x[s-1])) / (n - 1), rounded.
void AtFnPercentRank(int n) {
  long double x = 0, digits = 2;
  if (n < 2 || n > 3 || ScalarArg(n, 1, &x) != 0 || !OptionArg(n, 2, 2, 0, 100, &digits)) return Fail();
  Sorted s;
  if (uint8_t e = Collect(n, 0, 1, &s)) return CollectFailed(n, e);
  uint32_t below = 0;
  for (uint32_t i = 1; i <= s.n; ++i)
    if (s.x[i] < x) ++below;
  uint32_t r = 1 + below;
  long double v;
  if (r == 1) v = 0;
  else if (r > s.n) v = 1;
  else v = ((r - 2) + (x - s.x[r - 1]) / (s.x[r] - s.x[r - 1])) / (s.n - 1);
  Finish(n, atmath::RoundOp(v, int(digits)));
}

namespace {
void KthBody(int n, bool largest) {
  long double k = 0;
  if (n != 2 || ScalarArg(n, 1, &k) != 0) return Fail();
  Sorted s;
  if (uint8_t e = Collect(n, 0, 1, &s)) return CollectFailed(n, e);
  k = std::trunc(k);
  if (k < 1 || k > s.n) return Fail();
  uint32_t i = uint32_t(k);
  Finish(n, largest ? s.x[s.n - i + 1] : s.x[i]);
}
}  // namespace

void AtFnLarge(int n) { KthBody(n, true); }
void AtFnSmall(int n) { KthBody(n, false); }

// One-byte code: failures give ERR (NA when only NA failed).
void AtFnRank(int n) {
  if (n < 2 || n > 3) return FinishErr(n);
  long double value = 0, order = 0;
  if (uint8_t e = ScalarArg(n, 0, &value)) return FinishKind(n, e);
  if (n == 3) {
    if (uint8_t e = ScalarArg(n, 2, &order)) return FinishKind(n, e);
    if (order != 0 && order != 1) return FinishErr(n);
  }
  if (!(VsEntry(n - 2).type & kVsRange)) return FinishErr(n);
  struct Ctx {
    long double v;
    uint32_t greater = 0, smaller = 0;
    bool equal = false;
  } c;
  c.v = value;
  WalkResult w = WalkArgs(n, 1, 1, kWalkNumeric, [](uint8_t, long double x, void* p) {
    auto* q = static_cast<Ctx*>(p);
    if (x > q->v) ++q->greater; else if (x < q->v) ++q->smaller; else q->equal = true;
  }, &c);
  if (w.sawErr || w.sawNa) return FinishErrNa(n, w);
  if (!c.equal) return FinishErr(n);
  Finish(n, 1 + (order == 0 ? c.greater : c.smaller));
}

void AtFnAveDev(int n) {
  ListMoments m = ListMean(n, 0, n, kWalkNumeric);
  if (m.w.sawErr) return Fail();
  if (m.w.sawNa) return FinishKind(n, kVsNa);
  if (m.w.count == 0) return Finish(n, 0);
  struct Ctx {
    long double mean, s = 0;
  } c;
  c.mean = m.mean;
  WalkArgs(n, 0, n, kWalkNumeric, [](uint8_t, long double x, void* p) {
    auto* q = static_cast<Ctx*>(p);
    q->s += std::fabs(x - q->mean);
  }, &c);
  Finish(n, c.s / m.w.count);
}

void AtFnDevSq(int n) {
  ListMoments m = ListMean(n, 0, n, kWalkNumeric);
  if (m.w.sawErr) return Fail();
  if (m.w.sawNa) return FinishKind(n, kVsNa);
  Finish(n, m.ss);
}

namespace {
// Skewness (power 3) and kurtosis (power 4) over the deviation by kind.
void MomentBody(int n, int power) {
  long double kind = 0;
  if (n < 1 || n > 2 || !OptionArg(n, 1, 0, 0, 1, &kind)) return Fail();
  Dev d = ListDeviation(n, 0, 1);
  if (d.fail == kVsErr) return Fail();
  if (d.fail == kVsNa) return FinishKind(n, kVsNa);
  long double c = d.n;
  if (d.n == 0) return Finish(n, 0);
  if (d.n <= uint32_t(power - 1)) return FinishErr(n);
  long double sd = std::sqrt(d.ss / (c - kind));
  struct Ctx {
    long double mean, sd, s = 0;
    int power;
  } x;
  x.mean = d.mean;
  x.sd = sd;
  x.power = power;
  WalkArgs(n, 0, 1, kWalkNumeric, [](uint8_t, long double v, void* p) {
    auto* q = static_cast<Ctx*>(p);
    long double z = (v - q->mean) / q->sd;
    q->s += q->power == 3 ? z * z * z : z * z * z * z;
  }, &x);
  long double r;
  if (power == 3) r = kind == 0 ? x.s / c : x.s * c / ((c - 1) * (c - 2));
  else if (kind == 0) r = x.s / c - 3;
  else r = x.s * c * (c + 1) / ((c - 1) * (c - 2) * (c - 3)) - 3 * (c - 1) * (c - 1) / ((c - 2) * (c - 3));
  Finish(n, r);
}
}  // namespace

void AtFnSkew(int n) { MomentBody(n, 3); }
void AtFnKurtosis(int n) { MomentBody(n, 4); }

void AtFnCovariance(int n) {
  long double kind = 0;
  if (n < 2 || n > 3 || !OptionArg(n, 2, 0, 0, 1, &kind)) return Fail();
  Pairs p = PairSums(n, 0, 1);
  if (p.fail) return FinishKind(n, p.fail);
  if (static_cast<long double>(p.n) - kind <= 0) return FinishErr(n);
  Finish(n, p.sxy / (p.n - kind));
}

void AtFnCorrelation(int n) {
  if (n != 2) return Fail();
  Pairs p = PairSums(n, 0, 1);
  if (p.fail) return FinishKind(n, p.fail);
  if (p.n == 0) return FinishErr(n);
  long double c = p.n;
  Finish(n, (p.sxy / c) / (std::sqrt(p.sxx / c) * std::sqrt(p.syy / c)));
}

void AtFnFTest(int n) {
  if (n != 2 || !PeekRange(0) || !PeekRange(1)) return Fail();
  Dev a = ListDeviation(n, 0, 1), b = ListDeviation(n, 1, 1);
  if (a.fail == kVsErr || b.fail == kVsErr) return FinishErr(n);
  if (a.fail || b.fail) return FinishKind(n, kVsNa);
  if (a.n < 2 || b.n < 2) return FinishErr(n);
  long double va = a.ss / (a.n - 1), vb = b.ss / (b.n - 1);
  long double f, d1, d2;
  if (va >= vb) { f = va / vb; d1 = a.n - 1; d2 = b.n - 1; }
  else { f = vb / va; d1 = b.n - 1; d2 = a.n - 1; }
  long double r = 2 * FUpperTail(f, d1, d2);
  if (r > 1) r = 2 - r;
  Finish(n, r);
}

void AtFnChiTest(int n) {
  long double kind = 0;
  if (n < 2 || n > 3 || !OptionArg(n, 2, 0, -32768, 32767, &kind)) return Fail();
  void* rec[2] = {PeekRange(n - 1), PeekRange(n - 2)};
  RangeDesc d[2];
  if (!rec[0] || !rec[1] || !RangeOf(rec[0], &d[0]) || !RangeOf(rec[1], &d[1])) return Fail();
  if (RangeRows(d[0]) != RangeRows(d[1]) || RangeCols(d[0]) != RangeCols(d[1]) || RangeSheets(d[0]) != RangeSheets(d[1]))
    return FinishErr(n);
  // Only the places of the ranges' stored cells are read. A place empty in
  // both gives 0/0, which leaves the statistic not a number whatever
  // follows, so one such term stands for them all.
  const long cells = RangePlaceCount(d[0]);
  const std::vector<long> places = RangePlaces(2, d);
  long double stat = 0;
  bool na = false;
  long next = 0;
  auto addGap = [&](long gap) {
    if (gap == 0) return;
    const long double zero = 0;
    stat += (zero - zero) * (zero - zero) / zero;
  };
  for (long k : places) {
    addGap(k - next);
    next = k + 1;
    long double v[2];
    uint8_t t[2];
    for (int i = 0; i < 2; ++i) {
      PushRangeCell(rec[i], d[i], k);
      t[i] = PopTyped(&v[i]);
    }
    if (t[0] == kVsErr || t[1] == kVsErr) return FinishErr(n);
    if (t[0] == kVsNa || t[1] == kVsNa) na = true;
    stat += (v[0] - v[1]) * (v[0] - v[1]) / v[1];
  }
  addGap(cells - next);
  if (na) return FinishKind(n, kVsNa);
  long double rows = RangeRows(d[0]), cols = RangeCols(d[0]);
  long double df = kind == 2 ? rows * cols - 1 : (rows - 1) * (cols - 1);
  if (df <= 0 || !std::isfinite(stat)) return FinishErr(n);
  Finish(n, atdistrib::GammaQ(df / 2, stat / 2));
}

void AtFnTTest(int n) {
  long double kind = 0, tails = 2;
  if (n < 2 || n > 4 || !OptionArg(n, 2, 0, 0, 2, &kind) || !OptionArg(n, 3, 2, 1, 2, &tails)) return Fail();
  if (!PeekRange(n - 1) || !PeekRange(n - 2)) return Fail();
  long double t, df;
  if (kind == 2) {
    Pairs p = PairSums(n, 0, 1);
    if (p.fail) return FinishKind(n, p.fail);
    if (p.n < 2) return FinishErr(n);
    df = p.n - 1;
    long double sd2 = (p.sxx + p.syy - 2 * p.sxy) / (p.n - 1);
    t = (p.m1 - p.m2) / std::sqrt(sd2 / p.n);
  } else {
    Dev a = ListDeviation(n, 0, 1), b = ListDeviation(n, 1, 1);
    if (a.fail == kVsErr || b.fail == kVsErr) return FinishErr(n);
    if (a.fail || b.fail) return FinishKind(n, kVsNa);
    if (a.n < 2 || b.n < 2) return FinishErr(n);
    long double n1 = a.n, n2 = b.n, v1 = a.ss / (n1 - 1), v2 = b.ss / (n2 - 1);
    if (kind == 0) {
      df = n1 + n2 - 2;
      long double sp2 = ((n1 - 1) * v1 + (n2 - 1) * v2) / df;
      t = (a.mean - b.mean) / std::sqrt(sp2 * (1 / n1 + 1 / n2));
    } else {
      long double q1 = v1 / n1, q2 = v2 / n2;
      t = (a.mean - b.mean) / std::sqrt(q1 + q2);
      df = (q1 + q2) * (q1 + q2) / (q1 * q1 / (n1 - 1) + q2 * q2 / (n2 - 1));
    }
  }
  long double r = atdistrib::BetaIncKernel(df / 2, 0.5L, df / (df + t * t));
  Finish(n, tails == 1 ? r / 2 : r);
}

void AtFnZTest(int n) {
  long double mu = 0, sigma = 0, tails = 2, mu2 = 0, sigma2 = 1;
  if (n < 3 || n > 7 || ScalarArg(n, 1, &mu) != 0 || ScalarArg(n, 2, &sigma) != 0 || !(sigma > 0) ||
      !OptionArg(n, 3, 2, 1, 2, &tails) || !OptionArg(n, 5, 0, -1e4000L, 1e4000L, &mu2, false) ||
      !OptionArg(n, 6, 1, 0, 1e4000L, &sigma2, false) || !(sigma2 > 0))
    return Fail();
  if (n >= 5 && !PeekRange(n - 5)) return Fail();
  Dev a = ListDeviation(n, 0, 1);
  if (a.fail == kVsErr) return FinishErr(n);
  if (a.fail) return FinishKind(n, kVsNa);
  long double z;
  if (n >= 5) {
    Dev b = ListDeviation(n, 4, 1);
    if (b.fail == kVsErr) return FinishErr(n);
    if (b.fail) return FinishKind(n, kVsNa);
    z = ((a.mean - b.mean) - (mu - mu2)) / std::sqrt(sigma * sigma / a.n + sigma2 * sigma2 / b.n);
  } else {
    z = (a.mean - mu) / (sigma / std::sqrt(static_cast<long double>(a.n)));
  }
  long double r = 1 - atdistrib::NormalCdfKernel(std::fabs(z));
  Finish(n, tails == 2 ? 2 * r : r);
}

namespace {
struct GrandCtx {
  long double sum = 0;
  bool err = false, na = false;
};

// True when the compiled code calls extended code 256 through 166: the
// element before the 166 is the packed integer 256 (words 512 or 513).
bool UsesCode256(const FormulaCellHeader* h) {
  const uint8_t* p = FormulaCode(h);
  const uint8_t* end = p + FormulaCodeLength(h);
  const uint8_t* prev = nullptr;
  while (p < end && *p != kFcEnd) {
    uint16_t size = CodeElementSizeIn(p, end);
    if (size == 0) return false;  // damaged code: not counted
    if (*p == 166 && prev != nullptr && *prev == kFcPacked) {
      uint16_t w = CodeWord(prev + 1);
      if (w == 512 || w == 513) return true;
    }
    prev = p;
    p += size;
  }
  return false;
}

int GrandCell(CellAddr, CellSlot slot, void* ctx) {
  auto* g = static_cast<GrandCtx*>(ctx);
  if (slot == 0 || CellSlotIsPacked(slot) || CellSlotType(slot) != kCellFormula) return 0;
  if (!UsesCode256(static_cast<const FormulaCellHeader*>(CellSlotBody(slot)))) return 0;
  CellPushValue(slot);
  long double x = 0;
  uint8_t t = PopTyped(&x);
  if (t == kVsErr) g->err = true;
  if (t == kVsNa) g->na = true;
  g->sum += x;
  return 0;
}
}  // namespace

// The sum of the values of the formula cells in the ranges that compute
// with code 256 (the subtotal form of SUM); all other cells are ignored.
void AtFnGrandTotal(int n) {
  GrandCtx g;
  for (int j = 0; j < n; ++j) {
    void* rec = PeekRange(n - 1 - j);
    RangeDesc d;
    if (rec == nullptr || !RangeOf(rec, &d)) return Fail();
    RangeWalkStoredCells(d.start, d.end, kWalkFormulasOnly, GrandCell, &g);
  }
  if (g.err) return FinishErr(n);
  if (g.na) return FinishKind(n, kVsNa);
  Finish(n, g.sum);
}
