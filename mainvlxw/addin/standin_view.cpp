// The window commands and the column-width commands of the sheet windows;
// without them a property that asks for a split or a default width changes
// nothing.
#include "standin.h"
#include "view.h"

VLX_STANDIN(view) int WindowSplitHorizontal() { return 0; }
VLX_STANDIN(view) int WindowSplitVertical() { return 0; }
VLX_STANDIN(view) int WindowPerspective() { return 0; }
VLX_STANDIN(view) int WindowSplitClear() { return 0; }
VLX_STANDIN(view) int SheetDefaultColWidthSet(int, int) { return 0; }
