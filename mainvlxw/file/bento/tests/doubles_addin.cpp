// Test doubles of the add-in host, whose owner sits above this library: its
// own tests link without it. The program links the owner. Without the host
// no tool is attached.
#include "addinhost.h"
#include "standin.h"

VLX_TEST_DOUBLE int ToolAttachNamed(const char*) { return 3; }
