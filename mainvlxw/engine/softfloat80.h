// Software 80-bit extended arithmetic: the numeric package of the software
// arithmetic mode.
//
// Values are in the coprocessor's own memory format (64-bit significand with
// an explicit integer bit, 15-bit biased exponent, sign), so a slot of the
// software stack can be copied to and from a long double byte for byte.
// Every operation rounds as the coprocessor does under its control word:
// precision control (24, 53 or 64 bits) and rounding control (nearest-even,
// down, up, toward zero), with the coprocessor's masked responses to faults
// (real indefinite, infinities, gradual underflow) and its flag bits.
#pragma once

#include <cstdint>

namespace sf80 {

#pragma pack(push, 1)
struct Ext80 {
  uint64_t mant;  // explicit integer bit in bit 63
  uint16_t se;    // bit 15 sign, bits 0-14 biased exponent
};
#pragma pack(pop)
static_assert(sizeof(Ext80) == 10, "10-byte real");

// Flag bits, as in the coprocessor's status word.
constexpr uint8_t kFlagInvalid = 0x01;
constexpr uint8_t kFlagDenormal = 0x02;
constexpr uint8_t kFlagZeroDivide = 0x04;
constexpr uint8_t kFlagOverflow = 0x08;
constexpr uint8_t kFlagUnderflow = 0x10;
constexpr uint8_t kFlagPrecision = 0x20;

// Rounding control values (bits 10-11 of the control word).
constexpr int kRoundNearest = 0;
constexpr int kRoundDown = 1;
constexpr int kRoundUp = 2;
constexpr int kRoundZero = 3;

// The package's control and status: the control word in the coprocessor's
// layout (only precision and rounding control are honoured; all faults are
// masked) and the sticky flag byte that the result test reads.
extern uint16_t g_sfControl;
extern uint8_t g_sfFlags;

inline int SfRounding() { return (g_sfControl >> 10) & 3; }
// Precision control: 0 gives 24 bits, 2 gives 53, 3 gives 64 (1 is reserved
// and taken as 64, which is the coprocessor's own behaviour on reserved input).
int SfPrecisionBits();

constexpr Ext80 kZero{0, 0};
constexpr Ext80 kOne{0x8000000000000000ull, 0x3FFF};
constexpr Ext80 kIndefinite{0xC000000000000000ull, 0xFFFF};

inline bool SfSign(Ext80 a) { return (a.se & 0x8000) != 0; }
inline int SfExpField(Ext80 a) { return a.se & 0x7FFF; }
inline bool SfIsNan(Ext80 a) {
  return SfExpField(a) == 0x7FFF && (a.mant & 0x7FFFFFFFFFFFFFFFull) != 0;
}
inline bool SfIsInf(Ext80 a) {
  return SfExpField(a) == 0x7FFF && a.mant == 0x8000000000000000ull;
}
inline bool SfIsZero(Ext80 a) { return SfExpField(a) == 0 && a.mant == 0; }
inline bool SfIsDenormal(Ext80 a) { return SfExpField(a) == 0 && a.mant != 0; }
inline Ext80 SfNeg(Ext80 a) { return Ext80{a.mant, uint16_t(a.se ^ 0x8000)}; }
inline Ext80 SfAbs(Ext80 a) { return Ext80{a.mant, uint16_t(a.se & 0x7FFF)}; }

Ext80 SfAdd(Ext80 a, Ext80 b);
Ext80 SfSub(Ext80 a, Ext80 b);  // a - b
Ext80 SfMul(Ext80 a, Ext80 b);
Ext80 SfDiv(Ext80 a, Ext80 b);  // a / b
Ext80 SfSqrt(Ext80 a);
// Exact remainder of a by b with the sign of a (the partial remainder run to
// completion: a - b * trunc(a / b)).
Ext80 SfRem(Ext80 a, Ext80 b);
// Rounds to an integral value by the current rounding control.
Ext80 SfRoundInt(Ext80 a);
// a * 2^n, n an integer (the scale instruction); rounds on underflow.
Ext80 SfScale(Ext80 a, int32_t n);
// -1 a < b, 0 equal, 1 a > b, 2 unordered (sets invalid for NaNs).
int SfCompare(Ext80 a, Ext80 b);

Ext80 SfFromInt64(int64_t v);
// Rounds by the current rounding control; out of range or NaN gives the
// integer-indefinite value (the most negative integer) and sets invalid.
int64_t SfToInt64(Ext80 a);
int32_t SfToInt32(Ext80 a);
int16_t SfToInt16(Ext80 a);

Ext80 SfFromDouble(double d);
Ext80 SfFromFloat(float f);
double SfToDouble(Ext80 a);
float SfToFloat(Ext80 a);

}  // namespace sf80
