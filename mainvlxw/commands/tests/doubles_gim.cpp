// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include "standin.h"
#include "dlgmgr.h"
#include "wincontext.h"

VLX_TEST_DOUBLE int ControlPanelIsShown() { return 0; }
// Without the font list no face is known.
VLX_TEST_DOUBLE int FontFaceLookup(const char*, uint8_t*, uint8_t*) { return 0; }
