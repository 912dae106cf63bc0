// The add-in records of a worksheet file: without the add-in host none is
// read.
#include "standin.h"
#include "read_neighbours.h"
#include "wksread.h"

VLX_STANDIN(addin) int AddinRecordsRead(const uint8_t*, uint16_t, int) { return 0; }

VLX_STANDIN(addin) int AddinKindDispatch(const uint8_t* record) {
  uint16_t type = uint16_t(record[0] | (record[1] << 8));
  if (type == 1) WksReadStop();
  return 0;
}
