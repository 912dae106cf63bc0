// DefWindowProc: Windows' default handling of every message, and the window
// manager behind the frame (moving, sizing, the caption buttons).
#include <algorithm>
#include <cstring>

#include "gdi_bridge.h"
#include "user_impl.h"

using namespace user;

namespace {

// Turns hit codes, keys and system commands into window changes, for windows whose own procedure
// passes a message on. One frame geometry serves both the client area calculation and hit testing,
// so the two have to change together. A press on the frame arrives with its hit code and either
// starts the drag loop at once or is sent back to the window as WM_SYSCOMMAND, which gives its
// procedure a first look before the command runs. The move and size loops pump messages
// themselves, so the window can be destroyed meanwhile, and they look its handle up again before
// repositioning it.
int Cap() { return GetSystemMetrics(SM_CYCAPTION) - 1; }

// The non-client parts of a window, in window coordinates.
struct Parts {
  int fx = 0, fy = 0;
  // A box the window's style lacks stays all zero, and In() finds no point inside an empty
  // rectangle, so callers may test a box without checking the style first.
  RECT caption{}, sysbox{}, minbox{}, maxbox{}, menubar{};
  bool hasCaption = false, hasMenu = false;
};

// Works from the top down, with y as the running edge: frame, then caption, then menu bar. It
// reads the window's current rectangle, so the menu height found here belongs to the current
// width.
Parts Layout(Wnd* w) {
  Parts p;
  FrameSizes(w->style, w->exstyle, &p.fx, &p.fy);
  int cx = w->window.right - w->window.left;
  int y = p.fy;
  if (HasCaption(w->style)) {
    p.hasCaption = true;
    p.caption = {static_cast<int16_t>(p.fx), static_cast<int16_t>(y), static_cast<int16_t>(cx - p.fx),
                 static_cast<int16_t>(y + Cap())};
    int bw = GetSystemMetrics(SM_CXSIZE);
    RECT& c = p.caption;
    if (w->style & WS_SYSMENU) p.sysbox = {c.left, c.top, static_cast<int16_t>(c.left + bw), c.bottom};
    // Boxes are placed from the right edge inwards. With the caption ending at 300 and boxes 18
    // wide, maximize takes 282 to 300 and minimize 264 to 282; without a maximize box, minimize
    // moves out to 282 to 300.
    int right = c.right;
    if (w->style & WS_MAXIMIZEBOX) {
      p.maxbox = {static_cast<int16_t>(right - bw), c.top, static_cast<int16_t>(right), c.bottom};
      right -= bw;
    }
    if (w->style & WS_MINIMIZEBOX) p.minbox = {static_cast<int16_t>(right - bw), c.top, static_cast<int16_t>(right), c.bottom};
    y += Cap();
  }
  // The id field holds a menu handle for a top-level window but a control number for a child, so
  // the child test has to come before it is looked up as a menu.
  if (!(w->style & WS_CHILD) && w->id && MenuExists(w->id)) {
    p.hasMenu = true;
    int mh = MenuBarHeight(w, cx - 2 * p.fx);
    p.menubar = {static_cast<int16_t>(p.fx), static_cast<int16_t>(y), static_cast<int16_t>(cx - p.fx),
                 static_cast<int16_t>(y + mh)};
  }
  return p;
}

// Left and top edges count as inside, right and bottom do not, so a point on the line between two
// adjoining boxes belongs to one of them.
bool In(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Shrinks the proposed window rectangle in place to the client rectangle, in the same coordinates
// it came in.
void CalcClient(Wnd* w, RECT* r) {
  // A minimized window gets an empty client area at its top left corner.
  if (w->style & WS_MINIMIZE) {
    r->right = r->left;
    r->bottom = r->top;
    return;
  }
  Parts p = Layout(w);
  int top = p.fy + (p.hasCaption ? Cap() : 0);
  // The menu bar wraps at the proposed width, not the current one.
  if (p.hasMenu) top += MenuBarHeight(w, (r->right - r->left) - 2 * p.fx);
  r->left = static_cast<int16_t>(r->left + p.fx);
  r->right = static_cast<int16_t>(r->right - p.fx);
  r->top = static_cast<int16_t>(r->top + top);
  r->bottom = static_cast<int16_t>(r->bottom - p.fy);
  // The + 1 lets a scroll bar overlap the client edge by one pixel: a bar 17 wide takes 16 from
  // the client area.
  if (w->style & WS_VSCROLL) r->right = static_cast<int16_t>(r->right - GetSystemMetrics(SM_CXVSCROLL) + 1);
  if (w->style & WS_HSCROLL) r->bottom = static_cast<int16_t>(r->bottom - GetSystemMetrics(SM_CYHSCROLL) + 1);
  // A window too small for its frame and bars would give a negative size here; it collapses to an
  // empty rectangle instead.
  if (r->right < r->left) r->right = r->left;
  if (r->bottom < r->top) r->bottom = r->top;
}

// Takes screen coordinates. The order of the tests decides overlaps: client area first, then
// frame, caption, menu bar and scroll bars.
LRESULT HitTest(Wnd* w, int sx, int sy) {
  RECT wr;
  GetWindowRect(w->h, &wr);
  if (!In(wr, sx, sy)) return HTNOWHERE;
  int x = sx - wr.left, y = sy - wr.top;
  // The whole icon counts as caption, so a press anywhere on it starts a move.
  if (w->style & WS_MINIMIZE) return HTCAPTION;
  POINT co = ClientOrigin(w);
  int cw = w->client.right - w->client.left, ch = w->client.bottom - w->client.top;
  if (sx >= co.x && sx < co.x + cw && sy >= co.y && sy < co.y + ch) return HTCLIENT;
  Parts p = Layout(w);
  int cx = wr.right - wr.left, cy = wr.bottom - wr.top;
  if ((w->style & WS_THICKFRAME) && !(w->style & WS_MAXIMIZE)) {
    // Corners reach along the frame by the caption height plus the frame. With 20 and 4 that is
    // 24: the point (10, 2) gives HTTOPLEFT, (100, 2) gives HTTOP, and (2, 100) in a tall window
    // gives HTLEFT.
    int corner = GetSystemMetrics(SM_CYCAPTION) + p.fy;
    bool left = x < p.fx, right = x >= cx - p.fx, top = y < p.fy, bottom = y >= cy - p.fy;
    // Points near a corner but inside the frame must not reach the corner tests, or the ends of
    // the caption would size the window.
    if (left || right || top || bottom) {
      if (top || y < corner) {
        if (left || x < corner) return HTTOPLEFT;
        if (right || x >= cx - corner) return HTTOPRIGHT;
        if (top) return HTTOP;
      }
      if (bottom || y >= cy - corner) {
        if (left || x < corner) return HTBOTTOMLEFT;
        if (right || x >= cx - corner) return HTBOTTOMRIGHT;
        if (bottom) return HTBOTTOM;
      }
      if (left) return HTLEFT;
      if (right) return HTRIGHT;
    }
  } else if (x < p.fx || x >= cx - p.fx || y < p.fy || y >= cy - p.fy) {
    // Fixed frames and maximized windows report a plain border, which WM_NCLBUTTONDOWN ignores.
    return HTBORDER;
  }
  if (p.hasCaption && In(p.caption, x, y)) {
    if (In(p.sysbox, x, y)) return HTSYSMENU;
    if (In(p.minbox, x, y)) return HTMINBUTTON;
    if (In(p.maxbox, x, y)) return HTMAXBUTTON;
    return HTCAPTION;
  }
  if (p.hasMenu && In(p.menubar, x, y)) return HTMENU;
  if (w->style & WS_VSCROLL) {
    // The limit on y keeps the caption and menu rows out of the bar. Where both bars meet, the
    // corner counts as vertical because this test runs first.
    if (x >= cx - p.fx - GetSystemMetrics(SM_CXVSCROLL) && y >= co.y - wr.top) return HTVSCROLL;
  }
  if (w->style & WS_HSCROLL) {
    if (y >= cy - p.fy - GetSystemMetrics(SM_CYHSCROLL)) return HTHSCROLL;
  }
  return HTNOWHERE;
}

// A class background is either a brush handle or a system colour number plus one, which leaves 0
// to mean no background. COLOR_WINDOW + 1, for instance, becomes the brush for COLOR_WINDOW.
HBRUSH BackgroundBrush(Wnd* w) {
  HBRUSH b = w->cls->background;
  if (b && b <= COLOR_ENDCOLORS + 1) return ColorBrush(b - 1);
  return b;
}

void Beep() { MessageBeep(0); }

}  // namespace

namespace user {

// A modal tracking loop for moving and sizing with the mouse: it follows
// WM_MOUSEMOVE until the button comes up (or is found up), Escape cancels.
void WindowManagerDrag(Wnd* w, LRESULT hit, POINT start) {
  HWND h = w->h;
  // Each new rectangle is computed from this one and the total mouse travel, not from the previous
  // step, so rounding to the minimum size does not add up. Escape also returns to it.
  RECT orig = w->window;
  POINT last = start;
  // Without capture, moves outside the window would go to other windows and the drag would stall.
  SetCapture(h);
  bool cancel = false;
  for (int guard = 0; guard < 100000; ++guard) {
    MSG m;
    bool quit = false;
    if (!PumpOne(&m, 0, 0, 0, PM_REMOVE, false, &quit)) {
      // The queue is empty, so the button's actual state is asked: if its release went elsewhere,
      // no WM_LBUTTONUP will come to end the loop.
      if (quit || !(GetAsyncKeyState(VK_LBUTTON) & 0x8000)) break;
      WaitMessage();
      continue;
    }
    if (quit) {
      // The quit was taken from the queue here; posting it again lets the application's own loop
      // see it.
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
      cancel = true;
      break;
    }
    // The release is handled as a last move, so the window ends where the button came up.
    if (m.message == WM_MOUSEMOVE || m.message == WM_LBUTTONUP) {
      POINT pt = m.pt;
      int dx = pt.x - start.x, dy = pt.y - start.y;
      RECT r = orig;
      if (hit == HTCAPTION) {
        r = {static_cast<int16_t>(orig.left + dx), static_cast<int16_t>(orig.top + dy),
             static_cast<int16_t>(orig.right + dx), static_cast<int16_t>(orig.bottom + dy)};
      } else {
        // A corner code appears in two of these four tests and so moves two edges; a side code
        // moves one.
        if (hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT) r.left = static_cast<int16_t>(orig.left + dx);
        if (hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT) r.right = static_cast<int16_t>(orig.right + dx);
        if (hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT) r.top = static_cast<int16_t>(orig.top + dy);
        if (hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT) r.bottom = static_cast<int16_t>(orig.bottom + dy);
        int minx = GetSystemMetrics(SM_CXMINTRACK), miny = GetSystemMetrics(SM_CYMINTRACK);
        // The edge being dragged gives way, the opposite one stays. With a minimum of 100 and a
        // window from 100 to 300, pulling the left edge by 150 gives 250, which is put back to
        // 200.
        if (r.right - r.left < minx) {
          if (r.left != orig.left) r.left = static_cast<int16_t>(r.right - minx);
          else r.right = static_cast<int16_t>(r.left + minx);
        }
        if (r.bottom - r.top < miny) {
          if (r.top != orig.top) r.top = static_cast<int16_t>(r.bottom - miny);
          else r.bottom = static_cast<int16_t>(r.top + miny);
        }
      }
      last = pt;
      if (!W(h)) return;
      SetWindowPos(h, 0, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
      if (m.message == WM_LBUTTONUP) break;
      continue;
    }
    // Painting and timers go on during the drag; other messages taken from the queue are dropped.
    if (m.message == WM_PAINT || m.message == WM_TIMER) DispatchMessage(&m);
  }
  (void)last;
  // A handler run during the loop may have given the capture to another window, which must keep
  // it.
  if (S().capture == h) ReleaseCapture();
  if (cancel && W(h))
    SetWindowPos(h, 0, orig.left, orig.top, orig.right - orig.left, orig.bottom - orig.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void SysCommand(Wnd* w, WPARAM cmd, LPARAM lp) {
  HWND h = w->h;
  if (HasHook(WH_CBT)) {
    bool hd = false;
    // A nonzero answer from the hook vetoes the command.
    if (CallHooks(WH_CBT, HCBT_SYSCOMMAND, cmd, lp, &hd)) return;
  }
  // The low four bits may carry a hit or direction code, so they are masked off before comparing.
  switch (cmd & 0xFFF0) {
    case SC_CLOSE: SendMessage(h, WM_CLOSE, 0, 0); break;
    case SC_MINIMIZE: ShowWindow(h, SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(h, SW_SHOWMAXIMIZED); break;
    case SC_RESTORE: ShowWindow(h, SW_RESTORE); break;
    case SC_MOVE:
    case SC_SIZE: {
      // Keyboard move and size: arrows step by 8 pixels, Enter keeps, Escape undoes.
      RECT orig = w->window;
      RECT r = orig;
      bool sizing = (cmd & 0xFFF0) == SC_SIZE;
      if (lp) {  // started by the mouse
        POINT pt{static_cast<int16_t>(LOWORD(LPARAM32(lp))), static_cast<int16_t>(HIWORD(LPARAM32(lp)))};
        LRESULT hit = sizing ? HTBOTTOMRIGHT : HTCAPTION;
        // Directions count from 1 in the order of the hit codes: 3 gives HTLEFT + 2, which is
        // HTTOP. Without a direction the bottom right corner is dragged.
        if (sizing && (cmd & 0x000F)) hit = HTLEFT + (cmd & 0x000F) - 1;
        WindowManagerDrag(w, hit, pt);
        break;
      }
      for (int guard = 0; guard < 100000; ++guard) {
        MSG m;
        bool quit = false;
        if (!PumpOne(&m, 0, 0, 0, PM_REMOVE, true, &quit) || quit) {
          if (quit) PostQuitMessage(static_cast<int>(m.wParam));
          break;
        }
        if (m.message != WM_KEYDOWN) {
          if (m.message == WM_PAINT || m.message == WM_TIMER) DispatchMessage(&m);
          continue;
        }
        int d = 8;
        // Every step has already been applied to the window, so Enter has nothing left to do but
        // leave the loop.
        if (m.wParam == VK_RETURN) break;
        if (m.wParam == VK_ESCAPE) {
          r = orig;
          SetWindowPos(h, 0, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
          break;
        }
        int dx = m.wParam == VK_LEFT ? -d : m.wParam == VK_RIGHT ? d : 0;
        int dy = m.wParam == VK_UP ? -d : m.wParam == VK_DOWN ? d : 0;
        if (sizing) {
          // Keyboard sizing moves the right and bottom edges and stops at the minimum size; left
          // and top stay put.
          r.right = static_cast<int16_t>(std::max<int>(r.left + GetSystemMetrics(SM_CXMINTRACK), r.right + dx));
          r.bottom = static_cast<int16_t>(std::max<int>(r.top + GetSystemMetrics(SM_CYMINTRACK), r.bottom + dy));
        } else {
          r = {static_cast<int16_t>(r.left + dx), static_cast<int16_t>(r.top + dy), static_cast<int16_t>(r.right + dx),
               static_cast<int16_t>(r.bottom + dy)};
        }
        if (!W(h)) return;
        SetWindowPos(h, 0, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
      }
      break;
    }
    case SC_KEYMENU: MenuLoopFromKey(w, static_cast<WPARAM>(LPARAM32(lp)), false, POINT{}); break;
    case SC_MOUSEMENU: {
      POINT pt{static_cast<int16_t>(LOWORD(LPARAM32(lp))), static_cast<int16_t>(HIWORD(LPARAM32(lp)))};
      MenuLoopFromKey(w, 0, true, pt);
      break;
    }
    case SC_NEXTWINDOW:
    case SC_PREVWINDOW: {
      std::vector<HWND> tops;
      // Hidden, disabled and owned windows are passed over, since they should not be activated by
      // cycling.
      for (HWND t : S().toplevels)
        if (W(t) && (W(t)->style & WS_VISIBLE) && !(W(t)->style & WS_DISABLED) && !W(t)->owner) tops.push_back(t);
      if (tops.size() < 2) break;
      HWND next = (cmd & 0xFFF0) == SC_NEXTWINDOW ? tops[1] : tops.back();
      // Sending the current window to the bottom lets repeated commands walk through all windows
      // instead of swapping the first two.
      if ((cmd & 0xFFF0) == SC_NEXTWINDOW) SetWindowPos(h, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      SetActiveWindow(next);
      break;
    }
    case SC_ARRANGE: ArrangeIconicWindows(GetDesktopWindow()); break;
    default: break;
  }
}

}  // namespace user

// An unknown handle yields 0. Follow-up actions mostly go out as new messages to the window, so
// its procedure can intercept them.
WINLAYER_API LRESULT DefWindowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Wnd* w = W(h);
  if (!w) return 0;
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCT*>(lp);
      if (cs && cs->lpszName) w->text = cs->lpszName;
      return TRUE;
    }
    case WM_NCCALCSIZE: {
      // A nonzero wp means lp points to NCCALCSIZE_PARAMS, whose first rectangle is the proposed
      // window; otherwise lp is the rectangle itself.
      RECT* r = wp ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lp)->rgrc[0] : reinterpret_cast<RECT*>(lp);
      if (r) CalcClient(w, r);
      return 0;
    }
    case WM_NCHITTEST:
      return HitTest(w, static_cast<int16_t>(LOWORD(LPARAM32(lp))), static_cast<int16_t>(HIWORD(LPARAM32(lp))));
    case WM_NCPAINT:
      DrawNonClient(w, static_cast<HRGN>(wp));
      return 0;
    case WM_NCACTIVATE:
      w->active = wp != 0;
      if (Visible(w)) DrawNonClient(w, 0);
      return TRUE;
    case WM_ACTIVATE:
      // Focus is taken on activation, but not for a minimized window, whether lp or the style says
      // so.
      if (LOWORD(wp) != WA_INACTIVE && !HIWORD(LPARAM32(lp)) && !(w->style & WS_MINIMIZE)) SetFocus(h);
      return 0;
    case WM_CLOSE:
      DestroyWindow(h);
      return 0;
    case WM_SYSCOMMAND:
      SysCommand(w, wp, lp);
      return 0;
    case WM_CTLCOLOR: {
      HDC dc = wp;
      WORD kind = HIWORD(LPARAM32(lp));
      // The address test covers a drawing function that was not linked in; the brush is returned
      // either way.
      if (Gdi() && &SetTextColor != nullptr) {
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(kind == CTLCOLOR_SCROLLBAR ? COLOR_SCROLLBAR : COLOR_WINDOW));
      }
      return ColorBrush(kind == CTLCOLOR_SCROLLBAR ? COLOR_SCROLLBAR : COLOR_WINDOW);
    }
    case WM_SETTEXT: {
      const char* t = reinterpret_cast<const char*>(lp);
      w->text = t ? t : "";
      if (!w->parent) {
        DeskAnnounceWindow(w);
        ScreenTitle(w);
      }
      if (HasCaption(w->style) && Visible(w)) DrawNonClient(w, 0);
      return TRUE;
    }
    case WM_GETTEXT: {
      char* buf = reinterpret_cast<char*>(lp);
      if (!buf || wp == 0) return 0;
      // Room is kept for the terminating zero, and wp of 0 was turned away above because wp - 1
      // would wrap. With wp 6, "Layer Demo" is copied as "Layer" and 5 is returned.
      size_t n = std::min<size_t>(wp - 1, w->text.size());
      std::memcpy(buf, w->text.data(), n);
      buf[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    case WM_ERASEBKGND: {
      HBRUSH b = BackgroundBrush(w);
      // Returning 0 tells the caller that the background was not erased.
      if (!b || !Gdi() || &FillRect == nullptr) return 0;
      RECT r;
      GetClientRect(h, &r);
      FillRect(static_cast<HDC>(wp), &r, b);
      return 1;
    }
    case WM_ICONERASEBKGND:
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The empty pair marks the window's update region as painted; without it WM_PAINT would keep
      // coming back.
      BeginPaint(h, &ps);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_SETREDRAW:
      w->redraw = wp != 0;
      return 0;
    case WM_SETCURSOR: {
      if ((w->style & WS_CHILD) && w->parent) {
        // The parent is asked first, and TRUE from it means the cursor is settled.
        if (SendMessage(w->parent, WM_SETCURSOR, wp, lp)) return TRUE;
      }
      WORD hit = LOWORD(LPARAM32(lp));
      if (hit == static_cast<WORD>(HTERROR)) {
        WORD mouse = HIWORD(LPARAM32(lp));
        if (mouse == WM_LBUTTONDOWN || mouse == WM_RBUTTONDOWN || mouse == WM_MBUTTONDOWN) Beep();
        return FALSE;
      }
      if (hit == HTCLIENT) {
        if (w->cls->cursor) SetCursor(w->cls->cursor);
        return FALSE;
      }
      switch (static_cast<int16_t>(hit)) {
        case HTLEFT: case HTRIGHT: SetCursor(IDC_SIZEWE_ID); break;
        case HTTOP: case HTBOTTOM: SetCursor(IDC_SIZENS_ID); break;
        case HTTOPLEFT: case HTBOTTOMRIGHT: SetCursor(IDC_SIZENWSE_ID); break;
        case HTTOPRIGHT: case HTBOTTOMLEFT: SetCursor(IDC_SIZENESW_ID); break;
        default: SetCursor(IDC_ARROW_ID); break;
      }
      return FALSE;
    }
    case WM_MOUSEACTIVATE: {
      if ((w->style & WS_CHILD) && w->parent) {
        LRESULT r = SendMessage(w->parent, WM_MOUSEACTIVATE, wp, lp);
        if (r) return r;
      }
      return LOWORD(LPARAM32(lp)) == HTCAPTION ? MA_ACTIVATE : MA_ACTIVATE;
    }
    case WM_WINDOWPOSCHANGED: {
      auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
      if (!pos) return 0;
      // WM_MOVE and WM_SIZE originate here, so a procedure that keeps WM_WINDOWPOSCHANGED to
      // itself gets neither from this handler.
      if (!(pos->flags & SWP_NOMOVE)) CallProc(w, WM_MOVE, 0, MAKELPARAM(w->client.left, w->client.top));
      // The WM_MOVE handler may have destroyed the window, after which w must not be touched.
      if (!W(h)) return 0;
      if (!(pos->flags & SWP_NOSIZE)) {
        WPARAM kind = (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
        CallProc(w, WM_SIZE, kind, MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
      }
      return 0;
    }
    case WM_WINDOWPOSCHANGING:
    case WM_SHOWWINDOW:
    case WM_GETMINMAXINFO:
      return 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
      return TRUE;
    case WM_CANCELMODE:
      // Also ends the menu loop this window (or a window of its own) runs;
      // disabling some other window meanwhile leaves the menu open.
      if (S().menuLoop) {
        Wnd* mo = W(S().menuOwner);
        if (mo && (mo->h == h || TopLevelOf(mo) == w)) S().menuCancel = true;
      }
      if (S().capture == h) ReleaseCapture();
      return 0;
    case WM_NCLBUTTONDOWN: {
      POINT pt{static_cast<int16_t>(LOWORD(LPARAM32(lp))), static_cast<int16_t>(HIWORD(LPARAM32(lp)))};
      switch (static_cast<LRESULT>(wp)) {
        case HTCAPTION:
          if (!(w->style & WS_MAXIMIZE)) WindowManagerDrag(w, HTCAPTION, pt);
          return 0;
        case HTSYSMENU:
        case HTMENU:
          // The hit code travels in the low four bits, which SysCommand masks off again.
          SendMessage(h, WM_SYSCOMMAND, SC_MOUSEMENU | static_cast<WPARAM>(wp), lp);
          return 0;
        case HTMINBUTTON:
          SendMessage(h, WM_SYSCOMMAND, SC_MINIMIZE, lp);
          return 0;
        case HTMAXBUTTON:
          SendMessage(h, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, lp);
          return 0;
        case HTVSCROLL:
        case HTHSCROLL:
          if (ScrollHooks().track) ScrollHooks().track(h, static_cast<LRESULT>(wp) == HTVSCROLL ? 1 : 0, pt);
          return 0;
        case HTLEFT: case HTRIGHT: case HTTOP: case HTBOTTOM: case HTTOPLEFT: case HTTOPRIGHT:
        case HTBOTTOMLEFT: case HTBOTTOMRIGHT:
          WindowManagerDrag(w, static_cast<LRESULT>(wp), pt);
          return 0;
        default:
          return 0;
      }
    }
    case WM_NCLBUTTONDBLCLK:
      if (static_cast<LRESULT>(wp) == HTCAPTION && (w->style & WS_MAXIMIZEBOX))
        SendMessage(h, WM_SYSCOMMAND, (w->style & (WS_MAXIMIZE | WS_MINIMIZE)) ? SC_RESTORE : SC_MAXIMIZE, lp);
      else if (static_cast<LRESULT>(wp) == HTSYSMENU)
        SendMessage(h, WM_SYSCOMMAND, SC_CLOSE, lp);
      return 0;
    case WM_SYSKEYDOWN:
      if (wp == VK_F4 && (LPARAM32(lp) & 0x20000000u)) {
        HWND top = TopLevelOf(w)->h;
        // Bit 0x20000000 says Alt is down. The close goes to the top-level window, and is posted
        // so that it runs after this key has been handled.
        PostMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_SYSKEYUP:
      // Alt (or F10) pressed and released with nothing between: menu mode,
      // but only for a top-level window with a menu to show.
      if ((wp == VK_MENU || wp == VK_F10) && S().altAlone) {
        // Cleared before the menu opens, so one press and release starts menu mode once.
        S().altAlone = false;
        Wnd* top = TopLevelOf(w);
        if (top && ((!(top->style & WS_CHILD) && top->id && MenuExists(top->id)) || (top->style & WS_SYSMENU)))
          SendMessage(top->h, WM_SYSCOMMAND, SC_KEYMENU, 0);
      }
      return 0;
    case WM_SYSCHAR:
      if (wp == VK_RETURN && (w->style & WS_MINIMIZE)) {
        PostMessage(h, WM_SYSCOMMAND, SC_RESTORE, 0);
      } else if (LPARAM32(lp) & 0x20000000u) {
        // Alt+Tab and Alt+Escape are not menu letters and must not open the menu.
        if (wp == VK_TAB || wp == VK_ESCAPE) return 0;
        // Alt+'-' opens the system menu of an MDI child, Alt+space of the window.
        HWND target = (wp == '-' && (w->style & WS_CHILD)) ? h : TopLevelOf(w)->h;
        // The hyphen is passed on as a space, the key that stands for the system menu.
        SendMessage(target, WM_SYSCOMMAND, SC_KEYMENU, wp == '-' ? ' ' : wp);
      } else {
        Beep();
      }
      return 0;
    case WM_MENUCHAR:
      return MAKELRESULT(0, MNC_IGNORE);
    default:
      return 0;
  }
}
