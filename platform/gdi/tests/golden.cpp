/*
 * Gives drawing tests a pixel surface with a DC on it and checks finished pixels against stored
 * PNG pictures. A comparison either rewrites the stored picture, when the environment asks for it,
 * or loads it, checks the size first and then counts differing pixels. Whenever a comparison
 * fails, the drawn picture is saved under the temporary folder and named in the message or beside
 * it.
 */
#include "golden.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>

TestSurface::TestSurface(int w, int h, uint32_t fill) : px(static_cast<size_t>(w) * h, fill) {
  // The surface points into px's own storage with a stride of w pixels, so px must keep its size
  // and buffer while dc is in use.
  s = WinSurface{px.data(), w, h, w};
  dc = GdiCreateSurfaceDC(&s, 0, 0, 0, 0);
}
TestSurface::~TestSurface() { GdiDeleteSurfaceDC(dc); }

namespace {
bool read_png(const std::string& path, std::vector<uint32_t>& out, int& w, int& h) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
  img.format = PNG_FORMAT_RGB;
  // The buffer size macro depends on img.format, so the format has to be set first.
  std::vector<uint8_t> buf(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, buf.data(), 0, nullptr)) return false;
  w = static_cast<int>(img.width), h = static_cast<int>(img.height);
  out.resize(static_cast<size_t>(w) * h);
  // Packs three bytes into one 0x00RRGGBB pixel: 0x12, 0x34, 0x56 become 0x123456.
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = (uint32_t(buf[i * 3]) << 16) | (uint32_t(buf[i * 3 + 1]) << 8) | buf[i * 3 + 2];
  return true;
}
}  // namespace

::testing::AssertionResult MatchesGolden(const uint32_t* px, int w, int h, int stride, const char* name, int tolerance) {
  std::string golden = std::string(VLX_TEST_DATA) + "/tests/golden/" + name + ".png";
  WinSurface s{const_cast<uint32_t*>(px), w, h, stride};
  const char* upd = std::getenv("VLX_UPDATE_GOLDEN");
  if (upd && *upd == '1') {
    if (!GdiSaveSurfacePng(&s, nullptr, golden.c_str())) return ::testing::AssertionFailure() << "cannot write " << golden;
    return ::testing::AssertionSuccess();
  }
  std::vector<uint32_t> want;
  int gw = 0, gh = 0;
  std::string actual = std::string(VLX_TEST_TMP) + "/" + name + ".actual.png";
  if (!read_png(golden, want, gw, gh)) {
    GdiSaveSurfacePng(&s, nullptr, actual.c_str());
    return ::testing::AssertionFailure() << "no golden " << golden << " (actual in " << actual << ")";
  }
  if (gw != w || gh != h) {
    GdiSaveSurfacePng(&s, nullptr, actual.c_str());
    return ::testing::AssertionFailure() << "size " << w << "x" << h << " vs golden " << gw << "x" << gh;
  }
  int diff = 0, fx = -1, fy = -1;
  // Rows of px are stride pixels apart while the loaded picture is packed at w. The mask drops the
  // top byte, which the picture never carries.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if ((px[static_cast<size_t>(y) * stride + x] & 0xFFFFFF) != want[static_cast<size_t>(y) * w + x]) {
        if (diff++ == 0) fx = x, fy = y;
      }
  if (diff > tolerance) {
    GdiSaveSurfacePng(&s, nullptr, actual.c_str());
    return ::testing::AssertionFailure() << diff << " pixels differ from " << name << ", first at (" << fx << ","
                                         << fy << "); actual in " << actual;
  }
  return ::testing::AssertionSuccess();
}
