// The dialog with every control kind, drawn headless, against the picture
// the showcase program took on a display (tests/golden/showcase.png).
// On a mismatch the picture drawn is left as showcase.actual.png in the
// test's folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fixture.h"
#include "showcase_fill.h"
#include "testpng.h"

namespace {

TEST(Golden, EveryControlDialog) {
  HWND dlg = CreateDialog(0, MAKEINTRESOURCE(100), 0, ShowcaseProc);
  ASSERT_NE(dlg, 0);
  ShowWindow(dlg, SW_SHOW);
  ShowcasePump(dlg);
  std::string actual = std::string(VLX_TEST_TMP) + "/showcase.actual.png";
  ASSERT_TRUE(UserCaptureWindowPng(dlg, actual.c_str()));
  DestroyWindow(dlg);
  std::vector<uint8_t> got, want;
  int gw = 0, gh = 0, ww = 0, wh = 0;
  ASSERT_TRUE(ReadPng(actual, &got, &gw, &gh));
  ASSERT_TRUE(ReadPng(std::string(VLX_TEST_DATA) + "/tests/golden/showcase.png", &want, &ww, &wh));
  ASSERT_EQ(gw, ww);
  ASSERT_EQ(gh, wh);
  const PixelDiff diff = ComparePixels(got, want);
  EXPECT_EQ(diff.count, 0) << "first at (" << (diff.first % gw) << "," << (diff.first / gw) << "); picture in "
                           << actual;
}

}  // namespace
