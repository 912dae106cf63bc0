// Stand-ins for the drawing layer's services until it is built: there are
// no cached chart pictures.
#include "drawobj.h"
#include "namedobj.h"
#include "standin.h"

VLX_STANDIN(chart) void EmbeddedPictureRelease(uint32_t) {}
