// Test doubles of what the style table asks of the file layer and the
// display layer: no file keeps a style table, and no font table is there.
#include "fonttable.h"
#include "openfile.h"
#include "standin.h"

VLX_TEST_DOUBLE void* FileGetFormatTable(int16_t) { return nullptr; }
VLX_TEST_DOUBLE void FileSetFormatTable(int16_t, void*) {}
VLX_TEST_DOUBLE FontDescription* FontRecordById(int) { return nullptr; }
