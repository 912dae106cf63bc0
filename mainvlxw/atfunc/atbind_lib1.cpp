// Binds the bodies of the list statistics, order statistics, financial,
// annuity, date and text families into the @function table.
#include "atfunc_lib1.h"

namespace {
struct Binding {
  AtFunctionCode code;
  AtFnBody body;
};

const Binding kLibrary1[] = {
    // Statistical functions over lists.
    {80, SUM}, {81, AVG}, {82, COUNT}, {83, MIN}, {84, MAX}, {87, VAR}, {88, STD}, {135, VARS}, {136, STDS},
    {153, AtFnAvgNumeric}, {154, AtFnCountNumeric}, {155, AtFnMaxNumeric}, {156, AtFnMinNumeric},
    {157, AtFnStdNumeric}, {158, AtFnVarNumeric}, {159, AtFnStdsNumeric}, {160, AtFnVarsNumeric},
    {233, AtFnProduct}, {251, AtFnSumSquares}, {256, AtFnSumAlias}, {288, AtFnSumNonNegative},
    {289, AtFnSumNonPositive}, {210, AtFnGeoMean}, {211, AtFnHarMean}, {262, AtFnStdErrMean},
    {263, AtFnSeriesSum}, {125, AtFnSumProduct}, {253, AtFnWeightedAvg}, {265, AtFnSumSqDiff},
    // Order statistics, dispersion and tests.
    {226, AtFnMedian}, {215, AtFnPercentile}, {217, AtFnPercentRank}, {258, AtFnLarge}, {264, AtFnSmall},
    {143, AtFnRank}, {190, AtFnAveDev}, {202, AtFnDevSq}, {219, AtFnSkew}, {212, AtFnKurtosis},
    {200, AtFnCovariance}, {199, AtFnCorrelation}, {208, AtFnFTest}, {198, AtFnChiTest}, {222, AtFnTTest},
    {223, AtFnZTest},
    //@FIN
};
}  // namespace

void AtFnBindLibrary1(AtFnBody* table) {
  for (const Binding& b : kLibrary1) table[AtFunctionEntry(b.code)] = b.body;
}
