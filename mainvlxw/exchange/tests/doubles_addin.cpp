// Test doubles of the add-in host, whose owner sits above this library: its
// own fuzz target links without it. The program links the owner. Without
// the host there is no service table to take a number.
#include "hostgate.h"
#include "standin.h"
#include "toolsbind.h"

VLX_TEST_DOUBLE int HostServiceRegister(uint16_t, HostServiceRoutine) { return 1; }

// Nor is there a tools manager: no object is made from the clipboard or put
// on it, and no linked object is made.
VLX_TEST_DOUBLE uint32_t ToolsObjectFromClipboard() { return 0; }
VLX_TEST_DOUBLE int ToolsObjectCopy(uint32_t) { return 0; }
VLX_TEST_DOUBLE uint32_t ToolsLinkFromClipboard(uint16_t) { return 0; }
VLX_TEST_DOUBLE uint32_t ToolsNewLink(const char*, const char*, const char*, uint16_t) { return 0; }
VLX_TEST_DOUBLE int ToolsObjectDestroy(uint32_t) { return 0; }
