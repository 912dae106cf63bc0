// Host-service numbers of change tracking and recalculation, number
// formatting, entry parsing and cell entry: the identity of each routine for
// add-ins (slots of the host-service table).
#pragma once

#include <cstdint>

namespace hs {

// Change tracking and recalculation.
constexpr uint16_t kRecalcSetAutomatic = 120;
constexpr uint16_t kRecalcSetOrder1 = 121;
constexpr uint16_t kRecalcSetManual = 122;
constexpr uint16_t kRecalcSetOrder2 = 124;
constexpr uint16_t kRecalcGetIterations = 125;
constexpr uint16_t kRecalcSettingsToFile = 126;
constexpr uint16_t kRecalcNow = 127;
constexpr uint16_t kRecalcSetIterations = 128;
constexpr uint16_t kRecalcNoteChange = 129;
constexpr uint16_t kSheetMarkChanged = 241;
constexpr uint16_t kSheetBitsClear = 242;
constexpr uint16_t kSheetBitsAny = 243;
constexpr uint16_t kSheetBitsShift = 244;
constexpr uint16_t kRangeWatchAdd = 798;
constexpr uint16_t kRangeChangeBegin = 812;
constexpr uint16_t kRangeChangeEnd = 813;
constexpr uint16_t kRecalcOrderTextId = 871;
constexpr uint16_t kRecalcModeTextId = 872;
constexpr uint16_t kCellMarkChanged = 881;
constexpr uint16_t kCellNoteChanged = 895;  // the two words of the address swapped
constexpr uint16_t kRecalcCircularCell = 897;
constexpr uint16_t kRangeWatchRemove = 1083;

// Number formatting.
constexpr uint16_t kVsFormatGeneral = 139;
// (The clock type, 182, is with the international settings in hs_refs.h.)
constexpr uint16_t kClockDateText = 406;
constexpr uint16_t kClockTimeText = 407;

// Entry parsing.
constexpr uint16_t kDateToSerial = 416;
constexpr uint16_t kTimeToFraction = 417;
constexpr uint16_t kTextToNumberFmt = 446;
constexpr uint16_t kIsLabelPrefix = 448;

// Cell entry.
constexpr uint16_t kCellEntryTakeError = 699;
constexpr uint16_t kCellEntryStore = 878;
constexpr uint16_t kCellContentsText = 879;
constexpr uint16_t kUndoExecute = 1086;

}  // namespace hs
