// Least forms of the later parts of the query engine: outside tables, the
// criteria library's grids, find mode and the modify commands. Each
// answers as that part's absence would: what needs it is refused with an
// error, nothing is pretended done.
#include "query_internal.h"
#include "standin.h"

VLX_STANDIN(query) int OutsideCriteriaPushable(const CriteriaNode*) { return 0; }

VLX_STANDIN(query) CriteriaNode* CriteriaGridToTree(const void*, QueryTable*, uint16_t) {
  QueryRaise(kQmUnsupported);
}

// Without find mode a find finds nothing to show: the cursor is given back.
VLX_STANDIN(query) int QueryFindModeEnter() { return -1; }

VLX_STANDIN(query) int QueryModifyRecordSetRelease() { return 0; }
VLX_STANDIN(query) void QueryModifyCancel() {}
