// Elementary functions: absolute value, integer part, roots, logarithms,
// exponential, circular functions and their inverses, remainders, pi.
#include <cstring>

#include "atmath_internal.h"

namespace atmath {

bool Unit(int op, long double x, long double* out) {
  VsPushFloat10(&x);
  ArithCall(op);
  if (VsTopType() != kVsNumber) {
    VsDropOne();
    return false;
  }
  VsPopFloat10(out);
  return std::isfinite(*out);
}

long double Pow10(int k) {
  long double v = 1;
  std::memcpy(&v, ArithPow10Entry(k), 10);
  return v;
}

long double RoundOp(long double x, int digits) {
  if (digits < -(kArithPow10Count - 1) || digits > kArithPow10Count - 1) return x;
  long double scaled = digits >= 0 ? x * Pow10(digits) : x / Pow10(-digits);
  if (std::fabs(scaled) < 1e18L) x *= 1.0L + std::ldexp(1.0L, -62);
  VsPushFloat10(&x);
  ArithRoundPlaces(int16_t(digits));
  long double r = x;
  VsPopFloat10(&r);
  return r;
}

}  // namespace atmath

using namespace atmath;

namespace {

// The one-argument bodies: numeric test, then one operation of the unit.
void UnaryUnit(int n, int op) {
  if (!ArgTestNumeric(n)) return;
  long double x = Pop(), r = 0;
  if (Unit(op, x, &r)) Push(r); else VsPushErr();
}

}  // namespace

void ABS(int n) {
  if (!ArgTestNumeric(n)) return;
  Push(std::fabs(Pop()));
}

void INT(int n) {
  if (!ArgTestNumeric(n)) return;
  Push(std::trunc(Pop()));
}

void SQRT(int n) {
  if (!ArgTestNumeric(n)) return;
  long double x = Pop();
  if (x < 0) VsPushErr(); else Push(std::sqrt(x));
}

void LOG(int n) {
  if (!ArgTestNumeric(n)) return;
  long double x = Pop(), r = 0;
  if (x > 0 && Unit(kArithLog10, x, &r)) Push(r); else VsPushErr();
}

void LN(int n) {
  if (!ArgTestNumeric(n)) return;
  long double x = Pop(), r = 0;
  if (x > 0 && Unit(kArithLn, x, &r)) Push(r); else VsPushErr();
}

void AtFnPi(int n) {
  VsDropMany(n);
  VsPushPi();
}

void SIN(int n) { UnaryUnit(n, kArithSin); }
void COS(int n) { UnaryUnit(n, kArithCos); }
void TAN(int n) { UnaryUnit(n, kArithTan); }
void ASIN(int n) { UnaryUnit(n, kArithAsin); }
void ACOS(int n) { UnaryUnit(n, kArithAcos); }
void EXP(int n) { UnaryUnit(n, kArithExp); }

namespace {
// The angle of the point (x, y) by the unit; false at (0, 0) or a fault.
bool Angle(long double x, long double y, long double* out) {
  if (x == 0 && y == 0) return false;
  VsPushFloat10(&x);
  VsPushFloat10(&y);
  ArithCall(kArithAtan2);  // tests its operands and pops one entry itself
  if (VsTopType() != kVsNumber) {
    VsDropOne();
    return false;
  }
  VsPopFloat10(out);
  return true;
}
}  // namespace

void ATAN2(int n) {
  if (!ArgTestNumeric(n)) return;
  long double y = Pop(), x = Pop(), r = 0;
  if (Angle(x, y, &r)) Push(r); else VsPushErr();
}

void ATAN(int n) {
  if (!ArgTestNumeric(n)) return;
  long double x = Pop(), r = 0;
  if (Angle(1, x, &r)) Push(r); else VsPushErr();
}

namespace {
// Remainder of x / y with the sign of x by the unit's partial remainder;
// 0 when x is a multiple of y up to rounding. False for y = 0.
bool Remainder(long double x, long double y, long double* out) {
  if (y == 0) return false;
  VsPushFloat10(&x);
  VsPushFloat10(&y);
  if (!VsBinaryOperandTest()) {
    VsDropOne();
    return false;
  }
  ArithCall(kArithRem);
  if (VsTopType() != kVsNumber) {
    VsDropOne();
    return false;
  }
  VsPopFloat10(out);
  return std::isfinite(*out);
}
}  // namespace

void MOD(int n) {
  if (!ArgTestNumeric(n)) return;
  long double y = Pop(), x = Pop(), r = 0;
  if (Remainder(x, y, &r)) Push(r); else VsPushErr();
}

void AtFnModFloor(int n) {
  if (!ArgTestNumeric(n)) {
    AtFnFail();
    return;
  }
  long double y = Pop(), x = Pop(), r = 0;
  if (!Remainder(x, y, &r)) {
    VsPushErr();
    return;
  }
  if (r != 0 && ((x < 0) != (y < 0))) r += y;
  Push(r);
}
