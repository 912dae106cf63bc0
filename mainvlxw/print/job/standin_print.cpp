// Least forms of the print engine's own later pieces: the picture file
// readers cannot open a file yet.
#include "printjob.h"
#include "standin.h"

VLX_STANDIN(print) int PicFilePlay(const char*, int16_t, int16_t) { return -3; }
VLX_STANDIN(print) int CgmFilePlay(const char*, int16_t, int16_t) { return -3; }
