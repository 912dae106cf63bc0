// Until the print engine routes chart figures as device paths, every figure
// goes to the painter as it is.
#include "postscript.h"
#include "standin.h"

VLX_STANDIN(print) int PathRouteWanted() { return 0; }
VLX_STANDIN(print) void PathRouteEnter() {}
VLX_STANDIN(print) void PathRouteLeave() {}
