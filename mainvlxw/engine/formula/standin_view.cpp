// Least forms of services of the view layer that it does not give yet: each
// answers as its absence would.
#include "standin.h"
#include "view.h"

VLX_STANDIN(view) void SelectionUpdatePending() {}
