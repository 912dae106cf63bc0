// Least forms of the parts of the interface chrome that are not built yet:
// shared-library loading, help and the edit line. Each answers as its
// absence would.
#include "editline.h"
#include "runloop.h"
#include "standin.h"
#include "wincontext.h"

VLX_STANDIN(gim) int32_t StaticClassProc(DlgControl*, HWND, uint16_t, uint16_t, uint16_t, LPARAM) { return 0; }
