// Least forms of services of the add-in host that it does not give yet:
// each answers as its absence would.
#include "addinhost.h"
#include "standin.h"

// Without the property service no keyword names an application property.
VLX_STANDIN(addin) int AppPropertyByKeyword() { return 0; }
