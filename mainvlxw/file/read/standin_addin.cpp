// The add-in records of a worksheet file: without the add-in host none is
// read.
#include "standin.h"
#include "read_neighbours.h"
#include "wksread.h"

VLX_STANDIN(addin) int AddinRecordsRead(const uint8_t*, uint16_t, int) { return 0; }
