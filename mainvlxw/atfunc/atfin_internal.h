// The basic annuity formulas shared by the financial and the extended
// annuity families; each answers NaN where the function's result is ERR.
#pragma once

namespace atlib1 {
long double PmtValue(long double principal, long double r, long double n);
long double PvValue(long double payment, long double r, long double n);
long double FvValue(long double payment, long double r, long double n);
long double TermValue(long double payment, long double r, long double future);
long double CtermValue(long double r, long double future, long double present);
}  // namespace atlib1
