// A test program of the window half: an MDI frame with a menu and one
// child. Run on a desktop it is a window to use; with --keys it drives
// itself by key names (alt, f, down, enter, esc, ...), with --capture it
// writes the frame as a PNG and ends.
//
//   user_demo [--keys alt,f,down] [--capture out.png] [--children n] [--maximize]
//             [--save-on-f12 out.png]
//
// With --capture and keys that leave a menu open, the frame is taken while
// the menu waits, and the open popup beside it (out.png.menu.png).
#include <win/user.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr UINT kIdNew = 100, kIdOpen = 101, kIdExit = 102, kIdTile = 200, kIdCascade = 201, kIdAbout = 300;
HWND g_client = 0;
int g_made = 0;
const char* g_capture = nullptr;  // --capture: the frame's picture
bool g_menuShot = false;

LRESULT ChildProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    char t[64];
    GetWindowText(h, t, sizeof t);
    std::string line = std::string("This is ") + t;
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, 8, 8, line.c_str(), static_cast<int>(line.size()));
    EndPaint(h, &ps);
    return 0;
  }
  return DefMDIChildProc(h, msg, wp, lp);
}

void NewChild() {
  char title[32];
  std::snprintf(title, sizeof title, "Sheet%d", ++g_made);
  MDICREATESTRUCT mc{"DemoChild", title, 0, static_cast<int16_t>(CW_USEDEFAULT), static_cast<int16_t>(CW_USEDEFAULT),
                     static_cast<int16_t>(CW_USEDEFAULT), static_cast<int16_t>(CW_USEDEFAULT), 0, 0};
  SendMessage(g_client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mc));
}

LRESULT FrameProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: {
      CLIENTCREATESTRUCT ccs{GetSubMenu(GetMenu(h), 2), 901};
      g_client = CreateWindow("MDIClient", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 0, 0, h, 1, 0, &ccs);
      return 0;
    }
    case WM_COMMAND:
      switch (wp) {
        case kIdNew: NewChild(); return 0;
        case kIdExit: DestroyWindow(h); return 0;
        case kIdTile: SendMessage(g_client, WM_MDITILE, 0, 0); return 0;
        case kIdCascade: SendMessage(g_client, WM_MDICASCADE, 0, 0); return 0;
        default: break;
      }
      break;
    case WM_ENTERIDLE:
      // A menu is open and waits for the user: with --capture, take the
      // frame and the open popup, then leave the menu.
      if (g_capture && wp == MSGF_MENU && !g_menuShot) {
        g_menuShot = true;
        UserFlushPaint();
        UserCaptureWindowPng(h, g_capture);
        std::string menuShot = std::string(g_capture) + ".menu.png";
        if (static_cast<HWND>(lp) != h) UserCaptureWindowPng(static_cast<HWND>(lp), menuShot.c_str());
        for (int i = 0; i < 3; ++i) {
          UserInjectKey(VK_ESCAPE, TRUE);
          UserInjectKey(VK_ESCAPE, FALSE);
        }
      }
      return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: break;
  }
  return DefFrameProc(h, g_client, msg, wp, lp);
}

HMENU BuildMenu() {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu(), edit = CreatePopupMenu(), win = CreatePopupMenu(), help = CreatePopupMenu();
  AppendMenu(file, MF_STRING, kIdNew, "&New\tCtrl+N");
  AppendMenu(file, MF_STRING, kIdOpen, "&Open...");
  AppendMenu(file, MF_SEPARATOR, 0, nullptr);
  AppendMenu(file, MF_STRING, kIdExit, "E&xit");
  AppendMenu(edit, MF_STRING | MF_GRAYED, 110, "&Undo");
  AppendMenu(edit, MF_STRING | MF_CHECKED, 111, "&Check");
  AppendMenu(win, MF_STRING, kIdTile, "&Tile");
  AppendMenu(win, MF_STRING, kIdCascade, "&Cascade");
  AppendMenu(help, MF_STRING, kIdAbout, "&About...");
  AppendMenu(bar, MF_POPUP, file, "&File");
  AppendMenu(bar, MF_POPUP, edit, "&Edit");
  AppendMenu(bar, MF_POPUP, win, "&Window");
  AppendMenu(bar, MF_POPUP, help, "&Help");
  return bar;
}

