// The output context of the cell painter: a printer or a metafile made the
// current device, with the painter set up again for it.
#include "devops.h"

int OutputContextSet(HDC dc, uint16_t kind) { return DeviceSelect(dc, kind) ? kErrNoMemory : 0; }
