// Showing the mode indicator: the cursor that goes with the mode, the
// status bar's mode item, and the state the mode's setting keeps.
#include <win/user.h>

#include "modeind_internal.h"
#include "redisplay.h"
#include "statusbar.h"
#include "view.h"
#include "viewstate.h"

ModeState g_m;

bool ModeProgramActive() { return GetActiveWindow() != 0; }

void ModeOwnCursorSet(int entry) {
  HCURSOR* table = ModeCursorTable();
  HCURSOR c = table ? table[entry] : 0;
  if (!c) c = LoadCursor(0, entry == 0 ? IDC_WAIT : IDC_ARROW);
  g_m.ownCursor = true;
  SetCursor(c);
}

// The window under the mouse chooses its cursor again, as if the mouse had
// just moved there.
void ModeCursorRefresh() {
  g_m.ownCursor = false;
  POINT pt;
  GetCursorPos(&pt);
  HWND w = WindowFromPoint(pt);
  if (!w) return;
  const LRESULT hit = SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
  SendMessage(w, WM_SETCURSOR, reinterpret_cast<WPARAM>(w), MAKELPARAM(LOWORD(hit), WM_MOUSEMOVE));
  POINT client = pt;
  ScreenToClient(w, &client);
  WPARAM keys = 0;
  if (GetKeyState(VK_SHIFT) < 0) keys |= MK_SHIFT;
  if (GetKeyState(VK_CONTROL) < 0) keys |= MK_CONTROL;
  SendMessage(w, WM_MOUSEMOVE, keys, MAKELPARAM(client.x, client.y));
}


uint16_t ModeBusyCount() { return g_m.busy; }
uint16_t ModeDeferralBits() { return g_m.deferral; }
uint16_t ModeShownGet() { return g_m.shown; }
void ClassicPanelModeForget() { g_m.panel = kPanelShowsNothing; }

void ModeIndicatorShow() {
  if (g_m.deferral == 1 && !g_m.cursorRefresh) return;
  const bool changed = g_m.shown != g_m.current || g_m.panel != g_m.current;
  g_m.shown = g_m.current;
  if (!g_m.cursorRefresh && !changed) return;
  if (DisplayStateBytes()[1] & kState1PanelTaken) return;
  if (ModeProgramActive()) {
    if (g_m.current != 0 && g_m.current != kModePoint)
      ModeCursorRefresh();
    else
      ModeOwnCursorSet(g_m.current);
  }
  g_m.cursorRefresh = false;
  if (g_viewFixed.panelStyle == kClassicPanelStyle) {
    ClassicModeTextWrite(g_m.current, g_m.panel);
  }
  StatusModeItemShow(1);
  g_m.panel = g_m.current;
}
