// The file layer's two readers of pasted data are not built: they find
// nothing to read.
#include "standin.h"
#include "wksread.h"

VLX_STANDIN(file) int FilePasteRead() { return 0; }
VLX_STANDIN(file) int FilePasteReadAlt() { return 0; }
