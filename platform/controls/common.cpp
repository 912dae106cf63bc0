// Helpers shared by the controls, and the installation of the real system
// classes when the library is loaded.
#include <cctype>

#include "ctl_internal.h"

namespace ctl {

// Provides the notification, colour, drawing and text helpers that the controls share, and
// connects the controls to the window system at load time. InstallControls runs as a constructor
// before main: it puts the control procedures into the system classes and registers the dialog and
// combo-list classes, so windows of these classes can be created from then on. The drawing helpers
// all take their brushes from SysBrush and only borrow them.
void Notify(HWND ctl, WORD code) {
  HWND parent = GetParent(ctl);
  if (!parent) return;
  SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(ctl)), MAKELPARAM(ctl, code));
}

// The parent is asked first; if there is none, or it answers 0, DefWindowProc supplies the default
// brush. Call it before drawing text, because the answer may also set colours in the DC.
HBRUSH CtlColor(HWND ctl, HDC dc, WORD kind) {
  HWND parent = GetParent(ctl);
  HBRUSH br = 0;
  if (parent) br = static_cast<HBRUSH>(SendMessage(parent, WM_CTLCOLOR, dc, MAKELPARAM(ctl, kind)));
  if (!br) br = static_cast<HBRUSH>(DefWindowProc(ctl, WM_CTLCOLOR, dc, MAKELPARAM(ctl, kind)));
  return br;
}

HFONT FontOf(HFONT set) { return set ? set : static_cast<HFONT>(GetStockObject(SYSTEM_FONT)); }

HBRUSH SysBrush(int color) { return UserSysColorBrush(color); }

void FillSys(HDC dc, const RECT& r, int color) { FillRect(dc, &r, SysBrush(color)); }

void FrameSys(HDC dc, const RECT& r, int color) { FrameRect(dc, &r, SysBrush(color)); }

// Draws width nested rings, each one pixel further in. The bottom and right strips start one pixel
// late, so the top-right and bottom-left corner pixels keep the light colour: in a 10 by 10
// square, (9,0) and (0,9) are light and (9,9) is dark.
void Edge3D(HDC dc, const RECT& r, bool sunken, int width) {
  HBRUSH light = SysBrush(sunken ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT);
  HBRUSH dark = SysBrush(sunken ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW);
  for (int i = 0; i < width; ++i) {
    RECT t{static_cast<int16_t>(r.left + i), static_cast<int16_t>(r.top + i), static_cast<int16_t>(r.right - i),
           static_cast<int16_t>(r.top + i + 1)};
    RECT l{t.left, t.top, static_cast<int16_t>(t.left + 1), static_cast<int16_t>(r.bottom - i)};
    RECT b{static_cast<int16_t>(r.left + i + 1), static_cast<int16_t>(r.bottom - i - 1),
           static_cast<int16_t>(r.right - i), static_cast<int16_t>(r.bottom - i)};
    RECT rr{static_cast<int16_t>(r.right - i - 1), static_cast<int16_t>(r.top + i + 1),
            static_cast<int16_t>(r.right - i), static_cast<int16_t>(r.bottom - i)};
    FillRect(dc, &t, light);
    FillRect(dc, &l, light);
    FillRect(dc, &b, dark);
    FillRect(dc, &rr, dark);
  }
}

void DrawLabel(HDC dc, const std::string& text, RECT r, UINT dt) {
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, dt);
}

// A doubled && is a literal ampersand and is skipped as a pair, so "Save && E&xit" gives 'x'. A
// lone & at the very end marks nothing. The cast to unsigned char is needed because tolower is
// undefined for negative values.
char Mnemonic(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '&') {
      if (text[i + 1] == '&') {
        ++i;
        continue;
      }
      return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
    }
  return 0;
}

// Reserves one byte more than the reported length for the terminator, then trims to the count
// really copied. Negative results count as 0.
std::string TextOf(HWND h) {
  int n = GetWindowTextLength(h);
  std::string s(static_cast<size_t>(n < 0 ? 0 : n) + 1, '\0');
  int got = GetWindowText(h, s.data(), static_cast<int>(s.size()));
  s.resize(static_cast<size_t>(got < 0 ? 0 : got));
  return s;
}

}  // namespace ctl

namespace {

int ExtraOf(const char* cls) {
  WNDCLASS wc{};
  return GetClassInfo(0, cls, &wc) ? wc.cbWndExtra : 0;
}

// Replaces the window half's placeholder classes with the real controls and
// registers the dialog and combo-list classes, before main runs.
__attribute__((constructor)) void InstallControls() {
  const struct {
    const char* name;
    WNDPROC proc;
  } table[] = {{"button", ctl::ButtonProc},     {"edit", ctl::EditProc},
               {"static", ctl::StaticProc},     {"listbox", ctl::ListBoxProc},
               {"combobox", ctl::ComboBoxProc}, {"scrollbar", ctl::ScrollBarProc}};
  // Each class keeps the number of extra window bytes it already had, which ExtraOf reads from its
  // registration, or 0 if the class is not found.
  for (auto& t : table) UserSetSystemClassProc(t.name, t.proc, ExtraOf(t.name));
  UserSetIconLoader(CtlLoadIconResource);

  WNDCLASS wc{};
  wc.style = CS_GLOBALCLASS | CS_SAVEBITS | CS_DBLCLKS;
  wc.lpfnWndProc = ctl::DialogClassProc;
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.lpszClassName = WC_DIALOG;
  RegisterClass(&wc);

  WNDCLASS lb{};
  // CS_GLOBALCLASS lets a combo create its list under the program's own instance handle, and
  // CS_DBLCLKS is needed for the list to receive double-clicks.
  lb.style = CS_GLOBALCLASS | CS_SAVEBITS | CS_DBLCLKS;
  lb.lpfnWndProc = ctl::ComboLBoxProc;
  lb.cbWndExtra = 4;
  lb.hCursor = LoadCursor(0, IDC_ARROW);
  lb.lpszClassName = "ComboLBox";
  RegisterClass(&lb);
}

}  // namespace
