// The menu layer's part of the property service's state (its header and the
// display layer's cannot meet in one unit).
#include "menus.h"
#include "propside.h"

int PropRecentFiles() { return RecentFilesCountGet(); }
