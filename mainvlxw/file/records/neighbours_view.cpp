// Stand-ins for the window layer: its records (types 5 to 8) are written by
// it once it exists; until then nothing is written, no sheet is hidden and
// the display flag is 0.
#include "filerec_neighbours.h"

void WindowBlockRefresh(int16_t) {}
void WindowFlagGet(uint8_t* out) {
  if (out) *out = 0;
}
int WindowRecordsWrite(uint16_t, FileHandleRec*, WksRecordWriter, uint16_t, CellAddr, uint16_t) { return 0; }
int g_standInHiddenSheets[256] = {};
int SheetHiddenTest(int sheet) { return sheet >= 0 && sheet < 256 ? g_standInHiddenSheets[sheet] : 0; }
uint32_t AttrForSideFile(uint32_t word) { return word; }
int FontTableBuild() { return 1; }
