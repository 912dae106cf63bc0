// The display the view's fuzz targets draw into: a headless memory device
// of the given size selected as a pane, with a format set and its font
// table current.
#pragma once

#include <win/gdi.h>

#include <cstdlib>

#include "devops.h"
#include "fmtstate.h"
#include "fonttable.h"

struct FuzzDevice {
  HDC dc = 0;
  FormatSet set{};
  FuzzDevice(int width, int height) {
    setenv("WINLAYER_HEADLESS", "1", 0);
    dc = CreateCompatibleDC(0);
    SelectObject(dc, CreateBitmap(width, height, 1, 24, nullptr));
    DeviceSelect(dc, kModePane);
    WindowSizeSet(int16_t(width), int16_t(height));
    Ops().graphicsInit(int16_t(width), int16_t(height), 0);
    FormatSetInit(&set);
    FontTableCreate(&set);
    CurrentFormatSet = &set;
  }
  ~FuzzDevice() {
    CurrentFormatSet = nullptr;
    FontTableFree(&set);
    DeviceSelect(0, 0);
    DeleteDC(dc);
  }
};
