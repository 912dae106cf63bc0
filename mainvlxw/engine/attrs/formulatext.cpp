// Cells of the text format show their formula's text, and that text names
// sheets: after sheets come or go, the ones that windows show are marked
// changed so that the new text is drawn.
#include "attrs_internal.h"
#include "cellstore.h"
#include "changemap.h"
#include "view.h"

using namespace attrs;

namespace {

constexpr uint32_t kTextFormatCode = 0x75;

int markTextCell(CellAddr a, CellSlot, void*) {
  uint32_t w = 0;
  CellAttrWordsEffective(a, 1, &w);
  if ((w & kAttrFormatMask) == kTextFormatCode) CellMarkChanged(a);
  return 0;
}

int markRange(const RangeDesc* range, void*) {
  RangeDesc r = *range;
  RangeCellWalk(&r, 0, markTextCell, nullptr);
  return 0;
}

}  // namespace

void FormulaTextCellsMark() { WindowRangesEnum(markRange, nullptr); }
