// LoadIcon / LoadCursor: the system shapes by number, a module's own through
// the loader the controls half installs (one handle per resource), and the
// icon a minimised window draws. The test stands in for the controls half:
// its loader and its DrawIcon (the window half binds DrawIcon weakly).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"

namespace {
struct Load {
  HINSTANCE inst;
  std::string name;
  BOOL cursor;
};
std::vector<Load> g_loads;
struct Drawn {
  HWND wnd;  // of the DC, while it is in use
  int x, y;
  HICON icon;
};
std::vector<Drawn> g_drawn;

// Logs the request, writing a numeric name as "#7", then answers. The handle is 0xE000 plus the
// number of requests so far, so the first is 0xE001 and no two successful loads share one. The two
// refused names let tests see what a failed load leads to.
HICON FakeLoader(HINSTANCE inst, LPCSTR name, BOOL cursor) {
  std::string n = IS_INTRESOURCE(name) ? "#" + std::to_string(RESOURCE_ID(name)) : name;
  g_loads.push_back({inst, n, cursor});
  if (n == "missing" || n == "#32512") return 0;
  return static_cast<HICON>(0xE000 + g_loads.size());
}
}  // namespace

// Defined outside the unnamed namespace because the weak reference can bind only to a symbol with
// external linkage. The window is looked up during the call, while the DC still belongs to it.
WINLAYER_API BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  g_drawn.push_back({WindowFromDC(dc), x, y, icon});
  return TRUE;
}

namespace {

// An arbitrary nonzero instance is enough, as FakeLoader only records it.
constexpr HINSTANCE kModule = 0x1234;

TEST(user_icon, SystemShapesKeepTheirHandles) {
  UserSetIconLoader(FakeLoader);
  EXPECT_EQ(LoadIcon(0, IDI_APPLICATION), IDI_APPLICATION_ID);
  EXPECT_EQ(LoadIcon(0, IDI_ASTERISK), IDI_ASTERISK_ID);
  EXPECT_EQ(LoadCursor(0, IDC_ARROW), IDC_ARROW_ID);
  EXPECT_EQ(LoadCursor(0, IDC_SIZENS), IDC_SIZENS_ID);
  EXPECT_EQ(LoadIcon(0, "NOSUCH"), 0) << "no module holds a named system icon";
  EXPECT_EQ(LoadCursor(0, MAKEINTRESOURCE(5)), 0);
  // g_loads is not cleared between tests, so this one relies on running before those that load
  // from a module.
  EXPECT_TRUE(g_loads.empty()) << "system shapes never reach the loader";
}

TEST(user_icon, ModuleResourcesGoThroughTheLoaderOnce) {
  UserSetIconLoader(FakeLoader);
  HICON a = LoadIcon(kModule, "AppIcon");
  ASSERT_NE(a, 0);
  EXPECT_GE(a, 0xE000);
  EXPECT_EQ(LoadIcon(kModule, "APPICON"), a) << "names are case-insensitive, one handle per resource";
  HCURSOR c = LoadCursor(kModule, MAKEINTRESOURCE(7));
  ASSERT_NE(c, 0);
  EXPECT_NE(c, a);
  EXPECT_EQ(LoadCursor(kModule, MAKEINTRESOURCE(7)), c);
  EXPECT_NE(LoadIcon(kModule, MAKEINTRESOURCE(7)), c) << "an icon and a cursor of one number differ";
  // Five loads were asked for, but the two repeats were answered with handles already given. Only
  // AppIcon, cursor 7 and icon 7 reached the loader.
  ASSERT_EQ(g_loads.size(), 3u);
  EXPECT_EQ(g_loads[0].name, "AppIcon");
  EXPECT_FALSE(g_loads[0].cursor);
  EXPECT_EQ(g_loads[1].name, "#7");
  EXPECT_TRUE(g_loads[1].cursor);
  EXPECT_EQ(LoadIcon(kModule, "missing"), 0);
  // FakeLoader refuses "#32512", the number of IDI_APPLICATION, so the module lookup fails first
  // and the system shape steps in.
  EXPECT_EQ(LoadIcon(kModule, IDI_APPLICATION), IDI_APPLICATION_ID) << "falls back to the system shape";
}

TEST(user_icon, MinimisedWindowDrawsItsClassIconElseTheApplicationIcon) {
  struct Case {
    const char* cls;
    // The class icon to register; 0 means the class has none and the application icon is expected.
    HICON icon;
    HICON drawn;
  } cases[] = {{"IcoWithIcon", 0xE0F0, 0xE0F0}, {"IcoWithout", 0, IDI_APPLICATION_ID}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    WNDCLASS wc{};
    wc.lpfnWndProc = LogProc;
    wc.hIcon = c.icon;
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = c.cls;
    ASSERT_TRUE(RegisterClass(&wc));
    HWND h = CreateWindow(c.cls, "x", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100, 0, 0, 0, nullptr);
    ASSERT_TRUE(h);
    // Paints owed from creation are flushed before the list is cleared, so what follows comes from
    // minimising alone.
    UserFlushPaint();
    g_drawn.clear();
    ShowWindow(h, SW_SHOWMINNOACTIVE);
    UserFlushPaint();
    Pump(2);
    ASSERT_FALSE(g_drawn.empty());
    EXPECT_EQ(g_drawn.back().icon, c.drawn);
    EXPECT_EQ(g_drawn.back().x, 0);
    EXPECT_EQ(g_drawn.back().y, 0);
    EXPECT_EQ(g_drawn.back().wnd, h);
    RECT r;
    GetWindowRect(h, &r);
    // A minimised window is as wide as one icon, which is why drawing at (0, 0) fills it from edge
    // to edge.
    EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXICON));
    g_drawn.clear();
    ShowWindow(h, SW_RESTORE);
    UserFlushPaint();
    EXPECT_TRUE(g_drawn.empty()) << "a restored window draws no icon";
    DestroyWindow(h);
  }
}

}  // namespace
