// The change maps are not in the engine yet: a sheet mark has no effect
// where no other layer keeps the changed-sheets map.
#include "changemap.h"
#include "standin.h"

VLX_STANDIN(engine) void SheetMarkChanged(int) {}
