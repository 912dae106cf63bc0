// Stand-ins for the drawing layer's services until it is built: there are
// no cached chart pictures and no embedded objects whose tails hold
// anything.
#include "drawobj.h"
#include "namedobj.h"
#include "standin.h"

VLX_STANDIN(chart) void EmbeddedObjectRelease(DrawObject*) {}
VLX_STANDIN(chart) void EmbeddedPictureRelease(uint32_t) {}
