// The END-key front end: where an END movement starts and the END+HOME
// corner of the used area.
#include "celladdr.h"
#include "cellstore.h"
#include "rangedesc.h"
#include "refs_neighbours.h"

uint16_t g_endFilledFlag = 0;
int16_t g_usedLastColumn = -1;
int16_t g_usedLastRow = -1;
int16_t g_usedSheet = -1;

CellAddr CellFindBlockEdge(int direction, CellAddr a) {
  if (direction == 0 || direction == 10) return CellHomeEndCorner(a, direction, 0);
  g_endFilledFlag = 0;
  unsigned col = CellAddrColumn(a), row = CellAddrRow(a), sheet = CellAddrSheet(a);
  // At the edge there is nowhere to go: the one-cell step would wrap to
  // the far side of the sheet and the search would start there.
  if ((direction == 1 && col == 0) || (direction == 2 && row >= 8191) || (direction == 3 && col == 255) ||
      (direction == 4 && row == 0))
    return a;
  if (direction == 6 || direction == 8) {
    const int16_t file = CurrentFile();
    if ((direction == 6 && int(sheet) <= FileFirstSheet(file)) || (direction == 8 && int(sheet) >= FileLastSheet(file)))
      return a;
  }
  if (CellContentClass(a) != 0) {
    switch (direction) {
      case 1: col = (col - 1) & 0xFF; break;
      case 2: row = (row + 1) & 0xFFFF; break;
      case 3: col = (col + 1) & 0xFF; break;
      case 4: row = (row - 1) & 0xFFFF; break;
      case 6: sheet = (sheet - 1) & 0xFF; break;
      case 8: sheet = (sheet + 1) & 0xFF; break;
      default: break;
    }
    a = MakeCellAddr(col, sheet, row);
    if (CellContentClass(a) != 0) g_endFilledFlag = 1;
  }
  return CellEdgeFind(direction, a);
}

CellAddr CellHomeEndCorner(CellAddr a, int mode, int attributes) {
  int first = int(CellAddrSheet(a)), last = first;
  if (mode == 10) first = FileSheetSpan(CurrentFile(), &last);
  return UsedCornerFind(first, last, mode, attributes);
}

int SheetsUsedExtent(int firstSheet, int lastSheet, int) {
  // The highest sheet in use; sheets with a cell record count too, since the
  // store keeps that figure up to date itself.
  int highest = g_cellHighestSheetInUse;
  if (CellHighestSheetWithRecord() > highest) highest = CellHighestSheetWithRecord();
  if (lastSheet > highest) lastSheet = highest;
  g_usedLastColumn = -1;
  g_usedLastRow = -1;
  int answer = -1;
  for (int s = firstSheet; s <= lastSheet; ++s) {
    if (s < 0 || s > 255) continue;
    uint16_t lastCol = 0xFFFF;
    uint16_t lastRow = CellSheetHighestRow(unsigned(s), &lastCol);
    if (lastRow == 0xFFFF) continue;
    answer = s;
    if (int16_t(lastRow) > g_usedLastRow) g_usedLastRow = int16_t(lastRow);
    if (lastCol != 0xFFFF && int16_t(lastCol) > g_usedLastColumn) g_usedLastColumn = int16_t(lastCol);
  }
  return answer;
}

CellAddr UsedCornerFind(int firstSheet, int lastSheet, int mode, int attributes) {
  int sheet;
  if (mode == 0) {
    SheetsUsedExtent(firstSheet, lastSheet, 16);
    sheet = lastSheet;
  } else {
    int g = SheetsUsedExtent(firstSheet, lastSheet, 16);
    if (g == -1) g = firstSheet;
    sheet = g;
    if (g < lastSheet && AttrLastSheet() > g) {
      for (int s = lastSheet; s > g; --s) {
        if (AttrLastColumn(s, s) != -1) {
          sheet = s;
          break;
        }
      }
    }
  }
  g_usedSheet = int16_t(sheet);
  int col = g_usedLastColumn, row = g_usedLastRow;
  if (attributes) {
    int ac = AttrLastColumn(firstSheet, sheet), ar = AttrLastRow(firstSheet, sheet);
    if (ac > col) col = ac;
    if (ar > row) row = ar;
  }
  if (col < 0) col = 0;
  if (row < 0) row = 0;
  return PackCellAddress(uint16_t(col), uint16_t(row), uint16_t(sheet));
}
