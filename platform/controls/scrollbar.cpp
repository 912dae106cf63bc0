// The "scrollbar" class, the drawing every scroll bar shares, and the scroll
// bar calls (SB_CTL controls and the window bars of SB_HORZ / SB_VERT).
#include <algorithm>
#include <map>

#include "ctl_internal.h"

namespace {

// Draws scroll bars, works out which part of a bar a point falls on, and turns mouse and key input
// into WM_HSCROLL and WM_VSCROLL messages. Controls keep their state in g_bars, window bars in
// g_winBars, and both share the geometry of ScrollThumb, ScrollPosFromPixel and ScrollHitPart.
// User input never changes the stored position: a drag only sets trackPos, and the receiver of the
// scroll message must call SetScrollPos to move the thumb for good. The API calls at the end reach
// either kind of bar through InfoOf and then repaint through RedrawBar.
struct Bar {
  ctl::ScrollInfo si;
  int pressed = 0;   // part held down
  bool tracking = false;
  int grabOffset = 0;
};

ctl::StateMap<Bar> g_bars;
// Window bars: [hwnd][0 horizontal, 1 vertical]
std::map<HWND, ctl::ScrollInfo> g_winBars[2];

// The id has to be the same where the timer is set, tested in WM_TIMER and killed on button up.
constexpr UINT kRepeatTimer = 0xFFF0;

// Makes the record on first use, so a message that comes before WM_CREATE still finds one.
Bar* Sb(HWND h) {
  Bar* b = g_bars.Get(h);
  return b ? b : g_bars.Make(h);
}

bool Vertical(HWND h) { return (ctl::StyleOf(h) & SBS_VERT) != 0; }

void Arrow(HDC dc, const RECT& r, bool vertical, bool forward, bool disabled) {
  ctl::FillSys(dc, r, COLOR_BTNFACE);
  ctl::FrameSys(dc, r, COLOR_WINDOWFRAME);
  RECT in{static_cast<int16_t>(r.left + 1), static_cast<int16_t>(r.top + 1), static_cast<int16_t>(r.right - 1),
          static_cast<int16_t>(r.bottom - 1)};
  ctl::Edge3D(dc, in, false, 1);
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  // Half the triangle's base, and also its height. In a 16 by 16 arrow s is 4, so a downward arrow
  // has its base from x 4 to 12 at y 6 and its tip at y 10.
  int s = std::max(2, std::min(r.right - r.left, r.bottom - r.top) / 4);
  POINT p[3];
  if (vertical) {
    int d = forward ? 1 : -1;
    p[0] = {static_cast<int16_t>(cx - s), static_cast<int16_t>(cy - d * s / 2)};
    p[1] = {static_cast<int16_t>(cx + s), static_cast<int16_t>(cy - d * s / 2)};
    // s / 2 on one side and s - s / 2 on the other add up to s, so an odd size keeps its full
    // height.
    p[2] = {static_cast<int16_t>(cx), static_cast<int16_t>(cy + d * (s - s / 2))};
  } else {
    int d = forward ? 1 : -1;
    p[0] = {static_cast<int16_t>(cx - d * s / 2), static_cast<int16_t>(cy - s)};
    p[1] = {static_cast<int16_t>(cx - d * s / 2), static_cast<int16_t>(cy + s)};
    p[2] = {static_cast<int16_t>(cx + d * (s - s / 2)), static_cast<int16_t>(cy)};
  }
  HGDIOBJ ob = SelectObject(dc, disabled ? ctl::SysBrush(COLOR_GRAYTEXT) : GetStockObject(BLACK_BRUSH));
  // With no pen only the inside of the polygon is filled, and the outline does not thicken the
  // small triangle.
  HGDIOBJ op = SelectObject(dc, GetStockObject(NULL_PEN));
  if (disabled) SelectObject(dc, ctl::SysBrush(COLOR_BTNSHADOW));
  Polygon(dc, p, 3);
  SelectObject(dc, ob);
  SelectObject(dc, op);
}

}  // namespace

