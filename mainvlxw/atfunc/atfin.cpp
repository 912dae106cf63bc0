// Financial functions: annuities, growth rates and terms, depreciation by
// straight line, sum of years' digits, declining balance (fixed, double and
// variable), net present value and the internal rate of return.
//
// Formulas (r the periodic rate, n the number of periods):
//   PMT = P r / (1 - (1 + r)^-n)       removable singularity at r = 0: P / n
//   PV  = A (1 - (1 + r)^-n) / r       removable singularity at r = 0: A n
//   FV  = A ((1 + r)^n - 1) / r        removable singularity at r = 0: A n
//   TERM = ln(1 + F r / A) / ln(1 + r) ERR at r = 0 (0 / 0), A = 0, or a
//                                      non-positive logarithm argument
//   CTERM = ln(F / P) / ln(1 + r)      ERR at r = 0 or F / P <= 0
// Every non-finite intermediate (overflow of the power, division by zero,
// logarithm of a non-positive number) makes the result ERR.
#include <cstring>
#include <limits>

#include "atfin_internal.h"
#include "atfunc_lib1.h"
#include "atstat_common.h"

using namespace atlib1;

namespace atlib1 {

namespace {
constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();
}

long double PmtValue(long double principal, long double r, long double n) {
  if (r == 0) return principal / n;
  if (1 + r < 0) return kNaN;
  return principal * r / (1 - std::pow(1 + r, -n));
}

long double PvValue(long double payment, long double r, long double n) {
  if (r == 0) return payment * n;
  if (r < -1) return kNaN;
  return payment * (1 - std::pow(1 + r, -n)) / r;
}

long double FvValue(long double payment, long double r, long double n) {
  if (r == 0) return payment * n;
  if (1 + r < 0) return kNaN;
  return payment * (std::pow(1 + r, n) - 1) / r;
}

namespace {
// A logarithm that is NaN (ERR) for non-positive arguments.
long double Ln(long double x) { return x > 0 ? std::log(x) : kNaN; }
}  // namespace

long double TermValue(long double payment, long double r, long double future) {
  return Ln(1 + future * r / payment) / Ln(1 + r);
}

long double CtermValue(long double r, long double future, long double present) {
  return Ln(future / present) / Ln(1 + r);
}

}  // namespace atlib1

namespace {
// Pops the k numbers tested by the caller into v[0..k-1] (first argument
// first).
void PopNumbers(int k, long double* v) {
  for (int i = k - 1; i >= 0; --i) v[i] = Pop();
}

// The three-argument annuity bodies: numeric test, then the formula.
template <long double (*F)(long double, long double, long double)>
void Annuity3(int n, int form) {
  if (n != 3) return FinishErr(n);
  if (!ArgTestNumeric(3)) return;
  long double a[3];
  PopNumbers(3, a);
  // The payment-in-advance forms scale one argument by 1 + r first.
  if (form == 1) a[0] = a[0] / (1 + a[1]);
  if (form == 2) a[0] = a[0] * (1 + a[1]);
  if (form == 3) a[2] = a[2] / (1 + a[1]);
  Push(F(a[0], a[1], a[2]));
}
}  // namespace

void PMT(int n) { Annuity3<PmtValue>(n, 0); }
void PV(int n) { Annuity3<PvValue>(n, 0); }
void FV(int n) { Annuity3<FvValue>(n, 0); }
void TERM(int n) { Annuity3<TermValue>(n, 0); }
void CTERM(int n) { Annuity3<CtermValue>(n, 0); }
void AtFnPmtDue(int n) { Annuity3<PmtValue>(n, 1); }
void AtFnPvDue(int n) { Annuity3<PvValue>(n, 2); }
void AtFnFvDue(int n) { Annuity3<FvValue>(n, 2); }
void AtFnTermDue(int n) { Annuity3<TermValue>(n, 3); }

