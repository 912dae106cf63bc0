// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include "dispsvc.h"
#include "drawobj.h"
#include "standin.h"
#include "viewstate.h"
#include <cstring>

VLX_TEST_DOUBLE void DisplayRefreshRequest() {}

VLX_TEST_DOUBLE int WorkSheetNumber() { return 0; }
