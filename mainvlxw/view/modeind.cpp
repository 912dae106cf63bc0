// The mode indicator: the word that says what the program is doing, shown in
// the status bar and the classic panel, with the mouse cursor that goes with
// it and the nesting of busy sections that the icon palettes are told of.
#include <win/user.h>

#include "commands.h"
#include "modeind_internal.h"
#include "redisplay.h"
#include "statusbar.h"
#include "view.h"
#include "viewkeys.h"
#include "viewstate.h"

uint16_t ModeIndicatorGet() { return g_m.current; }

// The low four bits carry the mode, and the enter and leave bits nest busy sections; enter wins
// when both are set. Returns the mode that was current before.
uint16_t ModeIndicatorSet(uint16_t flags) {
  const uint16_t previous = g_m.current;
  uint16_t mode = flags & 0x0F;
  if (mode == kModeNone) mode = 0;
  const bool enter = (flags & kModeEnterBusy) != 0;
  const bool leave = !enter && (flags & kModeLeaveBusy) != 0;
  bool lastLeft = false;
  uint16_t newDeferral = 0;
  if (enter) {
    g_m.cursorRefresh = true;
    // Palettes hear only of the outermost section: enter, enter, leave, leave counts 1, 2, 1, 0
    // and notifies at the first and last step.
    if (g_m.busy++ == 0) IconPaletteBusy(1);
  } else if (leave) {
    // A leave without an enter keeps the count at 0 but still runs the last-leave steps.
    if (g_m.busy != 0) --g_m.busy;
    if (g_m.busy == 0) {
      lastLeft = true;
      IconPaletteBusy(0);
      g_m.cursorRefresh = true;
    }
  } else {
    if (mode == kModeErrorShown) newDeferral |= kDeferModeError;
    if (CommandRunTarget() != 0 && CommandRunStateTest()) newDeferral |= kDeferTargetRun;
  }
  // Only reasons not already pending force a new showing.
  const uint16_t fresh = static_cast<uint16_t>(newDeferral & ~g_m.deferral);
  if (mode != g_m.current || lastLeft) {
    if (ModeProgramActive() && (g_m.deferral == 0 || (newDeferral & kDeferTargetRun))) {
      if (mode == kModePoint && g_m.current != kModePoint) ModeOwnCursorSet(kModeCursorPoint);
      else if (g_m.current == kModePoint && mode != kModePoint) ModeCursorRefresh();
    }
    if (mode == kModeReady || mode == kModePoint || mode == kModeEdit || mode == 8)
      g_currentView.flags[1] = static_cast<uint8_t>(g_currentView.flags[1] | kView2PanelMode);
    // Shown is set here too, so ModeIndicatorShow detects the change through the panel's value or
    // cursorRefresh.
    g_m.current = g_m.shown = mode;
    if (g_m.panelText) {
      delete[] g_m.panelText;
      g_m.panelText = nullptr;
    }
  }
  if (enter || leave || fresh) {
    ModeIndicatorShow();
  } else if (g_m.panel != kPanelShowsNothing && mode == 0 && DisplayHookGet(kHookPanel) == PanelHookDefault &&
             g_m.deferral == 0) {
    PanelHookRun(0);
  }
  // The bits are merged after the showing, which therefore still tests the old ones. Entering or
  // leaving the last section then clears them all.
  g_m.deferral |= newDeferral;
  if (enter || lastLeft) g_m.deferral = 0;
  return previous & 0xFF;
}

uint16_t ModeIndicatorSetEntry(uint16_t flags) { return ModeIndicatorSet(flags); }

void ModeIndicatorSetIfQuiet() {
  if (g_m.current == kModeReady || CommandInputModeActive()) return;
  ModeIndicatorSet(kModeReady);
}

