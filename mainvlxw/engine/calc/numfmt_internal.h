// Shared pieces of the formatter's files.
#pragma once

#include "arith.h"
#include "calc_deps.h"
#include "ritext.h"

namespace calc {
IntlRecord Intl();
// v * 10^scale to the nearest integer as an 18-digit record; false when it
// does not fit (nothing is left on the stack either way).
bool DigitsScaled(long double v, int scale, DecimalRecord* r);
// floor(log10 |v|); -128 for 0.
int DecimalExponentOf(long double v);
// n significant digits (n <= 18) of v, rounded, and the exponent of the first.
bool SigDigits(long double v, int n, char* digits, int* e);
int FixedFrom(long double v, int places, int extra, int width, char* out);
int ScientificFrom(long double v, int places, char* out);
int GroupedFrom(long double v, int places, int width, int currency, char* out);
int GeneralFixedFrom(long double v, int width, char* out);
void TrimFractionZeros(char* s, int* len);
}  // namespace calc
