// Least forms of the worksheet windows' services: no drawn object is
// selected and no window shows a file's untitled indicator.
#include "file_neighbours.h"
#include "standin.h"

VLX_STANDIN(view) void FileUntitledIndicatorClear(int16_t) {}
