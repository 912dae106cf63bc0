// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include "printer.h"
#include "printjob.h"
#include "printmenu.h"
#include "standin.h"

VLX_TEST_DOUBLE int PrintCommandGo(int16_t) { return 0; }

// Without the print engine File > Print and Print Preview do nothing.
VLX_TEST_DOUBLE int PrintSheetRequest(uint16_t, uint16_t) { return 0; }
