// Fuzz target: metafile bytes from outside, checked and then played.
#include <win/gdi.h>
#include <win/surface.h>

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HMETAFILE mf = GdiMetaFileFromBytes(data, size);
  if (!mf) return 0;
  std::vector<uint32_t> px(64 * 64, 0xFFFFFF);
  WinSurface s{px.data(), 64, 64, 64};
  HDC dc = GdiCreateSurfaceDC(&s, 0, 0, 0, 0);
  PlayMetaFile(dc, mf);
  GdiDeleteSurfaceDC(dc);
  DeleteMetaFile(mf);
  return 0;
}
