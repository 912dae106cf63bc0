// Feeds arbitrary chart pictures to the player (pictures come from pasted
// graph blocks and files): the first byte chooses drawing or recording and
// the no-outline flag, the rest is the picture, held in a chart engine block
// of exactly its size.
#include <win/gdi.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "chartengine.h"
#include "chartplay.h"
#include "devops.h"
#include "drawxform.h"

namespace {

struct Target {
  HDC dc = 0;
  Target() {
    setenv("WINLAYER_HEADLESS", "1", 0);
    dc = CreateCompatibleDC(0);
    SelectObject(dc, CreateBitmap(64, 64, 1, 24, nullptr));
    DeviceSelect(dc, kModePane);
    WindowSizeSet(64, 64);
    Ops().graphicsInit(64, 64, 0);
    MatrixScale(1, 1, 64, 64);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Target target;
  if (size < 2 || size > 65536) return 0;
  uint8_t* block;
  try {
    block = ChartBlockAlloc(uint32_t(size - 1), 0);
  } catch (const ChartEngineExit&) {
    return 0;
  }
  std::memcpy(block, data + 1, size - 1);
  GraphElement g{};
  g.deviceWidth = 64;
  g.deviceHeight = 64;
  g.aspectNum = uint16_t(data[0] & 0x80 ? 0 : 256);
  g.aspectDen = 256;
  g.picture = block;
  g.pictureBuilt = 1;
  uint16_t flags = (data[0] & 1) ? kPlayRecord : 0;
  if (data[0] & 2) flags |= kPlayNoOutline;
  ChartPicturePlay(&g, flags);
  ChartPartsFree(&g);
  ChartBlockRelease(block);
  return 0;
}
