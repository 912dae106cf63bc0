// Stand-ins for the drawing layer's chart objects until it is built: no
// chart object shows a named chart, so none has to refresh or let go, and
// no drawn object is selected.
#include "chartnamed.h"
#include "standin.h"

VLX_STANDIN(view) void ChartObjectsBeforeUse() {}
VLX_STANDIN(view) void ChartObjectsBeforeSave(const char*) {}
VLX_STANDIN(view) void ChartObjectsBeforeDelete(const char*) {}
VLX_STANDIN(view) void ChartObjectsBeforeDeleteAll() {}
