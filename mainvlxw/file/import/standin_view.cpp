// The worksheet windows' column width change, which the text import asks
// after placing a block by its columns: without it the columns keep their
// widths.
#include "rangedesc.h"
#include "standin.h"
#include "view.h"

// A width above 240 characters is refused as the real change refuses it.
VLX_STANDIN(view) int RangeColWidthSet(const RangeDesc*, uint16_t width) { return width > 240 ? -1 : 0; }
