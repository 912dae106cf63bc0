// Extended annuity functions: future and present values, payments and
// terms with a payment-timing argument and a second amount, the rate by
// bracketing and bisection, cumulative interest and principal over a span
// of periods, the modified internal rate of return and a mortgage payment
// under semi-annual compounding.
//
// Formulas and weak regions:
//   FvExt = FV or FV-due + pv (1 + r)^n
//   PvExt = PV or PV-due + fv / (1 + r)^n        needs 1 + r > 0 when fv != 0
//   PmtExt = PMT or PMT-due - fv r / ((1 - (1 + r)^n)(1 + r)^type)
//            removable singularity at r = 0: the fv term is -fv / n there
//   RateExt: root of FvExt(pmt, r, n, type, -pv) - fv; bracketing from the
//            guess in steps of 1e-4 (x10 at passes 25, 50, 100), then at most
//            100 bisection steps to |F| < 1e-10; no bracket or no convergence
//            gives ERR, never a loop without bound
//   CumInterest: the closed form of the summed interest, ERR when a power
//            overflows
//   Mirr: (TV / PV)^(1/m) - 1, ERR for PV = 0 or a negative ratio
#include <limits>

#include "atfin_internal.h"
#include "atfunc_lib1.h"
#include "atstat_common.h"

using namespace atlib1;

namespace {
constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();

// Reads the numeric arguments 0..n-1 into v and the defaults for the
// missing ones up to maxArgs; false (after AtFnFail) when the count is
// outside minArgs..maxArgs or an argument fails its test.
bool ReadArgs(int n, int minArgs, int maxArgs, const long double* defaults, long double* v) {
  if (n < minArgs || n > maxArgs) {
    Fail();
    return false;
  }
  for (int j = 0; j < maxArgs; ++j) {
    if (j >= n) {
      v[j] = defaults[j];
      continue;
    }
    if (ScalarArg(n, j, &v[j]) != 0) {
      Fail();
      return false;
    }
  }
  return true;
}

bool TypeOk(long double t) { return t == 0 || t == 1; }

long double FvExtValue(long double pmt, long double rate, long double n, long double type, long double pv) {
  long double r = FvValue(type == 1 ? pmt * (1 + rate) : pmt, rate, n);
  if (pv != 0) r += pv * std::pow(1 + rate, n);
  return r;
}

long double PmtExtValue(long double pv, long double rate, long double n, long double type, long double fv) {
  long double r = PmtValue(type == 1 ? pv / (1 + rate) : pv, rate, n);
  if (fv != 0) {
    if (rate == 0) r += fv / n;
    else r -= fv * rate / ((1 - std::pow(1 + rate, n)) * std::pow(1 + rate, type));
  }
  return r;
}

int Sign(long double x) { return x > 0 ? 1 : x < 0 ? -1 : 0; }
}  // namespace

void AtFnFvExt(int n) {
  static const long double def[5] = {0, 0, 0, 0, 0};
  long double v[5];
  if (!ReadArgs(n, 3, 5, def, v)) return;
  if (!(v[2] > 0) || !TypeOk(v[3])) return Fail();
  Finish(n, FvExtValue(v[0], v[1], v[2], v[3], v[4]));
}

void AtFnPvExt(int n) {
  static const long double def[5] = {0, 0, 0, 0, 0};
  long double v[5];
  if (!ReadArgs(n, 3, 5, def, v)) return;
  long double pmt = v[0], rate = v[1], periods = v[2], type = v[3], fv = v[4];
  if (!(periods > 0) || !TypeOk(type)) return Fail();
  long double r = PvValue(type == 1 ? pmt * (1 + rate) : pmt, rate, periods);
  if (fv != 0) {
    if (!(1 + rate > 0)) return Fail();
    r += fv / std::pow(1 + rate, periods);
  }
  Finish(n, r);
}

void AtFnPmtExt(int n) {
  static const long double def[5] = {0, 0, 0, 0, 0};
  long double v[5];
  if (!ReadArgs(n, 3, 5, def, v)) return;
  if (!(v[2] > 0) || !TypeOk(v[3])) return Fail();
  Finish(n, PmtExtValue(v[0], v[1], v[2], v[3], v[4]));
}

void AtFnNperExt(int n) {
  static const long double def[5] = {0, 0, 0, 0, 0};
  long double v[5];
  if (!ReadArgs(n, 3, 5, def, v)) return;
  long double pmt = v[0], rate = v[1], fv = v[2], type = v[3], pv = v[4];
  if (!TypeOk(type)) return Fail();
  if (rate == 0) {
    if (pmt == 0) return FinishErr(n);
    return Finish(n, (fv - pv) / pmt);
  }
  if (pmt == 0) return Finish(n, CtermValue(rate, fv, pv));
  long double r = TermValue(pmt, rate, type == 1 ? fv / (1 + rate) : fv);
  if (pv != 0) r -= TermValue(pmt, rate, type == 1 ? pv / (1 + rate) : pv);
  Finish(n, r);
}

