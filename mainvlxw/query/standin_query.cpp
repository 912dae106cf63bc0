// Least forms of the later parts of the query engine: outside tables. Each
// answers as that part's absence would: what needs it is refused with an
// error, nothing is pretended done.
#include "query_internal.h"
#include "standin.h"

VLX_STANDIN(query) int OutsideCriteriaPushable(const CriteriaNode*) { return 0; }

