// Least forms of the database and query layer's keys: without that layer
// the query key does nothing.
#include "queryui.h"
#include "standin.h"

VLX_STANDIN(query) int QueryDispatch() { return 0; }
// Without the data query library the query context's state word is 0 and
// the query table grays nothing.
VLX_STANDIN(query) uint16_t DataQueryMenuState() { return 0; }
VLX_STANDIN(query) void QueryTableMenuGray(HMENU) {}
