// The layer's windows over the sheet: two hosts made once under the frame,
// one holding a push button and one a multi-line edit. The drawing layer
// moves a host over the visible part of a button or text block while it is
// active; what the mouse does over a host or its button reaches the sheet
// underneath, and what is typed into the edit goes into the object.
#include "layerwin.h"

#include <win/dialogs.h>
#include <win/user.h>

#include <cstring>
#include <vector>

#include "ctlobject.h"
#include "inplace.h"
#include "objplace.h"
#include "shell.h"

namespace {

constexpr const char* kBaseClass = "VLXWLayerBase";
constexpr const char* kButtonClass = "VLXWLayerButton";
constexpr const char* kEditClass = "VLXWLayerEdit";
constexpr int kBaseWindowBytes = 2;

WNDPROC g_buttonProc = nullptr;
WNDPROC g_editProc = nullptr;
bool g_registered = false;
LayerHostWindows g_hosts{};

bool MouseMessage(UINT m) { return m >= WM_MOUSEMOVE && m <= WM_RBUTTONDBLCLK; }
bool KeyMessage(UINT m) {
  return m == WM_KEYDOWN || m == WM_KEYUP || m == WM_CHAR || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP ||
         m == WM_SYSCHAR;
}

// A mouse message passed to the parent with its point in the parent's
// client coordinates, so that the sheet sees the press where it happened.
LRESULT MouseToParent(HWND h, UINT m, WPARAM w, LPARAM l) {
  HWND parent = GetParent(h);
  if (parent == 0) return 0;
  POINT p{int16_t(LOWORD(l)), int16_t(HIWORD(l))};
  ClientToScreen(h, &p);
  ScreenToClient(parent, &p);
  return SendMessage(parent, m, w, MAKELPARAM(uint16_t(p.x), uint16_t(p.y)));
}

LRESULT CallButton(HWND h, UINT m, WPARAM w, LPARAM l) {
  return g_buttonProc != nullptr ? CallWindowProc(g_buttonProc, h, m, w, l) : DefWindowProc(h, m, w, l);
}

LRESULT CallEdit(HWND h, UINT m, WPARAM w, LPARAM l) {
  return g_editProc != nullptr ? CallWindowProc(g_editProc, h, m, w, l) : DefWindowProc(h, m, w, l);
}

// The open button or text block whose edit this is.
DrawObject* EditedBy(HWND h) {
  DrawObject* o = OpenControlObject();
  return o != nullptr && h == InPlaceWindow() ? o : nullptr;
}

bool Label(const DrawObject* o) { return o != nullptr && o->subKind == kSubButton; }

// After a blank or a tab inside the text the edit's lines are set again,
// so that they wrap anew; the caret stays where it was.
void Rewrap(HWND h) {
  const int length = GetWindowTextLength(h);
  if (length <= 0) return;
  const DWORD sel = DWORD(SendMessage(h, EM_GETSEL, 0, 0));
  const int start = LOWORD(sel), end = HIWORD(sel);
  if (end >= length) return;
  std::vector<char> block(size_t(length) + 2, 0);
  GetWindowText(h, block.data(), length + 1);
  SendMessage(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(block.data()));
  SendMessage(h, EM_SETSEL, 0, MAKELPARAM(start, end));
}

}  // namespace

LRESULT CALLBACK LayerBaseWndProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (KeyMessage(m)) {
    HWND parent = GetParent(h);
    return parent != 0 ? SendMessage(parent, m, w, l) : 0;
  }
  if (MouseMessage(m)) return MouseToParent(h, m, w, l);
  return DefWindowProc(h, m, w, l);
}

LRESULT CALLBACK LayerButtonWndProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (MouseMessage(m)) return MouseToParent(h, m, w, l);
  return CallButton(h, m, w, l);
}

LRESULT CALLBACK LayerEditWndProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_KEYDOWN: {
      // Escape ends the editing and keeps the text; so does Enter in a
      // button's label, which is one line.
      DrawObject* o = EditedBy(h);
      if (o != nullptr && (w == VK_ESCAPE || (w == VK_RETURN && Label(o)))) {
        ControlObjectActivate(o, kActivateClose);
        return 0;
      }
      break;
    }
    case WM_CHAR: {
      if (w == 27) return 0;
      DrawObject* o = EditedBy(h);
      if (w == '\r' && Label(o)) return 0;
      if (w == ' ' || w == '\t') {
        const LRESULT r = CallEdit(h, m, w, l);
        if (o != nullptr && !Label(o)) Rewrap(h);
        return r;
      }
      break;
    }
    case WM_KILLFOCUS:
      if (DrawObject* o = EditedBy(h)) {
        const LRESULT r = CallEdit(h, m, w, l);
        ControlObjectActivate(o, kActivateClose);
        return r;
      }
      break;
    default:
      // The mouse outside the editing reaches the sheet underneath.
      if (MouseMessage(m) && GetFocus() != h) return MouseToParent(h, m, w, l);
      break;
  }
  return CallEdit(h, m, w, l);
}

int LayerClassesRegister() {
  if (g_registered && IsWindow(g_hosts.buttonBase) && IsWindow(g_hosts.editBase)) return 0;
  if (!g_registered) {
    WNDCLASS base{};
    base.style = CS_VREDRAW | CS_HREDRAW;
    base.lpfnWndProc = LayerBaseWndProc;
    base.cbWndExtra = kBaseWindowBytes;
    base.lpszClassName = kBaseClass;
    if (!RegisterClass(&base)) return 1;
    WNDCLASS button{};
    if (!GetClassInfo(0, "button", &button)) return 1;
    g_buttonProc = button.lpfnWndProc;
    button.lpfnWndProc = LayerButtonWndProc;
    button.lpszClassName = kButtonClass;
    if (!RegisterClass(&button)) return 1;
    WNDCLASS edit{};
    if (!GetClassInfo(0, "edit", &edit)) return 1;
    g_editProc = edit.lpfnWndProc;
    edit.lpfnWndProc = LayerEditWndProc;
    edit.lpszClassName = kEditClass;
    if (!RegisterClass(&edit)) return 1;
    g_registered = true;
  }
  // The hosts live under the frame, so that they outlast the sheet windows
  // they are moved into.
  const HWND frame = g_frameHandles.frame;
  constexpr DWORD kBaseStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  g_hosts.buttonBase = CreateWindow(kBaseClass, "", kBaseStyle, 0, 0, 0, 0, frame, 0, 0, nullptr);
  g_hosts.editBase = CreateWindow(kBaseClass, "", kBaseStyle, 0, 0, 0, 0, frame, 0, 0, nullptr);
  if (g_hosts.buttonBase == 0 || g_hosts.editBase == 0) return 1;
  g_hosts.button = CreateWindow(kButtonClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, g_hosts.buttonBase, 0, 0, nullptr);
  g_hosts.edit = CreateWindow(kEditClass, "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL, 0, 0, 0, 0,
                              g_hosts.editBase, 0, 0, nullptr);
  return g_hosts.button != 0 && g_hosts.edit != 0 ? 0 : 1;
}

const LayerHostWindows& LayerHosts() { return g_hosts; }
