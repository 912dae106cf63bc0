// Least forms of services of the gim layer that it does not give yet: each
// answers as its absence would.
#include "calc_deps.h"
#include "cellstore.h"
#include "recalc.h"
#include "standin.h"

VLX_STANDIN(gim) int CurrentContextType() { return 0; }