namespace ctl {

// Gives the thumb's first pixel in the coordinates of r, and its length. For a vertical bar 16
// wide and 116 high with range 0 to 100, the arrows take 16 each, the track is 84 and the thumb
// 16. Position 50 is then 50 * 68 / 100 = 34 pixels into the track, so start is 50.
void ScrollThumb(const RECT& r, bool vertical, const ScrollInfo& si, int* start, int* len) {
  int along = vertical ? r.bottom - r.top : r.right - r.left;
  int across = vertical ? r.right - r.left : r.bottom - r.top;
  // On a short bar the arrows share the length: 20 long and 16 across gives two arrows of 10 and
  // no track.
  int arrow = std::min(across, along / 2);
  int track = along - 2 * arrow;
  int thumb = std::min(across, track);
  int range = si.max - si.min;
  // No room to move or nothing to scroll means no thumb. Callers recognise this by a negative
  // start.
  if (track <= thumb || range <= 0) {
    *start = -1;
    *len = 0;
    return;
  }
  // During a drag the thumb is drawn at the dragged position while pos keeps the last one set.
  int pos = si.trackPos >= 0 ? si.trackPos : si.pos;
  int off = static_cast<int>(static_cast<long>(pos - si.min) * (track - thumb) / range);
  *start = (vertical ? r.top : r.left) + arrow + off;
  *len = thumb;
}

// The inverse of ScrollThumb, and its arrow, track and thumb sums must stay equal to the ones
// there. pixel is the thumb's leading edge, not the mouse, so callers first subtract the grab
// offset. In the example above, pixel 50 gives 34 * 100 / 68 = 50.
int ScrollPosFromPixel(const RECT& r, bool vertical, const ScrollInfo& si, int pixel) {
  int along = vertical ? r.bottom - r.top : r.right - r.left;
  int across = vertical ? r.right - r.left : r.bottom - r.top;
  int arrow = std::min(across, along / 2);
  int track = along - 2 * arrow;
  int thumb = std::min(across, track);
  if (track <= thumb) return si.min;
  int off = pixel - ((vertical ? r.top : r.left) + arrow);
  long v = si.min + static_cast<long>(off) * (si.max - si.min) / (track - thumb);
  // The mouse may be far outside the bar during a drag, so the result is held to the ends of the
  // range. std::clamp needs min to be no greater than max.
  return static_cast<int>(std::clamp<long>(v, si.min, si.max));
}

// pressed uses the part numbers of ScrollHitPart, and only the page areas 2 and 4 look different
// while held. The order matters: track first, then the inverted page area, then the arrows and
// thumb on top.
void PaintScrollBar(HDC dc, const RECT& r, bool vertical, const ScrollInfo& si, int pressed) {
  int along = vertical ? r.bottom - r.top : r.right - r.left;
  int across = vertical ? r.right - r.left : r.bottom - r.top;
  int arrow = std::min(across, along / 2);
  RECT a1 = r, a2 = r, tr = r;
  if (vertical) {
    a1.bottom = static_cast<int16_t>(r.top + arrow);
    a2.top = static_cast<int16_t>(r.bottom - arrow);
    tr.top = a1.bottom;
    tr.bottom = a2.top;
  } else {
    a1.right = static_cast<int16_t>(r.left + arrow);
    a2.left = static_cast<int16_t>(r.right - arrow);
    tr.left = a1.right;
    tr.right = a2.left;
  }
  // An empty range looks the same as a disabled bar: both arrows grey and no thumb.
  bool disabled = si.disabled == ESB_DISABLE_BOTH || si.max <= si.min;
  FillSys(dc, tr, COLOR_SCROLLBAR);
  FrameSys(dc, r, COLOR_WINDOWFRAME);
  if (pressed == 2 || pressed == 4) {
    int s, l;
    ScrollThumb(r, vertical, si, &s, &l);
    RECT p = tr;
    if (vertical) {
      // The inverted area runs from the arrow to the near edge of the thumb, so it shrinks as the
      // thumb comes closer.
      if (pressed == 2) p.bottom = static_cast<int16_t>(s); else p.top = static_cast<int16_t>(s + l);
    } else {
      if (pressed == 2) p.right = static_cast<int16_t>(s); else p.left = static_cast<int16_t>(s + l);
    }
    InvertRect(dc, &p);
  }
  // disabled is a set of bits, so one arrow can be grey while the other still looks live.
  Arrow(dc, a1, vertical, false, disabled || (si.disabled & ESB_DISABLE_LTUP));
  Arrow(dc, a2, vertical, true, disabled || (si.disabled & ESB_DISABLE_RTDN));
  if (!disabled) {
    int s, l;
    ScrollThumb(r, vertical, si, &s, &l);
    if (s >= 0) {
      RECT t = r;
      if (vertical) {
        t.top = static_cast<int16_t>(s);
        t.bottom = static_cast<int16_t>(s + l);
      } else {
        t.left = static_cast<int16_t>(s);
        t.right = static_cast<int16_t>(s + l);
      }
      FillSys(dc, t, COLOR_BTNFACE);
      FrameSys(dc, t, COLOR_WINDOWFRAME);
      RECT in{static_cast<int16_t>(t.left + 1), static_cast<int16_t>(t.top + 1), static_cast<int16_t>(t.right - 1),
              static_cast<int16_t>(t.bottom - 1)};
      Edge3D(dc, in, false, 1);
    }
  }
}

// Parts run along the bar: 1 the up or left arrow, 2 the track before the thumb, 3 the thumb, 4
// the track after it, 5 the down or right arrow. 0 means outside the bar, or on the track of a bar
// that has no thumb.
int ScrollHitPart(const RECT& r, bool vertical, const ScrollInfo& si, POINT p) {
  if (p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom) return 0;
  int along = vertical ? r.bottom - r.top : r.right - r.left;
  int across = vertical ? r.right - r.left : r.bottom - r.top;
  int arrow = std::min(across, along / 2);
  int v = vertical ? p.y - r.top : p.x - r.left;
  if (v < arrow) return 1;
  if (v >= along - arrow) return 5;
  int s, l;
  ScrollThumb(r, vertical, si, &s, &l);
  if (s < 0) return 0;
  // v is measured from the start of the bar, but ScrollThumb answers in the coordinates of r, so
  // the thumb is compared with the raw point.
  int abs = vertical ? p.y : p.x;
  if (abs < s) return 2;
  if (abs >= s + l) return 4;
  return 3;
}

// Where the window half leaves room for a window's bar, in window
// coordinates: beside and under the client area.
RECT WindowBarRect(int bar, int cx, int cy, const RECT& cr, int sv, int sh) {
  // The bar reaches one pixel past the client area at both ends. With the client area at 4, 24 and
  // 200 by 100 in size, and sv 17, the vertical bar goes from 204, 23 to 220, 125.
  if (bar == 1)
    return {static_cast<int16_t>(cx + cr.right), static_cast<int16_t>(cy - 1),
            static_cast<int16_t>(cx + cr.right + sv - 1), static_cast<int16_t>(cy + cr.bottom + 1)};
  return {static_cast<int16_t>(cx - 1), static_cast<int16_t>(cy + cr.bottom), static_cast<int16_t>(cx + cr.right + 1),
          static_cast<int16_t>(cy + cr.bottom + sh - 1)};
}

void DrawWindowScrollBars(HWND h) {
  DWORD st = StyleOf(h);
  if (!(st & (WS_HSCROLL | WS_VSCROLL))) return;
  RECT wr, cr;
  GetWindowRect(h, &wr);
  GetClientRect(h, &cr);
  POINT o{0, 0};
  ClientToScreen(h, &o);
  // A window DC starts at the window's top left corner, so the client rectangle has to be moved by
  // the width of the borders and caption.
  int cx = o.x - wr.left, cy = o.y - wr.top;
  HDC dc = GetWindowDC(h);
  int sv = GetSystemMetrics(SM_CXVSCROLL), sh = GetSystemMetrics(SM_CYHSCROLL);
  if (st & WS_VSCROLL) {
    RECT r = WindowBarRect(1, cx, cy, cr, sv, sh);
    PaintScrollBar(dc, r, true, g_winBars[1][h], 0);
  }
  if (st & WS_HSCROLL) {
    RECT r = WindowBarRect(0, cx, cy, cr, sv, sh);
    PaintScrollBar(dc, r, false, g_winBars[0][h], 0);
  }
  ReleaseDC(h, dc);
}

}  // namespace ctl

