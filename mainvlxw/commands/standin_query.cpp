// Least forms of the query layer: no query tables, nothing to export.
#include "queryui.h"
#include "standin.h"

constexpr int kNoQuery = 11354;

VLX_STANDIN(query) void QueryMenuPrepare(void*) {}
VLX_STANDIN(query) void QueryControlNotify(DlgControl*) {}
VLX_STANDIN(query) int QueryTableOpen(const char*, uint16_t, int, const char*) { return kNoQuery; }
VLX_STANDIN(query) int QueryTableExport(uint16_t, uint16_t, const char*, const char*) { return kNoQuery; }
VLX_STANDIN(query) void DbTableRecordsRefresh(int, int) {}
VLX_STANDIN(query) int NumberedNameFind(const char*, uint16_t, char*) { return 11367; }
