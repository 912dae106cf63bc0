// The display layer's parts the shell calls, without the display: no chart
// output to take or pump, no tabs, palettes or clock; the status bar is a
// strip at the bottom of the frame with the ready text, or the mode's own
// text while the program is in another mode (typing a label or a value,
// editing, pointing, a menu).
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/user.h>

#include "dispdefaults.h"
#include "neighbours.h"
#include "ritext.h"
#include "shell.h"
#include "standin.h"
#include "startup_internal.h"
#include "statusbar.h"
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
// Mode values and their texts: value n has message n + 1; 0 is no mode and
// ready keeps the strip's ready text.
constexpr uint16_t kModeNoneValue = 0, kModeReadyValue = 1, kModeValueLimit = 14;

}  // namespace

VLX_STANDIN(view) int StatusBarText(char* text, int size) {
  const uint16_t mode = ModeIndicatorGet();
  if (mode != kModeNoneValue && mode != kModeReadyValue && mode < kModeValueLimit) {
    const int n = MessageText(static_cast<uint16_t>(mode + 1), text, size);
    if (n > 0) return n;
  }
  return MessageText(kStatusReadyText, text, size);
}

namespace {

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
    if (StatusBarText(text, sizeof text) > 0) {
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

// The mode changed: the strip is painted again with its text.
VLX_STANDIN(gim) void StatusModeItemShow(int flag) {
  if (flag != 0 && g_status && IsWindow(g_status)) InvalidateRect(g_status, nullptr, TRUE);
}

VLX_STANDIN(view) HWND StatusBarWindow() { return g_status && IsWindow(g_status) ? g_status : 0; }

VLX_STANDIN(view) void StatusBarEnd() {
  if (g_status && IsWindow(g_status)) DestroyWindow(g_status);
  g_status = 0;
  UnregisterClass("VLXWStatusLine", KernelProgramInstance());
}