namespace {

// Horizontal bars use the same codes, as left and right share their values with up and down. Part
// 3 has no code of its own here, so callers handle the thumb before they ask.
WORD CodeOfPart(int part) {
  switch (part) {
    case 1: return SB_LINEUP;
    case 2: return SB_PAGEUP;
    case 4: return SB_PAGEDOWN;
    case 5: return SB_LINEDOWN;
    default: return SB_ENDSCROLL;
  }
}

// The window half paints a window's bars in WM_NCPAINT through this.
void PaintWindowBar(HWND h, HDC dc, int bar, const RECT* r) {
  if (!r || (bar != 0 && bar != 1)) return;
  ctl::PaintScrollBar(dc, *r, bar == 1, g_winBars[bar][h], 0);
}

// A press on a window's bar: the scroll codes go to the window itself while
// the button is held (arrows and pages repeat, the thumb tracks).
void TrackWindowBar(HWND h, int bar, POINT screen) {
  if (bar != 0 && bar != 1) return;
  ctl::ScrollInfo& si = g_winBars[bar][h];
  if (si.max <= si.min || si.disabled == ESB_DISABLE_BOTH) return;
  RECT wr, cr;
  GetWindowRect(h, &wr);
  GetClientRect(h, &cr);
  POINT o{0, 0};
  ClientToScreen(h, &o);
  RECT r = ctl::WindowBarRect(bar, o.x - wr.left, o.y - wr.top, cr, GetSystemMetrics(SM_CXVSCROLL),
                              GetSystemMetrics(SM_CYHSCROLL));
  // In screen coordinates from here on.
  r.left = static_cast<int16_t>(r.left + wr.left);
  r.right = static_cast<int16_t>(r.right + wr.left);
  r.top = static_cast<int16_t>(r.top + wr.top);
  r.bottom = static_cast<int16_t>(r.bottom + wr.top);
  bool vertical = bar == 1;
  int part = ctl::ScrollHitPart(r, vertical, si, screen);
  if (!part) return;
  UINT msg = vertical ? WM_VSCROLL : WM_HSCROLL;
  // Distance from the thumb's start to the mouse, kept through the drag so that the thumb does not
  // jump to the pointer.
  int grab = 0;
  if (part == 3) {
    int s, l;
    ctl::ScrollThumb(r, vertical, si, &s, &l);
    grab = (vertical ? screen.y : screen.x) - s;
    // A press and release without movement then reports the current position.
    si.trackPos = si.pos;
  } else {
    SendMessage(h, msg, CodeOfPart(part), 0);
  }
  SetCapture(h);
  // A nested message loop: the call returns only after the button is released or the application
  // quits. Other windows still get their paint and timer messages through it.
  for (;;) {
    MSG m;
    if (!GetMessage(&m, 0, 0, 0)) {
      // GetMessage has taken WM_QUIT off the queue, so it is posted again for the outer loop to
      // see.
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    if (m.message == WM_LBUTTONUP) break;
    if (m.message == WM_MOUSEMOVE && part == 3) {
      // The casts keep the sign: with the mouse captured, a point left of or above the client area
      // arrives as 0xFFFB for -5.
      POINT p{static_cast<int16_t>(LOWORD(LPARAM32(m.lParam))), static_cast<int16_t>(HIWORD(LPARAM32(m.lParam)))};
      ClientToScreen(h, &p);
      int pos = ctl::ScrollPosFromPixel(r, vertical, si, (vertical ? p.y : p.x) - grab);
      // Tells the window only when the position changes, not for every mouse message.
      if (pos != si.trackPos) {
        si.trackPos = pos;
        SendMessage(h, msg, SB_THUMBTRACK, MAKELPARAM(static_cast<WORD>(pos), 0));
      }
      continue;
    }
    // Other mouse messages are dropped, so no window acts on them during the press.
    if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) continue;
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  ReleaseCapture();
  if (part == 3) {
    int pos = si.trackPos;
    // Cleared before the message goes out, so that a SetScrollPos call in the handler draws the
    // thumb at the new position instead of the dragged one.
    si.trackPos = -1;
    SendMessage(h, msg, SB_THUMBPOSITION, MAKELPARAM(static_cast<WORD>(pos), 0));
  }
  SendMessage(h, msg, SB_ENDSCROLL, 0);
}

// Paints at once instead of waiting for WM_PAINT, then validates so that the same picture is not
// painted twice.
void Redraw(HWND h) {
  if (!IsWindowVisible(h)) return;
  Bar* b = Sb(h);
  HDC dc = GetDC(h);
  RECT rc;
  GetClientRect(h, &rc);
  ctl::PaintScrollBar(dc, rc, Vertical(h), b->si, b->pressed);
  ReleaseDC(h, dc);
  ValidateRect(h, nullptr);
}

void SendScroll(HWND h, WORD code, int pos) {
  HWND parent = GetParent(h);
  if (!parent) return;
  UINT msg = Vertical(h) ? WM_VSCROLL : WM_HSCROLL;
  // Position in the low word, control handle in the high word. Window bars send 0 in the high
  // word, which lets a receiver tell the two apart.
  SendMessage(parent, msg, code, MAKELPARAM(static_cast<WORD>(pos), h));
}

// A window's bars go with it, so that a later window given the same handle
// starts with bars of its own.
HHOOK g_forget = 0;
LRESULT ForgetBars(int code, WPARAM wp, LPARAM lp) {
  if (code == HCBT_DESTROYWND) {
    g_winBars[0].erase(static_cast<HWND>(wp));
    g_winBars[1].erase(static_cast<HWND>(wp));
  }
  return CallNextHookEx(g_forget, code, wp, lp);
}

// Finds the state behind an SB_ constant, making it on first use. SB_BOTH and unknown values give
// nullptr, which callers treat as failure. The pointer for a window bar is good until ForgetBars
// erases the entry.
ctl::ScrollInfo* InfoOf(HWND h, int bar) {
  if (bar == SB_CTL) return &Sb(h)->si;
  if (!g_forget) g_forget = SetWindowsHookEx(WH_CBT, ForgetBars, 0, UserCurrentTask());
  if (bar == SB_HORZ) return &g_winBars[0][h];
  if (bar == SB_VERT) return &g_winBars[1][h];
  return nullptr;
}

void RedrawBar(HWND h, int bar) {
  if (bar == SB_CTL)
    Redraw(h);
  else if (IsWindowVisible(h))
    ctl::DrawWindowScrollBars(h);
}

}  // namespace

namespace ctl {

LRESULT ScrollBarProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_CREATE: {
      Bar* b = Sb(h);
      // With the range 0 to 0 the control is drawn disabled and ignores presses until
      // SetScrollRange gives it a real one.
      b->si.min = 0;
      b->si.max = 0;
      b->si.pos = 0;
      return 0;
    }
    case WM_NCDESTROY:
      // Must stay in the last message a window gets, since a later call to Sb would make a new
      // record.
      g_bars.Drop(h);
      return DefWindowProc(h, m, wp, lp);
    case WM_ERASEBKGND:
      // Painting covers the whole client area, so erasing first would only flicker.
      return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      RECT rc;
      GetClientRect(h, &rc);
      if (StyleOf(h) & SBS_SIZEBOX)
        FillSys(dc, rc, COLOR_BTNFACE);
      else
        PaintScrollBar(dc, rc, Vertical(h), Sb(h)->si, Sb(h)->pressed);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN:
    // The second press of a quick pair can arrive as a double click, and has to count as a press
    // or fast clicking on an arrow would lose steps.
    case WM_LBUTTONDBLCLK: {
      Bar* b = Sb(h);
      if (b->si.max <= b->si.min || !IsWindowEnabled(h)) return 0;
      RECT rc;
      GetClientRect(h, &rc);
      POINT p{static_cast<int16_t>(LOWORD(LPARAM32(lp))), static_cast<int16_t>(HIWORD(LPARAM32(lp)))};
      int part = ScrollHitPart(rc, Vertical(h), b->si, p);
      if (!part) return 0;
      SetCapture(h);
      b->pressed = part;
      if (part == 3) {
        int s, l;
        ScrollThumb(rc, Vertical(h), b->si, &s, &l);
        // A press at pixel 55 on a thumb that starts at 50 gives 5. Moving the mouse to 65 then
        // puts the thumb's edge at 60.
        b->grabOffset = (Vertical(h) ? p.y : p.x) - s;
        b->tracking = true;
        b->si.trackPos = b->si.pos;
      } else {
        SendScroll(h, CodeOfPart(part), 0);
        // The first repeat waits 200 ms, so a short click scrolls once. WM_TIMER then sets the
        // same timer to 50 ms.
        SetTimer(h, kRepeatTimer, 200, nullptr);
      }
      Redraw(h);
      return 0;
    }
    case WM_TIMER:
      if (wp == kRepeatTimer) {
        Bar* b = Sb(h);
        if (b->pressed && b->pressed != 3) SendScroll(h, CodeOfPart(b->pressed), 0);
        SetTimer(h, kRepeatTimer, 50, nullptr);
        return 0;
      }
      return DefWindowProc(h, m, wp, lp);
    case WM_MOUSEMOVE: {
      Bar* b = Sb(h);
      if (!b->tracking) return 0;
      RECT rc;
      GetClientRect(h, &rc);
      int v = Vertical(h) ? static_cast<int16_t>(HIWORD(LPARAM32(lp))) : static_cast<int16_t>(LOWORD(LPARAM32(lp)));
      int pos = ScrollPosFromPixel(rc, Vertical(h), b->si, v - b->grabOffset);
      if (pos != b->si.trackPos) {
        b->si.trackPos = pos;
        Redraw(h);
        SendScroll(h, SB_THUMBTRACK, pos);
      }
      return 0;
    }
    case WM_LBUTTONUP: {
      Bar* b = Sb(h);
      if (!b->pressed) return 0;
      ReleaseCapture();
      KillTimer(h, kRepeatTimer);
      if (b->tracking) {
        int pos = b->si.trackPos;
        b->tracking = false;
        // As for window bars, the drag ends before the parent hears of it. If the parent does not
        // set the position, the Redraw below puts the thumb back at pos.
        b->si.trackPos = -1;
        SendScroll(h, SB_THUMBPOSITION, pos);
      }
      b->pressed = 0;
      Redraw(h);
      SendScroll(h, SB_ENDSCROLL, 0);
      return 0;
    }
    case WM_KEYDOWN: {
      WORD code;
      switch (wp) {
        // Both pairs of arrow keys work whatever the bar's direction.
        case VK_UP: case VK_LEFT: code = SB_LINEUP; break;
        case VK_DOWN: case VK_RIGHT: code = SB_LINEDOWN; break;
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_END: code = SB_BOTTOM; break;
        default: return DefWindowProc(h, m, wp, lp);
      }
      SendScroll(h, code, 0);
      return 0;
    }
    case WM_KEYUP:
      // The key codes from VK_PRIOR to VK_DOWN are consecutive and are just the eight keys handled
      // in WM_KEYDOWN.
      if (wp >= VK_PRIOR && wp <= VK_DOWN) {
        SendScroll(h, SB_ENDSCROLL, 0);
        return 0;
      }
      return DefWindowProc(h, m, wp, lp);
    case WM_GETDLGCODE:
      // Keeps the dialog manager from using the arrow keys to move the focus.
      return DLGC_WANTARROWS;
    case WM_ENABLE:
      Redraw(h);
      return 0;
    default:
      return DefWindowProc(h, m, wp, lp);
  }
}

}  // namespace ctl

