// The dialogs' three-dimensional look and their light grey background.
#include <win/gdi.h>
#include <win/user.h>

#include "dlgmgr.h"
#include "ifstart.h"
#include "settings.h"

namespace {

// Keeps the switch for the three-dimensional look and the dialogs' background brush, and applies
// the look to a window through the shared dialog library. DialogLookRead settles the switch from
// the configuration; the brush is made on request and held until DialogBackgroundFree.
// DialogLookApply does not consult the switch and depends only on the library being loaded.
constexpr uint16_t kLookOff = 0, kLookOn = 1, kLookWhenPure = 2;
constexpr uint16_t kOrdLookPrepare = 104, kOrdLookGet = 111, kOrdLookSet = 103;
constexpr WORD kLookAddFlag = 0x10;

uint8_t g_interfaceFlags = 0;   // bit 0: the three-dimensional look
COLORREF g_background = kDialogBackground;
HBRUSH g_backgroundBrush = 0;

}  // namespace

uint16_t CurrentDialogWindow = 0;

void DialogLookSet(int on) {
  g_interfaceFlags = static_cast<uint8_t>(on ? (g_interfaceFlags | 1) : (g_interfaceFlags & ~1));
}

uint16_t DialogLookGet() { return g_interfaceFlags & 1; }

void DialogLookRead() {
  // The look starts switched on, so a value other than 0 or 2 leaves it on.
  DialogLookSet(1);
  const int16_t value = IniGetInt("CONFIG", "great_looking_dialogs", kGreatLookingDefault);
  if (value == kLookOff) {
    DialogLookSet(0);
  } else if (value == kLookWhenPure) {
    // Light grey only looks right where the display shows it as it is.
    if (HDC dc = GetDC(GetDesktopWindow())) {
      const COLORREF near = GetNearestColor(dc, kDialogBackground);
      ReleaseDC(GetDesktopWindow(), dc);
      if (near != kDialogBackground) DialogLookSet(0);
    }
  }
  (void)kLookOn;
}

void DialogBackgroundMake() {
  g_background = kDialogBackground;
  // An existing brush is kept, so repeated calls do not leak a graphics object.
  if (g_backgroundBrush == 0) g_backgroundBrush = SolidBrushCreate(kDialogBackground);
}

void DialogBackgroundFree() {
  // Stock objects belong to the system and are not deleted. The handle is cleared either way, so
  // the next DialogBackgroundMake creates a new brush.
  if (g_backgroundBrush != 0 && g_backgroundBrush != static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)))
    DeleteObject(g_backgroundBrush);
  g_backgroundBrush = 0;
}

HBRUSH DialogBackgroundBrushGet() { return g_backgroundBrush; }
COLORREF DialogBackgroundColourGet() { return g_background; }

void DialogLookApply(HWND window) {
  const HINSTANCE lib = SharedDialogsLibrary();
  // Module handles up to 32 are error codes of the 16-bit loader; 0 also covers a library that is
  // not loaded.
  if (static_cast<uint16_t>(lib) <= 32) return;
  using PrepareFn = void (*)(HWND);
  using GetFn = WORD (*)(HWND);
  using SetFn = WORD (*)(HWND, WORD);
  auto prepare = reinterpret_cast<PrepareFn>(GetProcAddress(lib, MAKEINTRESOURCE(kOrdLookPrepare)));
  auto get = reinterpret_cast<GetFn>(GetProcAddress(lib, MAKEINTRESOURCE(kOrdLookGet)));
  auto set = reinterpret_cast<SetFn>(GetProcAddress(lib, MAKEINTRESOURCE(kOrdLookSet)));
  if (prepare) prepare(window);
  // The flag is added to those already set for the window; without the get entry the set entry
  // receives 0x10 alone.
  const WORD flags = get ? get(window) : 0;
  if (set) set(window, static_cast<WORD>(flags | kLookAddFlag));
}
