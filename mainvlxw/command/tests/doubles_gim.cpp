// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include "standin.h"
#include "wincontext.h"

VLX_TEST_DOUBLE int ContextDialogActive() { return 0; }

VLX_TEST_DOUBLE int ContextKeysAllowed() { return 0; }
