// ZKVDLG02: the three-dimensional look of dialog windows and the help key.
//
// A window that gets the look is subclassed: its face is painted in the
// look's colours, its controls are asked to draw on that face, and edit
// boxes, list boxes, combo boxes and bordered controls sit in a sunken
// bevel. A creation hook gives the look to new windows of the registered
// class (and of the modules switched on); a keyboard hook turns F1 inside
// such a window into the program's help message to the frame.
#include <family/zkvdlg02.h>
#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/user.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

namespace {

struct LookWindow {
  WORD flags = 0;
  WNDPROC previous = nullptr;   // the procedure before ours; null while not subclassed
};

struct State {
  bool running = false;
  HINSTANCE instance = 0;
  WORD defaults = kLookAuto;
  std::string className;
  WORD helpState = 0;
  WORD helpMessage = 0;
  ZkvLookColours colours{sizeof(ZkvLookColours), RGB(192, 192, 192), RGB(128, 128, 128), RGB(255, 255, 255),
                         RGB(0, 0, 0)};
  HBRUSH faceBrush = 0;
  HHOOK createHook = 0;
  HHOOK keyHook = 0;
  std::map<HWND, LookWindow> windows;
  std::set<HINSTANCE> modules;
};

State& S() {
  static State s;
  return s;
}

HBRUSH FaceBrush() {
  if (S().faceBrush == 0) S().faceBrush = CreateSolidBrush(S().colours.face);
  return S().faceBrush != 0 ? S().faceBrush : static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
}

void DropFaceBrush() {
  if (S().faceBrush != 0) DeleteObject(S().faceBrush);
  S().faceBrush = 0;
}

bool ClassIs(HWND h, const char* name) {
  char cls[64];
  int n = GetClassName(h, cls, sizeof cls);
  return n > 0 && lstrcmpi(cls, name) == 0;
}

// Controls that hold text the user types or picks sit in a sunken bevel.
bool WantsWell(HWND child) {
  if (!IsWindowVisible(child)) return false;
  DWORD style = static_cast<DWORD>(GetWindowLong(child, GWL_STYLE));
  return (style & WS_BORDER) != 0 || ClassIs(child, "edit") || ClassIs(child, "listbox") ||
         ClassIs(child, "combobox");
}

void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

// A bevel just outside `r`: dark above and left, light below and right for
// a sunken one, the other way round for a raised one.
void Bevel(HDC dc, const RECT& r, bool sunken) {
  HPEN dark = CreatePen(PS_SOLID, 1, S().colours.shadow);
  HPEN light = CreatePen(PS_SOLID, 1, S().colours.highlight);
  if (dark == 0 || light == 0) {
    if (dark != 0) DeleteObject(dark);
    if (light != 0) DeleteObject(light);
    return;
  }
  HGDIOBJ old = SelectObject(dc, sunken ? dark : light);
  Line(dc, r.left - 1, r.bottom, r.left - 1, r.top - 1);
  LineTo(dc, r.right + 1, r.top - 1);
  SelectObject(dc, sunken ? light : dark);
  Line(dc, r.right, r.top, r.right, r.bottom);
  LineTo(dc, r.left - 2, r.bottom);
  SelectObject(dc, old);
  DeleteObject(dark);
  DeleteObject(light);
}

void PaintBevels(HWND h) {
  HDC dc = GetDC(h);
  if (dc == 0) return;
  RECT client;
  GetClientRect(h, &client);
  RECT inner{static_cast<int16_t>(client.left + 1), static_cast<int16_t>(client.top + 1),
             static_cast<int16_t>(client.right - 2), static_cast<int16_t>(client.bottom - 2)};
  Bevel(dc, inner, false);
  for (HWND c = GetWindow(h, GW_CHILD); c != 0; c = GetWindow(c, GW_HWNDNEXT)) {
    if (!WantsWell(c)) continue;
    RECT r;
    GetWindowRect(c, &r);
    POINT tl{r.left, r.top};
    POINT br{r.right, r.bottom};
    ScreenToClient(h, &tl);
    ScreenToClient(h, &br);
    RECT rc{tl.x, tl.y, static_cast<int16_t>(br.x - 1), static_cast<int16_t>(br.y - 1)};
    RECT outer{static_cast<int16_t>(rc.left - 1), static_cast<int16_t>(rc.top - 1),
               static_cast<int16_t>(rc.right + 1), static_cast<int16_t>(rc.bottom + 1)};
    Bevel(dc, outer, true);
  }
  ReleaseDC(h, dc);
}

LRESULT LookProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  auto it = S().windows.find(h);
  if (it == S().windows.end() || it->second.previous == nullptr) return DefWindowProc(h, m, wp, lp);
  WNDPROC previous = it->second.previous;
  bool threeD = (it->second.flags & (kLookApplied | kLook3D)) == (kLookApplied | kLook3D);
  switch (m) {
    case WM_ERASEBKGND:
      if (threeD) {
        RECT r;
        GetClientRect(h, &r);
        FillRect(static_cast<HDC>(wp), &r, FaceBrush());
        return 1;
      }
      break;
    case WM_CTLCOLOR:
      if (threeD) {
        HDC dc = static_cast<HDC>(wp);
        WORD kind = HIWORD(LPARAM32(lp));
        if (kind == CTLCOLOR_EDIT || kind == CTLCOLOR_LISTBOX || kind == CTLCOLOR_MSGBOX) {
          SetTextColor(dc, RGB(0, 0, 0));
          SetBkColor(dc, RGB(255, 255, 255));
          return static_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
        }
        SetTextColor(dc, S().colours.text);
        SetBkColor(dc, S().colours.face);
        SetBkMode(dc, TRANSPARENT);
        return static_cast<LRESULT>(FaceBrush());
      }
      break;
    case WM_PAINT: {
      LRESULT r = CallWindowProc(previous, h, m, wp, lp);
      if (threeD) PaintBevels(h);
      return r;
    }
    case WM_NCDESTROY: {
      S().windows.erase(it);
      SetWindowProc(h, previous);
      return CallWindowProc(previous, h, m, wp, lp);
    }
    default:
      break;
  }
  return CallWindowProc(previous, h, m, wp, lp);
}

