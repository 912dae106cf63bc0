// Menu mode from the keyboard: Alt released alone enters it only for a
// top-level window with a menu bar or a system menu, never after another key,
// and the loop always ends (Escape, a click elsewhere, WM_CANCELMODE, the
// activation moving away). What happens inside a loop is done when the loop
// tells its owner it is idle, so nothing waits on a clock; a watchdog timer
// far beyond any run presses Escape should a loop never end, so a fault
// fails the test instead of hanging it.
#include <gtest/gtest.h>

#include <algorithm>

#include "fixture.h"

namespace {

// A hang guard only: a loop that works ends long before it.
constexpr UINT kWatchdogMs = 60000;

int g_watchdogFired = 0;
void CALLBACK Watchdog(HWND, UINT, UINT id, DWORD) {
  ++g_watchdogFired;
  KillTimer(0, id);
  UserInjectKey(VK_ESCAPE, TRUE);
  UserInjectKey(VK_ESCAPE, FALSE);
}

// Done once, the next time a menu loop goes idle (WM_ENTERIDLE to its
// owner): the loop is running then, by its own word.
void (*g_onMenuIdle)() = nullptr;
int g_menuIdles = 0;
LRESULT CALLBACK MenuOwnerProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  const LRESULT r = LogProc(h, msg, wp, lp);
  if (msg == WM_ENTERIDLE && wp == MSGF_MENU) {
    ++g_menuIdles;
    if (void (*f)() = g_onMenuIdle) {
      g_onMenuIdle = nullptr;
      f();
    }
  }
  return r;
}

// A control that eats Alt+Down as a combo box does.
LRESULT CALLBACK EatsAltDown(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_SYSKEYDOWN && wp == VK_DOWN) return 0;
  return LogProc(h, msg, wp, lp);
}

class user_menumode : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASS wc{};
    if (!GetClassInfo(0, "MmWnd", &wc)) {
      wc.lpfnWndProc = MenuOwnerProc;
      wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
      wc.lpszClassName = "MmWnd";
      RegisterClass(&wc);
    }
    wc = WNDCLASS{};
    if (!GetClassInfo(0, "MmCombo", &wc)) {
      wc.lpfnWndProc = EatsAltDown;
      wc.lpszClassName = "MmCombo";
      RegisterClass(&wc);
    }
    g_watchdogFired = 0;
    g_onMenuIdle = nullptr;
    g_menuIdles = 0;
    watchdog_ = SetTimer(0, 0, kWatchdogMs, Watchdog);
  }
  void TearDown() override {
    g_onMenuIdle = nullptr;
    KillTimer(0, watchdog_);
    for (HWND h : made_)
      if (IsWindow(h)) DestroyWindow(h);
    g_log.clear();
  }
  HWND Top(DWORD style, HMENU menu = 0) {
    HWND h = CreateWindow("MmWnd", "t", style | WS_VISIBLE, 10, 10, 300, 200, 0, menu, 0, nullptr);
    made_.push_back(h);
    return h;
  }
  static void Tap(BYTE vk) {
    UserInjectKey(vk, TRUE);
    UserInjectKey(vk, FALSE);
  }
  static int Count(UINT msg) {
    return static_cast<int>(std::count_if(g_log.begin(), g_log.end(), [&](const Rec& r) { return r.msg == msg; }));
  }
  // SC_KEYMENU of Alt alone (a mnemonic's carries its character).
  static int KeyMenus() {
    return static_cast<int>(std::count_if(g_log.begin(), g_log.end(), [&](const Rec& r) {
      return r.msg == WM_SYSCOMMAND && (r.wp & 0xFFF0) == SC_KEYMENU && LPARAM32(r.lp) == 0;
    }));
  }
  UINT watchdog_ = 0;
  std::vector<HWND> made_;
};

HMENU Bar() {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenu(file, MF_STRING, 100, "&New");
  AppendMenu(bar, MF_POPUP, file, "&File");
  return bar;
}

