// The room a cell's text may take: its own width less the indent, and the
// widths of the empty cells that follow it in the row, which a label runs
// over.
#include "celltypes.h"
#include "cellmetrics.h"
#include "cellwrite.h"
#include "dispsvc.h"

int16_t CellTextRoom(const StyleRecord*, int column, int row, int16_t width, int16_t indent, int16_t scale) {
  int32_t room = int32_t(width) - indent;
  const int sheet = WorkSheetNumber();
  if (sheet >= 0 && row >= 0 && row < kRowCount) {
    for (int c = column + 1; c >= 0 && c < kColumnCount; ++c) {
      if (CellContentClass(MakeCellAddr(unsigned(c), unsigned(sheet), unsigned(row)))) break;
      // Widths in characters into the caller's units, rounded to the
      // nearest, an exact half down.
      room += (2 * int32_t(ColumnWidthChars(c)) * scale + 63) / 128;
      if (room >= 32767) break;
    }
  }
  return int16_t(room < 0 ? 0 : room > 32767 ? 32767 : room);
}
