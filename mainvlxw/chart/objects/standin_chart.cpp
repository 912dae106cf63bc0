// Least forms of the drawing layer's parts not built yet: text blocks keep
// their layout, map objects have no owner to refresh them and embedded
// objects are not laid out again.
#include "objlist.h"
#include "objplace.h"
#include "standin.h"

VLX_STANDIN(chart) void TextBlockReformatMark(DrawObject*) {}
VLX_STANDIN(chart) void MapObjectRefresh(DrawObject*) {}
VLX_STANDIN(chart) void EmbeddedObjectRelayout(DrawObject*) {}
// Without the selection's handle markers nothing is drawn over an object.
VLX_STANDIN(chart) void ObjectHandlesToggle(DrawObject*, uint8_t) {}
