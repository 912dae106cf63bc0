// Least forms of the later parts of the query engine: outside tables and
// the criteria dialogs' field use. Each
// answers as that part's absence would: what needs it is refused with an
// error, nothing is pretended done.
#include "query_internal.h"
#include "standin.h"

VLX_STANDIN(query) int OutsideCriteriaPushable(const CriteriaNode*) { return 0; }


// Without the criteria dialogs no criterion is known to use a field, so no
// field loses its criterion.
VLX_STANDIN(query) int CriteriaFieldUse(uint32_t, uint32_t) { return 0; }
