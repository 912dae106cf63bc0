// The command engine's tests link without the add-in host: no add-in takes
// the add-in keys.
#include "command.h"
#include "standin.h"

VLX_TEST_DOUBLE int AddinKeyRoutine1() { return -1; }
VLX_TEST_DOUBLE int AddinKeyRoutine2() { return -1; }
VLX_TEST_DOUBLE int AddinKeyRoutine3() { return -1; }
