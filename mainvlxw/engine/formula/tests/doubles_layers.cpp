// Test doubles of the layers above the engine that keep addresses of their
// own and follow a structural edit (the command state of the worksheet
// windows, the menus' command entries): without those layers there is
// nothing to follow.
#include "fillnames.h"
#include "menus.h"
#include "standin.h"
#include "view.h"

VLX_TEST_DOUBLE void CommandAddressesAdjust() {}
VLX_TEST_DOUBLE void MenuActionsAddrAdjust() {}
// Without fill by example new sheets stay unnamed.
VLX_TEST_DOUBLE int SheetNamesByExample(const char*, int, int, int) { return 0; }
