// Test doubles of the window layer's records, whose owner sits above this
// library: its own tests write the window block as the file record holds
// it, no position or column records, and a window option of 0.
#include "standin.h"
#include "winrecords.h"

VLX_TEST_DOUBLE void WindowBlockRefresh(int16_t) {}
VLX_TEST_DOUBLE void WindowFlagGet(uint8_t* out) {
  if (out) *out = 0;
}
VLX_TEST_DOUBLE int WindowRecordsWrite(uint16_t, FileHandleRec*, WksRecordWriter, uint16_t, CellAddr, uint16_t) {
  return 0;
}
