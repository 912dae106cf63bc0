// Hyperbolic functions and their inverses, reciprocal circular functions
// and their inverses, angle conversion, sign and the small Gaussian helpers.
#include "atmath_internal.h"

using namespace atmath;

namespace {

constexpr long double kRadPerDeg = 0.017453292519943295474L;
constexpr long double kDegPerRad = 57.295779513082322865L;
constexpr long double kTwoOverSqrtPi = 1.1283791670955125586L;
constexpr long double kCotangentBound = 13493037704.5L;

// Extended bodies of one argument: count and numeric test, or AtFnFail.
bool One(int n, long double* x) {
  // When this returns false, *x is unset and AtFnFail has already run, so callers return at once
  // without pushing a result.
  if (n != 1) {
    AtFnFail();
    return false;
  }
  // The test has to precede Pop, because it looks at the entry while it is still on the stack.
  if (!ArgTestNumeric(1)) {
    AtFnFail();
    return false;
  }
  *x = Pop();
  return true;
}

// Zero, negative and NaN arguments are refused before Unit is called and leave *r as the caller
// set it. The inverse functions below lean on this for part of their domain checks.
bool Ln(long double x, long double* r) { return x > 0 && Unit(kArithLn, x, r); }
bool Exp(long double x, long double* r) { return Unit(kArithExp, x, r); }

// Pushes one entry on either path, taking the place of the argument that One popped.
void Result(bool ok, long double r) {
  if (ok) Push(r); else VsPushErr();
}

}  // namespace

void AtFnSinh(int n) {
  long double x, e;
  if (!One(n, &x)) return;
  bool ok = Exp(x, &e);
  // For x = 1, e is 2.718 and 1 / e is 0.368, giving 1.175.
  Result(ok, (e - 1 / e) / 2);
}

void AtFnCosh(int n) {
  long double x, e;
  if (!One(n, &x)) return;
  bool ok = Exp(x, &e);
  Result(ok, (e + 1 / e) / 2);
}

void AtFnTanh(int n) {
  long double x, e;
  if (!One(n, &x)) return;
  bool ok = Exp(x, &e);
  long double m = 1 / e;
  Result(ok, (e - m) / (e + m));
}

void AtFnSech(int n) {
  long double x, e;
  if (!One(n, &x)) return;
  bool ok = Exp(x, &e);
  // The sum e + 1 / e is at least 2 for any positive e, so this needs no zero test, unlike the two
  // functions below.
  Result(ok, 2 / (e + 1 / e));
}

void AtFnCoth(int n) {
  long double x, e;
  if (!One(n, &x)) return;
  bool ok = Exp(x, &e);
  long double m = 1 / e;
  // The difference vanishes at x = 0 and also for x so small that e rounds to 1; both give ERR.
  ok = ok && e - m != 0;
  Result(ok, ok ? (e + m) / (e - m) : 0);
}

void AtFnCsch(int n) {
  long double x, e;
  if (!One(n, &x)) return;
  bool ok = Exp(x, &e);
  long double d = e - 1 / e;
  ok = ok && d != 0;
  Result(ok, ok ? 2 / d : 0);
}

void AtFnAsinh(int n) {
  long double x, r;
  if (!One(n, &x)) return;
  // Working on |x| keeps the sum at 1 or more, avoiding the cancellation a negative x would cause.
  // For x = -3 the logarithm of 6.162 is 1.818, and the sign is restored to give -1.818.
  long double a = std::fabs(x);
  bool ok = Ln(a + std::sqrt(a * a + 1), &r);
  Result(ok, x < 0 ? -r : r);
}

void AtFnAcosh(int n) {
  long double x, r = 0;
  if (!One(n, &x)) return;
  bool ok = x >= 1 && Ln(x + std::sqrt(x * x - 1), &r);
  Result(ok, r);
}

void AtFnAtanh(int n) {
  long double x, r = 0;
  if (!One(n, &x)) return;
  // Only x = 1 would divide by zero. At x = -1 the quotient is 0 and beyond either end it is
  // negative, so Ln refuses those.
  bool ok = x != 1 && Ln((1 + x) / (1 - x), &r);
  Result(ok, r / 2);
}

