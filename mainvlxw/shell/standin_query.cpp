// Without database connections there is nothing to close or refresh.
#include "neighbours.h"
#include "shell.h"
#include "standin.h"
#include "startup_internal.h"

// Database and query.
VLX_STANDIN(query) void DbConnectionsClose() {}

VLX_STANDIN(query) void DbTableRecordsRefresh(int, int) {}
