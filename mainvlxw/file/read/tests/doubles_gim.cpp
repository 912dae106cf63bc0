// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include <cstdio>

#include "ifstart.h"
#include "standin.h"
#include "runloop.h"
#include "wincontext.h"

VLX_TEST_DOUBLE int16_t CurrentContextCommand(int16_t) { return 0; }

VLX_TEST_DOUBLE HINSTANCE ResourceModule() { return 0; }

VLX_TEST_DOUBLE void DialogLookApply(HWND) {}
VLX_TEST_DOUBLE uint16_t CurrentDialogWindow = 0;

// The date in the order of the default settings (month, day, year).
VLX_TEST_DOUBLE void DateTimeTextIntl(const uint16_t* ymd, const uint16_t* hms, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return;
  std::snprintf(buffer, size_t(size), "%02u/%02u/%02u %02u:%02u:%02u", ymd[1] % 100u, ymd[2] % 100u, ymd[0] % 100u,
                hms[0] % 100u, hms[1] % 100u, hms[2] % 100u);
}
