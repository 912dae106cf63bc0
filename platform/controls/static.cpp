// The "static" class: text, icons, filled rectangles and frames.
#include <cstdlib>

#include "ctl_internal.h"

namespace {

// Paints static controls and keeps a font and an icon handle for each window in g_statics.
// StaticProc answers the messages, and WM_PAINT and Redraw both draw through Paint, which picks
// the look from the low five style bits. For icon controls the window text is the name of an icon,
// which IconFromText looks up at creation and on WM_SETTEXT.
struct Static {
  HFONT font = 0;
  HICON icon = 0;
};

ctl::StateMap<Static> g_statics;

Static* St(HWND h) {
  Static* s = g_statics.Get(h);
  return s ? s : g_statics.Make(h);
}

HICON IconFromText(HWND h, const char* text) {
  if (!text || !*text) return 0;
  HINSTANCE inst = GetWindowWord(h, GWW_HINSTANCE);
  LPCSTR name = text;
  // "#123" means the icon resource with number 123; other text is a resource name.
  if (text[0] == '#') name = MAKEINTRESOURCE(static_cast<WORD>(std::atoi(text + 1)));
  // The module's own icon resources first, then the system's icons.
  HICON ic = inst ? CtlLoadIconResource(inst, name, FALSE) : 0;
  if (!ic) ic = CtlLoadIconResource(0, name, FALSE);
  if (!ic) ic = LoadIcon(0, name);
  return ic;
}

void Paint(HWND h, HDC dc) {
  Static* s = St(h);
  RECT rc;
  GetClientRect(h, &rc);
  DWORD kind = ctl::StyleOf(h) & 0x1F;
  switch (kind) {
    // Rectangles and frames need no text, font or background brush, so they return before
    // ctl::CtlColor is called.
    case SS_BLACKRECT: ctl::FillSys(dc, rc, COLOR_WINDOWFRAME); return;
    case SS_GRAYRECT: ctl::FillSys(dc, rc, COLOR_BACKGROUND); return;
    case SS_WHITERECT: ctl::FillSys(dc, rc, COLOR_WINDOW); return;
    case SS_BLACKFRAME: ctl::FrameSys(dc, rc, COLOR_WINDOWFRAME); return;
    case SS_GRAYFRAME: ctl::FrameSys(dc, rc, COLOR_BACKGROUND); return;
    case SS_WHITEFRAME: ctl::FrameSys(dc, rc, COLOR_WINDOW); return;
    default: break;
  }
  HBRUSH bg = ctl::CtlColor(h, dc, CTLCOLOR_STATIC);
  if (kind == SS_ICON) {
    FillRect(dc, &rc, bg);
    if (s->icon) DrawIcon(dc, 0, 0, s->icon);
    return;
  }
  if (kind == SS_USERITEM) return;
  HGDIOBJ old = SelectObject(dc, ctl::FontOf(s->font));
  std::string text = ctl::TextOf(h);
  UINT dt = DT_EXPANDTABS;
  DWORD st = ctl::StyleOf(h);
  // SS_NOPREFIX lies outside the five bits of the kind, so it combines with any text style.
  if (st & SS_NOPREFIX) dt |= DT_NOPREFIX;
  switch (kind) {
    case SS_CENTER: dt |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: dt |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_SIMPLE: dt |= DT_SINGLELINE; break;
    case SS_LEFTNOWORDWRAP: break;
    default: dt |= DT_WORDBREAK; break;
  }
  FillRect(dc, &rc, bg);
  SetBkMode(dc, TRANSPARENT);
  // Set after ctl::CtlColor, so that grey wins over a text colour chosen there.
  if (!IsWindowEnabled(h)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  ctl::DrawLabel(dc, text, rc, dt);
  SelectObject(dc, old);
}

void Redraw(HWND h) {
  if (!IsWindowVisible(h)) return;
  HDC dc = GetDC(h);
  Paint(h, dc);
  ReleaseDC(h, dc);
  ValidateRect(h, nullptr);
}

}  // namespace

namespace ctl {

LRESULT StaticProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_CREATE: {
      Static* s = St(h);
      if ((StyleOf(h) & 0x1F) == SS_ICON) {
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lp);
        s->icon = IconFromText(h, cs ? cs->lpszName : nullptr);
        // The control takes the system icon size whatever size it was created with; SWP_NOMOVE
        // keeps its place.
        if (s->icon) SetWindowPos(h, 0, 0, 0, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                                  SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return 0;
    }
    case WM_NCDESTROY:
      g_statics.Drop(h);
      return DefWindowProc(h, m, wp, lp);
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_NCHITTEST:
      // Mouse input passes through to the window underneath.
      return HTTRANSPARENT;
    case WM_SETFONT:
      St(h)->font = wp;
      if (LOWORD(LPARAM32(lp))) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return St(h)->font;
    case WM_ERASEBKGND:
      return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      Paint(h, dc);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_SETTEXT: {
      if ((StyleOf(h) & 0x1F) == SS_ICON) {
        // The text only names the icon and is not passed on to DefWindowProc. Empty text clears
        // the icon.
        St(h)->icon = IconFromText(h, reinterpret_cast<const char*>(lp));
        Redraw(h);
        return TRUE;
      }
      // The default handling comes first, so that Redraw finds the new text.
      LRESULT r = DefWindowProc(h, m, wp, lp);
      Redraw(h);
      return r;
    }
    case WM_ENABLE:
      Redraw(h);
      return 0;
    case STM_SETICON: {
      Static* s = St(h);
      HICON old = s->icon;
      s->icon = wp;
      Redraw(h);
      // The previous icon goes back to the caller and is not destroyed here.
      return old;
    }
    case STM_GETICON:
      return St(h)->icon;
    default:
      return DefWindowProc(h, m, wp, lp);
  }
}

}  // namespace ctl
