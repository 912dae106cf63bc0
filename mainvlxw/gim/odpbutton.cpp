// The owner-drawn push button "GimODPButton": its faces are bitmaps of the
// resource module centred on the button's face colour; the system button
// does the clicking, this procedure draws the face it is handed in
// WM_DRAWITEM (which the parent passes on to the item's own window) and
// reports a press to the owning control.
#include "odpbutton.h"

#include <win/dialogs.h>
#include <win/gdi.h>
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
constexpr uint16_t kInitialRepeat = 300;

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

void Draw(HWND w, const DRAWITEMSTRUCT* di) {
  const ODPButtonRecord* r = ODPButtonRecordOf(w);
  if (r == nullptr || di == nullptr) return;
  const bool pressed = (di->itemState & ODS_SELECTED) != 0;
  const HBITMAP face = r->faces[pressed ? 0 : 1] != 0 ? r->faces[pressed ? 0 : 1] : r->faces[0];
  if (face == 0) return;
  BITMAP info{};
  GetObject(face, sizeof info, &info);
  const HDC from = CreateCompatibleDC(di->hDC);
  if (from == 0) return;
  const HGDIOBJ old = SelectObject(from, face);
  const int width = di->rcItem.right - di->rcItem.left, height = di->rcItem.bottom - di->rcItem.top;
  BitBlt(di->hDC, di->rcItem.left + std::max(0, (width - info.bmWidth) / 2),
         di->rcItem.top + std::max(0, (height - info.bmHeight) / 2), info.bmWidth, info.bmHeight, from, 0, 0,
         SRCCOPY);
  SelectObject(from, old);
  DeleteDC(from);
}

// A click of a button that reports presses goes to its owner as 2108 with
// the button's id.
void Press(HWND w) {
  ODPButtonRecord* r = ODPButtonRecordOf(w);
  if (r == nullptr || !(r->flags & kODPReports) || r->owner == nullptr) return;
  if ((r->flags & kODPSpin) && r->repeating) return;
  const uint16_t id = (r->flags & kODPReportAs283) ? 283 : static_cast<uint16_t>(GetDlgCtrlID(w));
  int32_t rc = 0;
  if (r->flags & kODPOwnerWindow) {
    rc = static_cast<int32_t>(SendMessage(static_cast<HWND>(reinterpret_cast<uintptr_t>(r->owner)),
                                          kODPPressMessage, id, 0));
  } else {
    rc = DlgSend(static_cast<DlgControl*>(r->owner), GetParent(w), kODPPressMessage, 0, id, 0);
  }
  if (rc < 0 && rc != kDlgHandled) {
    SetError(static_cast<int16_t>(rc));
    ReportError();
  }
}

LRESULT CallSystem(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  return g.buttonProc != nullptr ? CallWindowProc(g.buttonProc, w, m, wp, lp) : DefWindowProc(w, m, wp, lp);
}

LRESULT CALLBACK ODPButtonProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_DESTROY: {
      ODPButtonRecord* r = ODPButtonRecordOf(w);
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
      if (ODPButtonRecord* r = ODPButtonRecordOf(w); r != nullptr && (r->flags & kODPSpin))
        r->diagonal = LOWORD(static_cast<DWORD>(lp));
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
      if (HIWORD(static_cast<DWORD>(lp)) == BN_CLICKED) Press(w);
      return 0;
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
    r->repeatInterval = kInitialRepeat;
    r->focusOwner = static_cast<HWND>(1);
    SetWindowLong(window, RecordOffset(), static_cast<LONG>(FarRefOf(r)));
  }
  FacesDelete(r);
  r->owner = owner;
  r->kind = std::min<uint16_t>(kind, 4);
  r->flags = flags;
  r->faceSource = source;
  if (size <= 0) {
    RECT c{};
    GetClientRect(window, &c);
    size = static_cast<int16_t>(std::min(c.right - c.left, c.bottom - c.top));
  }
  int32_t rc = 0;
  for (int i = 0; i < r->kind && faceIds != nullptr; ++i) {
    r->faces[i] = FaceBuild(faceIds[i], size);
    if (r->faces[i] == 0) rc = kMsgNoWindow;
  }
  if (rc != 0) FaceFailed();
  InvalidateRect(window, nullptr, FALSE);
  return rc;
}

void ODPButtonSetOwner(HWND window, void* owner) {
  if (ODPButtonRecord* r = ODPButtonRecordOf(window); r != nullptr) r->owner = owner;
}

void OdpButtonSetup(HWND button, uint16_t bitmapUp, uint16_t bitmapDown) {
  const uint16_t faces[2] = {bitmapDown, bitmapUp};
  ODPButtonSetup(button, faces, nullptr, 2, 0, 0, 0);
}
