// Least forms of the print job's services until it is in: no page settings
// are kept, a job prints one copy, and no clip region of the job's own is
// selected into the printer.
#include "pagesettings.h"
#include "standin.h"

VLX_STANDIN(print) PageSettings* CurrentPageSettings() { return nullptr; }
VLX_STANDIN(print) int16_t PageNumberingCopies() { return 1; }
VLX_STANDIN(print) void PageNumberingCopiesSet(int16_t) {}
VLX_STANDIN(print) int PrintClipRegionSelected() { return 0; }