// (future / present)^(1 / n) - 1; ERR for a negative ratio with a
// fractional root, n = 0 or present = 0.
void RATE(int n) {
  if (n != 3 || !ArgTestNumeric(3)) {
    if (n != 3) FinishErr(n);
    return;
  }
  long double a[3];
  PopNumbers(3, a);
  Push(std::pow(a[0] / a[1], 1 / a[2]) - 1);
}

void SLN(int n) {
  if (n != 3) return FinishErr(n);
  if (!ArgTestNumeric(3)) return;
  long double a[3];
  PopNumbers(3, a);
  Push((a[0] - a[1]) / a[2]);
}

void SYD(int n) {
  if (n != 4) return FinishErr(n);
  if (!ArgTestNumeric(4)) return;
  long double a[4];
  PopNumbers(4, a);
  long double cost = a[0], salvage = a[1], life = a[2], period = a[3];
  if (period < 1 || period > life) return VsPushErr();
  Push((cost - salvage) * (life - period + 1) / (life * (life + 1) / 2));
}

// Double declining balance: V = cost q^(period - 1) with q = 1 - 2 / life,
// the period's amount V - max(V q, salvage), 0 once the book value is below
// salvage.
void DDB(int n) {
  if (n != 4) return FinishErr(n);
  if (!ArgTestNumeric(4)) return;
  long double a[4];
  PopNumbers(4, a);
  long double cost = a[0], salvage = a[1], life = a[2], period = a[3];
  if (period > life || period < 1 || life <= 2 || cost < 0 || salvage > cost) return VsPushErr();
  long double q = 1 - 2 / life;
  long double v = cost * std::pow(q, period - 1);
  if (salvage > v) return Push(0);
  Push(v - std::max(v * q, salvage));
}

// Variable declining balance over [start, end] with the switch to straight
// line. The walk runs one period at a time; it is bounded to 1,000,000
// periods so that an absurd life cannot hang the recalculation (ERR).
void VDB(int n) {
  if (n < 5 || n > 7) return FinishErr(n);
  if (n == 5) {
    long double two = 2;
    VsPushFloat10(&two);
    ++n;
  }
  if (n == 6) {
    VsPushZero();
    ++n;
  }
  if (!ArgTestNumeric(7)) return;
  long double a[7];
  PopNumbers(7, a);
  long double cost = a[0], salvage = a[1], life = a[2], start = a[3], end = a[4], factor = a[5];
  long double noSwitch = std::trunc(a[6]);
  if (start > end || start < 0 || factor < 0 || (noSwitch != 0 && noSwitch != 1) || life <= start || salvage > cost)
    return VsPushErr();
  if (end > life) end = life;
  long double f = 1;
  if (start != std::trunc(start)) f = start - std::trunc(start);
  else if (end != std::trunc(end)) f = end - std::trunc(end);
  long double d = factor / life;
  long double book = cost, total = 0, u = 0, t0 = 0, t1 = std::min(f, life);
  bool switched = false;
  for (long steps = 0;; ++steps) {
    if (steps >= 1000000) return VsPushErr();
    long double len = t1 - t0;
    long double dec = len * book * d;
    if (!switched) u = (book - salvage) / (life - t0);
    long double sl = len * u;
    long double amount = dec;
    if (noSwitch == 0 && dec < sl) {
      amount = sl;
      switched = true;
    }
    long double overlap = std::min(t1, end) - std::max(t0, start);
    bool overlaps = overlap > 0 && len > 0;
    long double share = 0;
    bool stop = false;
    if (book - amount > salvage) {
      if (overlaps) share = amount * overlap / len;
      book -= amount;
      if (noSwitch == 1 && t1 >= life && overlaps) {
        share += book - salvage;
        book = salvage;
        stop = true;
      }
    } else {
      if (overlaps) share = std::min(book - salvage, amount * overlap / len);
      book = salvage;
      stop = true;
    }
    total += share;
    if (stop || t1 >= end) break;
    t0 = t1;
    t1 = std::min(t1 + 1, life);
  }
  Push(total);
}

