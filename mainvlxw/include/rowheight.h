// Row heights of the worksheet engine's sheets.
#pragma once
#include <cstdint>

// RowHeightGet: the height word of a row: the height in points in the low
// bits (kRowHeightMask), 0x8000 when set by the user; 0 when the row keeps
// the sheet's default height.
constexpr uint16_t kRowHeightMask = 0x0FFF;
uint16_t RowHeightGet(int sheet, int row);
