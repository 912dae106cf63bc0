// Drivers without a device-mode block: orientation and copies through
// their escapes. And the sheet windows while a job prints: blanked instead
// of painted, refreshed when the job ends.
#include <win/gdi.h>
#include <win/user.h>

#include <cstring>

#include "intl.h"
#include "printer.h"
#include "printer_internal.h"
#include "shell.h"

using namespace printer;

namespace {

constexpr int kOrientBlock = 16;
constexpr uint16_t kRefreshAll = 3, kRefreshRepaint = 1;

}  // namespace

void OldDriverPageApply(HDC dc, PageSettings* page) {
  if (!page) return;
  // Without a context of its own the call works on the cached information context, and does
  // nothing if there is none.
  if (!dc) dc = Printer().infoContext;
  if (!dc) return;
  uint8_t orient[kOrientBlock] = {};
  // The escape takes 2 for landscape and 1 for portrait; the rest of the block stays zero.
  orient[0] = (page->options & kPageLandscape) ? 2 : 1;
  Escape(dc, GETSETPRINTORIENT, kOrientBlock, reinterpret_cast<LPCSTR>(orient), nullptr);
  int16_t copies = PageNumberingCopies(), granted = 0;
  int ok = Escape(dc, SETCOPYCOUNT, int(sizeof copies), reinterpret_cast<LPCSTR>(&copies), &granted);
  g_state.driverCopies = ok > 0 ? 1 : 0;
  // A driver may grant fewer copies than asked, say 3 of 5. It is then set back to one, and the
  // cleared flag records that it does not make the copies.
  if (ok > 0 && granted != copies) {
    int16_t one = 1;
    Escape(dc, SETCOPYCOUNT, int(sizeof one), reinterpret_cast<LPCSTR>(&one), &granted);
    g_state.driverCopies = 0;
  }
}

int PageFromOldDriver(HDC dc, PageSettings* page) {
  if (!page) return 0;
  if (!dc) {
    if (g_state.iniChanged) PrinterRevalidate();
    if (!PrinterDriverOpen(nullptr, 0)) return 0;
    dc = PrinterInfoContext(page);
  }
  if (!dc) return 0;
  // A null block makes the escape a query. The answer 2 is landscape, another positive value
  // portrait; zero or less leaves the page's flag as it was.
  int answer = Escape(dc, GETSETPRINTORIENT, 0, nullptr, nullptr);
  if (answer == 2)
    page->options |= kPageLandscape;
  else if (answer > 0)
    page->options &= uint8_t(~kPageLandscape);
  return PageMetricsFromDevice(dc, page);
}

void PrintWindowBlank(HWND pane) {
  if (!pane) return;
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(pane, &ps);
  if (dc) {
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    FillRect(dc, &ps.rcPaint, white);
    RECT all;
    GetClientRect(pane, &all);
    FillRect(dc, &all, white);
  }
  // Called even when no context was returned, since EndPaint must follow each BeginPaint.
  EndPaint(pane, &ps);
  g_state.screenBlanked = 1;
}

void PrintScreenRestore() {
  // Nothing is repainted unless PrintWindowBlank ran since the last restore, so each job close can
  // call this.
  if (!g_state.screenBlanked) return;
  if (g_frameHandles.frame) InvalidateRect(g_frameHandles.frame, nullptr, TRUE);
  SheetWindowsRefresh(kRefreshAll, kRefreshRepaint);
  g_state.screenBlanked = 0;
}
