// The property service for the file layer's own tests, which link without
// the add-in host: the save dialog starts from its request.
#include "addinhost.h"
#include "addinprop.h"
#include "filesave.h"
#include "read_neighbours.h"
#include "wksread.h"
#include "standin.h"

// The property service is not there: no property answers.
VLX_TEST_DOUBLE int PropertyDispatch(uint16_t, uint16_t, void* out, uint16_t* status, int16_t, size_t size) {
  if (out != nullptr && size > 0) static_cast<char*>(out)[0] = 0;
  if (status != nullptr) *status = kPropStatusUnserved;
  return 0;
}

// Automatic saving as the file layer keeps its switch.
VLX_TEST_DOUBLE int AutoSaveEnabled() { return g_fileSaveState.autoSaveOn != 0 ? 1 : 0; }

// An add-in set file read without the add-in host: its end record ends the
// read, the others are passed over.
VLX_TEST_DOUBLE int AddinKindDispatch(const uint8_t* record) {
  if (uint16_t(record[0] | (record[1] << 8)) == 1) WksReadStop();
  return 0;
}

// Without the add-in host a worksheet file's add-in records are passed over.
VLX_TEST_DOUBLE int AddinRecordsRead(const uint8_t*, uint16_t, int) { return 0; }

// No tool of the tool table is there to attach.
VLX_TEST_DOUBLE int ToolAttachNamed(const char*) { return 3; }

// No tool table: no tool is installed, and none is attached.
VLX_TEST_DOUBLE int ToolAttachInstalled(const char*) { return 3; }

// Without the add-in host no add-in watches a cell or a file.
VLX_TEST_DOUBLE void AddinWatchesSessionReset(int) {}
