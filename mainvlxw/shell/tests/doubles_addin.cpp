// Test doubles of the add-in host, whose owner sits above this library: its
// own tests link without it. The program links the owner. Without the host
// there are no tools: nothing is attached at start-up and nothing fails,
// and an attach finds no library.
#include "addinhost.h"
#include "addinmgr.h"
#include "neighbours.h"
#include "standin.h"
#include "startup_internal.h"
#include "toolsbind.h"

VLX_TEST_DOUBLE const char* ToolTableStartup() { return nullptr; }
VLX_TEST_DOUBLE int AddinsPostInstall() { return 0; }
VLX_TEST_DOUBLE int AddinAttach(ToolDescriptor*, const char*) { return 9238; }
VLX_TEST_DOUBLE void AddinsClose() {}
VLX_TEST_DOUBLE int AddinDriverRecordPrepare() { return 0; }
// No tools manager is loaded: there is nothing to end.
VLX_TEST_DOUBLE void ToolsShutdown() {}
