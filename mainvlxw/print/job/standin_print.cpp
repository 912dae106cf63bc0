// Least forms of the print engine's own later pieces: the picture file
// readers cannot open a file yet, and there is no preview window.
#include "printjob.h"
#include "standin.h"

VLX_STANDIN(print) int PicFilePlay(const char*, int16_t, int16_t) { return -3; }
VLX_STANDIN(print) int CgmFilePlay(const char*, int16_t, int16_t) { return -3; }
VLX_STANDIN(print) int PreviewPageStart(const char*, const uint8_t*, int16_t, int16_t) { return 0; }
VLX_STANDIN(print) int PreviewPageEnd() { return -1; }
VLX_STANDIN(print) int PreviewJobEnd() { return 0; }
VLX_STANDIN(print) int PreviewWindowAvailable() { return 0; }
