// Without the file layer's header reader no header can be read.
#include "openfile.h"
#include "standin.h"

VLX_STANDIN(file) int FileHeaderRead(const char*) { return 9222; }
