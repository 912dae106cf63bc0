// The display layer's start: the device table and line hooks, the
// measurement system and country of Windows, the style defaults, the font
// technology and the face mapping, and the default pitch. Counted: only the
// first start reads and sets up; the end lets the next start do it again.
#include <win/kernel.h>
#include <win/user.h>

#include "devops.h"
#include "dispdefaults.h"
#include "dispsvc.h"
#include "dispwork.h"
#include "fmtfont.h"
#include "fmtstate.h"
#include "openfile.h"
#include "settings.h"
#include "shell.h"
#include "view.h"
#include "viewrec.h"

namespace {

constexpr uint8_t kDisplayStarted = 0x01, kRowsIndividual = 0x02;
constexpr uint16_t kRequestNothing = 1, kRequestTable = 3, kRequestDirect = 4, kRequestLineHook = 5;

struct DisplayStart {
  int starts = 0;
  uint8_t flags = kRowsIndividual;
  uint8_t countryByte = 0;
  int16_t measure = 1;     // WIN.INI [intl] iMeasure: 0 metric
  int16_t country = 1;     // WIN.INI [intl] iCountry
  bool noBitmapSubstitutes = false;
} g_start;

int g_landscape = -1;   // the orientation of the format set the last view was activated with

}  // namespace

int DisplayDriverRequest(uint16_t request, char code, const char* text) {
  switch (request) {
    case kRequestNothing:
      return 0;
    case kRequestTable:
      if (code == ',') DeviceLineHookSet();
      else if (code == '-') DeviceOpsInstall(text != nullptr && *text != 0, true);
      return 0;
    case kRequestDirect:
      DeviceOpsInstall(false, false);
      DeviceLineHookSet();
      return 0;
    case kRequestLineHook:
      DeviceLineHookSet();
      return 0;
    default:
      return 0;
  }
}

int DisplayStartUp() {
  if (g_start.starts++ != 0) return 0;
  g_start.measure = static_cast<int16_t>(GetProfileInt("intl", "iMeasure", 1));
  g_start.country = static_cast<int16_t>(GetProfileInt("intl", "iCountry", 1));
  // The direct table serves the screen; the driver's name and mode are the
  // start-up's own and the table does not use them.
  DisplayDriverRequest(kRequestDirect, 0, "D1_STD3");
  StyleDefaultsRead();
  g_start.noBitmapSubstitutes = IniGetInt("TTMAPPING", "NO_SUBST_BITMAP_FONTS", 0) != 0;
  FontTechnologyRead();
  // An empty mapping is no failure: faces then map to themselves.
  FontMappingLoad();
  g_start.flags |= kDisplayStarted;
  DefaultPitchRead();
  return 0;
}

int DisplayLayerStart(uint8_t countryByte) {
  g_start.countryByte = countryByte;
  return DisplayStartUp();
}

void DisplayLayerEnd() {
  if (g_start.starts == 0) return;
  FontMappingFree();
  g_start.starts = 0;
  g_landscape = -1;
  g_start.flags = static_cast<uint8_t>(g_start.flags & ~kDisplayStarted);
}

int DisplayStarted() { return (g_start.flags & kDisplayStarted) != 0 ? 1 : 0; }
uint8_t DisplayFlagsGet() { return g_start.flags; }
void DisplayFlagsSet(uint8_t flags) { g_start.flags = flags; }
int DisplayMeasureMetric() { return g_start.measure == 0 ? 1 : 0; }
int16_t DisplayCountryCode() { return g_start.country; }
int DisplayBitmapSubstitutesOff() { return g_start.noBitmapSubstitutes ? 1 : 0; }

void WindowResized(int metricsChanged) {
  if (!DisplayStarted()) return;
  if (metricsChanged) DisplayMetricsRead();
  // Split panes (and a zoomed pane) are laid out from the window's size.
  const int kind = LayoutKindOrZoom();
  if (kind >= 1 && kind <= 3) DisplayRefreshRequest();
}

void ViewActivate(WindowRec* record, int sheet, WorksheetViewRecord*) {
  if (record == nullptr || record->kind != kWindowWorksheet || sheet < 0 || sheet >= kSheetsMax) return;
  // The view's sheet is worked on now, with its own file's formats.
  WorkSheetSelect(sheet);
  if (CurrentFormatSet == nullptr) return;
  // Fonts are realised for the page's orientation: a view of a file printed
  // the other way round has them made again.
  const int landscape = (CurrentFormatSet->page.options & kPageLandscape) != 0 ? 1 : 0;
  if (g_landscape >= 0 && landscape != g_landscape && g_frameHandles.frame != 0) PostMessage(g_frameHandles.frame, WM_FONTCHANGE, 0, 0);
  g_landscape = landscape;
}
