// The working sheet's selected range as the print engine asks for it: the
// active range of the multi-range selection, as bounds or as its two packed
// corners. Kept apart from the selection itself so that a program that
// scripts these two (the print menu's tests) does not pull the rest in.
#include "dispprint.h"
#include "selection.h"

RangeBounds SelectionBoundsGet() { return *SelectionActiveBounds(); }

void SelectionPackedGet(CellAddr* start, CellAddr* end) { SelectionActiveRaw(start, end); }
