// Least forms of services of the addin layer that it does not give yet: each
// answers as its absence would.
#include <cstring>
#include "addinhost.h"
#include "formula_neighbours.h"
#include "namedict.h"
#include "nameitem.h"
#include "openfile.h"
#include "standin.h"

VLX_STANDIN(addin) void AddinSheetsMoved(int, int) {}
VLX_STANDIN(addin) void AddinRefsRefresh() {}
