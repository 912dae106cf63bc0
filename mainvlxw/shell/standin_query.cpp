// Without database table files there is nothing to refresh.
#include "neighbours.h"
#include "shell.h"
#include "standin.h"
#include "startup_internal.h"

// Database and query.
VLX_STANDIN(query) void DbTableRecordsRefresh(int, int) {}
