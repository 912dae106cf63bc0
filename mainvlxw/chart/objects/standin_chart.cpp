// Least forms of the drawing layer's parts not built yet: text blocks keep
// their layout and map objects have no owner to refresh them.
#include "objlist.h"
#include "objplace.h"
#include "standin.h"

VLX_STANDIN(chart) void TextBlockReformatMark(DrawObject*) {}
VLX_STANDIN(chart) void MapObjectRefresh(DrawObject*) {}
