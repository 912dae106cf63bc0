// Least form of the file layer's open-file test the File menu asks: no
// file is held open elsewhere.
#include "openfile.h"
#include "standin.h"

VLX_STANDIN(file) int FileOpenTest(int16_t) { return 0; }
