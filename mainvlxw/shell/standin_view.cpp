// Without the display driver there is no chart output to take or pump.
#include "dispdefaults.h"
#include "standin.h"

VLX_STANDIN(view) int DisplayDriverLoaded() { return 0; }
VLX_STANDIN(view) int DisplayDriverOperation(uint16_t, void*) { return 0; }
