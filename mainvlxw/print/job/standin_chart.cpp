// Least forms of the drawing layer's services that the print engine calls:
// without the drawing layer's painter a drawn object prints nothing.
#include "drawobj.h"
#include "standin.h"

VLX_STANDIN(chart) void DrawObjectPaint(int, DrawObject*) {}
VLX_STANDIN(chart) void DrawObjectsRelayout() {}
