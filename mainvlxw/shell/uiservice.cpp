// UiService: the numbered requests through which core code asks for frame
// and panel services without depending on the window layer.
#include "shell.h"
#include "panel.h"

#include <win/kernel.h>
#include <win/user.h>
#if __has_include(<win/dialogs.h>)
#include <win/dialogs.h>
#pragma weak ShowScrollBar
#pragma weak SetScrollRange
#pragma weak SetScrollPos
#endif

#include <cstring>

#include "command.h"
#include "launch.h"
#include "neighbours.h"
#include "statusbar.h"
#include "settings.h"
#include "startup_internal.h"
#include "tracewin.h"
#include "view.h"

namespace {
// Carries out numbered requests, mostly on the windows whose handles g_frameHandles holds.
// UiService is the single entry for callers: its switch casts the untyped argument to what the
// code expects, then acts itself or passes the request to a neighbouring service. Full-screen mode
// is a pair of requests sharing g_full, where entering records what leaving has to put back. While
// that mode is on, FullScreenMessage and FullScreenRepaint forward to routines supplied by whoever
// asked for it. SystemMetricsRead has to run before the metrics record holds real values.
struct FullScreenState {
  int on;
  FullScreenRequest request;
  char title[160];
  HWND maximised;
  int panelHidden, statusHidden;
  FullScreenMessageRoutine messages;
} g_full;

// All zero until SystemMetricsRead runs. Request 10 hands out the address of mousePresent, so the
// record has to stay in static storage.
struct Metrics {
  int16_t screenW, screenH, caption, caption2, borderW, borderH;
  WORD mousePresent;
  int16_t vscrollW, vscrollH, hscrollW, hscrollH;
} g_metrics;

// Does nothing when the mode is already on, so a second request cannot overwrite the saved title
// and child window that FullScreenLeave needs. A null request is accepted and changes neither the
// title nor the optional windows.
void FullScreenEnter(const FullScreenRequest* rq) {
  if (g_full.on || !g_frameHandles.frame) return;
  g_full.on = 1;
  if (rq) g_full.request = *rq;
  // The title is read before it is extended below, because FullScreenLeave puts this copy back.
  GetWindowText(g_frameHandles.frame, g_full.title, sizeof g_full.title);
  HWND lodes = FindWindow("_LodesWindow", nullptr);
  if (lodes) ShowWindow(lodes, SW_MINIMIZE);
  ControlPanelShow(0);
  if (g_frameHandles.mdiClient) ShowWindow(g_frameHandles.mdiClient, SW_HIDE);
  if (g_frameHandles.client) ShowWindow(g_frameHandles.client, SW_SHOWNA);
  if (rq && rq->flags[kFullScreenHideClassic] && g_frameHandles.classic) ShowWindow(g_frameHandles.classic, SW_HIDE);
  g_full.maximised = 0;
  if (g_frameHandles.mdiClient) {
    HWND child = static_cast<HWND>(SendMessage(g_frameHandles.mdiClient, WM_MDIGETACTIVE, 0, 0));
    // A maximised MDI child is restored for the duration and remembered, so that leaving can
    // maximise it again.
    if (child && IsZoomed(child)) {
      g_full.maximised = child;
      SendMessage(g_frameHandles.mdiClient, WM_MDIRESTORE, child, 0);
    }
  }
  if (rq && rq->title && rq->title[0]) {
    char t[256];
    lstrcpyn(t, g_full.title, sizeof t);
    lstrcat(t, " - ");
    // The saved title takes at most 159 characters and the separator 3, so at least 94 of the 256
    // bytes remain for the request's title, which is cut to fit.
    lstrcpyn(t + lstrlen(t), rq->title, static_cast<int>(sizeof t) - lstrlen(t));
    SetWindowText(g_frameHandles.frame, t);
  }
  g_full.panelHidden = g_full.statusHidden = 0;
  if (rq && rq->flags[kFullScreenHidePanels]) {
    g_full.panelHidden = 1;
    if (StatusBarStateGet()) {
      StatusBarShow(0, 0);
      g_full.statusHidden = 1;
    }
  }
  // The layout is redone last, once it is settled which windows and bars are visible.
  FrameRelayout();
}

void FullScreenLeave() {
  if (!g_full.on) return;
  // The mode is switched off and the routine dropped first, so messages caused by the calls below
  // no longer reach it and the next session starts without one.
  g_full.on = 0;
  g_full.messages = nullptr;
  SetWindowText(g_frameHandles.frame, g_full.title);
  // The child may have been closed during full screen, so its handle is tested before use.
  if (g_full.maximised && IsWindow(g_full.maximised))
    SendMessage(g_frameHandles.mdiClient, WM_MDIMAXIMIZE, g_full.maximised, 0);
  if (g_full.panelHidden) ControlPanelShow(1);
  if (g_full.statusHidden) StatusBarShow(1, 0);
  if (g_frameHandles.client) ShowWindow(g_frameHandles.client, SW_HIDE);
  if (g_frameHandles.mdiClient) ShowWindow(g_frameHandles.mdiClient, SW_SHOWNA);
  FrameRelayout();
}

void ShowAtStart(int nCmdShow, const uint16_t* embedding) {
  const int maximized = IniGetInt("START UP", "Maximized", 0);
  // A nonzero word means the frame stays hidden; the remaining start-up display steps are then
  // skipped.
  if (embedding && *embedding) {
    ShowWindow(g_frameHandles.frame, SW_HIDE);
    return;
  }
  // The Maximized setting replaces only a plain normal start. With Maximized=1, a start asked for
  // as SW_SHOWMINIMIZED stays minimised.
  if (nCmdShow == SW_SHOWNORMAL && maximized) nCmdShow = SW_SHOWMAXIMIZED;
  if (g_frameHandles.client) ShowWindow(g_frameHandles.client, SW_HIDE);
  if (g_frameHandles.classic) ShowWindow(g_frameHandles.classic, SW_HIDE);
  if (ControlPanelWanted()) ControlPanelShow(1);
  ShowWindow(g_frameHandles.frame, nCmdShow);
  if (g_frameHandles.mdiClient) ShowWindow(g_frameHandles.mdiClient, SW_SHOWNA);
  StatusBarWindowShow();
  FrameRelayout();
  // Paints at once, after the relayout, so the first picture already has the final arrangement.
  UpdateWindow(g_frameHandles.frame);
  if (nCmdShow == SW_SHOWMINIMIZED || nCmdShow == SW_MINIMIZE || nCmdShow == SW_SHOWMINNOACTIVE)
    FrameMinimisedAtStartSet(1);
}
}  // namespace

