// The engine's view of services of other subsystems that are not built yet
// (or not yet in the tree). Each name is the one the rest of the program
// uses; the definitions in standin_<owner>.cpp are the least working forms and
// are weak, so the real service replaces them without a change here or in
// any caller.
#pragma once

#include <cstdint>

#include "argref.h"   // RangeFirstCellPush, ArgRangeDesc
#include "tasks.h"    // tasks 2 and 11 are the cell store's tidy

// Recalculation state read by the cell store: background recalculation on,
// and the tick count at which the current slice must stop.
#include "recalc.h"
// Recalculation: forget the chain of formula cells and every pointer into
// it, because the store has just freed all the formula bodies.
void FormulaChainForget();

// File layer: the per-file table's cell pool id field of a file entry.
uint16_t* FileTableCellPoolId(uint16_t fileIndex);

// Database engine (the query engine's @function core).
#include "query.h"