void AtFnRateExt(int n) {
  static const long double def[6] = {0, 0, 0, 0, 0, 0.1L};
  long double v[6];
  if (!ReadArgs(n, 3, 6, def, v)) return;
  long double periods = v[0], pmt = v[1], pv = v[2], type = v[3], fv = v[4], guess = v[5];
  if (!(periods > 0) || !TypeOk(type)) return Fail();
  constexpr long double kTol = 1e-10L;
  auto f = [&](long double r) {
    long double x = FvExtValue(pmt, r, periods, type, -pv) - fv;
    return std::isfinite(x) ? x : kNaN;
  };
  long double fg = f(guess);
  if (std::fabs(fg) < kTol) return Finish(n, guess);
  if (!std::isfinite(fg)) return FinishErr(n);
  int s0 = Sign(fg);
  long double step = 1e-4L, high = guess + step, low = guess - step;
  bool bracketed = false;
  for (int pass = 1; pass <= 100 && !bracketed; ++pass) {
    long double fh = f(high);
    if (std::fabs(fh) < kTol) return Finish(n, high);
    if (std::isfinite(fh) && Sign(fh) != s0) {
      low = high - step;
      bracketed = true;
      break;
    }
    if (low > -1) {
      long double fl = f(low);
      if (std::fabs(fl) < kTol) return Finish(n, low);
      if (std::isfinite(fl) && Sign(fl) != s0) {
        high = low + step;
        bracketed = true;
        break;
      }
    }
    if (pass == 25 || pass == 50 || pass == 100) step *= 10;
    high += step;
    low -= step;
  }
  if (!bracketed) return FinishErr(n);
  for (int k = 0; k < 100; ++k) {
    long double mid = low + (high - low) / 2;
    long double fm = f(mid), fh = f(high);
    if (!std::isfinite(fm) || !std::isfinite(fh)) return FinishErr(n);
    if (std::fabs(fm) < kTol) return Finish(n, mid);
    if (Sign(fm) == Sign(fh)) high = mid; else low = mid;
  }
  FinishErr(n);
}

namespace {
// The shared body of the cumulative interest (principal = false) and
// principal (true) over periods start..end.
void CumBody(int n, bool principal) {
  long double v[7];
  long double def[7] = {0, 0, 0, 0, 0, 0, 0};
  if (n < 4 || n > 7) return Fail();
  if (!ReadArgs(n, 4, 7, def, v)) return;
  long double pv = v[0], rate = v[1], periods = v[2], type = v[5], fv = v[6];
  if (!(v[3] > 0) || !TypeOk(type)) return Fail();
  long double start = std::trunc(v[3]);
  long double end = n >= 5 ? std::trunc(v[4]) : start;
  periods = std::trunc(periods);
  if (start > 2147483647.0L || end < start || !(periods > 0) || periods < end || !(rate > -1)) return Fail();
  if (rate == 0) return Finish(n, 0);
  long double s = PmtExtValue(pv, rate, periods, type, fv);
  long double f = 1 + rate;
  long double b1 = pv - s + (type == 0 ? rate * pv : 0);
  long double j0 = start == 1 ? 0 : start - 2, j1 = end - 2;
  long double h = start == 1 && type == 0 ? rate * pv : 0;
  long double interest = j1 < j0 ? h : (b1 - s / rate) * (std::pow(f, j1 + 1) - std::pow(f, j0)) + s * (j1 - j0 + 1) + h;
  Finish(n, principal ? s * (end - start + 1) - interest : interest);
}
}  // namespace

void AtFnCumInterest(int n) { CumBody(n, false); }
void AtFnCumPrincipal(int n) { CumBody(n, true); }

int16_t MirrSignSkip = 0;
long double MirrGrowth = 1;

namespace {
struct MirrCtx {
  long double total = 0;
};

void MirrBody(int n, bool timed) {
  if (timed ? (n < 3 || n > 4) : n != 3) return Fail();
  long double fin = 0, reinv = 0, timing = 0;
  if (ScalarArg(n, 1, &fin) != 0 || ScalarArg(n, 2, &reinv) != 0) return Fail();
  if (n == 4 && (ScalarArg(n, 3, &timing) != 0 || !TypeOk(timing))) return Fail();
  if (!(fin > -1) || !(reinv > -1) || !(VsEntry(n - 1).type & kVsRange)) return Fail();
  auto step = [](uint8_t, long double x, void* p) {
    auto* q = static_cast<MirrCtx*>(p);
    if (Sign(x) != MirrSignSkip) q->total += x;
    q->total *= MirrGrowth;
  };
  // An empty cell has sign 0, never the skipped one: it only grows the total.
  auto blanks = [](uint32_t k, void* p) {
    auto* q = static_cast<MirrCtx*>(p);
    if (q->total != 0) q->total *= std::pow(MirrGrowth, static_cast<long double>(k));
  };
  MirrCtx a;
  MirrSignSkip = -1;
  MirrGrowth = 1 + reinv;
  WalkResult w1 = WalkArgs(n, 0, 1, kWalkWithEmpty, step, &a, blanks);
  if (w1.sawErr || w1.sawNa) return FinishErrNa(n, w1);
  long double tv = a.total / MirrGrowth;
  MirrCtx b;
  MirrSignSkip = 1;
  MirrGrowth = 1 + fin;
  WalkResult w2 = WalkArgs(n, 0, 1, kWalkWithEmpty, step, &b, blanks);
  long double cells = w2.count;
  long double pv = -(b.total / std::pow(1 + fin, timing == 1 ? cells : cells + 1));
  long double m = timing == 1 ? cells - 1 : cells;
  Finish(n, std::pow(tv / pv, 1 / m) - 1);
}
}  // namespace

void AtFnMirr(int n) { MirrBody(n, false); }
void AtFnMirrTimed(int n) { MirrBody(n, true); }

void AtFnMortgagePmt(int n) {
  static const long double def[3] = {0, 0, 0};
  long double v[3];
  if (!ReadArgs(n, 3, 3, def, v)) return;
  long double principal = v[0], rate = v[1], periods = v[2];
  if (!(periods > 0) || !(rate > -1)) return Fail();
  if (rate == 0) return Finish(n, principal / periods);
  long double i = std::pow(1 + rate / 2, 1.0L / 6) - 1;
  Finish(n, principal * i / (1 - std::pow(1 + i, -periods)));
}
