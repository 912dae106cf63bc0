// Fuzz target: bitmap files and packed DIBs from outside.
#include <win/gdi.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (HBITMAP b = GdiLoadBmpFile(data, size)) {
    size_t n = GdiWriteBmpFile(b, 8, nullptr, 0);
    (void)n;
    DeleteObject(b);
  }
  if (size > 14)
    if (HBITMAP b = GdiBitmapFromPackedDIB(data + 14, size - 14)) DeleteObject(b);
  return 0;
}
