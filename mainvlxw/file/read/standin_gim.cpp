// The interface's resource module: without the interface there is none,
// so the file dialogs have no templates or strings of their own.
#include "standin.h"
#include "wincontext.h"

VLX_STANDIN(gim) HINSTANCE ResourceModule() { return 0; }
