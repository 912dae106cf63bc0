// The dialog manager's table of list sources: a list box or combo box of a
// dialog names its source by position, and the dialog manager asks the
// source's fill routine for the items, whose size the table gives.
#pragma once

#include <cstdint>

struct ChainList;

using DlgListFillFn = int (*)(ChainList* list);
// DlgListSourceSet: the fill routine and item size of the source at that
// position; 0, or 1 when there is no such position.
int DlgListSourceSet(int position, uint16_t itemSize, DlgListFillFn fill);
