// Stand-ins for the window layer: its records (types 5 to 8) are written by
// it once it exists; until then nothing is written and the display flag is 0.
#include "filerec_neighbours.h"
#include "standin.h"

VLX_STANDIN(view) void WindowBlockRefresh(int16_t) {}
VLX_STANDIN(view) void WindowFlagGet(uint8_t* out) {
  if (out) *out = 0;
}
VLX_STANDIN(view) int WindowRecordsWrite(uint16_t, FileHandleRec*, WksRecordWriter, uint16_t, CellAddr, uint16_t) { return 0; }
VLX_STANDIN(view) uint32_t AttrForSideFile(uint32_t word) { return word; }
VLX_STANDIN(view) int FontTableBuild() { return 1; }
