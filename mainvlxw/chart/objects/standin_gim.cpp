// Least form of the frame's caption for the drawing layer's own tests,
// which link without the menus: a tool's prompt is shown nowhere.
#include <cstdint>

#include "standin.h"

VLX_STANDIN(gim) void CaptionTextSet(uint16_t, const char*, int) {}
