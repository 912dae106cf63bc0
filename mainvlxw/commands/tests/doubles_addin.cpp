// Test doubles of the add-in host, whose owner sits above this library: its
// own tests link without it. The program links the owner. Without the host
// no add-in gives a help topic and no tool can be found or started.
#include "addinhost.h"
#include "standin.h"

VLX_TEST_DOUBLE uint16_t AddinHelpTopic(uint16_t) { return 0; }
VLX_TEST_DOUBLE ToolDescriptor* ToolTableRecord(uint16_t) { return nullptr; }
VLX_TEST_DOUBLE int ToolInvoke(ToolDescriptor*) { return 9238; }
