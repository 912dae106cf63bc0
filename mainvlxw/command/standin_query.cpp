// Least form of the database layer's repeat: there is no last query.
#include "command.h"
#include "standin.h"

VLX_STANDIN(query) int QueryRepeat() { return -1; }
