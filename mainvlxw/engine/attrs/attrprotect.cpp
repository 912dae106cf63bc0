// The protection test of one cell, on its own so that a test of a cell
// writer can give its own answer without taking the whole store.
#include "attrs_internal.h"

uint16_t CellCheckProtected(CellAddr a) {
  if (!(SheetDefaultAttrGet(int(CellAddrSheet(a))) & kAttrProtected)) return 0;
  uint32_t w;
  CellAttrWordsRead(a, 1, &w);
  return (w & kAttrProtected) ? kMsgCellProtected : 0;
}
