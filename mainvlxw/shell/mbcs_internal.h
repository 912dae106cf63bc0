// State and helpers shared by the character service files.
#pragma once

#include <cstddef>
#include <cstdint>

#include "country.h"
#include "mbcs.h"

namespace mbcs {

struct State {
  const CountryDriver* driver = nullptr;
  uint8_t lead[10] = {};
  uint8_t nativeGroup = 0;
  const void* tableNative = nullptr;
  const void* tableSecond = nullptr;
  const void* tableE = nullptr;
  const void* tableF = nullptr;
  const void* tableAnsi = nullptr;
  uint16_t codeWord1 = 0;
  uint16_t codeWord2 = 0;
  uint8_t argSeparator = ',';
};

State& St();

inline bool IsPlain(uint8_t b) { return b >= 32 && b < 128; }
inline const uint8_t* U(const char* p) { return reinterpret_cast<const uint8_t*>(p); }
inline uint8_t* U(char* p) { return reinterpret_cast<uint8_t*>(p); }

// Bytes of the character at p, never counting past a terminator.
inline size_t SafeLen(const char* p) {
  size_t n = size_t(CharByteLen(U(p)[0]));
  for (size_t i = 1; i < n; ++i)
    if (p[i] == 0) return i;
  return n;
}

// Upper case as comparisons and searches use it: 'a'-'z' directly, codes
// 128-65535 through the driver with mode 9, 3-byte codes unchanged.
MbcsChar UpperForCompare(MbcsChar c);

// Bytes CharCodeWrite emits for the code.
int WriteWidth(MbcsChar code);

// Whole-string case mapping that never lets the string grow to `cap` bytes
// or more with its terminator (cap 0: no limit).
void CaseMapBounded(char* s, uint16_t mode, size_t cap);

// Copies at most size - 1 bytes and terminates; 1 when all of it fit.
int PlainCopy(const char* source, char* dest, uint16_t size);

}  // namespace mbcs
