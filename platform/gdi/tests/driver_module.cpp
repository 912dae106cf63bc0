// A printer driver module as the printer layer will ship them: NAME.DRV in
// the program directory, found by CreateDC through GdiDriverTable.
#include <win/gdidriver.h>

namespace {
int g_data;
const GDIDRIVER kTable = {
    [](const char*, const char*, const void*, GDIDEVICECAPS* caps) -> void* {
      caps->dpi_x = caps->dpi_y = 600;
      return &g_data;
    },
    nullptr,
    [](void*, int esc, int, const void*, void*) { return esc == NEWFRAME ? 42 : 0; },
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};
}  // namespace

WINLAYER_API const GDIDRIVER* GdiDriverTable() { return &kTable; }
