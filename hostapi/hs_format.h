// Host-service numbers of the formatting module's range services.
#pragma once

#include <cstdint>

namespace hs {

constexpr uint16_t kRowSetAttrBits = 363;          // RowSetAttrBits
constexpr uint16_t kSheetMarkFormatChanged = 368;  // SheetMarkFormatChanged
constexpr uint16_t kFmtAttrCommandCurrent = 369;   // FmtAttrCommandCurrent
constexpr uint16_t kRangeSetAttrFlags = 421;       // RangeSetAttrFlags
constexpr uint16_t kRangeFitColumnWidths = 430;    // RangeFitColumnWidths
constexpr uint16_t kRangeFitRowHeights = 431;      // RangeFitRowHeights
constexpr uint16_t kRangeSelectText = 801;         // RangeSelectText

}  // namespace hs