// Gives a window its flags; an applied window is subclassed once and drawn
// again so that the change shows.
WORD LookSet(HWND h, WORD flags) {
  LookWindow& w = S().windows[h];
  WORD before = w.flags;
  w.flags = flags;
  if ((flags & kLookApplied) != 0 && w.previous == nullptr) {
    w.previous = SetWindowProc(h, &LookProc);
    if (w.previous == nullptr) {
      // Not a window of this program: nothing to draw.
      S().windows.erase(h);
      return before;
    }
  }
  if (before != flags) InvalidateRect(h, nullptr, TRUE);
  return before;
}

void Unsubclass(HWND h, LookWindow& w) {
  if (w.previous != nullptr && IsWindow(h) && GetWindowProc(h) == &LookProc) {
    SetWindowProc(h, w.previous);
    InvalidateRect(h, nullptr, TRUE);
  }
  w.previous = nullptr;
}

bool AutoLook(HWND h, const CREATESTRUCT* cs) {
  const State& s = S();
  if (cs == nullptr || cs->lpszClass == nullptr || IS_INTRESOURCE(cs->lpszClass)) return false;
  if ((cs->style & WS_CHILD) != 0) return false;
  bool registered = !s.className.empty() && lstrcmpi(cs->lpszClass, s.className.c_str()) == 0;
  bool systemDialog = lstrcmpi(cs->lpszClass, WC_DIALOG) == 0;
  if ((s.defaults & kLookAuto) != 0 && registered) return true;
  if ((s.defaults & kLookApplied) != 0 && (registered || systemDialog)) return true;
  if ((registered || systemDialog) && s.modules.count(cs->hInstance) != 0) return true;
  (void)h;
  return false;
}

LRESULT CreateHook(int code, WPARAM wp, LPARAM lp) {
  if (code == HCBT_CREATEWND) {
    HWND h = static_cast<HWND>(wp);
    if (AutoLook(h, reinterpret_cast<const CREATESTRUCT*>(lp)))
      LookSet(h, static_cast<WORD>((S().defaults & ~kLookAuto) | kLookApplied));
  }
  return CallNextHookEx(S().createHook, code, wp, lp);
}

// The applied top-level window that holds `h`, or 0.
HWND AppliedDialogOf(HWND h) {
  while (h != 0) {
    auto it = S().windows.find(h);
    if (it != S().windows.end() && (it->second.flags & kLookApplied) != 0) return h;
    if ((static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)) & WS_CHILD) == 0) return 0;
    h = GetParent(h);
  }
  return 0;
}

