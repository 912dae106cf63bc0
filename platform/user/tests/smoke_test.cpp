/*
 * Registers a class on plain DefWindowProc, then creates, pumps and destroys one visible window,
 * each step succeeding.
 */
#include <gtest/gtest.h>

#include "fixture.h"

TEST(Smoke, CreatesWindow) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "SmokeClass";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND h = CreateWindow("SmokeClass", "Smoke", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100, 0, 0, 0, nullptr);
  ASSERT_NE(h, 0);
  Pump();
  EXPECT_TRUE(DestroyWindow(h));
}
