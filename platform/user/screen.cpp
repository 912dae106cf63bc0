// The screen: on a desktop each top-level window is a borderless desktop
// window through SDL2 (the layer draws its own frame), and SDL's keyboard,
// mouse, focus and size events become the layer's input. Headless, none of
// this runs and the layer behaves the same.
#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "user_impl.h"

namespace user {
void InjectKeyWithChar(BYTE vk, bool down, int ch, bool dead);
}

using namespace user;

namespace {

int g_state = -1;  // -1 unknown, 0 headless, 1 on

bool WantScreen() {
  const char* h = getenv("WINLAYER_HEADLESS");
  if (h && *h && std::strcmp(h, "0") != 0) return false;
  const char* x = getenv("DISPLAY");
  const char* wl = getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wl && *wl);
}

SDL_Window* Win(Wnd* w) { return static_cast<SDL_Window*>(w->screen); }

Wnd* ByWindowId(Uint32 id) {
  for (HWND h : S().toplevels)
    if (Wnd* w = W(h))
      if (w->screen && SDL_GetWindowID(Win(w)) == id) return w;
  return nullptr;
}

BYTE VkOf(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return static_cast<BYTE>('A' + (sc - SDL_SCANCODE_A));
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return static_cast<BYTE>('1' + (sc - SDL_SCANCODE_1));
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return static_cast<BYTE>(VK_F1 + (sc - SDL_SCANCODE_F1));
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return static_cast<BYTE>(VK_NUMPAD1 + (sc - SDL_SCANCODE_KP_1));
  switch (sc) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_KP_0: return VK_NUMPAD0;
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
    case SDL_SCANCODE_ESCAPE: return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE: return VK_BACK;
    case SDL_SCANCODE_TAB: return VK_TAB;
    case SDL_SCANCODE_SPACE: return VK_SPACE;
    case SDL_SCANCODE_MINUS: return 0xBD;
    case SDL_SCANCODE_EQUALS: return 0xBB;
    case SDL_SCANCODE_LEFTBRACKET: return 0xDB;
    case SDL_SCANCODE_RIGHTBRACKET: return 0xDD;
    case SDL_SCANCODE_BACKSLASH: return 0xDC;
    case SDL_SCANCODE_SEMICOLON: return 0xBA;
    case SDL_SCANCODE_APOSTROPHE: return 0xDE;
    case SDL_SCANCODE_GRAVE: return 0xC0;
    case SDL_SCANCODE_COMMA: return 0xBC;
    case SDL_SCANCODE_PERIOD: return 0xBE;
    case SDL_SCANCODE_SLASH: return 0xBF;
    case SDL_SCANCODE_CAPSLOCK: return VK_CAPITAL;
    case SDL_SCANCODE_PRINTSCREEN: return VK_SNAPSHOT;
    case SDL_SCANCODE_SCROLLLOCK: return VK_SCROLL;
    case SDL_SCANCODE_PAUSE: return VK_PAUSE;
    case SDL_SCANCODE_INSERT: return VK_INSERT;
    case SDL_SCANCODE_HOME: return VK_HOME;
    case SDL_SCANCODE_PAGEUP: return VK_PRIOR;
    case SDL_SCANCODE_DELETE: return VK_DELETE;
    case SDL_SCANCODE_END: return VK_END;
    case SDL_SCANCODE_PAGEDOWN: return VK_NEXT;
    case SDL_SCANCODE_RIGHT: return VK_RIGHT;
    case SDL_SCANCODE_LEFT: return VK_LEFT;
    case SDL_SCANCODE_DOWN: return VK_DOWN;
    case SDL_SCANCODE_UP: return VK_UP;
    case SDL_SCANCODE_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDL_SCANCODE_KP_DIVIDE: return VK_DIVIDE;
    case SDL_SCANCODE_KP_MULTIPLY: return VK_MULTIPLY;
    case SDL_SCANCODE_KP_MINUS: return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PLUS: return VK_ADD;
    case SDL_SCANCODE_KP_PERIOD: return VK_DECIMAL;
    case SDL_SCANCODE_LCTRL: case SDL_SCANCODE_RCTRL: return VK_CONTROL;
    case SDL_SCANCODE_LSHIFT: case SDL_SCANCODE_RSHIFT: return VK_SHIFT;
    case SDL_SCANCODE_LALT: case SDL_SCANCODE_RALT: return VK_MENU;
    default: return 0;
  }
}

// One UTF-8 character to Windows-1252 (0 when it has no place there).
int To1252(const char* s) {
  auto u = reinterpret_cast<const unsigned char*>(s);
  unsigned cp;
  if (u[0] < 0x80) cp = u[0];
  else if ((u[0] & 0xE0) == 0xC0 && u[1]) cp = ((u[0] & 0x1F) << 6) | (u[1] & 0x3F);
  else if ((u[0] & 0xF0) == 0xE0 && u[1] && u[2]) cp = ((u[0] & 0x0F) << 12) | ((u[1] & 0x3F) << 6) | (u[2] & 0x3F);
  else return 0;
  if (cp < 0x80 || (cp >= 0xA0 && cp < 0x100)) return static_cast<int>(cp);
  static const unsigned hi[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                  0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013,
                                  0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
  for (int i = 0; i < 32; ++i)
    if (hi[i] == cp) return 0x80 + i;
  return 0;
}

}  // namespace

