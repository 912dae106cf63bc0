// The worksheet windows' title service for programs that link the file
// layer without the window layer (the file layer's own tests and fuzzers):
// no window gets a title there. In the program the window layer's real one
// wins.
#include "standin.h"
#include "view.h"

VLX_STANDIN(view) void CurrentWindowTitleSet(const char*, int16_t, uint16_t) {}
