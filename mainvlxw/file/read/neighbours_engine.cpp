// Least working forms of the worksheet engine's, the command engine's and
// the window layer's services that the reader calls and their layers do
// not offer yet. Weak, so the real layer replaces them. The column storage
// is built on the engine's own store; the pane record and the argument
// buffer keep what they are given, so that a read can be checked.
#include <cstring>

#include "cellstore.h"
#include "namedict.h"
#include "read_neighbours.h"
#include "refrecord.h"

__attribute__((weak)) ColumnDesc* ColumnStorageGet(unsigned sheet, unsigned column) {
  return CellColumnDescCreate(sheet, column);
}

// The cell store makes a column's row blocks as cells arrive: a run needs
// no storage ahead of them.
__attribute__((weak)) int ColumnRunReserve(unsigned, unsigned, unsigned, unsigned) { return 0; }


__attribute__((weak)) PaneReadRecord* PaneRecordBeingRead() {
  static PaneReadRecord pane;
  return &pane;
}
