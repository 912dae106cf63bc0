// Named styles 1-16 defined from a cell: the cell's attributes become the
// style's word, and the cell takes the style.
#pragma once

#include <cstdint>

#include "celltypes.h"

// NamedStyleDefine: stores the attributes of `cell` (with `keepCell`, the
// cell's word with the all-ones format field, and the cell left as it is)
// as named style n's word with its name and description, gives the cell
// style n unless `keepCell`, and marks the view for redrawing. 0, or the
// message of the failure, which is also reported: 9324 for a number
// outside 1-16, 4356 when the cell's file has no format set, or the
// attribute change's own.
int NamedStyleDefine(const char* name, const char* description, unsigned n, CellAddr cell, int keepCell);
