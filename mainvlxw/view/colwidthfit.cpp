// Fitting columns to their entries: each column of a range as wide as the
// widest of its entries as shown, on every sheet of the range.
#include <algorithm>

#include "attrstore.h"
#include "cellmetrics.h"
#include "cellpaint.h"
#include "cellstore.h"
#include "numfmt.h"
#include "openfile.h"
#include "rangecopy.h"
#include "rangedesc.h"
#include "view.h"

namespace {
constexpr int kWidthMost = 240;
}

// Each column as wide as its widest entry as shown, in whole characters of
// the window's zoom, with one character to spare; a column without entries
// keeps its width.
int RangeColWidthFit(const RangeDesc* range) {
  if (range == nullptr || range->type != kRangeDescType) return kMsgNotPlainRange;
  RangeDesc d = *range;
  const int firstSheet = static_cast<int>(std::min(CellAddrSheet(d.start), CellAddrSheet(d.end)));
  const int lastSheet = static_cast<int>(std::max(CellAddrSheet(d.start), CellAddrSheet(d.end)));
  const int firstColumn = static_cast<int>(std::min(CellAddrColumn(d.start), CellAddrColumn(d.end)));
  const int lastColumn = static_cast<int>(std::max(CellAddrColumn(d.start), CellAddrColumn(d.end)));
  if (FileSealTest(FileBySheet(static_cast<int>(CellAddrSheet(d.start))))) return kMsgFileSealed;
  const int unit = std::max<int>(1, ZoomUnitsGet().columnUnit);
  for (int c = firstColumn; c <= lastColumn; ++c) {
    int widest = 0;
    for (int s = firstSheet; s <= lastSheet; ++s) {
      uint16_t rightmost = 0;
      const uint16_t last = CellSheetHighestRow(static_cast<unsigned>(s), &rightmost);
      if (last == 0xFFFF) continue;
      for (unsigned r = 0; r <= last; ++r) {
        const CellAddr a = MakeCellAddr(static_cast<unsigned>(c), static_cast<unsigned>(s), r);
        if (CellSlotType(CellFind(a)) == kCellEmpty) continue;
        char text[kFormatBufferMax] = "";
        if (CellShownText(a, text, kWidthMost) <= 0) continue;
        widest = std::max(widest, CellTextWidth(a, text, 0));
      }
    }
    if (widest == 0) continue;
    const int chars = std::clamp((widest + unit - 1) / unit + 1, 1, static_cast<int>(kWidthMost));
    RangeDesc one{};
    MakeRangeDesc(&one, MakeCellAddr(static_cast<unsigned>(c), static_cast<unsigned>(firstSheet), 0),
                  MakeCellAddr(static_cast<unsigned>(c), static_cast<unsigned>(lastSheet), kRowsWithHeights - 1));
    if (int e = RangeColWidthSet(&one, static_cast<uint16_t>(chars))) return e;
  }
  return 0;
}

