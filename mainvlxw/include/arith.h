// The arithmetic unit: one table of 65 numeric operations through which all
// worksheet arithmetic runs, on a stack of 10-byte extended reals that holds
// the numeric companions of the value stack (valstack.h).
//
// Two implementations fill the table: the coprocessor mode (mode 0) on the
// x87's own long double arithmetic, control word and transcendental
// instructions, and the software mode (mode 2), an 80-bit package of its own
// with the same contracts and the same rounding (nearest value, ties to the
// even significand, 64-bit precision). Nothing outside this unit knows which
// mode runs.
//
// Operands: x is the top numeric value, y the one below it. Every operation
// takes (pointer argument, integer argument) and answers a 32-bit value; the
// inline wrappers below give each one its own signature.
#pragma once

#include <cstdint>

using ArithOp = int32_t (*)(void* p, int32_t n);

constexpr int kArithOpCount = 65;
// The live table. Filled with the coprocessor set at load; ArithModeSelect(2)
// copies the software set over it.
extern ArithOp ArithOpTable[kArithOpCount];

enum ArithMode : uint16_t {
  kArithModeCoprocessor = 0,
  kArithModeRefused = 1,  // exists as a value; always refused
  kArithModeSoftware = 2,
};

enum ArithOpIndex : int {
  kArithInit = 0,
  kArithPushZero = 1,
  kArithPushOne = 2,
  kArithPushPi = 3,
  kArithPushShort = 4,
  kArithPopShort = 5,
  kArithPushUShort = 6,
  kArithPushLong = 7,
  kArithPopLong = 8,
  kArithPushFloat4 = 9,
  kArithPopFloat4 = 10,
  kArithPushFloat8 = 11,
  kArithPopFloat8 = 12,
  kArithPushFloat10 = 13,
  kArithPopFloat10 = 14,
  kArithPushPacked = 15,
  kArithEncodePacked = 16,
  kArithPop = 17,
  kArithExchange = 18,
  kArithDup = 19,
  kArithExchangeNth = 20,
  kArithCopyNth = 21,
  kArithIntPart = 22,
  kArithFracPart = 23,
  kArithAdd = 24,
  kArithSub = 25,
  kArithMul = 26,
  kArithMulLong = 27,
  kArithDiv = 28,
  kArithRem = 29,
  kArithSqrt = 30,
  kArithNegate = 31,
  kArithAbs = 32,
  kArithLn = 33,
  kArithLog10 = 34,
  kArithPow = 35,
  kArithExp = 36,
  kArithSin = 37,
  kArithCos = 38,
  kArithTan = 39,
  kArithAsin = 40,
  kArithAcos = 41,
  kArithAtan2 = 42,
  kArithAnd = 43,
  kArithOr = 44,
  kArithNot = 45,
  kArithMin = 46,
  kArithMax = 47,
  kArithIsZero = 48,
  kArithCompareShort = 49,
  kArithCompareLong = 50,
  kArithCompare = 51,
  kArithPopDecimal = 52,
  kArithPushDecimal = 53,
  kArithDecimalExponent = 54,
  kArithSign = 55,
  kArithRoundPlaces = 56,
  kArithPushFraction = 57,
  kArithPushErrValue = 58,
  kArithStatus1 = 59,
  kArithStatus2 = 60,
  kArithSaveState = 61,
  kArithRestoreState = 62,
  kArithPushFloat10Entry = 63,
  kArithDropEntry = 64,
};

constexpr uint16_t kArithControlWord = 0x133F;     // all work
constexpr uint16_t kArithControlTruncate = 0x1F3F; // toward zero
constexpr uint16_t kArithControlDown = 0x173F;     // inside the exponential kernel
constexpr int kArithRegisterBudget = 5;
constexpr int kArithSpillSlots = 95;
constexpr int kArithStackSize = kArithRegisterBudget + kArithSpillSlots;
constexpr int kArithPow10Count = 118;  // 10^0 to 10^117
constexpr int kDecimalDigits = 18;

#pragma pack(push, 1)
// Operations 52 and 53: the value is the 18-digit integer times 10^exponent.
struct DecimalRecord {
  char sign;                    // '+' positive, any other character negative
  char digits[kDecimalDigits];  // ASCII, most significant first
  int8_t exponent;
};
#pragma pack(pop)
static_assert(sizeof(DecimalRecord) == 20, "decimal record layout");

// The whole state of the unit for operations 61 and 62.
struct ArithSavedState {
  uint8_t values[kArithStackSize * 10];
  uint16_t top;
  uint16_t held;
  uint16_t spilled;
  uint16_t control;
  uint16_t status;
  uint16_t mode;
};

// Fills the table for a mode. 0: probes the coprocessor (status clear and
// control word 0x037F after initialisation); returns 0 when it answers, else
// 1. 2: the software set; returns 0. Any other value returns 1.
uint16_t ArithModeSelect(uint16_t mode);
// The mode whose set fills the table now.
uint16_t ArithModeCurrent();
// Start-up choice from the platform's flags (GetWinFlags) and the command
// line's software switch: with a coprocessor or an 80486 and no switch, mode
// 0 when the probe passes, else 2; otherwise 2 on an 80386 or 80486, failure
// on an 80286, and on other processors 0 when the probe passes, else 2.
// Returns 0, or 9222 when no mode can be set.
uint16_t ArithModeChoose(uint16_t winFlags, bool softwareSwitch);

