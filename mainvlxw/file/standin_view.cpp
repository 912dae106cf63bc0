// Stand-ins for the worksheet windows' services that the file layer calls
// until they are built: no window gets a title.
#include "standin.h"
#include "view.h"

VLX_STANDIN(view) void CurrentWindowTitleSet(const char*, int16_t, uint16_t) {}