namespace {
// Runs when the module is loaded, before main. The table is static so that its address stays valid
// after the return.
__attribute__((constructor)) void InstallWindowBars() {
  static const UserScrollBarHooks hooks{PaintWindowBar, TrackWindowBar};
  UserSetScrollBarHooks(&hooks);
}
}  // namespace

WINLAYER_API int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  ctl::ScrollInfo* si = IsWindow(hwnd) ? InfoOf(hwnd, bar) : nullptr;
  if (!si) return 0;
  int old = si->pos;
  // The range may be stored with min above max, and std::clamp needs its bounds in order. In a
  // range of 0 to 100, 150 is stored as 100.
  si->pos = std::clamp(pos, std::min(si->min, si->max), std::max(si->min, si->max));
  if (redraw) RedrawBar(hwnd, bar);
  return old;
}

WINLAYER_API int GetScrollPos(HWND hwnd, int bar) {
  ctl::ScrollInfo* si = IsWindow(hwnd) ? InfoOf(hwnd, bar) : nullptr;
  return si ? si->pos : 0;
}

WINLAYER_API void SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw) {
  ctl::ScrollInfo* si = IsWindow(hwnd) ? InfoOf(hwnd, bar) : nullptr;
  if (!si) return;
  // Windows keeps the range within 32,767 positions.
  if (max - min > 32767) max = min + 32767;
  si->min = min;
  si->max = max;
  // A smaller range pulls the position in with it: 80 becomes 50 when the range shrinks to 0 to
  // 50.
  si->pos = std::clamp(si->pos, std::min(min, max), std::max(min, max));
  if (bar != SB_CTL) {
    // An empty range hides a window bar, as in Windows.
    DWORD flag = bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL;
    DWORD st = ctl::StyleOf(hwnd);
    DWORD want = (min == max) ? (st & ~flag) : (st | flag);
    if (want != st) {
      SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(want));
      // SWP_FRAMECHANGED makes the window work out its client area again, now with or without the
      // bar.
      SetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
  }
  if (redraw) RedrawBar(hwnd, bar);
}

