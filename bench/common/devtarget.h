// The drawing target the output benchmarks share: a memory bitmap of the
// given size, selected as the device of one mode, with the direct device
// table installed and its graphics set up for the whole bitmap. The direct
// table is back in place when the target goes.
#pragma once

#include <win/gdi.h>

#include <cstdint>
#include <cstdlib>

#include "devops.h"

namespace benchsheet {

struct DeviceTarget {
  HDC dc;
  HBITMAP bmp;
  HGDIOBJ old;
  // sizeWindow also gives the window layer's pane the bitmap's size, for
  // the device modes that draw into a pane.
  DeviceTarget(int16_t w, int16_t h, uint16_t mode, bool sizeWindow) {
    setenv("WINLAYER_HEADLESS", "1", 0);
    dc = CreateCompatibleDC(0);
    bmp = CreateBitmap(w, h, 1, 24, nullptr);
    old = SelectObject(dc, bmp);
    DeviceSelect(dc, mode);
    if (sizeWindow) WindowSizeSet(w, h);
    DeviceOpsInstall(false, false);
    Ops().graphicsInit(w, h, 0);
  }
  ~DeviceTarget() {
    DeviceOpsInstall(false, false);
    DeviceSelect(0, 0);
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
  DeviceTarget(const DeviceTarget&) = delete;
  DeviceTarget& operator=(const DeviceTarget&) = delete;
};

}  // namespace benchsheet
