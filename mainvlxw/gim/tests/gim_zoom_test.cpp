// The zoom frame: outlines inverted twice leave the screen as it was, and
// the first run's count of outlines drawn on time sets the later step
// count, measured on the test clock.
#include <gtest/gtest.h>
#include <win/dos.h>
#include <win/gdi.h>
#include <win/user.h>

#include "zoomframe.h"

namespace {

class Zoom : public ::testing::Test {
 protected:
  void SetUp() override { ZoomFrameReset(); }
  void TearDown() override {
    WinLayerTestRealClock();
    ZoomFrameReset();
  }
};

TEST_F(Zoom, CalibrationKeepsTheFloorAndNeverExceedsNine) {
  const struct {
    int drawn;
    int16_t steps;
  } cases[] = {{2, 3}, {6, 6}, {11, 9}, {0, 3}, {8, 8}};
  for (const auto& c : cases) {
    ZoomFrameReset();
    ZoomCalibrate(c.drawn);
    EXPECT_EQ(ZoomStepCount(), c.steps) << c.drawn;
  }
}

TEST_F(Zoom, FirstRunOnTheTestClockMeasuresTheMachine) {
  const struct {
    DWORD step;   // milliseconds per read of the clock
    int16_t steps;
  } cases[] = {{1, 9}, {5, 9}, {6, 3}};   // 6 ms a read: 2 of 11 outlines on time
  const RECT from{10, 10, 60, 40}, to{100, 80, 220, 160};
  for (const auto& c : cases) {
    ZoomFrameReset();
    WinLayerTestSetTicks(100000, c.step);
    ZoomRectAnimate(&from, &to);
    EXPECT_EQ(ZoomStepCount(), c.steps) << c.step;
    // Only the first run calibrates.
    WinLayerTestSetTicks(100000, 40);
    ZoomRectAnimate(&from, &to);
    EXPECT_EQ(ZoomStepCount(), c.steps) << c.step;
  }
}

TEST_F(Zoom, TheScreenIsUnchangedAfterwards) {
  HDC screen = GetDC(0);
  ASSERT_NE(screen, HDC(0));
  const RECT r{20, 20, 80, 70};
  HBRUSH fill = CreateSolidBrush(RGB(10, 120, 200));
  FillRect(screen, &r, fill);
  DeleteObject(fill);
  const POINT probes[] = {{20, 20}, {79, 69}, {50, 20}, {20, 45}, {50, 45}};
  COLORREF before[5];
  for (int i = 0; i < 5; ++i) before[i] = GetPixel(screen, probes[i].x, probes[i].y);
  WinLayerTestSetTicks(5000, 1);
  ZoomRectAnimate(&r, &r);   // equal rectangles: every outline on the same place
  for (int i = 0; i < 5; ++i) EXPECT_EQ(GetPixel(screen, probes[i].x, probes[i].y), before[i]) << i;
  // One outline inverts its edges; its corners, inverted by both the row and
  // the column, stay as they were.
  HGDIOBJ old = SelectObject(screen, GetStockObject(GRAY_BRUSH));
  XorFrameDraw(screen, &r);
  EXPECT_NE(GetPixel(screen, 50, 20), before[2]);
  EXPECT_EQ(GetPixel(screen, 20, 20), before[0]);
  EXPECT_EQ(GetPixel(screen, 50, 45), before[4]);
  XorFrameDraw(screen, &r);
  EXPECT_EQ(GetPixel(screen, 50, 20), before[2]);
  SelectObject(screen, old);
  ReleaseDC(0, screen);
}

}  // namespace
