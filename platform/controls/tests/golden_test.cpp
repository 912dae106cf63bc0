// The dialog with every control kind, drawn headless, against the picture
// the showcase program took on a display (tests/golden/showcase.png).
// On a mismatch the picture drawn is left as showcase.actual.png in the
// test's folder.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fixture.h"
#include "showcase_fill.h"

namespace {

bool ReadPng(const std::string& path, std::vector<uint8_t>* px, int* w, int* h) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
  img.format = PNG_FORMAT_RGB;
  px->resize(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, px->data(), 0, nullptr)) return false;
  *w = static_cast<int>(img.width);
  *h = static_cast<int>(img.height);
  return true;
}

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
  int diff = 0, first = -1;
  for (size_t i = 0; i < got.size(); i += 3)
    if (got[i] != want[i] || got[i + 1] != want[i + 1] || got[i + 2] != want[i + 2]) {
      if (diff++ == 0) first = static_cast<int>(i / 3);
    }
  EXPECT_EQ(diff, 0) << "first at (" << (first % gw) << "," << (first / gw) << "); picture in " << actual;
}

}  // namespace
