// Stand-ins for the add-in host until it is built: no host takes the
// module's record or runs its requests.
#include "addinhost.h"
#include "standin.h"

VLX_STANDIN(addin) int AddinHostRegister(HostEnvRecord*, AddinModuleDesc*) { return 9222; }
VLX_STANDIN(addin) int AddinHostUnregister(HostEnvRecord*, uint16_t) { return 9222; }
VLX_STANDIN(addin) int AddinHostErrorText(HostEnvRecord*, const char*) { return 9222; }
VLX_STANDIN(addin) int AddinHostRequest(HostEnvRecord*, void*, AddinModuleDesc*) { return -1; }
VLX_STANDIN(addin) void AddinHostPromptError(HostEnvRecord*, const char*) {}
