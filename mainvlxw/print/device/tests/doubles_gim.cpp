// The dialog manager's GDI wrappers for the tests that link the printer
// layer without the interface chrome.
#include <win/gdi.h>
#include <win/user.h>

#include "dlgmgr.h"
#include "ifstart.h"
#include "standin.h"

VLX_TEST_DOUBLE HFONT FontCreate(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                                 BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                                 BYTE quality, BYTE pitchAndFamily, LPCSTR face) {
  return CreateFont(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                    outPrecision, clipPrecision, quality, pitchAndFamily, face);
}
VLX_TEST_DOUBLE HBRUSH DialogBackBrush() { return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)); }

// The status bar keeps nothing for these tests to renew or clear.
#include "statusbar.h"
VLX_TEST_DOUBLE void StatusBarCacheRenew() {}
VLX_TEST_DOUBLE void StatusBarIntlReset() {}
