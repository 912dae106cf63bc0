// The zoom frame: a trail of inverted outlines moving from one rectangle to
// another on the screen, timed against a fixed budget. The first run
// measures how many outlines the machine draws on time and later runs use
// that many steps.
#include <win/dos.h>
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/user.h>

#include "zoomframe.h"

namespace {

constexpr int16_t kStepsStart = 9, kTrail = 5, kFloorStart = 3, kStepsMax = 9;
constexpr int kFramesMax = kStepsMax + kTrail + 2;
constexpr int kBudgetMs = 150;
constexpr int kLeadTicks = 4;
constexpr WORD kWrapHigh = 0xFFFF, kWrapLow = 0xF82F;

struct ZoomState {
  int16_t steps = kStepsStart;
  int16_t trail = kTrail;
  int16_t floor = kFloorStart;
  int16_t calibrate = 1;
} g_zoom;

struct Frame {
  bool drawn;
  RECT rect;
  DWORD deadline;
};

// from + (to - from) * j / (n + 1) in 16-bit arithmetic: the product is
// truncated to 16 bits before the division, which truncates toward zero.
int16_t Between(int from, int to, int j, int n) {
  const int16_t diff = static_cast<int16_t>(to - from);
  const int16_t product = static_cast<int16_t>(diff * j);
  return static_cast<int16_t>(from + product / (n + 1));
}

}  // namespace

void XorFrameDraw(HDC dc, const RECT* r) {
  const int w = r->right - r->left, h = r->bottom - r->top;
  PatBlt(dc, r->left, r->top, w, 1, PATINVERT);
  PatBlt(dc, r->left, r->bottom - 1, w, 1, PATINVERT);
  PatBlt(dc, r->left, r->top, 1, h, PATINVERT);
  PatBlt(dc, r->right - 1, r->top, 1, h, PATINVERT);
}

int ZoomRectAnimate(const RECT* from, const RECT* to) {
  HDC dc = GetDC(0);
  if (dc == 0) return 0;
  HGDIOBJ brush = GetStockObject(GRAY_BRUSH);
  HGDIOBJ previous = brush != 0 ? SelectObject(dc, brush) : HGDIOBJ(0);
  if (brush == 0 || previous == 0) return ReleaseDC(0, dc);
  const int n = g_zoom.steps, t = g_zoom.trail;
  const int frames = n + t + 2;
  Frame f[kFramesMax] = {};
  for (int j = 0; j <= n + 1; ++j) {
    RECT& r = f[j].rect;
    if (j == 0) {
      r = *from;
    } else if (j == n + 1) {
      r = *to;
    } else {
      r = RECT{Between(from->left, to->left, j, n), Between(from->top, to->top, j, n),
               Between(from->right, to->right, j, n), Between(from->bottom, to->bottom, j, n)};
    }
  }
  const DWORD tick = static_cast<DWORD>(kBudgetMs / (n + t + 1));
  DWORD now;
  do {
    now = GetTickCount();
  } while (HIWORD(now) == kWrapHigh && LOWORD(now) >= kWrapLow);
  for (int j = 0; j < frames; ++j) {
    f[j].deadline = now + kLeadTicks * tick + static_cast<DWORD>(j + 1) * tick;
    f[j].drawn = false;
  }
  int drawn = 0;
  for (int j = 0; j < frames; ++j) {
    const DWORD at = GetTickCount();
    if (j <= n + 1) {
      if (!(g_zoom.calibrate == 1 && at > f[j].deadline)) {
        XorFrameDraw(dc, &f[j].rect);
        f[j].drawn = true;
        ++drawn;
      }
    }
    if (j >= t && f[j - t].drawn) XorFrameDraw(dc, &f[j - t].rect);
    // A test clock that does not move on never reaches the deadline.
    for (DWORD last = GetTickCount(); last < f[j].deadline;) {
      const DWORD next = GetTickCount();
      DWORD fixed = 0;
      if (next == last && WinLayerTestTicksNow(&fixed)) break;
      last = next;
    }
  }
  if (g_zoom.calibrate == 1) ZoomCalibrate(drawn);
  SelectObject(dc, previous);
  return ReleaseDC(0, dc);
}

void ZoomCalibrate(int drawn) {
  const int n = g_zoom.steps;
  g_zoom.calibrate = 0;
  if (drawn > g_zoom.floor) g_zoom.floor = static_cast<int16_t>(drawn);
  if (drawn < n + 2) {
    const int steps = drawn > g_zoom.floor ? drawn : g_zoom.floor;
    g_zoom.steps = static_cast<int16_t>(steps < kStepsMax ? steps : kStepsMax);
  }
}

int16_t ZoomStepCount() { return g_zoom.steps; }
void ZoomFrameReset() { g_zoom = ZoomState{}; }
