// Stand-ins for the worksheet windows: the current pane's sheet (settable
// by tests) and the selection of drawn objects.
#include "file_neighbours.h"

int g_standInPaneSheet = 0;

int CurrentPaneSheet() { return g_standInPaneSheet; }
void DrawObjectsDeselect() {}
void FileWindowTitleSet(int16_t) {}
void FileUntitledIndicatorClear(int16_t) {}
int g_standInTitleSuffix = 0;
void FileWindowTitleSuffix(int16_t, uint16_t text) { g_standInTitleSuffix = text; }
