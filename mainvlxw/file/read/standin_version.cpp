// Without the version manager's tools a read skips them.
#include "read_neighbours.h"
#include "standin.h"

VLX_STANDIN(version) int VersionToolAttach(uint16_t, FileHandleRec*, uint16_t) { return 0; }
