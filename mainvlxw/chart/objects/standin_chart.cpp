// Least forms of the drawing layer's parts not built yet: map objects have
// no owner to refresh them.
#include "drawobj.h"
#include "objlist.h"
#include "objplace.h"
#include "objselect.h"
#include "sheetdisp.h"
#include "view.h"
#include "standin.h"

VLX_STANDIN(chart) void MapObjectRefresh(DrawObject*) {}
