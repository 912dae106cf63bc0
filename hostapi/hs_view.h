// Host-service numbers of the worksheet windows: the current view and its
// position records, the numbered view entry, the worksheet window's
// procedure and switches, and the command-run state tests.
#pragma once

#include <cstdint>

namespace hs {

constexpr uint16_t kCurrentPaneIndex = 85;        // CurrentPaneIndex
constexpr uint16_t kCurrentSheet = 102;           // CurrentSheet
constexpr uint16_t kSheetHiddenTest = 118;        // SheetHiddenTest
constexpr uint16_t kViewFlag20Get = 119;          // ViewFlag20Get
constexpr uint16_t kPaneLayoutKind = 201;         // PaneLayoutKind
constexpr uint16_t kSheetPositionSelect = 233;    // SheetPositionSelect
constexpr uint16_t kInteractiveReadyTest = 271;   // InteractiveReadyTest
constexpr uint16_t kSheetViewRequest = 338;       // SheetViewRequest
constexpr uint16_t kSheetWndProc = 675;           // SheetWndProc (add-ins' own MDI children)
constexpr uint16_t kSheetTabStateSet = 688;       // SheetTabStateSet
// The sheet tabs.
constexpr uint16_t kSheetNameGet = 683;           // SheetNameGet
constexpr uint16_t kSheetNameSetEntry = 684;      // SheetNameSetEntry
constexpr uint16_t kWorksheetTabsNotify = 1117;   // WorksheetTabsNotify
constexpr uint16_t kRecorderFlagsGet = 690;       // RecorderFlagsGet
constexpr uint16_t kCellPointerAddress = 862;     // CellPointerAddress
// The window commands.
constexpr uint16_t kPaneSyncSet = 87;             // PaneSyncSet
constexpr uint16_t kPaneSyncClear = 88;           // PaneSyncClear
constexpr uint16_t kWindowSplitClear = 197;       // WindowSplitClear
constexpr uint16_t kWindowSplitHorizontal = 198;  // WindowSplitHorizontal
constexpr uint16_t kWindowSplitVertical = 199;    // WindowSplitVertical
constexpr uint16_t kWindowPerspective = 200;      // WindowPerspective
constexpr uint16_t kPaneSyncFlagGet = 202;        // PaneSyncFlagGet
constexpr uint16_t kPaneExtentGet = 204;          // PaneExtentGet
constexpr uint16_t kWindowServiceNothing = 224;   // does nothing, answers 0
// The open worksheet windows.
constexpr uint16_t kViewFullRefresh = 83;         // ViewFullRefresh
constexpr uint16_t kWindowsDisplayThaw = 94;      // WindowsDisplayThaw
constexpr uint16_t kWindowsDisplayFreeze = 95;    // WindowsDisplayFreeze
constexpr uint16_t kViewRectGet = 396;            // ViewRectGet
constexpr uint16_t kWindowTitleSetByFile = 1187;  // WindowTitleSetByFile
constexpr uint16_t kScrollBarsShowSet = 1124;     // ScrollBarsShowSet

// The redisplay task, its display hooks and the mode indicator.
constexpr uint16_t kViewUpdateLevelReset = 82;    // ViewUpdateLevelReset
constexpr uint16_t kSheetHookDefault = 205;       // SheetHookDefault
constexpr uint16_t kViewRedisplayNow = 225;       // ViewRedisplayNow
constexpr uint16_t kModeIndicatorGet = 228;       // ModeIndicatorGet
constexpr uint16_t kModeIndicatorSet = 234;       // ModeIndicatorSet
constexpr uint16_t kRedisplayHookRestore = 235;   // RedisplayHookRestore
constexpr uint16_t kIndicatorRefreshAll = 330;    // IndicatorRefreshAll
constexpr uint16_t kPanelRefreshAll = 331;        // PanelRefreshAll
constexpr uint16_t kRedisplayHookSet = 419;       // RedisplayHookSet
constexpr uint16_t kModeIndicatorSetEntry = 447;  // ModeIndicatorSetEntry

// The control panel's long prompt.
constexpr uint16_t kLongPromptAreaOpen = 81;      // LongPromptAreaOpen
constexpr uint16_t kPanelClearEntry = 84;         // PanelClearEntry
// Sheet rows as text.
constexpr uint16_t kLabelPrefixAppend = 405;      // LabelPrefixAppend
constexpr uint16_t kLongPromptClear = 349;        // LongPromptClear
constexpr uint16_t kLongPromptSet = 1002;         // LongPromptSet

// Cell-pointer movement.
constexpr uint16_t kPaneSetCurrent = 86;          // PaneSetCurrent
constexpr uint16_t kSheetGoTo = 89;               // SheetGoTo
constexpr uint16_t kDefaultColWidthGet = 103;     // DefaultColWidthGet
constexpr uint16_t kSheetStepBy = 114;            // SheetStepBy
constexpr uint16_t kSheetViewSelectEntry = 188;   // SheetViewSelectEntry
constexpr uint16_t kCellPointerMoveBy = 336;      // CellPointerMoveBy
constexpr uint16_t kViewScrollBy = 337;           // ViewScrollBy
constexpr uint16_t kFileGoTo = 487;               // FileGoTo
constexpr uint16_t kCellTopLeftSetAt = 855;       // CellTopLeftSetAt
constexpr uint16_t kCellPointerSetAt = 863;       // CellPointerSetAt
constexpr uint16_t kTopLeftCellAddress = 864;     // TopLeftCellAddress
constexpr uint16_t kCellPointerGoTo = 865;        // CellPointerGoTo
constexpr uint16_t kCellPointerPlace = 906;       // CellPointerPlace

// The sheet view commands.
constexpr uint16_t kFileGroupModeEnable = 115;    // FileGroupModeEnable
constexpr uint16_t kFileGroupModeDisable = 116;   // FileGroupModeDisable
constexpr uint16_t kSheetDefaultColWidthSet = 117;   // SheetDefaultColWidthSet
constexpr uint16_t kClockDisplayMode0 = 130;      // ClockDisplayMode0
constexpr uint16_t kClockDisplayMode1 = 131;      // ClockDisplayMode1
constexpr uint16_t kClockDisplaySet = 132;        // ClockDisplaySet
constexpr uint16_t kClockTypeSet1 = 133;          // ClockTypeSet1
constexpr uint16_t kClockTypeSet0 = 134;          // ClockTypeSet0
constexpr uint16_t kTitlesBothSet = 189;          // TitlesBothSet
constexpr uint16_t kTitlesHorizontalSet = 190;    // TitlesHorizontalSet
constexpr uint16_t kTitlesVerticalSet = 191;      // TitlesVerticalSet
constexpr uint16_t kTitlesClear = 192;            // TitlesClear
constexpr uint16_t kTitleCountsGet = 203;         // TitleCountsGet
constexpr uint16_t kClockDisplayGet = 418;        // ClockDisplayGet
constexpr uint16_t kRangeColWidthReset = 709;     // RangeColWidthReset
constexpr uint16_t kRangeColWidthSet = 710;       // RangeColWidthSet
constexpr uint16_t kRangeColumnsHide = 939;       // RangeColumnsHide
constexpr uint16_t kRangeColumnsShow = 940;       // RangeColumnsShow
constexpr uint16_t kSheetsUnhide = 743;           // SheetsUnhide
constexpr uint16_t kSheetsHide = 744;             // SheetsHide

// POINT mode on the sheet.
constexpr uint16_t kPointModeBegin = 356;         // PointModeBegin
constexpr uint16_t kViewPositionSnapshot = 357;   // ViewPositionSnapshot
constexpr uint16_t kViewChangeFinish = 358;       // ViewChangeFinish
constexpr uint16_t kAnchorAddressGet = 884;       // AnchorAddressGet

// The sheet's mouse.
constexpr uint16_t kMouseCursorOverride = 367;    // MouseCursorOverride
constexpr uint16_t kMouseStateFlags = 1122;       // MouseStateFlags

// The selection.
constexpr uint16_t kSelectionClearEntry = 381;
constexpr uint16_t kSelectionRangeAdd = 803;

}  // namespace hs
