// Least form of a later part of the query engine, the outside tables: it
// answers as that part's absence would: what needs it is refused with an
// error, nothing is pretended done.
#include "query_internal.h"
#include "standin.h"

VLX_STANDIN(query) int OutsideCriteriaPushable(const CriteriaNode*) { return 0; }

