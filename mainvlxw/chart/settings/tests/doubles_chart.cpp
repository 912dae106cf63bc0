// Test doubles of the chart setting changes and part formats
// (chart/current) for the tests of the layers below them, which link
// without them: no text group or series choice is applied and there are no
// default part formats. The program links the real ones.
#include "chartset.h"
#include "standin.h"

VLX_TEST_DOUBLE int ChartTextGroupApply(ChartSettings*, int) { return 0; }
VLX_TEST_DOUBLE int ChartSeriesChoiceApply(ChartSettings*, int) { return 0; }
VLX_TEST_DOUBLE const ChartPartFormats* ChartPartFormatsDefault() { return nullptr; }
