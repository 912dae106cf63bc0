// PNG capture of surfaces, DCs and bitmaps, for tests, looking and bug reports.
#include <png.h>

#include <algorithm>
#include <cstdio>

#include "gdi_internal.h"

namespace gdi {
namespace {

// Writes w by h pixels starting at (x0, y0) as 8-bit RGB. The stride counts pixels, not bytes, and
// the top byte of a pixel is dropped. An empty rectangle is refused before fopen, so it leaves a
// file already at that path as it was.
bool write_png(const uint32_t* px, int stride, int x0, int y0, int w, int h, const char* path) {
  if (!px || w <= 0 || h <= 0 || !path) return false;
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports an error by jumping back to the latest setjmp, so this branch also takes
  // failures raised by the calls below.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<size_t>(w) * 3);
  for (int y = 0; y < h; ++y) {
    const uint32_t* src = px + static_cast<ptrdiff_t>(y0 + y) * stride + x0;
    for (int x = 0; x < w; ++x) {
      row[static_cast<size_t>(x) * 3] = (src[x] >> 16) & 255;
      row[static_cast<size_t>(x) * 3 + 1] = (src[x] >> 8) & 255;
      row[static_cast<size_t>(x) * 3 + 2] = src[x] & 255;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // fclose flushes what stdio still buffers, so a full disk may show only here.
  return std::fclose(f) == 0;
}

}  // namespace
}  // namespace gdi

using namespace gdi;

WINLAYER_API BOOL GdiSaveSurfacePng(const WinSurface* s, const RECT* part, const char* host_path) {
  if (!s || !s->pixels) return FALSE;
  int x0 = 0, y0 = 0, x1 = s->width, y1 = s->height;
  // On a surface 100 wide, a part from 90 to 120 is cut to 90..100. A part wholly outside gives a
  // width or height of zero or less, which write_png refuses.
  if (part) {
    x0 = std::max<int>(0, part->left), y0 = std::max<int>(0, part->top);
    x1 = std::min<int>(s->width, part->right), y1 = std::min<int>(s->height, part->bottom);
  }
  return write_png(s->pixels, s->stride, x0, y0, x1 - x0, y1 - y0, host_path) ? TRUE : FALSE;
}

WINLAYER_API BOOL GdiSaveDCPng(HDC dc, const char* host_path) {
  Dc* d = dc_of(dc);
  Canvas c;
  int ox, oy;
  if (!d || !canvas_of(*d, c, ox, oy)) return FALSE;
  return write_png(c.px, c.stride, 0, 0, c.w, c.h, host_path) ? TRUE : FALSE;
}

WINLAYER_API BOOL GdiSaveBitmapPng(HBITMAP bmp, const char* host_path) {
  Bitmap* b = bitmap_of(bmp);
  if (!b) return FALSE;
  // Bitmap rows follow each other without padding, so the width is also the stride.
  return write_png(b->px.data(), b->w, 0, 0, b->w, b->h, host_path) ? TRUE : FALSE;
}
