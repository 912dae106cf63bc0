// Test doubles of the file layer's record readers, whose owner sits above
// this library: its own tests link without it. No sheet record is read.
#include "standin.h"
#include "wksformat.h"

VLX_TEST_DOUBLE int FormatDataSheetRecordRead(const uint8_t*, uint16_t, int) { return 0; }
