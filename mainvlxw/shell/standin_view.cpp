// The display layer's parts the shell calls, without the display: no chart
// output to take or pump, no tabs, palettes or clock; the status bar is a
// strip at the bottom of the frame with the ready text.
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/user.h>

#include "dispdefaults.h"
#include "neighbours.h"
#include "ritext.h"
#include "shell.h"
#include "standin.h"
#include "startup_internal.h"
#include "view.h"

VLX_STANDIN(view) int DisplayDriverLoaded() { return 0; }
VLX_STANDIN(view) int DisplayDriverOperation(uint16_t, void*) { return 0; }

VLX_STANDIN(view) int DisplayModalByte() { return 0; }

VLX_STANDIN(view) void PaletteSettingsSave() {}

VLX_STANDIN(view) void ContextMenusFree(int) {}

VLX_STANDIN(view) void PaletteClose() {}

VLX_STANDIN(view) void ClockIndicatorUpdate() {}

VLX_STANDIN(view) void StatusBarWelcome() {}

namespace {
HWND g_status = 0;
constexpr int kStatusHeight = 22;

LRESULT StatusProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT r;
    GetClientRect(h, &r);
    FillRect(dc, &r, UserSysColorBrush(COLOR_BTNFACE));
    HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ old = SelectObject(dc, shadow);
    MoveTo(dc, 0, 0);
    LineTo(dc, r.right, 0);
    SelectObject(dc, old);
    DeleteObject(shadow);
    char text[64];
    if (MessageText(kStatusReadyText, text, sizeof text) > 0) {
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
      RECT t{6, 2, static_cast<int16_t>(r.right - 6), r.bottom};
      DrawText(dc, text, -1, &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}
}  // namespace

VLX_STANDIN(view) int StatusBarCreate(HWND frame) {
  WNDCLASS wc{};
  wc.lpfnWndProc = StatusProc;
  wc.hInstance = KernelProgramInstance();
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.lpszClassName = "VLXWStatusLine";
  RegisterClass(&wc);
  g_status = CreateWindow("VLXWStatusLine", nullptr, WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 100, kStatusHeight, frame,
                          0, KernelProgramInstance(), nullptr);
  return g_status ? 0 : 9343;
}

VLX_STANDIN(view) HWND StatusBarWindow() { return g_status && IsWindow(g_status) ? g_status : 0; }

VLX_STANDIN(view) void StatusBarEnd() {
  if (g_status && IsWindow(g_status)) DestroyWindow(g_status);
  g_status = 0;
  UnregisterClass("VLXWStatusLine", KernelProgramInstance());
}
