// Least forms of the neighbours the names and the painter call until they
// are built.
#include "chartjournal.h"
#include "objname.h"
#include "objpaint.h"
#include "objplace.h"
#include "standin.h"

// Until embedded objects are built they have no name of their own.
VLX_STANDIN(chart) const char* EmbeddedObjectOwnName(const DrawObject*) { return nullptr; }

// Until the embedded objects are built, their painter draws nothing.
VLX_STANDIN(chart) void ToolsObjectPaint(DrawObject*, int) {}
