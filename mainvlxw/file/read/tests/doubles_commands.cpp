// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include "commands.h"
#include "standin.h"

VLX_TEST_DOUBLE int FileExtractCommand(const char*, uint16_t, const char*, uint16_t, const char*, uint16_t, uint16_t,
                                             uint16_t) {
  return 9418;
}

VLX_TEST_DOUBLE int FilePictureImport(const char*, uint16_t, uint16_t) { return 9418; }

VLX_TEST_DOUBLE uint16_t ImportIntoCurrentFile = 0;
