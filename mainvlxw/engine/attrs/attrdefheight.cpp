// The default row height, which the window layer measures from the default
// font once the display is set up.
#include "attrs_internal.h"

using namespace attrs;

void AttrDefaultHeightsSet(uint16_t height, uint16_t second) {
  if (height == 0 || height > 255 || second > height) return;
  g_attrs.defaultHeight = height;
  g_attrs.defaultSecond = second;
}
