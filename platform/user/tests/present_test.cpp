// The screen (SDL, here its dummy video driver) shows what a program draws
// through a DC it holds, as Windows does: a window of a class DC keeps its
// DC for its life and draws outside any paint; what it drew is on the
// screen once the program waits for its next message.
#include <gtest/gtest.h>
#include <SDL.h>
#include <win/gdi.h>

#include <cstdlib>
#include <cstring>

#include "fixture.h"

// Opening the screen brings in D-Bus, whose allocations live to the end.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

constexpr char kTitle[] = "held-dc";

SDL_Window* ScreenWindow() {
  for (Uint32 id = 1; id < 64; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id))
      if (std::strcmp(SDL_GetWindowTitle(w), kTitle) == 0) return w;
  return nullptr;
}

// The colour the screen shows at a point of the window.
COLORREF ScreenPixel(SDL_Window* w, int x, int y) {
  SDL_Surface* s = SDL_GetWindowSurface(w);
  if (!s || x >= s->w || y >= s->h) return CLR_INVALID;
  Uint32 v = 0;
  std::memcpy(&v, static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
              s->format->BytesPerPixel);
  Uint8 r = 0, g = 0, b = 0;
  SDL_GetRGB(v, s->format, &r, &g, &b);
  return RGB(r, g, b);
}

TEST(user_present, DrawingThroughAHeldDcIsOnTheScreenWhenTheProgramWaits) {
  setenv("WINLAYER_HEADLESS", "0", 1);
  setenv("DISPLAY", ":vlx-test", 1);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  RegisterLogClass("HeldDcWnd", CS_CLASSDC);
  HWND h = CreateWindow("HeldDcWnd", kTitle, WS_POPUP | WS_VISIBLE, 0, 0, 120, 80, 0, 0, 0, nullptr);
  ASSERT_TRUE(h);
  ASSERT_TRUE(SDL_WasInit(SDL_INIT_VIDEO)) << "the dummy screen is open";
  Pump(3);
  SDL_Window* screen = ScreenWindow();
  ASSERT_NE(screen, nullptr);
  const COLORREF red = RGB(255, 0, 0);
  ASSERT_NE(ScreenPixel(screen, 20, 20), red);
  // The DC is got once and kept, as the program's character window does.
  HDC dc = GetDC(h);
  ASSERT_TRUE(dc);
  RECT r{10, 10, 60, 40};
  HBRUSH brush = CreateSolidBrush(red);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  // The program goes on to wait for its next message (one is there, so the
  // wait ends at once).
  PostMessage(h, WM_USER, 0, 0);
  WaitMessage();
  EXPECT_EQ(ScreenPixel(screen, 20, 20), red) << "the screen shows what was drawn";
  EXPECT_NE(ScreenPixel(screen, 80, 60), red) << "and only that";
  Pump();
  ReleaseDC(h, dc);
  DestroyWindow(h);
}

}  // namespace
