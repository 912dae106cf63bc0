// Least form of the tools binding: without the tools manager bound no
// instance takes a rectangle.
#include "addinhost.h"
#include "standin.h"

VLX_STANDIN(addin) int ToolsObjectRectSet(int16_t, int16_t, int16_t, int16_t, uint32_t, HDC) { return 0; }
