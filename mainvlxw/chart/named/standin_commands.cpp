// Stand-ins for the chart commands' defaults and type step until they are
// built: no defaults are kept, so a new chart keeps its reset settings.
#include "chartnamed.h"
#include "standin.h"

VLX_STANDIN(commands) int ChartDefaultsApply() { return 0; }
VLX_STANDIN(commands) int ChartTypeVariantSet(int, int) { return 0; }
