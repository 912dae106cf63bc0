// System metrics and colours of a Windows 3.1 VGA desktop at 96 dpi, the
// Windows-1252 string helpers of USER, cursors and icons.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "gdi_bridge.h"
#include "user_impl.h"

namespace user {

namespace {
COLORREF g_colors[COLOR_ENDCOLORS + 1] = {
    RGB(192, 192, 192),  // SCROLLBAR
    RGB(192, 192, 192),  // BACKGROUND
    RGB(0, 0, 128),      // ACTIVECAPTION
    RGB(255, 255, 255),  // INACTIVECAPTION
    RGB(255, 255, 255),  // MENU
    RGB(255, 255, 255),  // WINDOW
    RGB(0, 0, 0),        // WINDOWFRAME
    RGB(0, 0, 0),        // MENUTEXT
    RGB(0, 0, 0),        // WINDOWTEXT
    RGB(255, 255, 255),  // CAPTIONTEXT
    RGB(192, 192, 192),  // ACTIVEBORDER
    RGB(192, 192, 192),  // INACTIVEBORDER
    RGB(255, 255, 232),  // APPWORKSPACE
    RGB(0, 0, 128),      // HIGHLIGHT
    RGB(255, 255, 255),  // HIGHLIGHTTEXT
    RGB(192, 192, 192),  // BTNFACE
    RGB(128, 128, 128),  // BTNSHADOW
    RGB(128, 128, 128),  // GRAYTEXT
    RGB(0, 0, 0),        // BTNTEXT
    RGB(0, 0, 0),        // INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // BTNHIGHLIGHT
};
HBRUSH g_brushes[COLOR_ENDCOLORS + 1] = {};
}  // namespace

HBRUSH ColorBrush(int index) {
  if (index < 0 || index > COLOR_ENDCOLORS || !Gdi() || &CreateSolidBrush == nullptr) return 0;
  if (!g_brushes[index]) g_brushes[index] = CreateSolidBrush(g_colors[index]);
  return g_brushes[index];
}

DWORD Now() { return static_cast<DWORD>(NowMs64()); }

uint64_t NowMs64() {
  using namespace std::chrono;
  static const auto start = steady_clock::now();
  // Windows counts from boot; start above zero so that 0 is never a time.
  return 1000 + static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now() - start).count());
}

std::string Lower(const std::string& s) {
  std::string r = s;
  for (auto& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}
bool IEquals(const std::string& a, const std::string& b) { return Lower(a) == Lower(b); }
rgn::Box ToBox(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }
RECT ToRect(const rgn::Box& b) {
  auto c = [](int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); };
  return {c(b.left), c(b.top), c(b.right), c(b.bottom)};
}

}  // namespace user

using namespace user;

WINLAYER_API int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN: return 1024;
    case SM_CYSCREEN: return 768;
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL: return 17;
    case SM_CYVTHUMB: case SM_CXHTHUMB: return 17;
    case SM_CYCAPTION: return 20;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 4;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 18;
    case SM_CXFULLSCREEN: return 1024;
    case SM_CYFULLSCREEN: return 768 - 20;
    case SM_MOUSEPRESENT: return 1;
    case SM_SWAPBUTTON: return S().swapButtons ? 1 : 0;
    case SM_CXMIN: case SM_CXMINTRACK: return 100;
    case SM_CYMIN: case SM_CYMINTRACK: return 28;
    case SM_CXSIZE: case SM_CYSIZE: return 18;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXICONSPACING: case SM_CYICONSPACING: return 75;
    default: return 0;
  }
}

WINLAYER_API COLORREF GetSysColor(int index) {
  if (index < 0 || index > COLOR_ENDCOLORS) return 0;
  return g_colors[index];
}

