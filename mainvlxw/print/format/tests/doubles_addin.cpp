// Test doubles of the tools binding, whose owner sits above this library:
// its own tests link without it. The program links the owner. Without the
// tools manager there is no object to release.
#include "standin.h"
#include "toolsbind.h"

VLX_TEST_DOUBLE int ToolsObjectDestroy(uint32_t) { return 0; }