// Can be called again to refresh the values in place; pointers given out by request 10 stay valid.
void SystemMetricsRead() {
  g_metrics.screenW = static_cast<int16_t>(GetSystemMetrics(SM_CXSCREEN));
  g_metrics.screenH = static_cast<int16_t>(GetSystemMetrics(SM_CYSCREEN));
  g_metrics.caption = g_metrics.caption2 = static_cast<int16_t>(GetSystemMetrics(SM_CYCAPTION));
  g_metrics.borderW = static_cast<int16_t>(GetSystemMetrics(SM_CXBORDER));
  g_metrics.borderH = static_cast<int16_t>(GetSystemMetrics(SM_CYBORDER));
  g_metrics.mousePresent = static_cast<WORD>(GetSystemMetrics(SM_MOUSEPRESENT));
  g_metrics.vscrollW = static_cast<int16_t>(GetSystemMetrics(SM_CXVSCROLL));
  g_metrics.vscrollH = static_cast<int16_t>(GetSystemMetrics(SM_CYVSCROLL));
  g_metrics.hscrollW = static_cast<int16_t>(GetSystemMetrics(SM_CXHSCROLL));
  g_metrics.hscrollH = static_cast<int16_t>(GetSystemMetrics(SM_CYHSCROLL));
}

// The meaning of value and arg depends on the code, and arg has to point to the type its case
// casts to. An unknown code returns 0, the same answer as most requests that succeed.
uintptr_t UiService(uint16_t code, uint16_t value, void* arg) {
  switch (code) {
    case 2:
      if (!g_frameHandles.classic) return 0;
      // Shown over the MDI client and the client window, its siblings,
      // without taking the activation.
      if (value) {
        SetWindowPos(g_frameHandles.classic, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        // The panel writes its lines straight into the window and leaves a
        // blank line unwritten: the window starts blank, not with what lay
        // under it.
        ClassicScreenBlank();
      } else
        ShowWindow(g_frameHandles.classic, SW_HIDE);
      // Hiding uncovers the windows beneath, so the frame is invalidated and painted at once
      // instead of waiting for the message loop.
      if (!value && g_frameHandles.frame) {
        InvalidateRect(g_frameHandles.frame, nullptr, TRUE);
        UpdateWindow(g_frameHandles.frame);
      }
      return 0;
    case 3: {
      if (!g_frameHandles.classic) return 0;
      int cellW = 0, cellH = 0;
      ClassicCellSize(&cellW, &cellH);
      // A value of 1 stands for 3 lines; other values are the line count itself. With cells of 8
      // by 16 pixels, value 1 gives an inner area of 640 by 48, which AdjustWindowRect then
      // enlarges for the caption.
      const int lines = value == 1 ? 3 : value;
      RECT c{0, 0, static_cast<int16_t>(80 * cellW), static_cast<int16_t>(lines * cellH)};
      AdjustWindowRect(&c, WS_CHILD | WS_CAPTION, FALSE);
      SetWindowPos(g_frameHandles.classic, 0, 0, 0, c.right - c.left, c.bottom - c.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case 5:
      FullScreenEnter(static_cast<const FullScreenRequest*>(arg));
      return 0;
    case 6:
      FullScreenLeave();
      return 0;
    case 7:
#if __has_include(<win/dialogs.h>)
      // The function is a weak symbol, so its address is tested first: it is null where the
      // platform library does not supply it. Here arg points to a window handle.
      if (&ShowScrollBar && arg) ShowScrollBar(*static_cast<HWND*>(arg), 3 /* SB_BOTH */, value != 0);
#endif
      return 0;
    case 8:
#if __has_include(<win/dialogs.h>)
      if (arg && &SetScrollRange && &SetScrollPos) {
        const auto* rq = static_cast<const ScrollBarRequest*>(arg);
        // 0xFFFF in place of a handle means there is no bar to set.
        if (rq->bar != 0xFFFF) {
          // The range is set without redrawing and the position with it, so the bar is painted
          // once.
          SetScrollRange(rq->bar, 2 /* SB_CTL */, 0, rq->max, FALSE);
          SetScrollPos(rq->bar, 2, rq->pos, TRUE);
        }
      }
#endif
      return 0;
    case 9:
      return reinterpret_cast<uintptr_t>(ClassicScreenRecord());
    case 10:
      return reinterpret_cast<uintptr_t>(&g_metrics.mousePresent);
    case 12:
      ShowAtStart(value, static_cast<const uint16_t*>(arg));
      return 0;
    case 13: {
      auto* table = static_cast<HCURSOR*>(arg);
      if (!table) return 0;
      // Entry 0 is written whatever the value, so the table needs room for at least one cursor.
      table[0] = LoadCursor(0, IDC_WAIT);
      for (int i = 1; i < value; ++i) table[i] = LoadCursor(0, IDC_ARROW);
      // Entry 5 is replaced after the loop has filled it with the arrow, and only if the table
      // reaches that far: a value of 6 includes it, 5 does not.
      if (value > 5 && g_frameHandles.resources) table[5] = LoadCursor(g_frameHandles.resources, MAKEINTRESOURCE(5));
      return 0;
    }
    case 103:
    case 104:
      return 0;
    case 109:
      return HelpRequestService(static_cast<const HelpRequest*>(arg));
    case 300:
      PanelTextSet(static_cast<const char*>(arg));
      return 0;
    case 302:
      PanelContentsSet(static_cast<const char*>(arg));
      return 0;
    case kUiOneShot:
    case kUiCaptureBegin:
    case kUiCaptureEnd:
    case kUiAutoScrollStop:
      return MouseCaptureService(code, value, arg);
    case 4:
      // Here arg is the device context handle itself, not a pointer to one.
      DcRestoreObject(static_cast<HDC>(reinterpret_cast<uintptr_t>(arg)), value);
      return 0;
    case kUiTraceShow: {
      const auto* show = static_cast<const TraceShowRequest*>(arg);
      if (show) TraceShow(show->location, value, show->line);
      return 0;
    }
    case 100:
    case 101:
      return UiServiceNeighbour(code, value, arg);
    default:
      if (code >= 500 && code <= 508) return MdiWindowService(code, value, arg);
      return 0;
  }
}

int FullScreenActive() { return g_full.on; }

// Takes effect only while full screen is on, so it has to follow the enter request.
void FullScreenMessagesSet(FullScreenMessageRoutine routine) {
  if (g_full.on) g_full.messages = routine;
}
// Returns 0 when the mode is off or no routine is set, otherwise the routine's own answer.
int FullScreenMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return g_full.on && g_full.messages ? g_full.messages(window, message, wParam, lParam) : 0;
}

void FullScreenRepaint() {
  if (g_full.on && g_full.request.routines[kFullScreenRepaint]) g_full.request.routines[kFullScreenRepaint]();
}
