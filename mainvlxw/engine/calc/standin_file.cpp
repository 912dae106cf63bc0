// Where the file layer is not linked there is no open-file record to keep
// the recalculation settings in.
#include "openfile.h"
#include "standin.h"

VLX_STANDIN(file) void FileSetCalcSettings(int16_t, const uint16_t*) {}
