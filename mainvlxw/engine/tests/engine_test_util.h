// Small helpers of the engine tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "arith.h"
#include "valstack.h"

inline long double PopNumber(int* cls = nullptr) {
  long double v = 0;
  int c = VsPopFloat10(&v);
  if (cls) *cls = c;
  return v;
}

inline void Push(long double v) { VsPushFloat10(&v); }

inline bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

// Selects an arithmetic mode and starts the value stack over.
inline void StartMode(int mode) {
  ASSERT_EQ(ArithModeSelect(uint16_t(mode)), 0);
  ASSERT_EQ(ValueStackInit(), 0);
}
