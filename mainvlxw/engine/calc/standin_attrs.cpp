// Least working forms of the attribute store's answers for the entry reader
// and the cell entry: no cell is formatted or protected, labels take the
// apostrophe. Weak, so that the
// attribute store and the display layer replace them.
#include "entryparse_deps.h"

__attribute__((weak)) void CellAttrWordsEffective(CellAddr, int count, uint32_t* out) {
  for (int i = 0; i < count; ++i) out[i] = 0xFF;
}
__attribute__((weak)) uint8_t SheetLabelPrefixGet(unsigned) { return '\''; }
__attribute__((weak)) uint8_t StyleLabelPrefix(unsigned sheet, uint32_t) { return SheetLabelPrefixGet(sheet); }
__attribute__((weak)) uint16_t CellCheckProtected(CellAddr) { return 0; }
__attribute__((weak)) uint16_t AutoFormatOnEntry(CellAddr, uint16_t, uint16_t) { return 0; }
