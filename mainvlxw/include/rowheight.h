// Row heights of the worksheet engine's sheets: RowHeightGet (the attribute
// store) answers the height in points in the low bits (kRowHeightMask) and
// 0x8000 when the height was set by the user.
#pragma once
#include <cstdint>

#include "attrstore.h"

constexpr uint16_t kRowHeightMask = 0x0FFF;
