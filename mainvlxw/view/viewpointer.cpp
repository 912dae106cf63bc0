// The cell pointer's address: the current position record's pointer with
// the current pane's sheet (host service 862). Apart from the current view
// itself so that a program part that keeps its own cell pointer can.
#include "view.h"

CellAddr CellPointerAddress() {
  const SheetViewPos* p = CurrentPositionSelect();
  return MakeCellAddr(p->pointerColumn, static_cast<unsigned>(CurrentSheet()), p->pointerRow);
}