// Fixed-rate declining balance: g = 1 - (salvage / cost)^(1 / life).
void AtFnFixedDecliningDep(int n) {
  if (n != 4) return FinishErr(n);
  if (!ArgTestNumeric(4)) return;
  long double a[4];
  PopNumbers(4, a);
  long double cost = a[0], salvage = a[1], life = a[2], period = a[3];
  if (period < 1 || period > life || salvage < 0 || cost < 0) return VsPushErr();
  if (cost == 0) return Push(0);
  long double g = salvage == 0 ? 1 / life : 1 - std::pow(salvage / cost, 1 / life);
  if (period == 1) return Push(life == 1 ? cost - salvage : cost * g);
  Push(cost * g * std::pow(1 - g, period - 1));
}

// Interest part of payment k: P - P / (1 + r)^(n - k + 1).
void AtFnInterestPart(int n) {
  if (n != 4) return FinishErr(n);
  if (!ArgTestNumeric(4)) return;
  long double a[4];
  PopNumbers(4, a);
  long double p = PmtValue(a[0], a[1], a[2]);
  Push(p - p / std::pow(1 + a[1], a[2] - a[3] + 1));
}

void AtFnEvenPrincipalInterest(int n) {
  if (n != 4) return FinishErr(n);
  if (!ArgTestNumeric(4)) return;
  long double a[4];
  PopNumbers(4, a);
  Push(a[0] * a[1] * (a[2] - a[3]) / a[2]);
}

namespace {
// NPV's walk: acc = (acc + v) (1 + r) over every cell, empty ones as 0.
struct NpvCtx {
  long double growth, acc = 0;
};

// The NPV of the range on top (below it the rate, both consumed); false
// leaves the failure kind.
bool NpvOf(long double rate, long double* out, uint8_t* fail) {
  NpvCtx c;
  c.growth = 1 + rate;
  WalkResult w = WalkArgs(1, 0, 1, kWalkWithEmpty, [](uint8_t, long double v, void* p) {
    auto* q = static_cast<NpvCtx*>(p);
    q->acc = (q->acc + v) * q->growth;
  }, &c, [](uint32_t blanks, void* p) {
    auto* q = static_cast<NpvCtx*>(p);
    if (q->acc != 0) q->acc *= std::pow(q->growth, static_cast<long double>(blanks));
  });
  VsDropOne();
  if (w.sawErr || w.sawNa) {
    *fail = w.sawErr ? kVsErr : kVsNa;
    return false;
  }
  *out = c.acc / std::pow(c.growth, static_cast<long double>(w.count) + 1);
  return true;
}

// What NPV and its timed form share: the rate below the range of flows and
// the flows' value at it. False when the result (ERR or NA) is pushed
// already.
bool NpvOfArgs(long double* rate, long double* v) {
  if (uint8_t e = ScalarArg(2, 0, rate)) {
    FinishKind(2, e);
    return false;
  }
  if (1 + *rate <= 0) {
    FinishErr(2);
    return false;
  }
  uint8_t fail = 0;
  bool ok = NpvOf(*rate, v, &fail);
  VsDropOne();
  if (!ok) {
    if (fail == kVsNa) VsPushNa();
    else VsPushErr();
    return false;
  }
  return true;
}
}  // namespace

void NPV(int n) {
  if (n != 2) return FinishErr(n);
  if (!ArgTestValueRange()) return;
  long double rate = 0, v = 0;
  if (NpvOfArgs(&rate, &v)) Push(v);
}

void AtFnNpvTimed(int n) {
  if (n < 2 || n > 3) return Fail();
  long double timing = 0;
  if (n == 3) {
    if (ScalarArg(n, 2, &timing) != 0 || (timing != 0 && timing != 1)) return Fail();
    VsDropOne();
  }
  if (!(VsEntry(0).type & kVsRange)) return Fail();
  long double rate = 0, v = 0;
  if (NpvOfArgs(&rate, &v)) Push(timing == 1 ? v * (1 + rate) : v);
}

