// Host-service numbers of the worksheet windows: the current view and its
// position records, the numbered view entry, the worksheet window's
// procedure and switches, and the command-run state tests.
#pragma once

#include <cstdint>

namespace hs {

constexpr uint16_t kCurrentPaneIndex = 85;        // CurrentPaneIndex
constexpr uint16_t kCurrentSheet = 102;           // CurrentSheet
constexpr uint16_t kSheetHiddenTest = 118;        // SheetHiddenTest
constexpr uint16_t kPaneLayoutKind = 201;         // PaneLayoutKind
constexpr uint16_t kSheetPositionSelect = 233;    // SheetPositionSelect
constexpr uint16_t kInteractiveReadyTest = 271;   // InteractiveReadyTest
constexpr uint16_t kSheetViewRequest = 338;       // SheetViewRequest
constexpr uint16_t kSheetWndProc = 675;           // SheetWndProc (add-ins' own MDI children)
constexpr uint16_t kSheetTabStateSet = 688;       // SheetTabStateSet
constexpr uint16_t kRecorderFlagsGet = 690;       // RecorderFlagsGet
constexpr uint16_t kCellPointerAddress = 862;     // CellPointerAddress
constexpr uint16_t kScrollBarsShowSet = 1124;     // ScrollBarsShowSet

}  // namespace hs
