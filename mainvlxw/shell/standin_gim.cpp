// Without the interface there is no dialog service and no help file.
#include <win/user.h>

#include "neighbours.h"
#include "shell.h"
#include "standin.h"
#include "startup_internal.h"
#include "view.h"

VLX_STANDIN(gim) uintptr_t UiServiceNeighbour(uint16_t, uint16_t, void*) { return 0; }

VLX_STANDIN(gim) int HelpFileIsSet() { return 0; }
