// Automatic saving's interval belongs to the file layer's timer; without it
// there is no interval to read, and setting one changes nothing.
#include "filesave.h"
#include "standin.h"

VLX_STANDIN(file) int AutoSaveIntervalSet(uint16_t, int) { return 0; }
VLX_STANDIN(file) uint16_t AutoSaveIntervalGet() { return 0; }
