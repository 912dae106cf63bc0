// The data commands' query status is not there: no query is open, so a
// retrieve has none to close.
#include "read_neighbours.h"
#include "standin.h"

VLX_STANDIN(query) int QueryClose() { return 0; }
