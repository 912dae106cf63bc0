// The changed-sheets map: one bit per sheet, set when anything on the sheet
// changes, so that its file counts as changed and is shown again.
#pragma once

// Sets the sheet's bit (far form: host service 241).
void SheetMarkChanged(int sheet);
// SheetsChangedSinceRepaint: some cell changed since the other windows were
// last repainted (the display hooks repaint them then).
int SheetsChangedSinceRepaint();
// CellsMarkChanged: the range's cells count as changed for the next repaint
// (the changed-cell bitmaps).
struct RangeDesc;
void CellsMarkChanged(const RangeDesc* range);
