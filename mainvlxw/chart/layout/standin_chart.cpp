// Least forms of the neighbours the names and the painter call until they
// are built.
#include "chartjournal.h"
#include "objname.h"
#include "objpaint.h"
#include "objplace.h"
#include "standin.h"

// Until embedded objects are built they have no name of their own.
VLX_STANDIN(chart) const char* EmbeddedObjectOwnName(const DrawObject*) { return nullptr; }

// Until the control objects and the embedded
// objects are built, those painters draw nothing.
VLX_STANDIN(chart) void ButtonObjectPaint(DrawObject*) {}
VLX_STANDIN(chart) void TextBlockPaint(DrawObject*, int) {}
VLX_STANDIN(chart) void WindowObjectPosition(DrawObject*) {}
VLX_STANDIN(chart) void ToolsObjectPaint(DrawObject*, int) {}
