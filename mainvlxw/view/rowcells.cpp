// The display layer's copy of a run of one row: the cell slots and the
// attribute words of the columns fetched, read once for the row that is
// painted or measured.
#include <algorithm>

#include "attrstore.h"
#include "cellstore.h"
#include "dispsvc.h"
#include "dispwork.h"

namespace {

constexpr uint8_t kFormatFlagged = 118;     // shown with the flag bit below
constexpr uint8_t kFormatFlagBit = 0x40;

CellSlot g_slots[kColumnCount];
uint32_t g_attrs[kColumnCount];
int g_sheet = -1;
int g_count = 0;

}  // namespace

void RowCellsFetchOnSheet(int sheet, int row, int firstColumn, int count) {
  firstColumn = std::clamp(firstColumn, 0, kColumnCount);
  count = std::clamp(count, 0, kColumnCount - firstColumn);
  g_sheet = sheet;
  g_count = count;
  const bool inSheet = sheet >= 0 && sheet < kSheetCount && row >= 0 && row < kRowCount;
  for (int i = 0; i < count; ++i) {
    g_slots[i] = 0;
    g_attrs[i] = kAttrUnformatted;
  }
  if (!inSheet || count == 0) return;
  const CellAddr first = MakeCellAddr(unsigned(firstColumn), unsigned(sheet), unsigned(row));
  CellAttrWordsRead(first, count, g_attrs);
  for (int i = 0; i < count; ++i) g_slots[i] = CellFind(MakeCellAddr(unsigned(firstColumn + i), unsigned(sheet), unsigned(row)));
}

void RowCellsFetch(int row, int firstColumn, int count) { RowCellsFetchOnSheet(WorkSheetNumber(), row, firstColumn, count); }

CellSlot RowCellSlot(int index) { return index >= 0 && index < g_count ? g_slots[index] : 0; }

uint8_t CellDisplayFormat(int index) {
  if (index < 0 || index >= g_count) return 0;
  uint8_t f = static_cast<uint8_t>(g_attrs[index] & kAttrFormatMask);
  if (f == kAttrSheetDefaultCode && g_sheet >= 0) f = static_cast<uint8_t>(SheetDefaultAttrGet(g_sheet) & kAttrFormatMask);
  if (f == kFormatFlagged) f = static_cast<uint8_t>(f | kFormatFlagBit);
  return f;
}
