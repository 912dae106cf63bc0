// Stand-ins for the file layer's older-format writer and its print-range
// rectangle until they are built: nothing is written in the older format,
// and no print range has a rectangle there.
#include "printnamed.h"
#include "standin.h"

VLX_STANDIN(file) int OlderFormatRecordWrite(uint16_t, uint16_t, const void*) { return 0; }
VLX_STANDIN(file) int PrintRangeRect(const NameItemData*, OlderPrintRect*) { return 1; }
