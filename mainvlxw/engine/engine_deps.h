// The engine's view of services of other subsystems that are not built yet
// (or not yet in the tree). Each name is the one the rest of the program
// uses; the definitions in neighbours_*.cpp are the least working forms and
// are weak, so the real service replaces them without a change here or in
// any caller.
#pragma once

#include <cstdint>

// Scheduler (main loop): marks a task pending. Tasks 2 and 11 are the cell
// store's tidy.
void RequestTask(uint16_t task);

// Recalculation state read by the cell store: background recalculation on,
// and the tick count at which the current slice must stop.
extern uint16_t g_recalcBackground;
extern uint32_t g_recalcDeadline;
// Recalculation: forget the chain of formula cells and every pointer into
// it, because the store has just freed all the formula bodies.
void FormulaChainForget();

// File layer: the per-file table's cell pool id field of a file entry.
uint16_t* FileTableCellPoolId(uint16_t fileIndex);

// Argument and reference layer: push the value of a range's start cell
// (-1 on failure, 0 after a push; with `single` a range of more than one
// cell fails), and turn an argument record into a 10-byte range descriptor
// (on failure the output's corners are -1).
int RangeFirstCellPush(const void* record, int single);
void ArgRangeDesc(void* out10, const void* record);

// Database engine.
extern uint8_t DbNestingCount;
void DbQueryPrepare(int n, int twoArgs);
void DbQueryFinish();
