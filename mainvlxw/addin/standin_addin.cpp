// The add-in manager's list opening at start-up, until it is built: the
// lists' add-ins are started by the interface library's automatic run.
#include "addinmgr.h"
#include "standin.h"

VLX_STANDIN(addin) int AddinListsOpen(int) { return 0; }