// Register budget of the coprocessor mode: values held in registers (0-5)
// and values spilled to the spill area; both 0 in the software mode.
int ArithHeld();
int ArithSpilled();
int ArithDepth();

// The power-of-ten table, as 10-byte reals (correctly rounded).
const void* ArithPow10Entry(int k);

// Typed calls into the table.
inline void ArithInit() { ArithOpTable[kArithInit](nullptr, 0); }
inline void ArithPushZero() { ArithOpTable[kArithPushZero](nullptr, 0); }
inline void ArithPushOne() { ArithOpTable[kArithPushOne](nullptr, 0); }
inline void ArithPushPi() { ArithOpTable[kArithPushPi](nullptr, 0); }
inline void ArithPushShort(const int16_t* p) { ArithOpTable[kArithPushShort](const_cast<int16_t*>(p), 0); }
inline void ArithPopShort(int16_t* p) { ArithOpTable[kArithPopShort](p, 0); }
inline void ArithPushUShort(const uint16_t* p) { ArithOpTable[kArithPushUShort](const_cast<uint16_t*>(p), 0); }
inline void ArithPushLong(const int32_t* p) { ArithOpTable[kArithPushLong](const_cast<int32_t*>(p), 0); }
inline void ArithPopLong(int32_t* p) { ArithOpTable[kArithPopLong](p, 0); }
inline void ArithPushFloat4(const float* p) { ArithOpTable[kArithPushFloat4](const_cast<float*>(p), 0); }
inline void ArithPopFloat4(float* p) { ArithOpTable[kArithPopFloat4](p, 0); }
inline void ArithPushFloat8(const double* p) { ArithOpTable[kArithPushFloat8](const_cast<double*>(p), 0); }
// 1, or 0 when the double is infinite, not a number or denormal.
inline int ArithPopFloat8(double* p) { return ArithOpTable[kArithPopFloat8](p, 0); }
inline void ArithPushFloat10(const long double* p) { ArithOpTable[kArithPushFloat10](const_cast<long double*>(p), 0); }
inline void ArithPopFloat10(long double* p) { ArithOpTable[kArithPopFloat10](p, 0); }
inline void ArithPushPacked(uint16_t w) { ArithOpTable[kArithPushPacked](nullptr, w); }
// The word and x popped, or 0 with x left when x has no packed form.
inline uint16_t ArithEncodePacked() { return uint16_t(ArithOpTable[kArithEncodePacked](nullptr, 0)); }
inline void ArithPop() { ArithOpTable[kArithPop](nullptr, 0); }
inline void ArithExchange() { ArithOpTable[kArithExchange](nullptr, 0); }
inline void ArithDup() { ArithOpTable[kArithDup](nullptr, 0); }
inline void ArithExchangeNth(int n) { ArithOpTable[kArithExchangeNth](nullptr, n); }
inline void ArithCopyNth(int n) { ArithOpTable[kArithCopyNth](nullptr, n); }
inline int ArithCall(int op, void* p = nullptr, int32_t n = 0) { return ArithOpTable[op](p, n); }
inline int ArithIsZero() { return ArithOpTable[kArithIsZero](nullptr, 0); }
inline int ArithCompareShort(int16_t n) { return ArithOpTable[kArithCompareShort](nullptr, n); }
inline int ArithCompareLong(int32_t n) { return ArithOpTable[kArithCompareLong](nullptr, n); }
inline int ArithCompare() { return ArithOpTable[kArithCompare](nullptr, 0); }
inline int ArithPopDecimal(DecimalRecord* r) { return ArithOpTable[kArithPopDecimal](r, 0); }
inline void ArithPushDecimal(const DecimalRecord* r) { ArithOpTable[kArithPushDecimal](const_cast<DecimalRecord*>(r), 0); }
inline int ArithDecimalExponent() { return ArithOpTable[kArithDecimalExponent](nullptr, 0); }
inline int ArithSign() { return ArithOpTable[kArithSign](nullptr, 0); }
inline void ArithRoundPlaces(int16_t n) { ArithOpTable[kArithRoundPlaces](nullptr, n); }
inline void ArithPushFraction(const int32_t* p) { ArithOpTable[kArithPushFraction](const_cast<int32_t*>(p), 0); }
inline void ArithSaveState(ArithSavedState* s) { ArithOpTable[kArithSaveState](s, 0); }
inline void ArithRestoreState(const ArithSavedState* s) { ArithOpTable[kArithRestoreState](const_cast<ArithSavedState*>(s), 0); }

// Packed numbers without the stack (the same encoder and decoder as
// operations 15 and 16, in the current mode).
uint16_t EncodePackedNumber(long double v);
long double DecodePackedNumber(uint16_t w);

// For evaluators that keep their operands in long doubles of their own while
// the coprocessor mode runs (ArithModeCurrent() == kArithModeCoprocessor):
// the value operation 15 pushes for the packed word.
long double ArithPackedValueCoprocessor(uint16_t w);
// The coprocessor mode runs and its stack is empty.
bool ArithCoprocessorIdle();
