// Host-service numbers of the working sheet, the status indicators, the
// tones, the display options and the interface chrome (each number is the
// routine's identity for add-ins: a slot of the host-service table).
#pragma once

#include <cstdint>

namespace hs {

constexpr uint16_t kIndicatorWordGet = 193;
constexpr uint16_t kLockKeyStateGet = 194;
constexpr uint16_t kEndModeGet = 195;
constexpr uint16_t kKeyModeBit5Get = 196;
constexpr uint16_t kToneSwitchGet = 355;
constexpr uint16_t kDisplayNothing = 361;
constexpr uint16_t kWorkRowHeightGet = 362;
constexpr uint16_t kWorkSheetSelect = 364;
constexpr uint16_t kCellFontIdGet = 422;
constexpr uint16_t kCellStyleFromPacked = 439;
constexpr uint16_t kContextDialogActive = 624;
constexpr uint16_t kDisplayOptionSet = 627;
constexpr uint16_t kDialogBackgroundBrushGet = 678;
constexpr uint16_t kDialogLookApply = 687;
constexpr uint16_t kDialogLookGet = 689;

}  // namespace hs
