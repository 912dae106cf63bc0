// Stand-ins for the command engine's services when the formatting library is
// linked without it: no window message can bring a key, so a reader waiting
// for one gives up at once.
#include "keyboard.h"
#include "standin.h"

VLX_STANDIN(command) int KeyInputWait() { return 0; }
