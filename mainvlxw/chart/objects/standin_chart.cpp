// Least forms of the drawing layer's parts not built yet: map objects have
// no owner to refresh them, and no selected object answers a property of
// its text, lines or fills.
#include "drawobj.h"
#include "objlist.h"
#include "objplace.h"
#include "objselect.h"
#include "sheetdisp.h"
#include "view.h"
#include "standin.h"

VLX_STANDIN(chart) void MapObjectRefresh(DrawObject*) {}
// Each object counts as one that cannot say.
VLX_STANDIN(chart) int DrawPropertyGet(uint32_t, void*) { return 1; }
