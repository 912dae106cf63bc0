// Test doubles of the engine's sheet insertion, whose library sits above
// this one for the tab strip's insert tab: its own tests link without it.
// The program links the owner.
#include "standin.h"
#include "structcmds.h"

VLX_TEST_DOUBLE int SheetInsertRunStart(int) { return 0; }
VLX_TEST_DOUBLE int SheetInsertRunShow() { return 0; }
