// Without the format layer's upkeep after a read a read skips them.
#include "read_neighbours.h"
#include "standin.h"

VLX_STANDIN(format) void FormatPostRead(int16_t, int) {}