// Changes colours and tells every top-level window, which repaints itself.
WINLAYER_API void SetSysColors(int count, const int* indexes, const COLORREF* colors) {
  for (int i = 0; i < count; ++i) {
    int k = indexes[i];
    if (k < 0 || k > COLOR_ENDCOLORS) continue;
    g_colors[k] = colors[i] & 0xFFFFFF;
    if (g_brushes[k] && &DeleteObject != nullptr) DeleteObject(g_brushes[k]);
    g_brushes[k] = 0;
  }
  for (HWND h : std::vector<HWND>(S().toplevels)) {
    SendMessage(h, WM_SYSCOLORCHANGE, 0, 0);
    RedrawWindow(h, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  }
}

WINLAYER_API HBRUSH UserSysColorBrush(int color) { return ColorBrush(color); }

namespace {

// A short tone as a WAV image: 8-bit mono, 11025 Hz, 800 Hz for 120 ms,
// shaped at both ends so it does not click.
const std::vector<BYTE>& BeepWave() {
  static const std::vector<BYTE> wav = [] {
    constexpr DWORD rate = 11025, samples = rate * 120 / 1000;
    std::vector<BYTE> v(44 + samples);
    size_t at = 0;
    auto put = [&](DWORD x, int bytes) {
      for (int i = 0; i < bytes; ++i) v[at++] = static_cast<BYTE>(x >> (8 * i));
    };
    auto tag = [&](const char* t) {
      std::memcpy(&v[at], t, 4);
      at += 4;
    };
    tag("RIFF");
    put(36 + samples, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(rate, 4);
    put(rate, 4);
    put(1, 2);
    put(8, 2);
    tag("data");
    put(samples, 4);
    for (DWORD i = 0; i < samples; ++i) {
      DWORD edge = std::min<DWORD>(std::min(i, samples - 1 - i), 200);
      int amp = static_cast<int>(60 * edge / 200);
      bool high = (i * 800 * 2 / rate) % 2 == 0;
      v[at++] = static_cast<BYTE>(128 + (high ? amp : -amp));
    }
    return v;
  }();
  return wav;
}

bool HeadlessAsked() {
  const char* h = getenv("WINLAYER_HEADLESS");
  return h && *h && std::strcmp(h, "0") != 0;
}

}  // namespace

// Plays the beep through the controls half's sndPlaySound (which needs an
// audio device) when there is a screen; headless, or without the controls
// half, nothing sounds.
WINLAYER_API void MessageBeep(UINT) {
  if (&sndPlaySound == nullptr || HeadlessAsked() || !ScreenOn()) return;
  sndPlaySound(reinterpret_cast<LPCSTR>(BeepWave().data()), kSndMemory | kSndAsync | kSndNoDefault);
}

WINLAYER_API UINT GetDoubleClickTime() { return S().dblClickTime; }
WINLAYER_API void SetDoubleClickTime(UINT ms) { S().dblClickTime = ms ? ms : 500; }
WINLAYER_API BOOL SwapMouseButton(BOOL swap) {
  BOOL old = S().swapButtons;
  S().swapButtons = swap != 0;
  return old;
}

// The system cursors and icons are numbered handles (their resource id),
// drawn by the controls half. A module's own come from the loader the
// controls half installs (it reads the resources into real pictures); one
// resource answers one handle for the life of the program, as Windows shares
// a loaded resource, so calling LoadCursor on every WM_SETCURSOR costs
// nothing. Without a loader the resource id stands for the shape.
namespace {

UserIconLoader g_iconLoader = nullptr;

struct LoadedKey {
  HINSTANCE inst;
  std::string name;  // "#n" for a number
  bool cursor;
  bool operator<(const LoadedKey& o) const {
    return std::tie(inst, cursor, name) < std::tie(o.inst, o.cursor, o.name);
  }
};

bool IsSystemShape(WORD id, bool cursor) {
  if (cursor) return (id >= IDC_ARROW_ID && id <= IDC_UPARROW_ID) || (id >= IDC_SIZE_ID && id <= IDC_SIZENS_ID);
  return id >= IDI_APPLICATION_ID && id <= IDI_ASTERISK_ID;
}

HICON LoadShape(HINSTANCE inst, LPCSTR name, bool cursor) {
  if (!name) return 0;
  bool numbered = IS_INTRESOURCE(name);
  if (!inst) {
    // Only the system shapes live in no module.
    if (numbered && IsSystemShape(RESOURCE_ID(name), cursor)) return RESOURCE_ID(name);
    return 0;
  }
  if (!g_iconLoader) return numbered ? static_cast<HICON>(RESOURCE_ID(name)) : static_cast<HICON>(0x7F00);
  static std::map<LoadedKey, HICON> loaded;
  LoadedKey key{inst, numbered ? "#" + std::to_string(RESOURCE_ID(name)) : Lower(name), cursor};
  if (auto it = loaded.find(key); it != loaded.end()) return it->second;
  HICON h = g_iconLoader(inst, name, cursor ? TRUE : FALSE);
  if (!h) {
    // A module without the picture still answers a system shape asked by number.
    if (numbered && IsSystemShape(RESOURCE_ID(name), cursor)) return RESOURCE_ID(name);
    return 0;
  }
  loaded[key] = h;
  return h;
}

}  // namespace

WINLAYER_API void UserSetIconLoader(UserIconLoader loader) { g_iconLoader = loader; }

WINLAYER_API HCURSOR LoadCursor(HINSTANCE inst, LPCSTR name) { return LoadShape(inst, name, true); }
WINLAYER_API HICON LoadIcon(HINSTANCE inst, LPCSTR name) { return LoadShape(inst, name, false); }
WINLAYER_API HCURSOR SetCursor(HCURSOR c) {
  HCURSOR old = S().cursorShape;
  S().cursorShape = c;
  if (c != old) ScreenCursor(c);
  return old;
}
WINLAYER_API HCURSOR GetCursor() { return S().cursorShape; }
WINLAYER_API int ShowCursor(BOOL show) { return show ? ++S().cursorCount : --S().cursorCount; }
WINLAYER_API void ClipCursor(const RECT*) {}
WINLAYER_API void GetCursorPos(POINT* pt) {
  if (pt) *pt = S().cursor;
}
WINLAYER_API void SetCursorPos(int x, int y) {
  S().cursor = {static_cast<int16_t>(std::clamp(x, 0, 1023)), static_cast<int16_t>(std::clamp(y, 0, 767))};
}

