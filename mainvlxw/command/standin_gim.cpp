// Least forms of the interface chrome's services that the edit field
// calls: without the contexts no dialog is active and no context lets a
// key run a macro.
#include "standin.h"
#include "wincontext.h"

VLX_STANDIN(gim) int ContextKeysAllowed() { return 0; }
