// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include "standin.h"
#include "view.h"

// Without the worksheet windows nothing is selected.
VLX_TEST_DOUBLE int SelectionFirstRange(RangeDesc*) { return 0; }
VLX_TEST_DOUBLE int SelectionListClear() { return 0; }
// Nothing was kept, so nothing is freed.
#include "selection.h"
VLX_TEST_DOUBLE void RangeListFree(RangeListCopy*) {}
