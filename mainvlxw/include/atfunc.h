// The @function table and the calling convention of @function bodies.
//
// A body takes its argument count n; on entry the n arguments are the n top
// value-stack entries, the last argument on top; on return they are gone and
// exactly one result is in their place, on every path.
#pragma once

#include <cstdint>

using AtFunctionCode = uint16_t;
using AtFnBody = void (*)(int n);

constexpr int kAtFunctionTableSize = 310;
// Entry of a code: extended codes 167-292 at code - 167, byte codes 31-214
// at code + 95.
inline constexpr int AtFunctionEntry(AtFunctionCode code) { return code >= 167 ? code - 167 : code + 95; }

// The table: every entry is filled (unused codes hold the fill bodies).
extern AtFnBody AtFunctionTable[kAtFunctionTableSize];

// The depth below the first argument of the extended call that runs.
extern uint16_t AtFnArgBase;

// Fill bodies: drop the arguments, push NA / ERR.
void AtFnUnusedNa(int n);
void AtFnUnusedErr(int n);
// The table's entry of code 59: the evaluator runs the conditional inline;
// a stray call picks the value by the condition like the branch node does.
void AtFnIfEntry(int n);
// Code 166: pops the extended code, applies the ERR/NA rule, sets the
// argument base and calls the body with n - 1.
void AtFnExtendedDispatch(int n);
// The common error exit of extended bodies: keeps a single ERR or NA result
// left by a test, else drops the arguments above the base and pushes ERR.
void AtFnFail();
// Pushes a 10-byte constant as a new number entry.
void AtFnPushConst(const long double* c);

// Calls the body of a byte code (31-214) or of an extended code through 166
// semantics (used by the evaluator and by add-in services).
void AtFnCallByteCode(unsigned code, int n);

// Mathematical, trigonometric and rounding functions.
void ABS(int n);
void INT(int n);
void SQRT(int n);
void LOG(int n);
void LN(int n);
void AtFnPi(int n);
void SIN(int n);
void COS(int n);
void TAN(int n);
void ATAN2(int n);
void ATAN(int n);
void ASIN(int n);
void ACOS(int n);
void EXP(int n);
void MOD(int n);
void RAND(int n);
void ROUND(int n);
void AtFnSinh(int n);
void AtFnCosh(int n);
void AtFnTanh(int n);
void AtFnSech(int n);
void AtFnCoth(int n);
void AtFnCsch(int n);
void AtFnAsinh(int n);
void AtFnAcosh(int n);
void AtFnAtanh(int n);
void AtFnAcoth(int n);
void AtFnAsech(int n);
void AtFnAcsch(int n);
void AtFnCotangent(int n);
void AtFnCosecant(int n);
void AtFnSecant(int n);
void AtFnArcCotangent(int n);
void AtFnArcCosecant(int n);
void AtFnArcSecant(int n);
void AtFnDegToRad(int n);
void AtFnRadToDeg(int n);
void AtFnSign(int n);
void AtFnSqrtPiTimes(int n);
void AtFnErfSlope(int n);
void AtFnExpNegSquare(int n);
void AtFnRoundUp(int n);
void AtFnRoundDown(int n);
void AtFnTrunc(int n);
void AtFnQuotient(int n);
void AtFnEven(int n);
void AtFnOdd(int n);
void AtFnRoundToMultiple(int n);
void AtFnModFloor(int n);

// Rounding step shared by the rounding family: the number on top rounded at
// digits places in mode 0 (toward zero), 1 (toward plus infinity) or 2
// (toward minus infinity); ERR for digits outside -100..100 or a top that is
// not a number.
void AtFnRoundDigits(int mode, int digits);

// Pushes the next pseudo-random number (RAND).
void VsPushRand();
// The generator's state (seeded on first use).
extern uint32_t RandSeed;
extern uint8_t g_randSeeded;
