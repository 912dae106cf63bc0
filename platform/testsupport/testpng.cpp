/*
 * Reads and writes PNG files through libpng's simplified interface as packed RGB bytes, and counts
 * the pixels in which two such buffers differ.
 */
#include "testpng.h"

#include <png.h>

bool ReadPng(const std::string& path, std::vector<uint8_t>* px, int* w, int* h) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
  img.format = PNG_FORMAT_RGB;
  // The size depends on the format, so the format must be set first; libpng then converts other
  // kinds of PNG to RGB.
  px->resize(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, px->data(), 0, nullptr)) return false;
  *w = static_cast<int>(img.width);
  *h = static_cast<int>(img.height);
  return true;
}

bool WritePng(const std::string& path, const std::vector<uint8_t>& px, int w, int h) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(w);
  img.height = static_cast<png_uint_32>(h);
  img.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&img, path.c_str(), 0, px.data(), 0, nullptr) != 0;
}

PixelDiff ComparePixels(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want) {
  PixelDiff d;
  const size_t n = got.size() < want.size() ? got.size() : want.size();
  for (size_t i = 0; i + 2 < n; i += 3)
    if (got[i] != want[i] || got[i + 1] != want[i + 1] || got[i + 2] != want[i + 2])
      if (d.count++ == 0) d.first = static_cast<int>(i / 3);
  // Buffers of 9 and 12 bytes that agree in the first 9 give count 1 and first 3.
  if (got.size() != want.size() && d.count == 0) {
    d.count = 1;
    d.first = static_cast<int>(n / 3);
  }
  return d;
}
