// Least forms of the neighbours the names call until they are built.
#include "chartjournal.h"
#include "objname.h"
#include "objpaint.h"
#include "objplace.h"
#include "standin.h"

// Until embedded objects are built they have no name of their own.
VLX_STANDIN(chart) const char* EmbeddedObjectOwnName(const DrawObject*) { return nullptr; }