HWND FrameOf(HWND dialog) {
  HWND top = 0;
  for (HWND o = GetWindow(dialog, GW_OWNER); o != 0; o = GetWindow(o, GW_OWNER)) {
    HWND t = o;
    while ((static_cast<DWORD>(GetWindowLong(t, GWL_STYLE)) & WS_CHILD) != 0 && GetParent(t) != 0)
      t = GetParent(t);
    top = t;
    o = t;
  }
  return top;
}

LRESULT KeyHook(int code, WPARAM wp, LPARAM lp) {
  bool down = (LPARAM32(lp) & 0x80000000u) == 0;
  if (code == HC_ACTION && wp == VK_F1 && S().helpMessage != 0) {
    HWND dialog = AppliedDialogOf(GetFocus() != 0 ? GetFocus() : GetActiveWindow());
    HWND frame = dialog != 0 ? FrameOf(dialog) : 0;
    if (frame != 0) {
      if (down) SendMessage(frame, S().helpMessage, dialog, static_cast<LPARAM>(S().helpState));
      return 1;
    }
  }
  return CallNextHookEx(S().keyHook, code, wp, lp);
}

// ------------------------------------------------------------------ entries

int16_t DlgInit(HINSTANCE instance) {
  State& s = S();
  if (s.running) return 0;
  s.running = true;
  s.instance = instance;
  s.createHook = SetWindowsHookEx(WH_CBT, &CreateHook, instance, 0);
  s.keyHook = SetWindowsHookEx(WH_KEYBOARD, &KeyHook, instance, 0);
  return 1;
}

int16_t DlgTerm() {
  State& s = S();
  if (!s.running) return 1;
  if (s.createHook != 0) UnhookWindowsHookEx(s.createHook);
  if (s.keyHook != 0) UnhookWindowsHookEx(s.keyHook);
  for (auto& [h, w] : s.windows) Unsubclass(h, w);
  s.windows.clear();
  s.modules.clear();
  DropFaceBrush();
  s = State{};
  return 1;
}

int16_t DlgHelpSet(WORD state, WORD helpMessage, WORD, WORD, WORD) {
  S().helpState = state;
  S().helpMessage = helpMessage;
  return 1;
}

WORD DlgLookSet(HWND window, WORD flags) {
  if (window == 0) {
    WORD before = S().defaults;
    S().defaults = flags;
    return before;
  }
  if (!IsWindow(window)) return 0;
  return LookSet(window, flags);
}

int16_t DlgPrepare(HWND window) {
  if (window == 0 || !IsWindow(window)) return 0;
  if (S().windows.find(window) == S().windows.end())
    S().windows[window].flags = static_cast<WORD>(S().defaults & ~kLookApplied);
  return 1;
}

int16_t DlgClassName(LPCSTR name) {
  if (name == nullptr) return 0;
  size_t n = strnlen(name, 64);
  if (n == 0 || n >= 64) return 0;
  S().className.assign(name, n);
  return 1;
}

int16_t DlgModuleLook(HINSTANCE module, WORD on) {
  if (on != 0) S().modules.insert(module);
  else S().modules.erase(module);
  return 1;
}

int16_t DlgColours(const ZkvLookColours* colours) {
  if (colours == nullptr || colours->size != sizeof(ZkvLookColours)) return 0;
  S().colours = *colours;
  DropFaceBrush();
  for (auto& [h, w] : S().windows)
    if ((w.flags & kLookApplied) != 0) InvalidateRect(h, nullptr, TRUE);
  return 1;
}

WORD DlgLookGet(HWND window) {
  if (window == 0) return S().defaults;
  auto it = S().windows.find(window);
  if (it == S().windows.end()) return static_cast<WORD>(S().defaults & ~kLookApplied);
  return it->second.flags;
}

}  // namespace

WINLAYER_EXPORTS_BEGIN
  WINLAYER_EXPORT(kDlgOrdInit, DlgInit)
  WINLAYER_EXPORT(kDlgOrdTerm, DlgTerm)
  WINLAYER_EXPORT(kDlgOrdHelpSet, DlgHelpSet)
  WINLAYER_EXPORT(kDlgOrdLookSet, DlgLookSet)
  WINLAYER_EXPORT(kDlgOrdPrepare, DlgPrepare)
  WINLAYER_EXPORT(kDlgOrdClassName, DlgClassName)
  WINLAYER_EXPORT(kDlgOrdModuleLook, DlgModuleLook)
  WINLAYER_EXPORT(kDlgOrdColours, DlgColours)
  WINLAYER_EXPORT(kDlgOrdLookGet, DlgLookGet)
WINLAYER_EXPORTS_END
