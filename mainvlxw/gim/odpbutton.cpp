// The owner-drawn push button "GimODPButton": its faces are bitmaps of the
// resource module centred on the button's face colour; the system button
// does the clicking, this procedure draws the face it is handed in
// WM_DRAWITEM (which the parent passes on to the item's own window) and
// reports a press to the owning control.
#include "odpbutton.h"

#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/resource.h>
#include <win/user.h>

#include <algorithm>
#include <new>

#include "defblock.h"
#include "dlgmgr.h"
#include "error.h"
#include "shell.h"
#include "wincontext.h"

namespace {

constexpr uint16_t kMsgNoWindow = 9469;

struct Globals {
  WNDPROC buttonProc = nullptr;
  int buttonBytes = 0;     // the system button's own window bytes
  int registered = 0;
} g;

void FaceFailed() {
  SetError(static_cast<int16_t>(kMsgNoWindow));
  ReportError();
}

// A face `size` square: the button's face colour with the bitmap centred
// (a bitmap larger than the button is used as it is).
HBITMAP FaceBuild(uint16_t id, int size) {
  // Before the interface start-up names the resource module, the frame's
  // own handle of it is taken.
  const HINSTANCE module = ResourceModule() != 0 ? ResourceModule() : g_frameHandles.resources;
  const HBITMAP picture = LoadBitmap(module, MAKEINTRESOURCE(id));
  if (picture == 0) return 0;
  BITMAP info{};
  GetObject(picture, sizeof info, &info);
  if (size <= 0 || info.bmWidth >= size || info.bmHeight >= size) return picture;
  const HDC screen = GetDC(0);
  const HDC from = CreateCompatibleDC(screen), to = CreateCompatibleDC(screen);
  const HBITMAP face = CreateCompatibleBitmap(screen, size, size);
  ReleaseDC(0, screen);
  if (from == 0 || to == 0 || face == 0) {
    if (from) DeleteDC(from);
    if (to) DeleteDC(to);
    if (face) DeleteObject(face);
    DeleteObject(picture);
    return 0;
  }
  const HGDIOBJ oldFrom = SelectObject(from, picture), oldTo = SelectObject(to, face);
  const RECT all{0, 0, static_cast<int16_t>(size), static_cast<int16_t>(size)};
  const HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  FillRect(to, &all, brush);
  DeleteObject(brush);
  BitBlt(to, static_cast<uint16_t>(size - info.bmWidth) / 2, static_cast<uint16_t>(size - info.bmHeight) / 2,
         info.bmWidth, info.bmHeight, from, 0, 0, SRCCOPY);
  SelectObject(from, oldFrom);
  SelectObject(to, oldTo);
  DeleteDC(from);
  DeleteDC(to);
  DeleteObject(picture);
  return face;
}

void FacesDelete(ODPButtonRecord* r) {
  for (HBITMAP& f : r->faces) {
    if (f != 0) DeleteObject(f);
    f = 0;
  }
  if (r->frameFace != 0) DeleteObject(r->frameFace);
  r->frameFace = 0;
}

int RecordOffset() { return g.buttonBytes + 4; }

// The face for the state the item is drawn in: a spin button shows the
// half held down (its faces are at rest, Up held, Down held); a list
// button its second pair while its list is open; others pressed or up.
HBITMAP FaceFor(HWND w, const ODPButtonRecord* r, const DRAWITEMSTRUCT* di) {
  if (r->flags & kODPSpin) {
    const int i = r->half <= 2 ? r->half : 0;
    return r->faces[i] != 0 ? r->faces[i] : r->faces[0];
  }
  const bool pressed = (di->itemState & ODS_SELECTED) != 0 && GetFocus() == w;
  const int pair = r->kind == 4 && r->secondFaces ? 2 : 0;
  const int i = pair + (pressed ? 0 : 1);
  return r->faces[i] != 0 ? r->faces[i] : r->faces[pair];
}

void Line(HDC dc, COLORREF colour, int x0, int y0, int x1, int y1) {
  const HPEN pen = CreatePen(PS_SOLID, 1, colour);
  if (pen == 0) return;
  const HGDIOBJ old = SelectObject(dc, pen);
  MoveTo(dc, x0, y0);
  LineTo(dc, x1, y1);
  SelectObject(dc, old);
  DeleteObject(pen);
}

// A frame-drawn button: its face 4 pixels smaller on each axis inside a
// frame in the window-frame colour, raised (white top and left, shadow
// bottom and right) when up; pressed, the shadow runs top and left and the
// picture moves by a pixel.
void FrameDraw(HDC dc, const RECT& all, bool pressed) {
  const HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  FillRect(dc, &all, face);
  DeleteObject(face);
  const HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
  FrameRect(dc, &all, frame);
  DeleteObject(frame);
  const int l = all.left + 1, t = all.top + 1, r = all.right - 2, b = all.bottom - 2;
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
  if (pressed) {
    Line(dc, shadow, l, b, l, t);
    Line(dc, shadow, l, t, r + 1, t);
    return;
  }
  Line(dc, light, l, b, l, t);
  Line(dc, light, l, t, r + 1, t);
  Line(dc, shadow, r, t, r, b + 1);
  Line(dc, shadow, l, b, r + 1, b);
}

void Draw(HWND w, const DRAWITEMSTRUCT* di) {
  const ODPButtonRecord* r = ODPButtonRecordOf(w);
  if (r == nullptr || di == nullptr) return;
  const HBITMAP face = FaceFor(w, r, di);
  RECT area = di->rcItem;
  if (r->flags & kODPFramed) {
    const bool pressed = (r->flags & kODPSpin) ? false : (di->itemState & ODS_SELECTED) != 0;
    FrameDraw(di->hDC, di->rcItem, pressed);
    area = RECT{static_cast<int16_t>(di->rcItem.left + 2 + (pressed ? 1 : 0)),
                static_cast<int16_t>(di->rcItem.top + 2 + (pressed ? 1 : 0)),
                static_cast<int16_t>(di->rcItem.right - 2 + (pressed ? 1 : 0)),
                static_cast<int16_t>(di->rcItem.bottom - 2 + (pressed ? 1 : 0))};
  }
  if (face == 0) return;
  BITMAP info{};
  GetObject(face, sizeof info, &info);
  const HDC from = CreateCompatibleDC(di->hDC);
  if (from == 0) return;
  const HGDIOBJ old = SelectObject(from, face);
  const int width = area.right - area.left, height = area.bottom - area.top;
  BitBlt(di->hDC, area.left + std::max(0, (width - info.bmWidth) / 2),
         area.top + std::max(0, (height - info.bmHeight) / 2), std::min<int>(info.bmWidth, width),
         std::min<int>(info.bmHeight, height), from, 0, 0, SRCCOPY);
  SelectObject(from, old);
  DeleteDC(from);
  // The hover frame: one pixel just outside the button, on the parent.
  if ((r->flags & kODPHover) && (di->itemState & ODS_FOCUS)) {
    const HWND parent = GetParent(w);
    RECT box{};
    GetWindowRect(w, &box);
    POINT corner{box.left, box.top};
    ScreenToClient(parent, &corner);
    const HDC dc = GetDC(parent);
    if (dc != 0) {
      const RECT frame{static_cast<int16_t>(corner.x - 1), static_cast<int16_t>(corner.y - 1),
                       static_cast<int16_t>(corner.x + box.right - box.left + 1),
                       static_cast<int16_t>(corner.y + box.bottom - box.top + 1)};
      FrameRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      ReleaseDC(parent, dc);
    }
  }
}

void Reported(int32_t rc) {
  if (rc < 0 && rc != kDlgHandled) {
    SetError(static_cast<int16_t>(rc));
    ReportError();
  }
}

// A click of a button that reports presses goes to its owner as 2108 with
// the button's id.
void Press(HWND w, uint16_t notification) {
  ODPButtonRecord* r = ODPButtonRecordOf(w);
  if (r == nullptr || !(r->flags & kODPReports) || r->owner == nullptr) return;
  if ((r->flags & kODPSpin) && r->repeating) return;
  if ((r->flags & kODPBound) && (r->flags & kODPWhileFocused) && GetFocus() != w) return;
  const uint16_t id = (r->flags & kODPReportAs283) ? 283 : static_cast<uint16_t>(GetDlgCtrlID(w));
  if (r->flags & kODPOwnerWindow) {
    Reported(static_cast<int32_t>(SendMessage(static_cast<HWND>(reinterpret_cast<uintptr_t>(r->owner)),
                                              kODPPressMessage, id, notification)));
  } else {
    Reported(DlgSend(static_cast<DlgControl*>(r->owner), GetParent(w), kODPPressMessage, 0, id, notification));
  }
}

// One step of a spin button: Up for the upper half, Down for the lower; an
// owner window is told the half itself.
void SpinStep(HWND w, ODPButtonRecord* r) {
  if (r->half == 0 || r->owner == nullptr) return;
  if (r->flags & kODPOwnerWindow) {
    Reported(static_cast<int32_t>(SendMessage(static_cast<HWND>(reinterpret_cast<uintptr_t>(r->owner)),
                                              kODPPressMessage, r->half, 0)));
  } else {
    Reported(DlgSend(static_cast<DlgControl*>(r->owner), GetParent(w), kODPPressMessage, 0, 0,
                     r->half == 1 ? kODPKeyUp : kODPKeyDown));
  }
}

POINT PointOf(LPARAM lp) {
  return POINT{static_cast<int16_t>(LOWORD(static_cast<DWORD>(lp))), static_cast<int16_t>(HIWORD(static_cast<DWORD>(lp)))};
}

bool Inside(HWND w, POINT p) {
  RECT c{};
  GetClientRect(w, &c);
  return p.x >= c.left && p.x < c.right && p.y >= c.top && p.y < c.bottom;
}

void SpinStop(HWND w, ODPButtonRecord* r) {
  if (r->repeating) KillTimer(w, kODPSpinTimer);
  r->repeating = 0;
  r->repeatInterval = kODPSpinFirstMs;
  r->half = 0;
  if (GetCapture() == w) ReleaseCapture();
  InvalidateRect(w, nullptr, FALSE);
}

// After a click the focus goes back where the user was typing: to the
// owning field (a range field's only when the release missed the button),
// else to the window kept for it.
void FocusBack(HWND w, ODPButtonRecord* r, bool releasedOutside) {
  HWND to = 0;
  if (r->flags & kODPOwnerWindow) {
    to = static_cast<HWND>(reinterpret_cast<uintptr_t>(r->owner));
  } else if (const auto* owner = static_cast<const DlgControl*>(r->owner); owner != nullptr && owner->window != 0) {
    const bool rangeOwner = (reinterpret_cast<const uint8_t*>(owner)[42] & 0x10) != 0;
    if (!rangeOwner || releasedOutside) to = static_cast<HWND>(owner->window);
  }
  if (to == 0) to = r->returnFocus;
  if (to != 0 && IsWindow(to) && GetFocus() == w) SetFocus(to);
}

LRESULT CallSystem(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  return g.buttonProc != nullptr ? CallWindowProc(g.buttonProc, w, m, wp, lp) : DefWindowProc(w, m, wp, lp);
}

LRESULT CALLBACK ODPButtonProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  ODPButtonRecord* r = m == WM_DESTROY || m >= WM_USER ? ODPButtonRecordOf(w) : nullptr;
  switch (m) {
    case WM_DESTROY: {
      if (r != nullptr && r->repeating) KillTimer(w, kODPSpinTimer);
      const LRESULT rc = CallSystem(w, m, wp, lp);
      if (r != nullptr) {
        FacesDelete(r);
        FarRefForget(r);
        r->~ODPButtonRecord();
        DlgBlockFree(r);
        SetWindowLong(w, RecordOffset(), 0);
      }
      return rc;
    }
    case WM_SIZE:
      if (ODPButtonRecord* b = ODPButtonRecordOf(w); b != nullptr && (b->flags & kODPSpin))
        b->diagonal = LOWORD(static_cast<DWORD>(lp));
      break;
    case WM_DRAWITEM:
      Draw(w, reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
      return 1;
    case WM_NCHITTEST: {
      const LRESULT hit = CallSystem(w, m, wp, lp);
      return MessageFilterCheck(0, w, wp, lp) == kHitRefused ? HTNOWHERE : hit;
    }
    case WM_COMMAND:
      // The parent reflects the system button's click to the button.
      if (HIWORD(static_cast<DWORD>(lp)) == BN_CLICKED) Press(w, BN_CLICKED);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      ODPButtonRecord* b = ODPButtonRecordOf(w);
      if (b == nullptr || !(b->flags & kODPSpin)) break;
      if (!DlgMouseLatch(static_cast<uint16_t>(m))) return 0;
      // A spin half steps at once and then repeats while it is held.
      b->half = static_cast<uint16_t>(ODPButtonHitHalfOf(w, PointOf(lp)));
      if (b->half == 0) return 0;
      SpinStep(w, b);
      b->repeatInterval = kODPSpinFirstMs;
      b->repeatDue = GetTickCount() + b->repeatInterval;
      b->repeating = SetTimer(w, kODPSpinTimer, b->repeatInterval, nullptr) != 0 ? 1 : 0;
      SetCapture(w);
      InvalidateRect(w, nullptr, FALSE);
      return 0;
    }
    case WM_TIMER: {
      ODPButtonRecord* b = ODPButtonRecordOf(w);
      if (wp != kODPSpinTimer || b == nullptr || !b->repeating) break;
      // The steps keep to the tick count: a tick that comes early waits
      // for the rest of the interval.
      const DWORD now = GetTickCount();
      if (static_cast<int32_t>(now - b->repeatDue) < 0) {
        SetTimer(w, kODPSpinTimer, static_cast<UINT>(b->repeatDue - now), nullptr);
        return 0;
      }
      if (b->half != 0) SpinStep(w, b);
      b->repeatInterval = kODPSpinRepeatMs;
      b->repeatDue = now + b->repeatInterval;
      SetTimer(w, kODPSpinTimer, b->repeatInterval, nullptr);
      return 0;
    }
    case WM_MOUSEMOVE: {
      ODPButtonRecord* b = ODPButtonRecordOf(w);
      if (b == nullptr || !(b->flags & kODPSpin) || !b->repeating) break;
      // The half under the mouse is the one held; off the button none is.
      const uint16_t half = static_cast<uint16_t>(ODPButtonHitHalfOf(w, PointOf(lp)));
      if (half != b->half) {
        b->half = half;
        InvalidateRect(w, nullptr, FALSE);
      }
      return 0;
    }
    case WM_LBUTTONUP: {
      ODPButtonRecord* b = ODPButtonRecordOf(w);
      if (b == nullptr) break;
      const bool outside = !Inside(w, PointOf(lp));
      if (b->flags & kODPSpin) {
        SpinStop(w, b);
        FocusBack(w, b, outside);
        return 0;
      }
      const LRESULT rc = CallSystem(w, m, wp, lp);
      if (!(b->flags & kODPBound)) {
        // The system button has finished the click (and reported it).
        if (ODPButtonRecordOf(w) == b) FocusBack(w, b, outside);
      } else if (!outside && b->owner != nullptr) {
        Reported(DlgSend(static_cast<DlgControl*>(b->owner), GetParent(w), kDlgNotify, 0, 4, 0));
      }
      return rc;
    }
    case kODPListClosed:
      if (r == nullptr || r->kind != 4) break;
      if (lp != 0) *reinterpret_cast<uint16_t*>(lp) = r->secondFaces ? 0 : 1;
      return 1;
    case kODPAsk2094:
      return 1;
    case kODPSwitchFaces:
      if (r == nullptr || r->kind != 4) break;
      if ((wp != 0) != (r->secondFaces != 0)) {
        r->secondFaces = wp != 0 ? 1 : 0;
        InvalidateRect(w, nullptr, FALSE);
      }
      return 0;
    case kODPReturnFocus:
      return r != nullptr ? static_cast<LRESULT>(r->returnFocus) : 0;
    default:
      break;
  }
  return CallSystem(w, m, wp, lp);
}

}  // namespace