namespace {
// IRR's Horner walk over the flows at x = 1 + rate: P = P x + c and
// D = D x + P; the first 100 flows are kept for the later iterations.
struct IrrCtx {
  long double x = 0, p = 0, d = 0;
  long double table[100];
  uint32_t stored = 0, flows = 0;
  uint8_t status = 1;
  bool record = false;
};

void IrrStep(IrrCtx* q, long double c) {
  if (q->flows == 0) {
    q->p = c;
    q->d = 0;
  } else {
    q->d = q->d * q->x + q->p;
    q->p = q->p * q->x + c;
  }
  ++q->flows;
}

// A run of k zero flows at once: P x^k, and D x^k + k P x^(k-1), what k
// single steps give.
void IrrZeros(IrrCtx* q, uint32_t k) {
  if (q->record)
    for (uint32_t i = 0; i < k && q->stored < 100; ++i) q->table[q->stored++] = 0;
  // All flows so far zero (or none): zeros keep P and D at 0, where a
  // power past the range would make 0 times infinity.
  if (q->flows == 0) {
    q->p = q->d = 0;
  } else if (q->p != 0 || q->d != 0) {
    long double xk1 = std::pow(q->x, static_cast<long double>(k) - 1);
    q->d = q->d * xk1 * q->x + static_cast<long double>(k) * q->p * xk1;
    q->p = q->p * xk1 * q->x;
  }
  q->flows += k;
}

void IrrNote(IrrCtx* q, uint8_t type) {
  if (type == kVsErr) q->status = kVsErr;
  else if (type == kVsNa && q->status != kVsErr) q->status = kVsNa;
}
}  // namespace

// Newton's method on P(x) = sum c_k x^(m-k), x = 1 + rate, from x = 1 +
// guess (0.01 when that is below 1e-7), at most 20 steps to |P / D| < 1e-7.
// Weak regions: D = 0 (a flat polynomial) makes the step non-finite: ERR;
// an x falling below 1e-7 (rate <= -1): ERR; no convergence in 20 steps:
// ERR.
void IRR(int n) {
  if (n != 2) return FinishErr(n);
  IrrCtx c;
  bool isRange = (VsEntry(0).type & kVsRange) != 0;
  if (!isRange) c.status = kVsErr;
  uint8_t gt = VsEntry(1).type & ~kVsFromCell;
  long double guess = 0;
  if (gt == kVsErr) c.status = kVsErr;
  else if (gt == kVsNa && c.status != kVsErr) c.status = kVsNa;
  else if (ScalarArg(2, 0, &guess) != 0) c.status = kVsErr;
  if (c.status != 1) return FinishKind(2, c.status);
  c.x = 1 + guess;
  if (c.x < 1e-7L) c.x = 0.01L;
  bool replay = false;
  for (int iter = 0; iter < 20; ++iter) {
    c.flows = 0;
    if (replay) {
      for (uint32_t i = 0; i < c.stored; ++i) IrrStep(&c, c.table[i]);
    } else {
      c.record = iter == 0;
      WalkResult w = WalkArgs(2, 1, 1, kWalkWithEmpty, [](uint8_t t, long double v, void* p) {
        auto* q = static_cast<IrrCtx*>(p);
        if (q->record) {
          IrrNote(q, t);
          if (q->stored < 100) q->table[q->stored++] = v;
        }
        IrrStep(q, v);
      }, &c, [](uint32_t blanks, void* p) { IrrZeros(static_cast<IrrCtx*>(p), blanks); });
      if (w.openFailed) c.status = kVsErr;
      if (iter == 0 && c.flows <= 100) replay = true;
    }
    if (c.flows < 2) c.status = kVsErr;
    long double step = c.p / c.d;
    if (!std::isfinite(step)) c.status = kVsErr;
    if (c.status != 1) return FinishKind(2, c.status);
    if (std::fabs(step) < 1e-7L) return Finish(2, c.x - step - 1);
    c.x -= step;
    if (c.x < 1e-7L) return FinishErr(2);
  }
  FinishErr(2);
}
