// The display colours taken from Windows when the user keeps to its colours,
// kept readable against each other, and changed by the display options.
#include <win/gdi.h>
#include <win/user.h>

#include "devops.h"
#include "dispdefaults.h"
#include "displayer.h"
#include "dispsvc.h"
#include "view.h"
#include "viewrec.h"

namespace {

constexpr uint8_t kNoBackground = 0xFF;   // -1: the background is unset
constexpr uint16_t kOptionLine = 897, kOptionSecondLine = 898, kOptionShadow = 899;

bool ScreenMonochrome() {
  HDC dc = GetDC(0);
  if (dc == 0) return false;
  const int colours = GetDeviceCaps(dc, NUMCOLORS);
  ReleaseDC(0, dc);
  return colours > 0 && colours < 4;
}

bool GridShown() {
  const WorksheetViewRecord* v = WindowSheetView(CurrentWorksheetWindow());
  return v == nullptr || (v->options.gridFlags & kGridLines) != 0;
}

}  // namespace

void SystemColoursTake() {
  if (!StyleDefaultsGet().useWindowsColours) return;
  DisplayColours& c = DisplayColoursGet();
  c.defaultText = static_cast<uint8_t>(NearestPaletteIndex(GetSysColor(COLOR_WINDOWTEXT)));
  c.sheetBackground = static_cast<uint8_t>(NearestPaletteIndex(GetSysColor(COLOR_WINDOW)));
}

void ColourDefaultsFix() {
  DisplayColours& c = DisplayColoursGet();
  if (c.sheetBackground == kNoBackground && c.defaultText == kPaletteBlack)
    c.defaultText = kPaletteWhite;
  else if (c.defaultText == c.sheetBackground)
    c.defaultText = kPaletteBlack;
  c.grid = (!GridShown() || ScreenMonochrome()) ? kPaletteBlack : kPaletteWhite;
  if (c.grid == c.defaultText) c.grid = static_cast<uint8_t>(c.grid ^ 0xF0);
}

int DisplayLineColourSet(uint16_t property, uint8_t value) {
  DisplayColours& c = DisplayColoursGet();
  switch (property) {
    case kOptionLine: c.lineColour = value; break;
    case kOptionSecondLine: c.secondLine = value; break;
    case kOptionShadow: c.shadow = value; break;
    default: return 1;
  }
  // Every window shows the colours: all of them are painted again.
  for (WindowRec* w = WindowServiceNext(nullptr); w != nullptr; w = WindowServiceNext(w))
    if (w->kind == kWindowWorksheet && w->window != 0) InvalidateRect(w->window, nullptr, TRUE);
  DisplayRefreshRequest();
  return 0;
}
