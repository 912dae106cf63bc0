// A font table's cached fonts belong to the resolution they were made at:
// moving the drawing from the screen to a printer of another resolution
// (and back) makes them again, so that a printed page does not get the
// screen's sizes, nor the screen the printer's.
#include <gtest/gtest.h>
#include <win/gdidriver.h>

#include "devops.h"
#include "display_support.h"
#include "fonttable.h"

using namespace viewtest;

namespace {

template <int Dpi>
const GDIDRIVER* DriverAt() {
  static const GDIDRIVER d = {
      [](const char*, const char*, const void*, GDIDEVICECAPS* caps) -> void* {
        caps->width = 2400;
        caps->height = 3000;
        caps->dpi_x = caps->dpi_y = Dpi;
        caps->technology = DT_RASPRINTER;
        caps->bits_pixel = 24;
        caps->planes = 1;
        caps->num_colors = 256;
        static int data;
        return &data;
      },
      [](void*) {}, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
      nullptr, nullptr,
  };
  return &d;
}

TEST(FontDevice, CachedFontsAreMadeAgainForADeviceOfAnotherResolution) {
  LoadViewTexts();
  FormatSet table{};
  FormatSetInit(&table);
  ASSERT_EQ(FontTableCreate(&table), 1);
  CurrentFormatSet = &table;
  ASSERT_TRUE(GdiRegisterDriver("DPI96", DriverAt<96>()));
  ASSERT_TRUE(GdiRegisterDriver("DPI300", DriverAt<300>()));
  HDC low = CreateDC("DPI96", "Low", "LPT1:", nullptr);
  HDC high = CreateDC("DPI300", "High", "LPT1:", nullptr);
  ASSERT_NE(low, HDC(0));
  ASSERT_NE(high, HDC(0));
  auto height = [] {
    CellFontMetrics m{};
    CellFontSelect(0, &m, 0);
    return int(m.height);
  };
  SelectDrawing(low, kModePrinter, 800, 600);
  const int atLow = height();
  ASSERT_GT(atLow, 0);
  SelectDrawing(high, kModePrinter, 2400, 3000);
  const int atHigh = height();
  EXPECT_NEAR(atHigh, atLow * 300 / 96, 2) << "the 96 dpi font was reused at 300 dpi";
  SelectDrawing(low, kModePrinter, 800, 600);
  EXPECT_EQ(height(), atLow) << "and the 300 dpi one back at 96";
  DeselectDevice();
  DeleteDC(low);
  DeleteDC(high);
  CurrentFormatSet = nullptr;
  FontTableFree(&table);
}

}  // namespace
