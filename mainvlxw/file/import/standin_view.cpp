// The worksheet windows' column width change, which the text import asks
// after placing a block by its columns: without it the columns keep their
// widths.
#include "rangedesc.h"
#include "standin.h"
#include "view.h"

VLX_STANDIN(view) int RangeColWidthSet(const RangeDesc*, uint16_t) { return 0; }