TEST_F(user_menumode, AltAloneOnlyWhereThereIsAMenu) {
  struct Case {
    const char* what;
    DWORD style;
    bool bar;
    bool child;  // the focus is on a child control
    bool menuMode;
  } cases[] = {
      {"caption only, focus on a child control", WS_CAPTION, false, true, false},
      {"caption only, focus on the window", WS_CAPTION, false, false, false},
      {"popup without menus", WS_POPUP | WS_BORDER, false, true, false},
      {"system menu, child control", WS_CAPTION | WS_SYSMENU, false, true, true},
      {"menu bar, no system menu", WS_CAPTION, true, false, true},
      {"menu bar and system menu, child control", WS_OVERLAPPEDWINDOW, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND top = Top(c.style, c.bar ? Bar() : 0);
    HWND focus = top;
    if (c.child) focus = CreateWindow("MmWnd", "", WS_CHILD | WS_VISIBLE, 5, 5, 50, 20, top, 0, 0, nullptr);
    SetActiveWindow(top);
    SetFocus(focus);
    Pump();
    g_log.clear();
    Tap(VK_MENU);
    Tap(VK_ESCAPE);  // ends a loop that did start
    Pump(3);
    EXPECT_EQ(g_watchdogFired, 0);
    EXPECT_EQ(KeyMenus(), c.menuMode ? 1 : 0);
    EXPECT_EQ(Count(WM_ENTERMENULOOP), c.menuMode ? 1 : 0);
    EXPECT_EQ(Count(WM_EXITMENULOOP), Count(WM_ENTERMENULOOP));
    DestroyWindow(top);
  }
}

TEST_F(user_menumode, AnotherKeyWhileAltIsDownSpoilsIt) {
  HWND top = Top(WS_OVERLAPPEDWINDOW, Bar());
  HWND combo = CreateWindow("MmCombo", "", WS_CHILD | WS_VISIBLE, 5, 5, 50, 20, top, 0, 0, nullptr);
  SetActiveWindow(top);
  SetFocus(combo);
  Pump();
  g_log.clear();
  // Alt+Down, eaten by the control, then Alt up.
  UserInjectKey(VK_MENU, TRUE);
  Tap(VK_DOWN);
  UserInjectKey(VK_MENU, FALSE);
  Pump(3);
  // Alt held with a repeat, then Alt+X.
  UserInjectKey(VK_MENU, TRUE);
  UserInjectKey(VK_MENU, TRUE);
  Tap('X');
  UserInjectKey(VK_MENU, FALSE);
  Pump(3);
  EXPECT_EQ(g_watchdogFired, 0);
  EXPECT_EQ(KeyMenus(), 0);
  EXPECT_EQ(Count(WM_ENTERMENULOOP), 0);
  // Alt alone afterwards still works, and the Alt that leaves the menu does
  // not enter it again when released.
  Tap(VK_MENU);
  Tap(VK_MENU);
  Pump(3);
  EXPECT_EQ(Count(WM_ENTERMENULOOP), 1);
  EXPECT_EQ(Count(WM_EXITMENULOOP), 1);
  EXPECT_EQ(g_watchdogFired, 0);
}

// The loop ends by each way out, with nothing but that to end it.
TEST_F(user_menumode, TheLoopAlwaysEnds) {
  static HWND s_top, s_other;
  struct Case {
    const char* what;
    void (*during)();  // done when the loop goes idle (0: queued input)
    void (*before)();
  } cases[] = {
      {"Escape", nullptr, [] { Tap(VK_ESCAPE); }},
      {"click elsewhere", nullptr, [] {
         UserInjectMouse(600, 500, WM_LBUTTONDOWN);
         UserInjectMouse(600, 500, WM_LBUTTONUP);
       }},
      {"WM_CANCELMODE sent", [] { SendMessage(s_top, WM_CANCELMODE, 0, 0); }, nullptr},
      {"WM_CANCELMODE posted", [] { PostMessage(s_top, WM_CANCELMODE, 0, 0); }, nullptr},
      {"activation moves away", [] { SetActiveWindow(s_other); }, nullptr},
  };
  // (Disabling another window sends it WM_CANCELMODE: see the next test.)
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s_other = Top(WS_OVERLAPPEDWINDOW);
    s_top = Top(WS_OVERLAPPEDWINDOW, Bar());
    SetActiveWindow(s_top);
    SetFocus(s_top);
    Pump();
    g_log.clear();
    g_onMenuIdle = c.during;
    Tap(VK_MENU);
    if (c.before) c.before();
    Pump(3);
    EXPECT_EQ(Count(WM_ENTERMENULOOP), 1);
    EXPECT_EQ(Count(WM_EXITMENULOOP), 1);
    EXPECT_EQ(g_watchdogFired, 0);
    if (g_watchdogFired) watchdog_ = SetTimer(0, 0, kWatchdogMs, Watchdog), g_watchdogFired = 0;
    DestroyWindow(s_top);
    DestroyWindow(s_other);
  }
}

// WM_CANCELMODE to a window that runs no menu (as EnableWindow sends it)
// leaves the menu open; Escape then ends it.
TEST_F(user_menumode, CancelModeOfAnotherWindowLeavesTheMenuOpen) {
  static HWND s_other;
  static bool s_stillOpen;
  s_other = Top(WS_OVERLAPPEDWINDOW);
  HWND top = Top(WS_OVERLAPPEDWINDOW, Bar());
  SetActiveWindow(top);
  SetFocus(top);
  Pump();
  g_log.clear();
  s_stillOpen = false;
  // Once the loop runs, the other window is disabled; a message posted then
  // comes back through the loop only while it still runs, and Escape ends it.
  g_onMenuIdle = [] {
    EnableWindow(s_other, FALSE);
    PostMessage(s_other, WM_USER + 7, 0, 0);
    g_onMenuIdle = [] {
      s_stillOpen = std::any_of(g_log.begin(), g_log.end(), [](const Rec& r) { return r.msg == WM_USER + 7; });
      Tap(VK_ESCAPE);
    };
  };
  Tap(VK_MENU);
  Pump(3);
  EXPECT_TRUE(s_stillOpen);
  EXPECT_EQ(Count(WM_ENTERMENULOOP), 1);
  EXPECT_EQ(Count(WM_EXITMENULOOP), 1);
  EXPECT_EQ(g_watchdogFired, 0);
}

}  // namespace
