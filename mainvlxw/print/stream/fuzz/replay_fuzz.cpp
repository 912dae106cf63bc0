// Replays arbitrary bytes as a recorded drawing stream, drawing into a small
// bitmap through the direct device table; the first byte picks the size of
// the argument buffer, so that records longer than it are met too.
#include <win/gdi.h>

#include <cstddef>
#include <cstdint>

#include "devops.h"
#include "drawstream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static HDC dc = [] {
    HDC m = CreateCompatibleDC(0);
    SelectObject(m, CreateBitmap(32, 32, 1, 24, nullptr));
    return m;
  }();
  if (size == 0) return 0;
  uint32_t buffer = uint32_t(data[0]) * 4;
  DeviceSelect(dc, kModeMetafile);
  DeviceOpsInstall(false, false);
  Ops().graphicsInit(32, 32, 0);
  int r = DrawStreamPlay(data + 1, uint32_t(size - 1), buffer);
  if (r != 0 && r != kStreamPictureFailed && r != kStreamNoMemory) __builtin_trap();
  Device().gradient = 0;
  DeviceSelect(0, 0);
  return 0;
}
