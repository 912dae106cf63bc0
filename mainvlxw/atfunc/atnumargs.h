// Argument handling of the extended bodies whose arguments are all numbers:
// the count and numeric test, the values popped in argument order, and the
// 16-bit truncation of counts, orders, kinds and frequencies.
#pragma once

#include <cmath>

#include "atfunc.h"
#include "atmath_internal.h"
#include "valstack.h"

namespace atnum {

// Pops lo..hi numeric arguments into v (v[0] the first; v holds at least
// hi values, the caller's defaults stay in the rest). False after AtFnFail
// when the count is outside lo..hi or an argument fails the numeric test.
inline bool Take(int n, int lo, int hi, long double* v) {
  if (n < lo || n > hi || !ArgTestNumeric(n)) {
    AtFnFail();
    return false;
  }
  for (int j = n - 1; j >= 0; --j) v[j] = atmath::Pop();
  return true;
}

// x truncated toward zero to a 16-bit integer; outside that range the
// unit's integer store gives -32768.
inline int Short16(long double x) {
  if (!(x > -32769.0L && x < 32768.0L)) return -32768;
  return int(std::trunc(x));
}

// A check failed after the arguments were consumed.
inline void Refuse() { VsPushErr(); }

}  // namespace atnum
