// The file layer's open state as the exchange layer asks it, while the
// file layer does not keep it: no file is being opened, none was opened
// with an open parameter.
#include "fileopen.h"
#include "standin.h"

VLX_STANDIN(file) int FileOpenInProgress() { return 0; }
VLX_STANDIN(file) int FileOpenedWithParameter(int16_t) { return 0; }