int32_t ODPButtonRegister(HINSTANCE instance) {
  if (g.registered > 0) {
    ++g.registered;
    return 0;
  }
  WNDCLASS b{};
  if (!GetClassInfo(0, "button", &b)) return kMsgNoWindow;
  g.buttonProc = b.lpfnWndProc;
  g.buttonBytes = b.cbWndExtra;
  b.lpfnWndProc = ODPButtonProc;
  b.hInstance = instance;
  b.lpszClassName = kODPButtonClass;
  b.style |= CS_GLOBALCLASS;
  b.cbWndExtra = static_cast<int16_t>(b.cbWndExtra + 8);
  if (!RegisterClass(&b)) return kMsgNoWindow;
  g.registered = 1;
  return 0;
}

void ODPButtonUnregister(HINSTANCE instance) {
  if (g.registered == 0 || --g.registered > 0) return;
  UnregisterClass(kODPButtonClass, instance);
}

ODPButtonRecord* ODPButtonRecordOf(HWND window) {
  if (window == 0 || !IsWindow(window)) return nullptr;
  return static_cast<ODPButtonRecord*>(
      FarRefNear(static_cast<FarRef>(static_cast<uint32_t>(GetWindowLong(window, RecordOffset())))));
}

int32_t ODPButtonSetup(HWND window, const uint16_t* faceIds, void* owner, uint16_t kind, uint32_t flags,
                       int16_t size, uint16_t source) {
  if (window == 0) return kMsgNoWindow;
  ODPButtonRecord* r = ODPButtonRecordOf(window);
  if (r == nullptr) {
    void* block = DlgBlockAlloc(sizeof(ODPButtonRecord));
    // Without a record the button still clicks as a system button.
    if (block == nullptr) return 0;
    r = new (block) ODPButtonRecord{};
    r->repeatInterval = kODPSpinFirstMs;
    r->focusOwner = static_cast<HWND>(1);
    SetWindowLong(window, RecordOffset(), static_cast<LONG>(FarRefOf(r)));
  }
  FacesDelete(r);
  r->owner = owner;
  r->kind = std::min<uint16_t>(kind, 4);
  r->flags = flags;
  r->faceSource = source;
  r->half = 0;
  r->secondFaces = 0;
  if (flags & kODPSpin) {
    RECT c{};
    GetClientRect(window, &c);
    r->diagonal = static_cast<uint16_t>(c.right - c.left);
  }
  if (size <= 0) {
    RECT c{};
    GetClientRect(window, &c);
    size = static_cast<int16_t>(std::min(c.right - c.left, c.bottom - c.top));
  }
  if (flags & kODPFramed) size = static_cast<int16_t>(std::max(1, size - 4));
  int32_t rc = 0;
  for (int i = 0; i < r->kind && faceIds != nullptr; ++i) {
    r->faces[i] = FaceBuild(faceIds[i], size);
    if (r->faces[i] == 0) rc = kMsgNoWindow;
  }
  if (rc != 0) FaceFailed();
  InvalidateRect(window, nullptr, FALSE);
  return rc;
}

int ODPButtonHitHalf(HWND window, POINT point, uint16_t diagonal) {
  if (window == 0 || !Inside(window, point)) return 0;
  return point.x + point.y < diagonal ? 1 : 2;
}

int ODPButtonHitHalfOf(HWND window, POINT point) {
  const ODPButtonRecord* r = ODPButtonRecordOf(window);
  uint16_t diagonal = r != nullptr ? r->diagonal : 0;
  if (diagonal == 0) {
    // Before its first WM_SIZE the button's width divides it.
    RECT c{};
    GetClientRect(window, &c);
    diagonal = static_cast<uint16_t>(c.right - c.left);
  }
  return ODPButtonHitHalf(window, point, diagonal);
}

void ODPButtonSetOwner(HWND window, void* owner) {
  if (ODPButtonRecord* r = ODPButtonRecordOf(window); r != nullptr) r->owner = owner;
}

void OdpButtonSetup(HWND button, uint16_t bitmapUp, uint16_t bitmapDown) {
  const uint16_t faces[2] = {bitmapDown, bitmapUp};
  ODPButtonSetup(button, faces, nullptr, 2, 0, 0, 0);
}