struct KeyName {
  const char* name;
  BYTE vk;
} const kKeys[] = {{"alt", VK_MENU}, {"f10", VK_F10}, {"enter", VK_RETURN}, {"esc", VK_ESCAPE}, {"down", VK_DOWN},
                   {"up", VK_UP},    {"left", VK_LEFT}, {"right", VK_RIGHT}, {"tab", VK_TAB}, {"space", VK_SPACE}};

void InjectScript(const std::string& s) {
  size_t i = 0;
  while (i <= s.size()) {
    size_t j = s.find(',', i);
    if (j == std::string::npos) j = s.size();
    std::string k = s.substr(i, j - i);
    BYTE vk = 0;
    for (auto& n : kKeys)
      if (k == n.name) vk = n.vk;
    if (!vk && k.size() == 1) vk = static_cast<BYTE>(std::toupper(static_cast<unsigned char>(k[0])));
    if (vk) {
      UserInjectKey(vk, TRUE);
      UserInjectKey(vk, FALSE);
    }
    i = j + 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* capture = nullptr;
  std::string keys;
  int children = 1;
  bool maximise = false;
  const char* saveOnF12 = nullptr;
  for (int i = 1; i < argc; ++i) {
    bool more = i + 1 < argc;
    if (!std::strcmp(argv[i], "--maximize")) maximise = true;
    else if (more && !std::strcmp(argv[i], "--capture")) capture = argv[++i];
    else if (more && !std::strcmp(argv[i], "--keys")) keys = argv[++i];
    else if (more && !std::strcmp(argv[i], "--children")) children = std::atoi(argv[++i]);
    else if (more && !std::strcmp(argv[i], "--save-on-f12")) saveOnF12 = argv[++i];
  }
  WNDCLASS wc{};
  wc.lpfnWndProc = FrameProc;
  wc.hbrBackground = static_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
  wc.lpszClassName = "DemoFrame";
  RegisterClass(&wc);
  wc.lpfnWndProc = ChildProc;
  wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = "DemoChild";
  RegisterClass(&wc);
  HWND frame = CreateWindow("DemoFrame", "Layer Demo", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 30, 640, 480, 0,
                            BuildMenu(), 0, nullptr);
  if (!frame) return 1;
  ShowWindow(frame, SW_SHOWNORMAL);
  for (int i = 0; i < children; ++i) NewChild();
  if (maximise) SendMessage(g_client, WM_MDIMAXIMIZE, LOWORD(static_cast<DWORD>(SendMessage(g_client, WM_MDIGETACTIVE, 0, 0))), 0);
  g_capture = capture;
  UpdateWindow(frame);
  if (!keys.empty()) InjectScript(keys);
  MSG m;
  if (capture) {
    // Run what the keys started, then take the picture.
    for (int guard = 0; guard < 2000 && PeekMessage(&m, 0, 0, 0, PM_REMOVE); ++guard) {
      if (m.message == WM_QUIT) break;
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
    UserFlushPaint();
    if (g_menuShot) return 0;  // taken while the menu was open
    BOOL ok = IsWindow(frame) ? UserCaptureWindowPng(frame, capture) : FALSE;
    return ok ? 0 : 2;
  }
  while (GetMessage(&m, 0, 0, 0)) {
    if (saveOnF12 && m.message == WM_KEYDOWN && m.wParam == VK_F12) {
      // Driven from outside (a desktop's own key events): F12 takes the
      // picture and ends.
      UserFlushPaint();
      return UserCaptureWindowPng(frame, saveOnF12) ? 0 : 2;
    }
    if (TranslateMDISysAccel(g_client, &m)) continue;
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  return static_cast<int>(m.wParam);
}
