// Binds the bodies of the list statistics, database statistics, order
// statistics, special function, regression, financial, bond, annuity, date
// and text families into the @function table.
#include "atfunc_lib1.h"
// The lookup and position families bind through their own table.
#include "atfunc_lookup.h"

namespace {
struct Binding {
  AtFunctionCode code;
  AtFnBody body;
};

const Binding kLibrary1[] = {
    // Statistical functions over lists.
    {80, SUM}, {81, AVG}, {82, COUNT}, {83, MIN}, {84, MAX}, {87, VAR}, {88, STD}, {135, VARS}, {136, STDS},
    // Database statistics functions.
    {91, DSUM}, {92, DAVG}, {93, DCOUNT}, {94, DMIN}, {95, DMAX}, {96, DVAR}, {97, DSTD}, {133, DVARS},
    {134, DSTDS}, {127, DGET}, {243, AtFnDCountNumeric}, {128, AtFnLastArg},
    {153, AtFnAvgNumeric}, {154, AtFnCountNumeric}, {155, AtFnMaxNumeric}, {156, AtFnMinNumeric},
    {157, AtFnStdNumeric}, {158, AtFnVarNumeric}, {159, AtFnStdsNumeric}, {160, AtFnVarsNumeric},
    {233, AtFnProduct}, {251, AtFnSumSquares}, {256, AtFnSumAlias}, {288, AtFnSumNonNegative},
    {289, AtFnSumNonPositive}, {210, AtFnGeoMean}, {211, AtFnHarMean}, {262, AtFnStdErrMean},
    {263, AtFnSeriesSum}, {125, AtFnSumProduct}, {253, AtFnWeightedAvg}, {265, AtFnSumSqDiff},
    // Order statistics, dispersion and tests.
    {226, AtFnMedian}, {215, AtFnPercentile}, {217, AtFnPercentRank}, {258, AtFnLarge}, {264, AtFnSmall},
    {143, AtFnRank}, {190, AtFnAveDev}, {202, AtFnDevSq}, {219, AtFnSkew}, {212, AtFnKurtosis},
    {200, AtFnCovariance}, {199, AtFnCorrelation}, {208, AtFnFTest}, {198, AtFnChiTest}, {222, AtFnTTest},
    {223, AtFnZTest}, {245, AtFnGrandTotal},
    // Special functions and probability distributions.
    {167, AtFnFactorial}, {178, AtFnFactLn}, {175, AtFnGammaLn}, {176, AtFnGamma}, {177, AtFnCombin},
    {216, AtFnPermut}, {179, AtFnBeta}, {195, AtFnBetaInc}, {209, AtFnGammaInc}, {203, AtFnErf},
    {204, AtFnErfc}, {196, AtFnBinomial}, {201, AtFnCritBinomial}, {230, AtFnPoisson}, {213, AtFnNormal},
    {197, AtFnChiSqDist}, {207, AtFnFDist}, {221, AtFnTDist}, {191, AtFnBesselI}, {192, AtFnBesselJ},
    {193, AtFnBesselK}, {194, AtFnBesselY},
    // Regression statistics.
    {218, AtFnRegression},
    // Bond and coupon functions.
    {231, AtFnBondPrice}, {232, AtFnBondYield}, {189, AtFnAccruedInterest}, {280, AtFnDuration},
    {283, AtFnModDuration}, {276, AtFnAccrued365}, {277, AtFnSimplePrice}, {278, AtFnSimpleYield},
    // Financial functions.
    {56, PMT}, {57, PV}, {58, FV}, {116, RATE}, {117, TERM}, {118, CTERM}, {119, SLN}, {120, SYD}, {121, DDB},
    {132, VDB}, {86, NPV}, {89, IRR}, {290, AtFnNpvTimed}, {161, AtFnPmtDue}, {162, AtFnPvDue},
    {163, AtFnFvDue}, {164, AtFnTermDue}, {148, AtFnFixedDecliningDep}, {149, AtFnInterestPart},
    {150, AtFnEvenPrincipalInterest},
    // Extended annuity functions.
    {168, AtFnFvExt}, {169, AtFnPvExt}, {247, AtFnPmtExt}, {228, AtFnNperExt}, {225, AtFnRateExt},
    {224, AtFnCumInterest}, {229, AtFnCumPrincipal}, {227, AtFnMirr}, {291, AtFnMirrTimed},
    {268, AtFnMortgagePmt},
    // Date and time functions.
    {54, DATE}, {55, NOW}, {131, TODAY}, {60, DAY}, {61, MONTH}, {62, YEAR}, {64, TIME}, {65, HOUR},
    {66, MINUTE}, {67, SECOND}, {137, D360}, {214, DAYS360}, {141, AtFnWeekday}, {142, AtFnDateDiff},
    {240, AtFnDateInfo}, {241, AtFnDayCount}, {254, AtFnWorkday}, {285, AtFnNetWorkdays},
    {286, AtFnAddMonths}, {77, DATEVALUE}, {78, TIMEVALUE}, {145, AtFnDateText},
    // Text and conversion functions.
    {70, AtFnLength}, {73, MID}, {74, AtFnChar}, {75, AtFnCode}, {76, FIND}, {101, REPEAT}, {102, UPPER},
    {103, LOWER}, {104, LEFT}, {105, RIGHT}, {106, REPLACE}, {107, PROPER}, {109, AtFnTrim},
    {110, AtFnClean}, {113, EXACT}, {287, AtFnPad}, {146, AtFnHexToNumber}, {147, AtFnNumberToHex},
    {151, AtFnTextMap4}, {152, AtFnTextMap8}, {71, VALUE}, {72, STRING}, {144, AtFnNumberText},
};
}  // namespace

void AtFnBindLibrary1(AtFnBody* table) {
  for (const Binding& b : kLibrary1) table[AtFunctionEntry(b.code)] = b.body;
  // 214 is reachable as a byte code too; both entries run the same body.
  table[214 + 95] = DAYS360;
  AtFnBindLookup(table);
}
