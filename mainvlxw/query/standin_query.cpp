// Least forms of the later parts of the query engine: joins, work tables,
// outside tables, the criteria library's grids, grouped output, find mode
// and the modify commands. Each answers as that part's absence would: what
// needs it is refused with an error, nothing is pretended done.
#include "query_internal.h"
#include "standin.h"

VLX_STANDIN(query) int OutsideCriteriaPushable(const CriteriaNode*) { return 0; }

VLX_STANDIN(query) QueryCursor* QueryPlanJoin(QueryTable*, FieldValueList*, CriteriaNode*, int, void*, uint16_t) {
  QueryRaise(kQmUnsupported);
}

VLX_STANDIN(query) QueryCursor* WorkTableSource(QueryCursor*, FieldValueList*, int, void*, uint16_t) {
  QueryRaise(kQmUnsupported);
}

VLX_STANDIN(query) CriteriaNode* CriteriaGridToTree(const void*, QueryTable*, uint16_t) {
  QueryRaise(kQmUnsupported);
}

// Without grouped output every record is written; a query that needs
// groups or aggregates never gets this far (its plan needs a work table).
VLX_STANDIN(query) int QueryGroupStep(uint16_t, uint16_t, uint16_t* write) {
  *write = 1;
  return 0;
}
VLX_STANDIN(query) int QueryGroupFlush(int) {
  g_query.aggregateFlags = 0;
  return 0;
}

// Without find mode a find finds nothing to show: the cursor is given back.
VLX_STANDIN(query) int QueryFindModeEnter() { return -1; }

VLX_STANDIN(query) int QueryModifyRecordSetRelease() { return 0; }
VLX_STANDIN(query) void QueryModifyCancel() {}
VLX_STANDIN(query) int WorkTablesRelease() { return 0; }
