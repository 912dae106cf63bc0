// The property service the save dialog's set-up asks: without the add-in
// host no property answers, and the dialog starts from its request.
#include "addinprop.h"
#include "standin.h"
#include "read_neighbours.h"
#include "wksread.h"

VLX_STANDIN(addin) int PropertyDispatch(uint16_t, uint16_t, void*, int, void*) { return 1; }

VLX_STANDIN(addin) int AddinRecordsRead(const uint8_t*, uint16_t, int) { return 0; }

VLX_STANDIN(addin) int AddinKindDispatch(const uint8_t* record) {
  uint16_t type = uint16_t(record[0] | (record[1] << 8));
  if (type == 1) WksReadStop();
  return 0;
}
