// Stand-in for the dialog manager's table of list sources until it is
// built: there is no table to take a source.
#include "dlglists.h"
#include "standin.h"

VLX_STANDIN(gim) int DlgListSourceSet(int, uint16_t, DlgListFillFn) { return 1; }
