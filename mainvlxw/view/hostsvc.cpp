// The display's host services, put into the host-service table at start-up:
// the palette and basic colours of the output device, the fonts of the
// current format set, the display layer's switches, the redisplay task with
// its hooks and indicators, and the control panel's long prompt. An add-in
// or the data retriever reaches each routine by its number only.
#include "hostgate.h"

#include "devops.h"
#include "displayer.h"
#include "fonttable.h"
#include "hs_display.h"
#include "hs_interface.h"
#include "hs_view.h"
#include "longprompt.h"
#include "pointermove.h"
#include "redisplay.h"
#include "rowtext.h"
#include "tabstrip.h"
#include "view.h"
#include "viewcmds.h"
#include "viewkeys.h"
#include "windowcmds.h"

namespace {

// The sheet view commands.
void ViewCommandServicesRegister() {
  static const HostServiceRow services[] = {
      {hs::kFileGroupModeEnable, HostService<&FileGroupModeEnable>},
      {hs::kFileGroupModeDisable, HostService<&FileGroupModeDisable>},
      {hs::kSheetDefaultColWidthSet, HostService<&SheetDefaultColWidthSet>},
      {hs::kClockDisplayMode0, HostService<&ClockDisplayMode0>},
      {hs::kClockDisplayMode1, HostService<&ClockDisplayMode1>},
      {hs::kClockDisplaySet, HostService<&ClockDisplaySet>},
      {hs::kClockTypeSet1, HostService<&ClockTypeSet1>},
      {hs::kClockTypeSet0, HostService<&ClockTypeSet0>},
      {hs::kTitlesBothSet, HostService<&TitlesBothSet>},
      {hs::kTitlesHorizontalSet, HostService<&TitlesHorizontalSet>},
      {hs::kTitlesVerticalSet, HostService<&TitlesVerticalSet>},
      {hs::kTitlesClear, HostService<static_cast<int (*)()>(&TitlesClear)>},
      {hs::kTitleCountsGet, HostService<&TitleCountsGet>},
      {hs::kClockDisplayGet, HostService<&ClockDisplayGet>},
      {hs::kRangeColWidthReset, HostService<&RangeColWidthReset>},
      {hs::kRangeColWidthSet, HostService<&RangeColWidthSet>},
      {hs::kRangeColumnsHide, HostService<&RangeColumnsHide>},
      {hs::kRangeColumnsShow, HostService<&RangeColumnsShow>},
      {hs::kSheetsUnhide, HostService<&SheetsUnhide>},
      {hs::kSheetsHide, HostService<&SheetsHide>},
      {hs::kMouseCursorOverride, HostService<&MouseCursorOverride>},
      {hs::kMouseStateFlags, HostService<&MouseStateFlags>},
      {hs::kPointModeBegin, HostService<&PointModeBegin>},
      {hs::kViewPositionSnapshot, HostService<&ViewPositionSnapshot>},
      {hs::kViewChangeFinish, HostService<static_cast<void (*)()>(&ViewChangeFinish)>},
      {hs::kAnchorAddressGet, HostService<&AnchorAddressGet>},
      {hs::kSheetNameGet, HostService<&SheetNameGet>},
      {hs::kSheetNameSetEntry, HostService<&SheetNameSetEntry>},
      {hs::kWorksheetTabsNotify, HostService<&WorksheetTabsNotify>},
  };
  HostServicesRegister(services);
}

// The window commands; 224 does nothing.
void WindowCommandServicesRegister() {
  static const HostServiceRow services[] = {
      {hs::kCurrentPaneIndex, HostService<&CurrentPaneIndex>},
      {hs::kPaneSyncSet, HostService<&PaneSyncSet>},
      {hs::kPaneSyncClear, HostService<&PaneSyncClear>},
      {hs::kWindowSplitClear, HostService<&WindowSplitClear>},
      {hs::kWindowSplitHorizontal, HostService<&WindowSplitHorizontal>},
      {hs::kWindowSplitVertical, HostService<&WindowSplitVertical>},
      {hs::kWindowPerspective, HostService<&WindowPerspective>},
      {hs::kPaneLayoutKind, HostService<&PaneLayoutKind>},
      {hs::kPaneSyncFlagGet, HostService<&PaneSyncFlagGet>},
      {hs::kPaneExtentGet, HostService<&PaneExtentGet>},
      {hs::kWindowServiceNothing, HostService<&WindowServiceNothing>},
  };
  HostServicesRegister(services);
}

}  // namespace

void DisplayServicesRegister() {
  static const HostServiceRow services[] = {
      // The output device and the font table.
      {hs::kNearestPaletteIndex, HostService<&NearestPaletteIndex>},
      {hs::kBasicColorNearest, HostService<&BasicColorNearest>},
      {hs::kLineColorRgb, HostService<&LineColorRgb>},
      {hs::kPaletteColorGet, HostService<&PaletteColorGet>},
      {hs::kFontFindOrAdd, HostService<&FontFindOrAdd>},
      {hs::kFontRecordById, HostService<&FontRecordById>},
      {hs::kFontServiceNothing, HostService<&FontServiceNothing>},
      {hs::kFontSetAt, HostService<&FontSetAt>},
      // The display layer's switches.
      {hs::kViewFlagsSetA, HostService<&ViewFlagsSetA>},
      {hs::kViewFlagsSetB, HostService<&ViewFlagsSetB>},
      {hs::kPanelDisplayOn, HostService<&PanelDisplayOn>},
      {hs::kPanelDisplayOff, HostService<&PanelDisplayOff>},
      {hs::kDisplayFrozenGet, HostService<&DisplayFrozenGet>},
      {hs::kPanelDisplayOffGet, HostService<&PanelDisplayOffGet>},
      {hs::kViewFlagTakeBits, HostService<&ViewFlagTakeBits>},
      // The redisplay task, its hooks and the indicators (234, the mode
      // indicator's setter, is the add-in host's own entry).
      {hs::kViewUpdateLevelReset, HostService<&ViewUpdateLevelReset>},
      {hs::kSheetHookDefault, HostService<&SheetHookDefault>},
      {hs::kViewRedisplayNow, HostService<&ViewRedisplayNow>},
      {hs::kModeIndicatorGet, HostService<&ModeIndicatorGet>},
      {hs::kRedisplayHookRestore, HostService<&RedisplayHookRestore>},
      {hs::kIndicatorRefreshAll, HostService<&IndicatorRefreshAll>},
      {hs::kPanelRefreshAll, HostService<&PanelRefreshAll>},
      {hs::kRedisplayHookSet, HostService<&RedisplayHookSet>},
      {hs::kModeIndicatorSetEntry, HostService<&ModeIndicatorSetEntry>},
      // The long prompt.
      {hs::kLongPromptAreaOpen, HostService<&LongPromptAreaOpen>},
      {hs::kPanelClearEntry, HostService<&PanelClearEntry>},
      {hs::kLongPromptClear, HostService<&LongPromptClear>},
      {hs::kLongPromptSet, HostService<&LongPromptSet>},
      // Sheet rows as text and the map view.
      {hs::kLabelPrefixAppend, HostService<&LabelPrefixAppend>},
      {hs::kViewFlag20Get, HostService<&ViewFlag20Get>},
      // The key-mode words.
      {hs::kLockKeyStateGet, HostService<&LockKeyStateGet>},
      {hs::kEndModeGet, HostService<&EndModeGet>},
      {hs::kKeyModeBit5Get, HostService<&KeyModeBit5Get>},
  };
  HostServicesRegister(services);
  WorkServicesRegister();
  ViewCommandServicesRegister();
  WindowCommandServicesRegister();
}
