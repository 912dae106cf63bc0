// @function bodies of the list statistics, order statistics and tests,
// special functions and distributions, regression statistics, financial,
// bond, extended annuity, date and time, and text families.
//
// Every body follows the @function calling convention (atfunc.h): it takes
// its argument count, finds the arguments on the value stack with the last
// on top and leaves exactly one result in their place.
#pragma once

#include <cstdint>

#include "atfunc.h"
#include "dateserial.h"

// Stores each body of these families at its code's entry of the table
// (AtFunctionEntry). Call once after the table's own initialisation.
void AtFnBindLibrary1(AtFnBody* table);

// Walk mode of the list functions: 1 only while a numeric-only variant runs.
extern uint8_t AtFnNumericOnly;

// Statistical functions over lists.
void SUM(int n);
void AVG(int n);
void COUNT(int n);
void MIN(int n);
void MAX(int n);
void VAR(int n);
void STD(int n);
void VARS(int n);
void STDS(int n);
void AtFnAvgNumeric(int n);
void AtFnCountNumeric(int n);
void AtFnMaxNumeric(int n);
void AtFnMinNumeric(int n);
void AtFnStdNumeric(int n);
void AtFnVarNumeric(int n);
void AtFnStdsNumeric(int n);
void AtFnVarsNumeric(int n);
void AtFnProduct(int n);
void AtFnSumSquares(int n);
void AtFnSumAlias(int n);
void AtFnSumNonNegative(int n);
void AtFnSumNonPositive(int n);
void AtFnGeoMean(int n);
void AtFnHarMean(int n);
void AtFnStdErrMean(int n);
void AtFnSeriesSum(int n);
void AtFnSumProduct(int n);
void AtFnWeightedAvg(int n);
void AtFnSumSqDiff(int n);

// Order statistics, dispersion and statistical tests.
void AtFnMedian(int n);
void AtFnPercentile(int n);
void AtFnPercentRank(int n);
void AtFnLarge(int n);
void AtFnSmall(int n);
void AtFnRank(int n);
void AtFnAveDev(int n);
void AtFnDevSq(int n);
void AtFnSkew(int n);
void AtFnKurtosis(int n);
void AtFnCovariance(int n);
void AtFnCorrelation(int n);
void AtFnFTest(int n);
void AtFnChiTest(int n);
void AtFnTTest(int n);
void AtFnZTest(int n);
void AtFnGrandTotal(int n);

// Special functions and probability distributions.
void AtFnFactorial(int n);
void AtFnFactLn(int n);
void AtFnGammaLn(int n);
void AtFnGamma(int n);
void AtFnCombin(int n);
void AtFnPermut(int n);
void AtFnBeta(int n);
void AtFnBetaInc(int n);
void AtFnGammaInc(int n);
void AtFnErf(int n);
void AtFnErfc(int n);
void AtFnBinomial(int n);
void AtFnCritBinomial(int n);
void AtFnPoisson(int n);
void AtFnNormal(int n);
void AtFnChiSqDist(int n);
void AtFnFDist(int n);
void AtFnTDist(int n);
void AtFnBesselI(int n);
void AtFnBesselJ(int n);
void AtFnBesselK(int n);
void AtFnBesselY(int n);

// Bond and coupon functions.
void AtFnBondPrice(int n);
void AtFnBondYield(int n);
void AtFnAccruedInterest(int n);
void AtFnDuration(int n);
void AtFnModDuration(int n);
void AtFnAccrued365(int n);
void AtFnSimplePrice(int n);
void AtFnSimpleYield(int n);

// Regression statistics.
void AtFnRegression(int n);

// Sorts elements 1..n of a buffer of n + 1 reals ascending (element 0 is
// not used); false when the partition stack of 50 entries would overflow.
bool Real10QuickSort(long double* buffer, uint32_t n);

// Financial functions.
void PMT(int n);
void PV(int n);
void FV(int n);
void RATE(int n);
void TERM(int n);
void CTERM(int n);
void SLN(int n);
void SYD(int n);
void DDB(int n);
void VDB(int n);
void NPV(int n);
void IRR(int n);
void AtFnNpvTimed(int n);
void AtFnPmtDue(int n);
void AtFnPvDue(int n);
void AtFnFvDue(int n);
void AtFnTermDue(int n);
void AtFnFixedDecliningDep(int n);
void AtFnInterestPart(int n);
void AtFnEvenPrincipalInterest(int n);

// Extended annuity functions.
void AtFnFvExt(int n);
void AtFnPvExt(int n);
void AtFnPmtExt(int n);
void AtFnNperExt(int n);
void AtFnRateExt(int n);
void AtFnCumInterest(int n);
void AtFnCumPrincipal(int n);
void AtFnMirr(int n);
void AtFnMirrTimed(int n);
void AtFnMortgagePmt(int n);

// Date and time functions.
// The date record and the serials' calendar: dateserial.h.
void DATE(int n);
void NOW(int n);
// AtFnNow: the date and time as a serial with the day's fraction; -1 when
// the date is outside the serials.
long double AtFnNow();
void TODAY(int n);
void DAY(int n);
void MONTH(int n);
void YEAR(int n);
void TIME(int n);
void HOUR(int n);
void MINUTE(int n);
void SECOND(int n);
void D360(int n);
void DAYS360(int n);
void AtFnWeekday(int n);
void AtFnDateDiff(int n);
void AtFnDateInfo(int n);
void AtFnDayCount(int n);
void AtFnWorkday(int n);
void AtFnNetWorkdays(int n);
void AtFnAddMonths(int n);
// The whole text read by the entry parser's date (time) reader; a non-text
// is its own result.
void DATEVALUE(int n);
void TIMEVALUE(int n);
void AtFnDateText(int n);

// Text and conversion functions.
void AtFnLength(int n);
void MID(int n);
void AtFnChar(int n);
void AtFnCode(int n);
void FIND(int n);
void REPEAT(int n);
void UPPER(int n);
void LOWER(int n);
void LEFT(int n);
void RIGHT(int n);
void REPLACE(int n);
void PROPER(int n);
void AtFnTrim(int n);
void AtFnClean(int n);
void EXACT(int n);
void AtFnPad(int n);
void AtFnHexToNumber(int n);
void AtFnNumberToHex(int n);
void AtFnTextMap4(int n);
void AtFnTextMap8(int n);
void VALUE(int n);
void STRING(int n);
void AtFnNumberText(int n);

// Database statistics functions: (input, [more inputs,] field[, criteria]);
// the records come from the query core's walk (query.h).
void DSUM(int n);
void DAVG(int n);
void DCOUNT(int n);
void DMIN(int n);
void DMAX(int n);
void DVAR(int n);
void DSTD(int n);
void DVARS(int n);
void DSTDS(int n);
void DGET(int n);
void AtFnDCountNumeric(int n);
void AtFnLastArg(int n);
// The variance of the matching values: flag 0 population, 1 sample.
void DbVarCore(int n, int flag);
// Walk state of the database bodies: 1 until the first value of a minimum
// or maximum is taken; the text values a numeric count has seen.
extern uint8_t DbFirstValue;
extern uint16_t DbTextCount;
