// Golden-image comparison for the drawing tests. Pictures live in
// tests/golden/NAME.png; VLX_UPDATE_GOLDEN=1 rewrites them deliberately.
// On a mismatch the actual picture is written to the test's folder as
// NAME.actual.png so that it can be looked at.
#pragma once
#include <gtest/gtest.h>
#include <win/gdi.h>
#include <win/surface.h>

#include <cstdint>
#include <vector>

// A white surface of its own, with a display DC on it.
struct TestSurface {
  std::vector<uint32_t> px;
  WinSurface s{};
  HDC dc = 0;
  TestSurface(int w, int h, uint32_t fill = 0xFFFFFF);
  ~TestSurface();
  uint32_t at(int x, int y) const { return px[static_cast<size_t>(y) * s.stride + x]; }
};

// A surface pixel (0x00RRGGBB) as a COLORREF.
inline COLORREF from_surface(uint32_t p) { return RGB((p >> 16) & 255, (p >> 8) & 255, p & 255); }

// Pixels equal to the golden picture; `tolerance` is the number of pixels
// allowed to differ (for text whose rasterising may move by a pixel).
::testing::AssertionResult MatchesGolden(const uint32_t* px, int w, int h, int stride, const char* name,
                                         int tolerance = 0);
inline ::testing::AssertionResult MatchesGolden(const TestSurface& t, const char* name, int tolerance = 0) {
  return MatchesGolden(t.px.data(), t.s.width, t.s.height, t.s.stride, name, tolerance);
}
