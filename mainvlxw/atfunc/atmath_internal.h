// Helpers of the mathematical family: numbers taken from and given to the
// value stack, and the arithmetic unit's transcendental operations.
//
// The four basic operations and the square root are done in the program's
// extended precision directly: both modes of the arithmetic unit round them
// exactly as the coprocessor does (nearest, 64-bit significand). Every other
// operation goes through the unit, so that both modes keep their own
// methods.
#pragma once

#include <cmath>
#include <cstdint>

#include "arith.h"
#include "atfunc.h"
#include "valstack.h"

namespace atmath {

// Pops the top number (the caller tested it).
inline long double Pop() {
  long double v = 0;
  VsPopFloat10(&v);
  return v;
}
// Pushes a result; a value that is no finite number becomes ERR.
inline void Push(long double v) {
  if (!std::isfinite(v)) {
    VsPushErr();
    return;
  }
  if (v == 0) v = 0;  // no negative zero
  VsPushFloat10(&v);
}
// One operation of the unit on x; false when it failed (domain, range).
bool Unit(int op, long double x, long double* out);
// The unit's rounding operation at digits places, with the enlargement of
// values below 10^18 by a relative 2^-62 (so 2.675 rounds to 2.68).
long double RoundOp(long double x, int digits);
// 10^k for 0 <= k <= 117 from the unit's table.
long double Pow10(int k);

}  // namespace atmath
