// Stand-ins for the worksheet windows: the selection of drawn objects and
// the window titles.
#include "file_neighbours.h"

void DrawObjectsDeselect() {}
void FileUntitledIndicatorClear(int16_t) {}