void AtFnAcoth(int n) {
  long double x, r = 0;
  if (!One(n, &x)) return;
  bool ok = x != 1 && Ln((x + 1) / (x - 1), &r);
  Result(ok, r / 2);
}

void AtFnAsech(int n) {
  long double x, r = 0;
  if (!One(n, &x)) return;
  bool ok = x != 0;
  if (ok) {
    long double q = 1 / (x * x) - 1;
    // q >= 0 limits |x| to 1, and Ln rejects negative x: -0.5 gives -2 + 1.732, below zero.
    ok = q >= 0 && Ln(1 / x + std::sqrt(q), &r);
  }
  Result(ok, r);
}

void AtFnAcsch(int n) {
  long double x, r = 0;
  if (!One(n, &x)) return;
  long double a = std::fabs(x);
  bool ok = a != 0 && Ln((1 + std::sqrt(x * x + 1)) / a, &r);
  Result(ok, x < 0 ? -r : r);
}

void AtFnCotangent(int n) {
  long double x, t = 0;
  if (!One(n, &x)) return;
  // A zero tangent, as at x = 0, gives ERR, but a failed Unit call still goes on to the range
  // check.
  if (Unit(kArithTan, x, &t)) {
    Result(t != 0, t != 0 ? 1 / t : 0);
    return;
  }
  // At a pole of the tangent the cotangent is 0, inside the functions' range.
  Result(x > -kCotangentBound && x < kCotangentBound, 0);
}

void AtFnCosecant(int n) {
  long double x, s = 0;
  if (!One(n, &x)) return;
  bool ok = Unit(kArithSin, x, &s) && s != 0;
  Result(ok, ok ? 1 / s : 0);
}

void AtFnSecant(int n) {
  long double x, c = 0;
  if (!One(n, &x)) return;
  bool ok = Unit(kArithCos, x, &c) && c != 0;
  Result(ok, ok ? 1 / c : 0);
}

void AtFnArcCotangent(int n) {
  long double x;
  if (!One(n, &x)) return;
  VsPushFloat10(&x);
  ATAN(1);
  // A result that is not a number stays on the stack as this function's own result.
  if (VsTopType() != kVsNumber) return;
  long double a = Pop();
  long double pi = 0;
  VsPushPi();
  pi = Pop();
  // Subtracting from pi / 2 keeps the result continuous through x = 0: x = -1 gives 3 pi / 4.
  Push(pi / 2 - a);
}

namespace {
// ACSC and ASEC: the arc of 1/x through the unit's ASIN or ACOS; ERR at 0.
void ArcOfReciprocal(int n, int op) {
  long double x;
  if (!One(n, &x)) return;
  if (x == 0) {
    VsPushErr();
    return;
  }
  long double r = 0;
  // For x = 2 the arc is taken of 0.5, giving pi / 6 for kArithAsin and pi / 3 for kArithAcos.
  bool ok = Unit(op, 1 / x, &r);
  Result(ok, r);
}
}  // namespace

void AtFnArcCosecant(int n) { ArcOfReciprocal(n, kArithAsin); }

void AtFnArcSecant(int n) { ArcOfReciprocal(n, kArithAcos); }

void AtFnDegToRad(int n) {
  long double x;
  if (!One(n, &x)) return;
  Push(x * kRadPerDeg);
}

void AtFnRadToDeg(int n) {
  long double x;
  if (!One(n, &x)) return;
  Push(x * kDegPerRad);
}

void AtFnSign(int n) {
  long double x;
  if (!One(n, &x)) return;
  Push(x > 0 ? 1 : (x < 0 ? -1 : 0));
}

void AtFnSqrtPiTimes(int n) {
  long double x;
  if (!One(n, &x)) return;
  VsPushPi();
  // One has already popped x, so this Pop takes the pi just pushed.
  long double p = x * Pop();
  Result(p >= 0, p >= 0 ? std::sqrt(p) : 0);
}

void AtFnErfSlope(int n) {
  long double x, e = 0;
  if (!One(n, &x)) return;
  bool ok = Exp(-(x * x), &e);
  Result(ok, kTwoOverSqrtPi * e);
}

void AtFnExpNegSquare(int n) {
  long double x, e = 0;
  if (!One(n, &x)) return;
  bool ok = Exp(-(x * x), &e);
  Result(ok, e);
}
