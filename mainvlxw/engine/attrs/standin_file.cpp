// The file layer reads no sheet records of the format data yet: a sheet's
// name and number stay as the read left them.
#include "standin.h"
#include "wksformat.h"

VLX_STANDIN(file) int FormatDataSheetRecordRead(const uint8_t*, uint16_t, int) { return 0; }
