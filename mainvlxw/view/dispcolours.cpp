// The display colours and the output record's routine. The colours are one
// record so that the painter, the frame and the grid agree on what the sheet
// background and text are; the Windows colours replace the built-in ones when
// the user keeps to them.
#include <win/gdi.h>
#include <win/user.h>

#include "devops.h"
#include "dispdefaults.h"
#include "displayer.h"
#include "dispsvc.h"
#include "view.h"
#include "viewrec.h"

namespace {

constexpr DisplayColours kBuiltIn{15, 255, 95, 255, 255, 255, 255, 168, 15};
constexpr uint8_t kNoBackground = 0xFF;   // -1: the background is unset
constexpr uint16_t kOptionLine = 897, kOptionSecondLine = 898, kOptionShadow = 899;

DisplayColours g_colours = kBuiltIn;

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

// The output record's own routine, kept while the wrapper stands in its place.
OutputRecord* g_wrapped = nullptr;
int (*g_inner)(OutputRecord*, uint16_t) = nullptr;
bool g_outputPending = false;

int OutputWrapper(OutputRecord* record, uint16_t value) {
  g_outputPending = false;
  return g_inner != nullptr ? g_inner(record, value) : 0;
}

OutputRecord* CurrentOutput() { return static_cast<OutputRecord*>(DisplayOutputRecord()); }

}  // namespace

DisplayColours& DisplayColoursGet() { return g_colours; }
void DisplayColoursReset() { g_colours = kBuiltIn; }

void SystemColoursTake() {
  if (!StyleDefaultsGet().useWindowsColours) return;
  g_colours.defaultText = static_cast<uint8_t>(NearestPaletteIndex(GetSysColor(COLOR_WINDOWTEXT)));
  g_colours.sheetBackground = static_cast<uint8_t>(NearestPaletteIndex(GetSysColor(COLOR_WINDOW)));
}

void ColourDefaultsFix() {
  DisplayColours& c = g_colours;
  if (c.sheetBackground == kNoBackground && c.defaultText == kPaletteBlack)
    c.defaultText = kPaletteWhite;
  else if (c.defaultText == c.sheetBackground)
    c.defaultText = kPaletteBlack;
  c.grid = (!GridShown() || ScreenMonochrome()) ? kPaletteBlack : kPaletteWhite;
  if (c.grid == c.defaultText) c.grid = static_cast<uint8_t>(c.grid ^ 0xF0);
}

int DisplayColourSet(uint16_t property, uint8_t value) {
  switch (property) {
    case kOptionLine: g_colours.lineColour = value; break;
    case kOptionSecondLine: g_colours.secondLine = value; break;
    case kOptionShadow: g_colours.shadow = value; break;
    default: return 1;
  }
  // Every window shows the colours: all of them are painted again.
  for (WindowRec* w = WindowServiceNext(nullptr); w != nullptr; w = WindowServiceNext(w))
    if (w->kind == kWindowWorksheet && w->window != 0) InvalidateRect(w->window, nullptr, TRUE);
  DisplayRefreshRequest();
  return 0;
}

void OutputRoutineWrap() {
  OutputRecord* r = CurrentOutput();
  if (r == nullptr) return;
  if (r == g_wrapped && r->routine == OutputWrapper) return;
  g_wrapped = r;
  g_inner = r->routine == OutputWrapper ? g_inner : r->routine;
  r->routine = OutputWrapper;
}

void OutputBusyWait(uint16_t value) {
  OutputRecord* r = CurrentOutput();
  while (r != nullptr && r->busy != 0 && r->routine != nullptr)
    if (r->routine(r, value) != 0) break;
}

void OutputPendingSet(int on) { g_outputPending = on != 0; }
int OutputPending() { return g_outputPending ? 1 : 0; }
