// The print settings commands are not built: a page text is not replaced.
#include "printmenu.h"
#include "standin.h"

VLX_STANDIN(print) int PrintPageTextSet(const char*, const char*, uint32_t*) { return 0; }
