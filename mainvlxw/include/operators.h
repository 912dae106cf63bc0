// The operators of formulas and the two criteria comparisons: bodies on the
// value stack (right operand on top) that test their operands, compute
// through the arithmetic unit and leave one result in place of them.
//
// Type rules: labels, strings and blanks count as 0 in arithmetic; ERR or NA
// operands give ERR or NA (ERR when both occur); a one-cell range stands for
// its cell's value, a larger range gives ERR; comparisons compare two texts
// by the collating order and anything else numerically.
#pragma once

#include <cstdint>

constexpr int kConcatMax = 511;  // bytes of a concatenation's result

void VsNegate();     // code 14, host service 53
void VsAdd();        // 15, 77
void VsSub();        // 16, 78
void VsMul();        // 17, 79
void VsDiv();        // 18, 80
void VsPow();        // 19, 54
void VsEq();         // 20, 55
void VsNeq();        // 21, 56
void VsLte();        // 22, 57
void VsGte();        // 23, 58
void VsLt();         // 24, 59
void VsGt();         // 25, 60
void VsAnd();        // 26
void VsOr();         // 27
void VsNot();        // 28
void VsConcat();     // 30
void VsCriteriaEq();       // 217
void VsCriteriaPattern();  // 219
void VsMin();
void VsMax();
void VsMulLong(int32_t n);
void VsMulByNth(int n);
void VsIncrement();
void VsDecrement();

using OperatorBody = void (*)();
// The body of an operator code (14-28, 30, 217, 219); null for any other
// code (29 and 4 are never run).
OperatorBody OperatorForCode(uint8_t code);