namespace user {

bool ScreenOn() {
  if (g_state < 0) {
    g_state = 0;
    if (WantScreen() && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
      g_state = 1;
      SDL_StartTextInput();
    }
  }
  return g_state == 1;
}

namespace {

// Set while the keyboard has gone with a hidden or destroyed window and no
// other window of the program was active yet to take it.
bool g_keyboardLeft = false;
// The window last given the keyboard: the desktop tells that it has it
// only later, and a dialog may end before (a dialog ending its caller).
SDL_Window* g_keyboardGiven = nullptr;

bool HasKeyboard(Wnd* w) { return SDL_GetKeyboardFocus() == Win(w) || g_keyboardGiven == Win(w); }

void KeyboardGive(Wnd* w) {
  g_keyboardLeft = false;
  g_keyboardGiven = Win(w);
  SDL_SetWindowInputFocus(Win(w));
}

// Without a window manager the keyboard would go nowhere when the window
// that had it is hidden or goes (a dialog ending): as in Windows, it goes
// to the active window, or to the next one activated.
void KeyboardToActive(Wnd* gone) {
  if (g_keyboardGiven == Win(gone)) g_keyboardGiven = nullptr;
  Wnd* a = W(S().active);
  if (a != nullptr && a != gone && a->screen && (a->style & WS_VISIBLE)) KeyboardGive(a);
  else g_keyboardLeft = true;
}

}  // namespace

void ScreenShow(Wnd* w, bool show) {
  if (w->parent || !ScreenOn()) return;
  if (!w->screen && show) {
    Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN;
    if (w->style & WS_POPUP) flags |= SDL_WINDOW_SKIP_TASKBAR;
    // Menus never take the keyboard from the window they belong to.
    if (w->cls->name == "#32768") flags |= SDL_WINDOW_POPUP_MENU;
    if (w->exstyle & WS_EX_TOPMOST) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    int cx = std::max(1, w->window.right - w->window.left), cy = std::max(1, w->window.bottom - w->window.top);
    w->screen = SDL_CreateWindow(w->text.c_str(), w->window.left, w->window.top, cx, cy, flags);
    if (!w->screen) return;
  }
  if (!w->screen) return;
  if (show) {
    SDL_ShowWindow(Win(w));
    ScreenPresent(w);
    // The keyboard left with a window that went before the next one was
    // active: it comes to the window that now is.
    if (g_keyboardLeft && w->h == S().active) KeyboardGive(w);
  } else {
    const bool hadFocus = HasKeyboard(w);
    SDL_HideWindow(Win(w));
    if (hadFocus) KeyboardToActive(w);
  }
}

void ScreenPlace(Wnd* w) {
  if (!w->screen) return;
  SDL_SetWindowPosition(Win(w), w->window.left, w->window.top);
  SDL_SetWindowSize(Win(w), std::max(1, w->window.right - w->window.left), std::max(1, w->window.bottom - w->window.top));
}

void ScreenTitle(Wnd* w) {
  if (w->screen) SDL_SetWindowTitle(Win(w), w->text.c_str());
}

void ScreenPresent(Wnd* w) {
  if (!w->screen || !w->surface.pixels) return;
  SDL_Surface* s = SDL_GetWindowSurface(Win(w));
  if (!s) return;
  int cw = std::min(s->w, w->surface.width), ch = std::min(s->h, w->surface.height);
  SDL_ConvertPixels(cw, ch, SDL_PIXELFORMAT_RGB888, w->surface.pixels, w->surface.stride * 4, s->format->format,
                    s->pixels, s->pitch);
  SDL_UpdateWindowSurface(Win(w));
}

// The desktop's pointer follows SetCursor for the system shapes.
void ScreenCursor(HCURSOR c) {
  if (g_state != 1) return;
  static SDL_Cursor* cache[12] = {};
  SDL_SystemCursor kind = SDL_SYSTEM_CURSOR_ARROW;
  switch (c) {
    case IDC_IBEAM_ID: kind = SDL_SYSTEM_CURSOR_IBEAM; break;
    case IDC_WAIT_ID: kind = SDL_SYSTEM_CURSOR_WAIT; break;
    case IDC_CROSS_ID: kind = SDL_SYSTEM_CURSOR_CROSSHAIR; break;
    case IDC_SIZE_ID: kind = SDL_SYSTEM_CURSOR_SIZEALL; break;
    case IDC_SIZENWSE_ID: kind = SDL_SYSTEM_CURSOR_SIZENWSE; break;
    case IDC_SIZENESW_ID: kind = SDL_SYSTEM_CURSOR_SIZENESW; break;
    case IDC_SIZEWE_ID: kind = SDL_SYSTEM_CURSOR_SIZEWE; break;
    case IDC_SIZENS_ID: kind = SDL_SYSTEM_CURSOR_SIZENS; break;
    default: break;
  }
  int k = static_cast<int>(kind);
  if (k < 0 || k >= 12) return;
  if (!cache[k]) cache[k] = SDL_CreateSystemCursor(kind);
  if (cache[k]) SDL_SetCursor(cache[k]);
}

void ScreenDestroy(Wnd* w) {
  if (!w->screen) return;
  const bool hadFocus = HasKeyboard(w);
  SDL_DestroyWindow(Win(w));
  // The handle still names the window gone, for the hand-over to forget it.
  if (hadFocus) KeyboardToActive(w);
  w->screen = nullptr;
}

namespace {

// The files of a drop in progress, delivered together at its end.
struct PendingDrop {
  std::vector<std::string> paths;
  Uint32 window = 0;
  bool grouped = false;
} g_drop;

void DeliverDrop() {
  std::vector<std::string> paths;
  paths.swap(g_drop.paths);
  Wnd* w = ByWindowId(g_drop.window);
  if (paths.empty() || w == nullptr || w->screen == nullptr) return;
  int gx = 0, gy = 0, wx = 0, wy = 0;
  SDL_GetGlobalMouseState(&gx, &gy);
  SDL_GetWindowPosition(Win(w), &wx, &wy);
  POINT pt{int16_t(w->window.left + gx - wx), int16_t(w->window.top + gy - wy)};
  DropHostFiles(pt, paths);
}

}  // namespace

void ScreenPump(int wait_ms) {
  if (g_state != 1) return;
  SDL_Event e;
  bool got = wait_ms > 0 ? SDL_WaitEventTimeout(&e, wait_ms) : SDL_PollEvent(&e);
  while (got) {
    switch (e.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        BYTE vk = VkOf(e.key.keysym.scancode);
        if (!vk) break;
        int ch = 0;
        if (e.type == SDL_KEYDOWN) {
          // The layout's character for this key comes as the very next
          // event: a character composed after a dead key ("é" from the "e"
          // key, "^" from the space bar) belongs to the key, in place of the
          // key's plain character, never as a second one.
          SDL_Event next;
          if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 && next.type == SDL_TEXTINPUT) {
            int t = To1252(next.text.text);
            if (t > 0) {
              SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
              ch = t;
            }
          }
        }
        InjectKeyWithChar(vk, e.type == SDL_KEYDOWN, ch, false);
        break;
      }
      case SDL_TEXTINPUT: {
        int ch = To1252(e.text.text);
        // ASCII comes from the key itself through TranslateMessage.
        if (ch >= 0x80) UserInjectChar(static_cast<BYTE>(ch));
        break;
      }
      case SDL_MOUSEMOTION:
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        Uint32 id = e.type == SDL_MOUSEMOTION ? e.motion.windowID : e.button.windowID;
        Wnd* w = ByWindowId(id);
        if (!w) break;
        int x = e.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x;
        int y = e.type == SDL_MOUSEMOTION ? e.motion.y : e.button.y;
        UINT msg = WM_MOUSEMOVE;
        if (e.type != SDL_MOUSEMOTION) {
          bool down = e.type == SDL_MOUSEBUTTONDOWN;
          if (e.button.button == SDL_BUTTON_LEFT) msg = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
          else if (e.button.button == SDL_BUTTON_RIGHT) msg = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
          else if (e.button.button == SDL_BUTTON_MIDDLE) msg = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
          else break;
        }
        UserInjectMouse(w->window.left + x, w->window.top + y, msg);
        break;
      }
      case SDL_WINDOWEVENT: {
        Wnd* w = ByWindowId(e.window.windowID);
        if (!w) break;
        HWND h = w->h;
        switch (e.window.event) {
          case SDL_WINDOWEVENT_EXPOSED: ScreenPresent(w); break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            // The desktop has the last word: the keyboard went elsewhere.
            if (g_keyboardGiven == Win(w)) g_keyboardGiven = nullptr;
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            g_keyboardGiven = Win(w);
            if (!(w->style & WS_DISABLED) && !(w->exstyle & WS_EX_TOPMOST && w->style & WS_POPUP)) SetActiveWindow(h);
            break;
          case SDL_WINDOWEVENT_CLOSE: PostMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0); break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (e.window.data1 != w->window.right - w->window.left || e.window.data2 != w->window.bottom - w->window.top)
              SetWindowPos(h, 0, 0, 0, e.window.data1, e.window.data2, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            break;
          default: break;
        }
        break;
      }
      case SDL_DROPBEGIN:
        g_drop.paths.clear();
        g_drop.grouped = true;
        break;
      case SDL_DROPFILE: {
        if (e.drop.file != nullptr) {
          g_drop.paths.emplace_back(e.drop.file);
          SDL_free(e.drop.file);
        }
        g_drop.window = e.drop.windowID;
        // Without a begin and a complete each file is a drop of its own.
        if (!g_drop.grouped) DeliverDrop();
        break;
      }
      case SDL_DROPCOMPLETE:
        g_drop.window = e.drop.windowID;
        DeliverDrop();
        g_drop.grouped = false;
        break;
      case SDL_QUIT: break;
      default: break;
    }
    got = SDL_PollEvent(&e);
  }
}

}  // namespace user
