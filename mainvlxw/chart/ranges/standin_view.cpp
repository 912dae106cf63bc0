// Without the multi-range selection there is no range to walk.
#include "standin.h"
#include "view.h"

VLX_STANDIN(view) int SelectionRangeNext(int, uint16_t*, RangeDesc*) { return 0; }
