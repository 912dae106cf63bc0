// Least forms of the database and query layer's keys: without that layer
// the query key does nothing.
#include "queryui.h"
#include "standin.h"

VLX_STANDIN(query) int QueryDispatch() { return 0; }
VLX_STANDIN(query) void DataQueryAssistantStart() {}