WINLAYER_API void GetScrollRange(HWND hwnd, int bar, int* min, int* max) {
  ctl::ScrollInfo* si = IsWindow(hwnd) ? InfoOf(hwnd, bar) : nullptr;
  // Either pointer may be null. A bad window or bar reads as 0 to 0.
  if (min) *min = si ? si->min : 0;
  if (max) *max = si ? si->max : 0;
}

WINLAYER_API void ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  if (!IsWindow(hwnd)) return;
  if (bar == SB_CTL) {
    ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
    return;
  }
  DWORD st = ctl::StyleOf(hwnd);
  // Any value other than SB_CTL, SB_HORZ and SB_VERT stands for both window bars. Only the style
  // changes, so a hidden bar keeps its range and position.
  DWORD flags = bar == SB_HORZ ? WS_HSCROLL : bar == SB_VERT ? WS_VSCROLL : (WS_HSCROLL | WS_VSCROLL);
  DWORD want = show ? (st | flags) : (st & ~flags);
  if (want == st) return;
  SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(want));
  SetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  if (show) ctl::DrawWindowScrollBars(hwnd);
}

WINLAYER_API BOOL EnableScrollBar(HWND hwnd, int bar, UINT arrows) {
  if (!IsWindow(hwnd) || arrows > ESB_DISABLE_BOTH) return FALSE;
  auto apply = [&](int b) {
    ctl::ScrollInfo* si = InfoOf(hwnd, b);
    // An unchanged state counts as failure, so the call answers FALSE when there was nothing to
    // do.
    if (!si || si->disabled == arrows) return false;
    si->disabled = arrows;
    RedrawBar(hwnd, b);
    return true;
  };
  if (bar == SB_BOTH) {
    // Both calls run before the results are joined; a direct || would skip the vertical bar once
    // the horizontal one had changed.
    bool a = apply(SB_HORZ), b = apply(SB_VERT);
    return a || b;
  }
  // A control with only one arrow disabled stays enabled as a window and can still be used.
  if (bar == SB_CTL) EnableWindow(hwnd, arrows != ESB_DISABLE_BOTH);
  return apply(bar) ? TRUE : FALSE;
}
