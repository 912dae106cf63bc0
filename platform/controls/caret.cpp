// The caret: one per task, drawn by inverting its rectangle and blinking by
// a timer.
#include "ctl_internal.h"

namespace {

// Keeps a single caret in g_caret and draws it by inverting pixels, so a second Invert at the same
// place removes it. Since drawn records which of the two came last, position, size and window may
// change only after Off. The timer toggles the caret while its hidden count is 0.
struct Caret {
  HWND hwnd = 0;
  int w = 1, h = 16;
  HBITMAP bmp = 0;
  int x = 0, y = 0;
  int hidden = 1;  // a new caret is hidden until ShowCaret
  bool drawn = false;
  UINT timer = 0;
  UINT blink = 530;
};

Caret g_caret;

void Invert() {
  Caret& c = g_caret;
  if (!c.hwnd || !IsWindow(c.hwnd)) return;
  HDC dc = GetDC(c.hwnd);
  if (c.bmp && c.bmp > 1) {
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, c.bmp);
    BitBlt(dc, c.x, c.y, c.w, c.h, mem, 0, 0, SRCINVERT);
    SelectObject(mem, old);
    DeleteDC(mem);
  } else {
    PatBlt(dc, c.x, c.y, c.w, c.h, DSTINVERT);
  }
  ReleaseDC(c.hwnd, dc);
  c.drawn = !c.drawn;
}

void Off() {
  // Erases only what is on the screen; an unconditional Invert would draw a hidden caret.
  if (g_caret.drawn) Invert();
}

void BlinkTick(HWND, UINT, UINT, DWORD) {
  if (!g_caret.hwnd || g_caret.hidden > 0) return;
  Invert();
}

void StartTimer() {
  Caret& c = g_caret;
  if (c.timer) KillTimer(0, c.timer);
  c.timer = SetTimer(0, 0, c.blink, BlinkTick);
}

}  // namespace

namespace ctl {
void CaretHideForPaint(HWND h) {
  if (g_caret.hwnd == h) Off();
}
void CaretShowAfterPaint(HWND h) {
  if (g_caret.hwnd == h && g_caret.hidden == 0 && !g_caret.drawn) Invert();
}
}  // namespace ctl

WINLAYER_API void CreateCaret(HWND hwnd, HBITMAP bmp, int width, int height) {
  // Takes the previous caret off its window before the new values replace its position and size.
  DestroyCaret();
  if (!hwnd || !IsWindow(hwnd)) return;
  Caret& c = g_caret;
  c.hwnd = hwnd;
  c.bmp = bmp;
  c.w = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
  c.h = height > 0 ? height : GetSystemMetrics(SM_CYBORDER);
  if (bmp > 1) {
    BITMAP bm{};
    if (GetObject(bmp, sizeof bm, &bm)) {
      c.w = bm.bmWidth;
      c.h = bm.bmHeight;
    }
  }
  c.x = c.y = 0;
  c.hidden = 1;
  c.drawn = false;
  StartTimer();
}

WINLAYER_API void DestroyCaret() {
  Caret& c = g_caret;
  Off();
  if (c.timer) KillTimer(0, c.timer);
  // Resets everything but the blink time, which outlives the caret.
  c = Caret{0, 1, 16, 0, 0, 0, 1, false, 0, c.blink};
}

WINLAYER_API void ShowCaret(HWND hwnd) {
  Caret& c = g_caret;
  if (!c.hwnd || (hwnd && hwnd != c.hwnd)) return;
  // Hides are counted: after two HideCaret calls the first ShowCaret goes from 2 to 1 and draws
  // nothing.
  if (c.hidden > 0 && --c.hidden == 0 && !c.drawn) Invert();
}

WINLAYER_API void HideCaret(HWND hwnd) {
  Caret& c = g_caret;
  if (!c.hwnd || (hwnd && hwnd != c.hwnd)) return;
  ++c.hidden;
  Off();
}

WINLAYER_API void SetCaretPos(int x, int y) {
  Caret& c = g_caret;
  if (!c.hwnd) return;
  if (c.x == x && c.y == y) return;
  bool was = c.drawn;
  Off();
  c.x = x;
  c.y = y;
  // A shown caret is drawn at its new place at once, even if the blink had it off.
  if (was || c.hidden == 0) Invert();
}

WINLAYER_API void GetCaretPos(POINT* pt) {
  if (!pt) return;
  pt->x = static_cast<int16_t>(g_caret.x);
  pt->y = static_cast<int16_t>(g_caret.y);
}

WINLAYER_API void SetCaretBlinkTime(UINT ms) {
  g_caret.blink = ms ? ms : 530;
  if (g_caret.hwnd) StartTimer();
}

WINLAYER_API UINT GetCaretBlinkTime() { return g_caret.blink; }
