// The property service the save dialog's set-up asks: without the add-in
// host no property answers, and the dialog starts from its request.
#include "addinprop.h"
#include "standin.h"

VLX_STANDIN(addin) int PropertyDispatch(uint16_t, uint16_t, void*, int, void*) { return 1; }
