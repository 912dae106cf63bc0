// The menu layer's part of the property service's state (its header and the
// display layer's cannot meet in one unit).
#include "menus.h"
#include "propside.h"

int PropRecentFiles() { return RecentFilesCountGet(); }

int PropRecentFilesSet(int count) {
  // The menu's items go with the old count and come back with the new.
  const bool shown = RecentFilesActive() != 0;
  if (shown) RecentFilesMenuRemove(0);
  const int n = RecentFilesCountSet(count);
  if (shown) RecentFilesMenuBuild();
  return n;
}
