// The control panel: the strip with the address box, the four buttons and
// the slot of the contents line, docked in the frame or floating in a
// pop-up of its own; its layout and painting, the address and contents
// texts the rest of the program sets, docking with its undo entry, and the
// "cpstate" setting that keeps the choice.
#include "panel.h"
#include "picklist.h"

#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/resource.h>
#include <win/user.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "editline.h"
#include "error.h"
#include "mbcs.h"
#include "odpbutton.h"
#include "runloop.h"
#include "settings.h"
#include "shell.h"
#include "undo.h"
#include "wincontext.h"

namespace {

constexpr const char* kStripClass = "WestcoveControlClass";
constexpr const char* kPopupClass = "WestcovePopupControlClass";
// StripCreate reads this section and key, StripDestroy and a recorded PanelDockSet write them: 1
// for docked, 0 for floating, with docked taken when nothing is stored.
constexpr const char* kSection = "CONTROL PANEL";
constexpr const char* kKey = "cpstate";
// The inside of a button. Layout adds 2 for the button's own square of 22, and the strip is
// kButtonSize + 8 = 28 high: 3 above, 22, and 3 below.
constexpr int16_t kButtonSize = 20;
// Smallest allocation for the address text, in bytes, so short texts do not cause repeated
// reallocation.
constexpr uint16_t kBoxMinimum = 10;
// The buttons in the order of the geometry: 804, 805, 807, 806.
constexpr uint16_t kButtonIds[4] = {kPanelButtonNames, kPanelButtonFunctions, kPanelButtonCancel,
                                    kPanelButtonConfirm};
// Their creation order: 805, 804, 807, 806.
constexpr int kCreateOrder[4] = {1, 0, 2, 3};
// Their faces (pressed, at rest) and press flags: the pick-list buttons give
// the focus back after a press.
constexpr uint16_t kButtonFaces[4][2] = {{800, 802}, {285, 287}, {254, 255}, {242, 243}};
constexpr uint32_t kButtonFlags[4] = {kODPReports | kODPFocusBack, kODPReports | kODPFocusBack, kODPReports,
                                      kODPReports};
// The panel font: the default font record with this face and size.
constexpr const char* kPanelFace = "Helv";
constexpr int kPanelPoints = 10;
// Used both to create the pop-up and to work out its outer size in PanelSize. The two must agree,
// or the strip no longer fits the client area exactly.
constexpr uint32_t kPopupStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;

// The state of the one panel, shared by both window procedures and the functions below. Window
// handles are 0 while the window does not exist, and GDI objects are 0 until they are made on
// demand.
struct Panel {
  // kPanelFloats says where the strip lives and kPanelShown whether it is meant to be visible. A
  // floating panel without kPanelShown is the resting state between two calls of PanelButtonsShow.
  uint8_t flags = 0;
  // Two halves: the low byte holds which texts the panel accepts, the high byte is 0xF0 while
  // PanelButtonsShow is in force and 0 otherwise. Code that changes one half must keep the other.
  uint16_t mode = kPanelTakesAddress | kPanelTakesContents;
  char* boxText = nullptr;
  uint16_t boxCapacity = 0;
  HWND strip = 0, popup = 0, frame = 0;
  HWND buttons[4] = {};
  // The window of the edit line control, which is made on the frame and not on the strip. Showing,
  // hiding and moving the strip therefore does not carry it along; ContentsPlace and PanelShow do
  // that.
  HWND contents = 0;
  // Held from StripCreate to StripDestroy for measuring text. Painting uses the DC from
  // BeginPaint.
  HDC dc = 0;
  // `replaced` is the font that was in `dc` before ours; it must go back before `font` is deleted.
  HFONT font = 0, replaced = 0;
  bool fontFailed = false;
  // In the frame's client coordinates, so that the pop-up keeps its place relative to the frame. A
  // right edge of 0 means that no position has been set yet.
  RECT popupRect{};
  int16_t charWidth = 8;
  // Width in pixels of kPanelBoxSample; 0 means not measured, and PanelLayout then measures it.
  int16_t sampleWidth = 0;
  int16_t stripX = 0, stripY = 0;
  HBRUSH brush = 0;
  HPEN white = 0, shadow = 0;
  PanelGeometry geometry{};
  DlgControl* owner = nullptr;
  // Counts registrations, so that the last PanelClassesUnregister is the one that removes the
  // classes.
  int classes = 0;
  bool suppressed = false;
} g;

// Narrows to the 16-bit fields of RECT in one place; larger values would wrap.
RECT Rect(int l, int t, int r, int b) {
  return RECT{static_cast<int16_t>(l), static_cast<int16_t>(t), static_cast<int16_t>(r), static_cast<int16_t>(b)};
}
void Shrink(RECT* r) { *r = Rect(r->left + 1, r->top + 1, r->right - 1, r->bottom - 1); }

HINSTANCE Instance() { return KernelProgramInstance(); }

void Fail() {
  SetError(static_cast<int16_t>(kMsgPanelFailed));
  ReportError();
}

// Without a DC the estimate is 8 pixels a character, so that a layout is possible before the strip
// exists. GetTextExtent returns the width in the low word.
int16_t SampleWidth() {
  if (g.dc == 0) return static_cast<int16_t>(8 * std::strlen(kPanelBoxSample));
  const DWORD e = GetTextExtent(g.dc, kPanelBoxSample, static_cast<int>(std::strlen(kPanelBoxSample)));
  return static_cast<int16_t>(LOWORD(e));
}

void Measure() {
  if (g.dc == 0) return;
  TEXTMETRIC tm{};
  GetTextMetrics(g.dc, &tm);
  g.charWidth = static_cast<int16_t>(tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 8);
  g.sampleWidth = SampleWidth();
}

void FontMake();

// Makes what is lacking and leaves the rest, so it can be called before each use. FontMake may lay
// the panel out again, so read the geometry after this call, not before.
void ToolsMake() {
  if (g.brush == 0) g.brush = CreateSolidBrush(kPanelColour);
  if (g.white == 0) g.white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  if (g.shadow == 0) g.shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  FontMake();
}

// Paint calls this at its end, so the next painting makes the shadow pen afresh with the system
// colour of that moment.
void PensDelete() {
  if (g.white) DeleteObject(g.white);
  if (g.shadow) DeleteObject(g.shadow);
  g.white = g.shadow = 0;
}

void Line(HDC dc, HPEN pen, int x0, int y0, int x1, int y1) {
  // The old pen goes back in because a pen still selected in a DC must not be deleted, and Paint
  // deletes the pens when it is done.
  const HGDIOBJ old = SelectObject(dc, pen);
  MoveTo(dc, x0, y0);
  LineTo(dc, x1, y1);
  SelectObject(dc, old);
}

// A border: `lightFirst` draws white on the left and top (raised).
void Border(HDC dc, RECT* r, bool raised) {
  const HPEN lt = raised ? g.white : g.shadow, rb = raised ? g.shadow : g.white;
  // LineTo leaves out its end point, so the four lines join without a gap. For a rectangle
  // 0,0,10,10 the bottom line runs from x = 9 to -1 and so still draws x = 0. The rectangle then
  // shrinks by one, leaving the caller the area inside the border.
  Line(dc, lt, r->left, r->bottom - 1, r->left, r->top);
  Line(dc, lt, r->left, r->top, r->right - 1, r->top);
  Line(dc, rb, r->right - 1, r->top, r->right - 1, r->bottom - 1);
  Line(dc, rb, r->right - 1, r->bottom - 1, r->left - 1, r->bottom - 1);
  Shrink(r);
}

// Right and bottom edges are exclusive: spans 0 to 10 and 10 to 20 touch but do not meet.
bool Meets(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

void Paint(HWND w) {
  PAINTSTRUCT ps;
  // BeginPaint and EndPaint run even when nothing is to be drawn; without them the region stays
  // invalid and WM_PAINT keeps coming.
  HDC dc = BeginPaint(w, &ps);
  if (g.suppressed) {
    EndPaint(w, &ps);
    return;
  }
  ToolsMake();
  RECT r;
  GetClientRect(w, &r);
  // True after PanelButtonsShow has set the high byte to 0xF0. The raised border then takes the
  // outermost pixel and the two brush frames below move one pixel inwards.
  if ((g.mode >> 8) >= 0x10) Border(dc, &r, true);
  for (int i = 0; i < 2; ++i) {
    FrameRect(dc, &r, g.brush);
    Shrink(&r);
  }
  const PanelGeometry& q = g.geometry;
  RECT box = Rect(q.boxX, q.boxY, q.boxX + q.boxWidth, q.boxY + q.boxHeight);
  if (Meets(box, ps.rcPaint)) {
    Border(dc, &box, false);
    if (g.boxText != nullptr && g.boxText[0] != 0) {
      SetBkColor(dc, kPanelColour);
      SetTextColor(dc, RGB(0, 0, 0));
      // ETO_OPAQUE fills the whole box with the background colour along with the text, so no
      // separate fill is needed and the box does not flicker. An empty text has to take the
      // FillRect branch instead.
      ExtTextOut(dc, box.left + 1, box.top, ETO_CLIPPED | ETO_OPAQUE, &box, g.boxText,
                 static_cast<UINT>(std::strlen(g.boxText)), nullptr);
    } else {
      FillRect(dc, &box, g.brush);
    }
  }
  // Between the box and the contents line (the buttons paint their own part).
  const RECT between = Rect(q.boxX + q.boxWidth, q.boxY, q.contentsX, q.boxY + q.boxHeight);
  if (Meets(between, ps.rcPaint)) FillRect(dc, &between, g.brush);
  RECT slot = Rect(q.contentsX, q.contentsY, q.contentsX + q.contentsWidth, q.contentsY + q.contentsHeight);
  if (q.contentsWidth > 0 && Meets(slot, ps.rcPaint)) {
    Border(dc, &slot, false);
    // The contents line and the buttons are windows of their own; updating them here makes them
    // paint at once along with the strip.
    if (g.contents != 0) UpdateWindow(g.contents);
  }
  for (HWND b : g.buttons)
    if (b != 0) UpdateWindow(b);
  EndPaint(w, &ps);
  PensDelete();
}

HWND ButtonCreate(int index) {
  // Confirm and cancel start hidden and appear through PanelButtonsShow; the two pick-list buttons
  // are visible from the start.
  const bool entry = kButtonIds[index] == kPanelButtonConfirm || kButtonIds[index] == kPanelButtonCancel;
  const uint32_t style = WS_CHILD | WS_CLIPSIBLINGS | BS_OWNERDRAW | (entry ? 0u : WS_VISIBLE);
  const HWND b = CreateWindow(kODPButtonClass, nullptr, style, 0, 0, kButtonSize + 2, kButtonSize + 2, g.strip,
                              static_cast<HMENU>(kButtonIds[index]), Instance(), nullptr);
  // A nonzero result means failure. The window is then destroyed, so the caller gets either a
  // button that is set up or 0.
  if (b != 0 && ODPButtonSetup(b, kButtonFaces[index], g.owner, 2, kButtonFlags[index], kButtonSize + 2, 0) != 0) {
    DestroyWindow(b);
    return 0;
  }
  return b;
}

// The panel font, made once (a font that cannot be made is not tried
// again: the panel keeps the system font).
void FontMake() {
  if (g.font != 0 || g.fontFailed || g.dc == 0) return;
  LOGFONT lf{};
  // A negative height asks for the character height without internal leading. At 96 pixels an
  // inch, 10 points give MulDiv(10, 96, 72) = 13, so -13.
  lf.lfHeight = static_cast<int16_t>(-MulDiv(kPanelPoints, GetDeviceCaps(g.dc, LOGPIXELSY), 72));
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = ANSI_CHARSET;
  lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  std::strncpy(lf.lfFaceName, kPanelFace, sizeof lf.lfFaceName - 1);
  g.font = CreateFontIndirect(&lf);
  if (g.font == 0) {
    g.fontFailed = true;
    return;
  }
  g.replaced = static_cast<HFONT>(SelectObject(g.dc, g.font));
  // The contents line uses the same font handle, so FontRelease has to take it back from there
  // before deleting it.
  if (g.contents != 0) EditLineFontSet(g.contents, g.font);
  g.sampleWidth = 0;
  // The new font changes the sample width, and with it the box width and the place of everything
  // to its right. The layout is repeated if there has been one already.
  Measure();
  if (g.geometry.stripWidth > 0) PanelLayout(g.geometry.stripWidth, g.geometry.stripHeight);
}

void FontRelease() {
  // Makes a second call harmless. The order below matters: the font leaves the contents line and
  // the DC first and is deleted last.
  if (g.font == 0) return;
  if (g.contents != 0) EditLineFontRestore(g.contents);
  if (g.dc != 0) SelectObject(g.dc, g.replaced != 0 ? g.replaced : GetStockObject(SYSTEM_FONT));
  DeleteObject(g.font);
  g.font = 0;
  g.replaced = 0;
}

// Undo handler for the 4 bytes stored by PanelDockSet, the docked state before the change. It
// passes record 0, so replaying adds no undo entry and does not write the setting.
int ReplayDock(void* data, uint16_t size) {
  if (data == nullptr || size < 4) return 0;
  int32_t docked = 0;
  std::memcpy(&docked, data, sizeof docked);
  PanelDockSet(docked != 0, 0);
  return 0;
}

// Runs inside CreateWindow, on WM_CREATE. A result of -1 makes CreateWindow fail and return 0,
// which PanelStripCreate passes on.
int StripCreate(HWND w) {
  // Set before anything else, because ButtonCreate takes g.strip as the parent and CreateWindow
  // has not returned yet.
  g.strip = w;
  g.dc = GetDC(w);
  if (g.dc == 0) {
    Fail();
    return -1;
  }
  SetBkMode(g.dc, OPAQUE);
  SetTextColor(g.dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(g.dc, kPanelColour);
  Measure();
  g.flags = IniGetInt(kSection, kKey, 1) != 0 ? kPanelShown : kPanelFloats;
  if (g.flags & kPanelFloats) {
    // A floating panel takes neither text, so the PanelTextSet call below returns at once and no
    // buffer is allocated. In a docked panel that call allocates the minimum of 10 bytes.
    g.mode = static_cast<uint16_t>(g.mode & ~(kPanelTakesAddress | kPanelTakesContents));
    if (g.popup == 0) g.popup = PanelPopupCreate(g.frame);
    if (g.popup != 0) SetParent(w, g.popup);
  }
  PickListInit();
  for (int i : kCreateOrder) {
    g.buttons[i] = ButtonCreate(i);
    if (g.buttons[i] == 0) {
      Fail();
      return -1;
    }
  }
  // Failure here does not stop the panel: g.contents stays 0, and the code that moves or shows the
  // contents line tests for that.
  if (EditLineControlMake(g.frame) == 0) {
    g.contents = static_cast<HWND>(EditLineControl() != nullptr ? EditLineControl()->window : 0);
    if (g.contents != 0 && (g.flags & kPanelFloats)) ShowWindow(g.contents, SW_HIDE);
  }
  ToolsMake();
  PanelTextSet("");
  UndoTypeHandlerSet(kUndoKindPanelDock, ReplayDock);
  return 0;
}

void StripDestroy() {
  // Written while g.flags still holds the choice; PanelStripDestroy clears the flags only after
  // DestroyWindow has returned.
  IniPutInt(kSection, kKey, (g.flags & kPanelFloats) ? 0 : 1);
  // Must come before the contents line and the DC go, since the font is selected in both.
  FontRelease();
  EditLineControlFree();
  g.contents = 0;
  std::free(g.boxText);
  g.boxText = nullptr;
  g.boxCapacity = 0;
  if (g.dc != 0) ReleaseDC(g.strip, g.dc);
  g.dc = 0;
  FontRelease();
  g.fontFailed = false;
  if (g.brush != 0) DeleteObject(g.brush);
  g.brush = 0;
  PensDelete();
  for (HWND& b : g.buttons) b = 0;
  g.strip = 0;
}

// The contents line lies in the frame's coordinates over its slot.
void ContentsPlace(bool show) {
  if (g.contents == 0 || g.strip == 0) return;
  const PanelGeometry& q = g.geometry;
  // One pixel in from the slot on each side, so the border drawn by Paint stays visible. A slot
  // 417 wide gives a window 415 wide.
  POINT p{static_cast<int16_t>(q.contentsX + 1), static_cast<int16_t>(q.contentsY + 1)};
  ClientToScreen(g.strip, &p);
  ScreenToClient(g.frame, &p);
  // When hiding, the window shrinks to nothing as well, and the max keeps a slot narrower than its
  // borders from giving a negative size.
  const int w = show ? std::max(q.contentsWidth - 2, 0) : 0, h = show ? std::max(q.contentsHeight - 2, 0) : 0;
  SetWindowPos(g.contents, 0, p.x, p.y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK StripProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_CREATE:
      return StripCreate(w);
    case WM_DESTROY:
      StripDestroy();
      return 0;
    case WM_SIZE: {
      const int width = LOWORD(static_cast<DWORD>(lp)), height = HIWORD(static_cast<DWORD>(lp));
      // The strip is created with size 0 by 0; that size is no basis for a layout.
      if (width > 0 && height > 0) PanelLayout(width, height);
      return 0;
    }
    case WM_MOVE:
      // The cast to 16 bits with sign keeps negative positions: 0xFFFF becomes -1.
      g.stripX = static_cast<int16_t>(LOWORD(static_cast<DWORD>(lp)));
      g.stripY = static_cast<int16_t>(HIWORD(static_cast<DWORD>(lp)));
      // The contents line is no child of the strip, so it has to be moved after it.
      ContentsPlace((g.flags & kPanelShown) != 0);
      return 0;
    case WM_PAINT:
      Paint(w);
      return 0;
    case WM_CTLCOLOR:
      ToolsMake();
      // The text background must match the returned brush, or the text would stand on a patch of
      // another colour.
      SetBkColor(static_cast<HDC>(wp), kPanelColour);
      return static_cast<LRESULT>(g.brush);
    case WM_NCHITTEST: {
      const int refused = MessageFilterCheck(0, w, wp, lp);
      // HTNOWHERE keeps the mouse message from being treated as a hit on this window.
      if (refused == kHitRefused) return HTNOWHERE;
      break;
    }
    case WM_DRAWITEM:
      // The item draws its own face.
      if (const auto* di = reinterpret_cast<const DRAWITEMSTRUCT*>(lp); di != nullptr && di->hwndItem != 0)
        return SendMessage(di->hwndItem, WM_DRAWITEM, wp, lp);
      break;
    case WM_COMMAND:
      // A button's click goes back to the button, which tells its owner.
      if (HIWORD(static_cast<DWORD>(lp)) == 0 && LOWORD(static_cast<DWORD>(lp)) != 0) {
        SendMessage(static_cast<HWND>(LOWORD(static_cast<DWORD>(lp))), WM_COMMAND, wp, lp);
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProc(w, m, wp, lp);
}

LRESULT CALLBACK PopupProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_NCHITTEST: {
      if (MessageFilterCheck(0, w, wp, lp) == kHitRefused) return HTNOWHERE;
      break;
    }
    case WM_CTLCOLOR:
      ToolsMake();
      return static_cast<LRESULT>(g.brush);
    case WM_MOVE:
      if (g.flags & kPanelFloats) {
        RECT r;
        GetWindowRect(w, &r);
        POINT a{r.left, r.top}, b{r.right, r.bottom};
        if (g.frame != 0) {
          ScreenToClient(g.frame, &a);
          ScreenToClient(g.frame, &b);
        }
        // The right edge stays 0 until PanelSize has placed the pop-up once. A move during
        // creation is thus not mistaken for a chosen position.
        g.popupRect = Rect(a.x, a.y, g.popupRect.right == 0 ? 0 : b.x, b.y);
        if (g.flags & kPanelShown) {
          PanelLayout(g.geometry.stripWidth, g.geometry.stripHeight);
          ContentsPlace(true);
        }
      }
      break;
    default:
      break;
  }
  return DefWindowProc(w, m, wp, lp);
}

void Relayout() {
  // Fits the MDI client only when the panel sits in the program's registered frame.
  if (g_frameHandles.frame != 0 && g.frame == g_frameHandles.frame) FrameClientFit(1);
}

}  // namespace

// ---------------------------------------------------------------- classes

int PanelClassesRegister(HINSTANCE instance) {
  // Further calls only raise the count; PanelClassesUnregister has to be called as often.
  if (g.classes++ > 0) return 1;
  WNDCLASS s{};
  s.style = 0x4B;
  s.lpfnWndProc = StripProc;
  s.hInstance = instance;
  s.hCursor = LoadCursor(0, IDC_ARROW);
  s.lpszClassName = kStripClass;
  WNDCLASS p = s;
  p.style = 0x24B;
  p.lpfnWndProc = PopupProc;
  p.lpszClassName = kPopupClass;
  if (!RegisterClass(&s)) return 0;
  // The contents line's class is the edit line's; the interface start-up
  // registers it too, counted.
  if (!RegisterClass(&p) || ODPButtonRegister(instance) != 0 || EditLineClassesRegister(instance) != 0) {
    UnregisterClass(kStripClass, instance);
    UnregisterClass(kPopupClass, instance);
    return 0;
  }
  return 1;
}

void PanelClassesUnregister(HINSTANCE instance) {
  // A surplus call finds the count at 0 and does nothing.
  if (g.classes == 0 || --g.classes > 0) return;
  UnregisterClass(kStripClass, instance);
  UnregisterClass(kPopupClass, instance);
  ODPButtonUnregister(instance);
  EditLineClassesUnregister(instance);
}

// Call it only while g.popup is 0, as StripCreate and PanelDockSet do: once the title loads, a new
// window is made and takes over g.popup.
HWND PanelPopupCreate(HWND parent) {
  char title[64] = {};
  if (LoadString(ResourceModule(), kPanelTitleString, title, sizeof title) <= 0) {
    if (g.popup != 0) return g.popup;
  }
  g.popup = CreateWindow(kPopupClass, title, kPopupStyle, 0, 0, 0, 0, parent, 0, Instance(), nullptr);
  return g.popup;
}

HWND PanelStripCreate(HWND parent) {
  if (g.strip != 0) return g.strip;
  // Must precede CreateWindow, because StripCreate uses g.frame for the pop-up and the contents
  // line while the call is still running.
  g.frame = parent;
  const HWND w = CreateWindow(kStripClass, nullptr, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 0,
                              parent, 0, Instance(), nullptr);
  if (w == 0) {
    // StripCreate may have set the handle before it failed.
    g.strip = 0;
    return 0;
  }
  return w;
}

void PanelStripDestroy() {
  // The strip goes before the pop-up that may be its parent, and the state is reset last because
  // StripDestroy still reads it. The next PanelStripCreate starts from the stored setting again.
  PickListEnd();
  if (g.strip != 0) DestroyWindow(g.strip);
  if (g.popup != 0) DestroyWindow(g.popup);
  g.popup = 0;
  g.strip = 0;
  g.flags = 0;
  g.mode = kPanelTakesAddress | kPanelTakesContents;
}

// ---------------------------------------------------------------- layout

void PanelLayout(int width, int height) {
  PanelGeometry& q = g.geometry;
  q.stripWidth = static_cast<int16_t>(width);
  q.stripHeight = static_cast<int16_t>(height);
  if (g.sampleWidth == 0) g.sampleWidth = SampleWidth();
  const int16_t side = kButtonSize + 2;
  q.buttonSize = side;
  q.boxX = 3;
  q.boxY = 3;
  q.boxHeight = side;
  q.boxWidth = static_cast<int16_t>(2 * g.sampleWidth + 4);
  q.buttonX[0] = static_cast<int16_t>(q.boxWidth + 3);
  q.buttonX[1] = static_cast<int16_t>(q.buttonX[0] + side + 2);
  // One pixel less than the button's width, so the last three buttons overlap by a pixel and share
  // an edge.
  q.buttonX[2] = static_cast<int16_t>(q.buttonX[1] + side - 1);
  q.buttonX[3] = static_cast<int16_t>(q.buttonX[2] + side - 1);
  for (int16_t& y : q.buttonY) y = 3;
  q.contentsX = static_cast<int16_t>(q.buttonX[3] + side);
  q.contentsY = 3;
  // A strip too narrow for the fixed parts gives width 0, and Paint then leaves the slot out.
  q.contentsWidth = static_cast<int16_t>(std::max(width - 4 * side - q.boxWidth - 3, 0));
  q.contentsHeight = side;
  for (int i = 0; i < 4; ++i)
    if (g.buttons[i] != 0) MoveWindow(g.buttons[i], q.buttonX[i], q.buttonY[i], side, side, TRUE);
  ContentsPlace((g.flags & kPanelShown) != 0);
}

void PanelSize() {
  if (g.strip == 0 || g.frame == 0) return;
  RECT client;
  GetClientRect(g.frame, &client);
  int width = client.right - client.left;
  const int height = kButtonSize + 8;
  // A floating strip is at most half the screen wide: with a frame of 1000 on a screen of 1024 it
  // gets 512.
  if (g.flags & kPanelFloats) width = std::min(width, GetSystemMetrics(SM_CXSCREEN) / 2);
  // The resulting WM_SIZE runs PanelLayout with the new width.
  MoveWindow(g.strip, 0, 0, width, height, TRUE);
  if ((g.flags & kPanelFloats) && g.popup != 0) {
    RECT r = Rect(0, 0, width, height);
    AdjustWindowRect(&r, kPopupStyle, FALSE);
    // The first placing puts the pop-up at the origin of the frame's client area; later ones use
    // the position kept by PopupProc on WM_MOVE.
    if (g.popupRect.right == 0) g.popupRect = Rect(0, 0, width, height);
    POINT at{g.popupRect.left, g.popupRect.top};
    ClientToScreen(g.frame, &at);
    SetWindowPos(g.popup, 0, at.x, at.y, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// Changes the windows only, not kPanelShown; callers keep that flag in step themselves. The pop-up
// follows only while kPanelFloats is set, so set that flag before calling.
void PanelShow(int show) {
  if (g.strip == 0) return;
  ContentsPlace(show != 0);
  ShowWindow(g.strip, show ? SW_SHOWNA : SW_HIDE);
  if (g.contents != 0) ShowWindow(g.contents, show ? SW_SHOWNA : SW_HIDE);
  InvalidateRect(g.strip, nullptr, TRUE);
  if ((g.flags & kPanelFloats) && g.popup != 0) ShowWindow(g.popup, show ? SW_SHOWNA : SW_HIDE);
}

// The height the docked strip takes from the frame, 28 or 0. A floating panel takes nothing.
int PanelDockedHeight() {
  if (g.strip == 0 || (g.flags & kPanelFloats) || !(g.flags & kPanelShown) || !IsWindowVisible(g.strip)) return 0;
  return kButtonSize + 8;
}

// With a flag the layout is left to IconBarsPlace; with 0 the MDI client gets the size of the
// frame's whole client area and keeps its position.
void FrameClientFit(int flag) {
  if (g_frameHandles.frame == 0) return;
  if (flag) {
    // The MDI client goes below the panel, and beside a docked palette.
    IconBarsPlace();
    return;
  }
  RECT all{};
  GetClientRect(g_frameHandles.frame, &all);
  if (g_frameHandles.client != 0)
    SetWindowPos(g_frameHandles.client, 0, 0, 0, all.right, all.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---------------------------------------------------------------- texts and modes

void PanelTextSet(const char* text) {
  if (!(g.mode & kPanelTakesAddress)) return;
  const char* t = text != nullptr ? text : "";
  // Allows three bytes for each byte of the text plus the terminator: 4 bytes need 13, while 2
  // bytes need 7 and get the minimum of 10. The buffer grows but does not shrink.
  const size_t need = std::max<size_t>(std::strlen(t) * 3 + 1, kBoxMinimum);
  if (need > g.boxCapacity) {
    char* grown = static_cast<char*>(std::realloc(g.boxText, need));
    if (grown == nullptr) {
      // A failed realloc leaves the old block allocated, so it is freed here. The box is then
      // empty and PanelAddressText returns "".
      std::free(g.boxText);
      g.boxText = nullptr;
      g.boxCapacity = 0;
      SetError(static_cast<int16_t>(kMsgPanelNoMemory));
      ReportError();
      return;
    }
    g.boxText = grown;
    // The capacity field has 16 bits; the clamp keeps a larger size from wrapping to a small one.
    g.boxCapacity = static_cast<uint16_t>(std::min<size_t>(need, 0xFFFF));
  }
  TextMbcsToAnsi(t, g.boxText, g.boxCapacity);
  if (g.strip != 0 && (g.flags & kPanelShown)) {
    const PanelGeometry& q = g.geometry;
    RECT box = Rect(q.boxX, q.boxY, q.boxX + q.boxWidth, q.boxY + q.boxHeight);
    InvalidateRect(g.strip, &box, FALSE);
  }
}

void PanelContentsSet(const char* text) {
  if (!(g.mode & kPanelTakesContents) || g.suppressed) return;
  DlgControl* line = EditLineControl();
  if (line == nullptr) return;
  // The record lives on the stack and points at the caller's text, which has to stay valid during
  // DlgSend. A null text is sent as an empty one.
  EditTextRecord record{nullptr, 0, text != nullptr ? text : "", 0};
  record.storedLength = static_cast<uint16_t>(std::strlen(record.stored));
  const int32_t rc = DlgSend(line, 0, kEditSetRecord, 0, 0, reinterpret_cast<LPARAM>(&record));
  if (rc < 0) {
    SetError(static_cast<int16_t>(rc));
    ReportError();
  }
}

uint16_t PanelEditMode(uint16_t mode) {
  const uint16_t previous = g.mode;
  // Replaces the low byte and keeps the high one, so changing the texts does not disturb
  // PanelButtonsShow. The whole previous word is returned.
  g.mode = static_cast<uint16_t>((g.mode & 0xFF00) | (mode & 0x00FF));
  // A floating panel takes neither text.
  if (g.flags & kPanelFloats) g.mode = static_cast<uint16_t>(g.mode & ~(kPanelTakesAddress | kPanelTakesContents));
  return previous;
}

uint16_t PanelEditModeGet() { return g.mode; }

void PanelButtonsShow(uint16_t pointModeBits, int show) {
  // Set before the early return below, so the mark stands even if a floating panel stays hidden.
  g.mode = static_cast<uint16_t>((g.mode & 0x00FF) | 0xF000);
  if (g.flags & kPanelFloats) {
    // A floating panel comes up only when there are point mode bits; with 0 it stays as it is.
    if (pointModeBits == 0) return;
    g.flags |= kPanelShown;
    PanelShow(1);
  }
  if (show) {
    // Indices 2 and 3 are cancel and confirm, the two created hidden.
    for (int i = 2; i < 4; ++i)
      if (g.buttons[i] != 0)
        SetWindowPos(g.buttons[i], 0, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOMOVE);
  }
  if (g.contents != 0) InvalidateRect(g.contents, nullptr, TRUE);
  if (g.strip != 0) InvalidateRect(g.strip, nullptr, TRUE);
}

void PanelButtonsHide() {
  g.mode = static_cast<uint16_t>(g.mode & 0x00FF);
  // The mark in the high byte is cleared even if the panel is not shown; the rest concerns visible
  // windows.
  if (!(g.flags & kPanelShown)) return;
  for (int i = 2; i < 4; ++i)
    if (g.buttons[i] != 0)
      SetWindowPos(g.buttons[i], 0, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOMOVE);
  if (g.flags & kPanelFloats) {
    PanelShow(0);
    // A floating panel leaves the screen completely with its buttons; a docked one stays and
    // merely repaints.
    g.flags = static_cast<uint8_t>(g.flags & ~kPanelShown);
  } else if (g.contents != 0) {
    InvalidateRect(g.contents, nullptr, TRUE);
  }
  if (g.strip != 0) InvalidateRect(g.strip, nullptr, TRUE);
}

// Moves the strip between frame and pop-up. If the panel is already in the wanted state nothing
// happens, and neither an undo entry nor the setting is written. The result is 0 in either case.
int PanelDockSet(int docked, int record) {
  const bool wasDocked = !(g.flags & kPanelFloats);
  bool changed = false;
  if (!docked && wasDocked) {
    if (g.popup == 0) PanelPopupCreate(g.frame);
    if (g.popup != 0 && g.strip != 0) SetParent(g.strip, g.popup);
    // Changed before PanelSize and PanelShow, which both read kPanelFloats to decide whether the
    // pop-up takes part. The panel then floats hidden until PanelButtonsShow calls it up.
    g.flags = static_cast<uint8_t>((g.flags & ~kPanelShown) | kPanelFloats);
    PanelSize();
    PanelShow(0);
    g.mode = static_cast<uint16_t>(g.mode & ~(kPanelTakesAddress | kPanelTakesContents));
    if (g.brush) DeleteObject(g.brush);
    g.brush = 0;
    PensDelete();
    changed = true;
  } else if (docked && !wasDocked) {
    g.mode = static_cast<uint16_t>(g.mode | kPanelTakesAddress | kPanelTakesContents);
    // Done while the pop-up is still the strip's parent; once kPanelFloats is cleared, PanelShow
    // no longer touches the pop-up.
    if (g.popup != 0 && (g.flags & kPanelShown)) ShowWindow(g.popup, SW_HIDE);
    // Released before the strip changes parent and made again by ToolsMake, which also repeats the
    // measuring and layout.
    FontRelease();
    if (g.strip != 0) SetParent(g.strip, g.frame);
    g.flags = static_cast<uint8_t>((g.flags & ~kPanelFloats) | kPanelShown);
    ToolsMake();
    Measure();
    PanelSize();
    PanelShow(1);
    changed = true;
  }
  if (changed) {
    Relayout();
    // Only a recorded change stores the state from before, for ReplayDock, and writes the setting
    // at once.
    if (record) {
      void* data = nullptr;
      const int rc = UndoRecord(4, kUndoKindPanelDock, &data);
      if (rc == 0 && data != nullptr) {
        const int32_t previous = wasDocked ? 1 : 0;
        std::memcpy(data, &previous, sizeof previous);
      }
      IniPutInt(kSection, kKey, docked ? 1 : 0);
    }
  }
  return 0;
}

// Tells whether a docked strip exists, not whether it is visible; PanelDockedHeight tests
// visibility too.
int ControlPanelIsShown() { return g.strip != 0 && !(g.flags & kPanelFloats) ? 1 : 0; }
HWND PanelContentsWindow() { return g.contents; }
void PanelButtonsSetOwner(DlgControl* control) {
  // Kept as well, because ButtonCreate gives g.owner to buttons made later.
  g.owner = control;
  for (HWND b : g.buttons) ODPButtonSetOwner(b, control);
}
void PanelFontRelease() { FontRelease(); }
HFONT PanelFont() { return g.font; }
// The brush still belongs to the panel. Undocking and StripDestroy delete it, so ask again for
// each use instead of keeping the handle.
HBRUSH PanelBrush() {
  if (g.brush == 0) g.brush = CreateSolidBrush(kPanelColour);
  return g.brush;
}
const PanelGeometry& PanelGeometryGet() { return g.geometry; }
uint8_t PanelStateFlags() { return g.flags; }
// Points into the panel's own buffer, so it is valid until the next PanelTextSet or the end of the
// strip. It is never null.
const char* PanelAddressText() { return g.boxText != nullptr ? g.boxText : ""; }
HWND PanelStripWindow() { return g.strip; }
HWND PanelPopupWindow() { return g.popup; }

// ---------------------------------------------------------------- the shell's entries

int ControlPanelClassesRegister(HINSTANCE instance) { return PanelClassesRegister(instance); }

void ControlPanelShow(int show) {
  if (show && g.strip == 0 && g_frameHandles.frame != 0) {
    if (PanelStripCreate(g_frameHandles.frame) == 0) return;
    // The edit line control is made during PanelStripCreate, so the buttons can get it as owner
    // only now.
    PanelButtonsSetOwner(EditLineControl());
    PanelSize();
  }
  if (g.strip == 0) return;
  // A floating panel is shown and hidden by PanelButtonsShow and PanelButtonsHide, not from here.
  if (g.flags & kPanelFloats) return;
  g.flags = static_cast<uint8_t>(show ? g.flags | kPanelShown : g.flags & ~kPanelShown);
  PanelShow(show);
  // After PanelShow, because the room the panel takes depends on whether the strip is visible.
  Relayout();
}

int ControlPanelWanted() { return 1; }
