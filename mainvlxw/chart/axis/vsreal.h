// Arithmetic of the axis code on the value stack: each operation pushes its
// operands as 10-byte reals, runs the evaluator's operator or the
// arithmetic unit's operation and pops the result, so that scales come out
// exactly as the worksheet's own arithmetic would compute them.
#pragma once

#include "arith.h"
#include "operators.h"
#include "valstack.h"

namespace vsreal {

inline void Push(long double v) { VsPushFloat10(&v); }
inline long double Pop() {
  long double v = 0;
  VsPopFloat10(&v);
  return v;
}
inline long double Binary(long double a, long double b, void (*op)()) {
  Push(a);
  Push(b);
  op();
  return Pop();
}
inline long double Unary(long double a, int op) {
  Push(a);
  ArithCall(op);
  return Pop();
}
inline long double Add(long double a, long double b) { return Binary(a, b, VsAdd); }
inline long double Sub(long double a, long double b) { return Binary(a, b, VsSub); }
inline long double Mul(long double a, long double b) { return Binary(a, b, VsMul); }
// Div: a / b; the callers never divide by 0.
inline long double Div(long double a, long double b) { return Binary(a, b, VsDiv); }
inline long double Pow(long double a, long double b) { return Binary(a, b, VsPow); }
inline long double Pow10(long double e) { return Pow(10, e); }
inline long double Log10(long double a) { return Unary(a, kArithLog10); }
inline long double Abs(long double a) { return Unary(a, kArithAbs); }
inline long double Trunc(long double a) { return Unary(a, kArithIntPart); }
inline long double Floor(long double a) {
  const long double t = Trunc(a);
  return t > a ? Sub(t, 1) : t;
}
inline long double Ceil(long double a) {
  const long double t = Trunc(a);
  return t < a ? Add(t, 1) : t;
}

// Whole: v truncated into [lo, hi]; a value that is not a number (an
// overflowed sum of huge cells) gives lo.
inline long Whole(long double v, long lo, long hi) {
  if (!(v >= lo)) return lo;
  if (v > hi) return hi;
  return long(v);
}

}  // namespace vsreal
