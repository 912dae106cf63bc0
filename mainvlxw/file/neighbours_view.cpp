// Stand-ins for the worksheet windows: the selection of drawn objects and
// the window titles.
#include "file_neighbours.h"

void DrawObjectsDeselect() {}
void FileWindowTitleSet(int16_t) {}
void FileUntitledIndicatorClear(int16_t) {}
int g_standInTitleSuffix = 0;
void FileWindowTitleSuffix(int16_t, uint16_t text) { g_standInTitleSuffix = text; }
