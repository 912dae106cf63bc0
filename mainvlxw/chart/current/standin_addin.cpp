// The host-service table while the service gate is not built: no table,
// so no service number is taken.
#include "addinhost.h"
#include "standin.h"

VLX_STANDIN(addin) int HostServiceRegister(uint16_t, const void*) { return 1; }
