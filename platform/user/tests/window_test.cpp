// Window classes and the window tree: Windows' message order for create,
// show, activate and destroy; relations, placement and window data.
#include <gtest/gtest.h>

#include <cstring>

#include "fixture.h"

namespace {

// Tests create their windows through Make. The log is cleared before each test, so a test that
// looks at it without clearing it again also sees the messages of creation.
class user_window : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterLogClass("LogWnd");
    g_log.clear();
  }
  // Some tests destroy their own windows, so the handles are checked first. Destroying a window
  // logs messages too, which is why the log is cleared last.
  void TearDown() override {
    for (HWND h : made_)
      if (IsWindow(h)) DestroyWindow(h);
    g_log.clear();
  }
  // Creates a window at (10, 20), 300 by 200, numbers that later checks rely on. For a child the
  // menu argument carries the control id. Only windows without a parent are recorded, since
  // destroying those takes their children along.
  HWND Make(DWORD style, HWND parent = 0, int id = 0) {
    HWND h = CreateWindow("LogWnd", "T", style, 10, 20, 300, 200, parent, static_cast<HMENU>(id), 0, nullptr);
    if (h && !parent) made_.push_back(h);
    return h;
  }
  std::vector<HWND> made_;
};

// The list is compared before any pump, so it holds only what was sent from inside CreateWindow.
TEST_F(user_window, CreateVisibleOverlappedInWindowsOrder) {
  HWND h = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  ASSERT_TRUE(h);
  // Activation and focus fall between WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED: the window is
  // activated in the middle of the position change that shows it.
  std::vector<UINT> want = {WM_GETMINMAXINFO, WM_NCCREATE,   WM_NCCALCSIZE, WM_CREATE,   WM_SIZE,
                            WM_MOVE,          WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_ACTIVATEAPP,
                            WM_NCACTIVATE,    WM_ACTIVATE,   WM_SETFOCUS,   WM_NCPAINT,  WM_ERASEBKGND,
                            WM_WINDOWPOSCHANGED};
  EXPECT_EQ(MessagesOf(h), want);
  EXPECT_EQ(GetActiveWindow(), h);
  EXPECT_EQ(GetFocus(), h);
  Pump();
  // WM_PAINT is not sent but made when the queue is read, so it appears only after the pump.
  EXPECT_EQ(MessagesOf(h).back(), static_cast<UINT>(WM_PAINT));
}

// The windows are nested three deep, c2 inside c1 inside p. WM_DESTROY travels down while the
// children still exist, and WM_NCDESTROY comes back up, so a parent is the last to go.
TEST_F(user_window, DestroyParentBeforeChildrenThenNcDestroyChildrenFirst) {
  HWND p = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND c1 = Make(WS_CHILD | WS_VISIBLE, p, 1);
  HWND c2 = Make(WS_CHILD | WS_VISIBLE, c1, 2);
  Pump();
  g_log.clear();
  ASSERT_TRUE(DestroyWindow(p));
  std::vector<std::pair<HWND, UINT>> seq;
  // One list for all three windows, because the order between windows is the point here.
  for (auto& r : g_log)
    if (r.msg == WM_DESTROY || r.msg == WM_NCDESTROY) seq.push_back({r.hwnd, r.msg});
  std::vector<std::pair<HWND, UINT>> want = {{p, WM_DESTROY},    {c1, WM_DESTROY},    {c2, WM_DESTROY},
                                             {c2, WM_NCDESTROY}, {c1, WM_NCDESTROY}, {p, WM_NCDESTROY}};
  EXPECT_EQ(seq, want);
  // The hide and the loss of activation come before WM_DESTROY.
  std::vector<UINT> pm = MessagesOf(p);
  // Gives the index of a message's first occurrence, or the list's length if it is absent. A
  // missing message on the left of a comparison below therefore fails it.
  auto pos = [&](UINT m) { return std::find(pm.begin(), pm.end(), m) - pm.begin(); };
  EXPECT_LT(pos(WM_WINDOWPOSCHANGED), pos(WM_NCACTIVATE));
  EXPECT_LT(pos(WM_ACTIVATE), pos(WM_DESTROY));
  EXPECT_FALSE(IsWindow(p));
  EXPECT_FALSE(IsWindow(c1));
  EXPECT_FALSE(IsWindow(c2));
  // No other window is there to take over, so the active window and the focus both end up as 0.
  EXPECT_EQ(GetActiveWindow(), 0);
  EXPECT_EQ(GetFocus(), 0);
}

// A new child is announced to its parent by WM_PARENTNOTIFY with WM_CREATE in wParam. The low word
// of lParam is the child's handle and the high word its id, here 77.
TEST_F(user_window, ChildCreationNotifiesParent) {
  HWND p = Make(WS_OVERLAPPEDWINDOW);
  g_log.clear();
  HWND c = Make(WS_CHILD, p, 77);
  ASSERT_TRUE(c);
  bool seen = false;
  for (auto& r : g_log)
    if (r.hwnd == p && r.msg == WM_PARENTNOTIFY && r.wp == WM_CREATE)
      seen = LOWORD(LPARAM32(r.lp)) == c && HIWORD(LPARAM32(r.lp)) == 77;
  EXPECT_TRUE(seen);
  EXPECT_EQ(GetDlgItem(p, 77), c);
  EXPECT_EQ(GetDlgCtrlID(c), 77);
}

// The window created last starts out active. The old window is told of its loss before the new one
// learns of its gain, and the focus moves only after both.
TEST_F(user_window, ActivationMovesBetweenTopLevelWindows) {
  HWND a = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND b = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  EXPECT_EQ(GetActiveWindow(), b);
  g_log.clear();
  SetActiveWindow(a);
  std::vector<std::pair<HWND, UINT>> seq;
  for (auto& r : g_log)
    if (r.msg == WM_NCACTIVATE || r.msg == WM_ACTIVATE || r.msg == WM_KILLFOCUS || r.msg == WM_SETFOCUS)
      seq.push_back({r.hwnd, r.msg});
  std::vector<std::pair<HWND, UINT>> want = {
      {b, WM_NCACTIVATE}, {b, WM_ACTIVATE}, {a, WM_NCACTIVATE}, {a, WM_ACTIVATE}, {b, WM_KILLFOCUS}, {a, WM_SETFOCUS}};
  EXPECT_EQ(seq, want);
  for (auto& r : g_log)
    if (r.hwnd == b && r.msg == WM_ACTIVATE) {
      // The other party in the change is named in the low word of lParam: for the window losing
      // activation, that is the one gaining it.
      EXPECT_EQ(r.wp, WA_INACTIVE);
      EXPECT_EQ(LOWORD(LPARAM32(r.lp)), a);
    }
  // Activating a window also raises it to the top of the z-order.
  EXPECT_EQ(GetTopWindow(0), a);
}

// All rows act on one window, each starting from the state the row before left, so their order is
// part of the test. SW_RESTORE, for instance, undoes a maximise in the third row and a minimise in
// the last. A minimised window still counts as visible.
TEST_F(user_window, ShowStatesTable) {
  HWND h = Make(WS_OVERLAPPEDWINDOW);
  struct Case {
    int cmd;
    bool visible, iconic, zoomed;
  } cases[] = {
      {SW_SHOWNORMAL, true, false, false}, {SW_SHOWMAXIMIZED, true, false, true},
      {SW_RESTORE, true, false, false},    {SW_MINIMIZE, true, true, false},
      {SW_SHOWNORMAL, true, false, false}, {SW_HIDE, false, false, false},
      {SW_SHOWMINNOACTIVE, true, true, false}, {SW_RESTORE, true, false, false},
  };
  for (auto& c : cases) {
    ShowWindow(h, c.cmd);
    EXPECT_EQ(IsWindowVisible(h) != 0, c.visible) << c.cmd;
    EXPECT_EQ(IsIconic(h) != 0, c.iconic) << c.cmd;
    EXPECT_EQ(IsZoomed(h) != 0, c.zoomed) << c.cmd;
  }
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.right - r.left, 300);  // restored to where it was
  ShowWindow(h, SW_SHOWMAXIMIZED);
  GetWindowRect(h, &r);
  // A maximised window hangs over the screen edge by its frame on each side. With a frame of 4 and
  // a screen 640 wide, left is -4 and the width 648.
  EXPECT_EQ(r.left, -GetSystemMetrics(SM_CXFRAME));
  EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXSCREEN) + 2 * GetSystemMetrics(SM_CXFRAME));
}

// A popup with an owner is hidden when the owner is minimised and shown again when it is restored.
// The lParam of WM_SHOWWINDOW gives the reason, which tells these apart from a direct ShowWindow
// on the popup. The popup is not in made_, as it is destroyed with its owner.
TEST_F(user_window, OwnedPopupsFollowTheirOwnerIntoTheIcon) {
  HWND owner = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND pop = CreateWindow("LogWnd", "pop", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, owner, 0, 0, nullptr);
  ASSERT_TRUE(IsWindowVisible(pop));
  g_log.clear();
  ShowWindow(owner, SW_MINIMIZE);
  EXPECT_FALSE(IsWindowVisible(pop));
  ShowWindow(owner, SW_RESTORE);
  EXPECT_TRUE(IsWindowVisible(pop));
  std::vector<LPARAM> why;
  for (auto& r : g_log)
    if (r.hwnd == pop && r.msg == WM_SHOWWINDOW) why.push_back(r.lp);
  EXPECT_EQ(why, (std::vector<LPARAM>{SW_PARENTCLOSING, SW_PARENTOPENING}));
}

// The second window is created hidden, so that showing it is the only chance it has to take
// activation.
TEST_F(user_window, ShowNoActivateKeepsActiveWindow) {
  HWND a = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND b = Make(WS_OVERLAPPEDWINDOW);
  ShowWindow(b, SW_SHOWNOACTIVATE);
  EXPECT_TRUE(IsWindowVisible(b));
  EXPECT_EQ(GetActiveWindow(), a);
}

// Follows one geometry through the calls that convert between window, client and screen
// coordinates. The horizontal frame width f is used for both axes, so the checks count on frames
// equally thick both ways.
TEST_F(user_window, ClientGeometryAndMapping) {
  HWND h = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  RECT wr, cr;
  GetWindowRect(h, &wr);
  GetClientRect(h, &cr);
  int f = GetSystemMetrics(SM_CXFRAME);
  EXPECT_EQ(cr.right, 300 - 2 * f);
  // The caption takes SM_CYCAPTION - 1 rows. With a frame of 4 and a caption metric of 20, the
  // client height is 200 - 8 - 19 = 173.
  EXPECT_EQ(cr.bottom, 200 - 2 * f - (GetSystemMetrics(SM_CYCAPTION) - 1));
  RECT adj{0, 0, cr.right, cr.bottom};
  // The reverse calculation: from the client size back to the 300 by 200 the window was created
  // with.
  AdjustWindowRect(&adj, WS_OVERLAPPEDWINDOW, FALSE);
  EXPECT_EQ(adj.right - adj.left, 300);
  EXPECT_EQ(adj.bottom - adj.top, 200);
  HWND c = Make(WS_CHILD | WS_VISIBLE | WS_BORDER, h, 5);
  MoveWindow(c, 7, 9, 50, 40, TRUE);
  POINT pt{0, 0};
  ClientToScreen(c, &pt);
  // The child sits at (7, 9) in the parent's client area and its border adds 1 each way, so its
  // own client origin is at (8, 10) there.
  EXPECT_EQ(pt.x, wr.left + f + 7 + 1);
  EXPECT_EQ(pt.y, wr.top + f + GetSystemMetrics(SM_CYCAPTION) - 1 + 9 + 1);
  ScreenToClient(h, &pt);
  EXPECT_EQ(pt.x, 8);
  EXPECT_EQ(pt.y, 10);
  POINT in{static_cast<int16_t>(pt.x + 5), static_cast<int16_t>(pt.y + 5)};
  EXPECT_EQ(ChildWindowFromPoint(h, in), c);
  // ChildWindowFromPoint takes the parent's client coordinates and WindowFromPoint takes screen
  // ones, so the point is converted between the two.
  ClientToScreen(h, &in);
  EXPECT_EQ(WindowFromPoint(in), c);
  POINT m{1, 1};
  MapWindowPoints(c, h, &m, 1);
  // The child's point (1, 1) plus its client origin (8, 10) gives (9, 11).
  EXPECT_EQ(m.x, 9);
  EXPECT_EQ(m.y, 11);
}

// Siblings are linked from top to bottom: GW_CHILD gives the top one and GW_HWNDNEXT the one below
// it.
TEST_F(user_window, RelationsAndZOrder) {
  HWND p = Make(WS_OVERLAPPEDWINDOW);
  HWND a = Make(WS_CHILD, p, 1);
  HWND b = Make(WS_CHILD, p, 2);
  EXPECT_EQ(GetParent(a), p);
  EXPECT_TRUE(IsChild(p, b));
  EXPECT_EQ(GetWindow(p, GW_CHILD), b);  // the newest child is on top
  EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), a);
  // Raises the window only. The two flags make the zero position and size count for nothing.
  SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(p, GW_CHILD), a);
  EXPECT_EQ(GetWindow(p, GW_CHILD) == a && GetWindow(a, GW_HWNDLAST) == b, true);
  HWND q = Make(WS_OVERLAPPEDWINDOW);
  // SetParent returns the previous parent. From here on b belongs to q, so destroying p below does
  // not touch it.
  EXPECT_EQ(SetParent(b, q), p);
  EXPECT_TRUE(IsChild(q, b));
  EXPECT_FALSE(IsChild(p, b));
  HWND owned = CreateWindow("LogWnd", "owned", WS_POPUP, 0, 0, 10, 10, p, 0, 0, nullptr);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), p);
  DestroyWindow(p);  // takes its owned popup along
  EXPECT_FALSE(IsWindow(owned));
}

// Covers the life of a class: registration, its extra bytes, subclassing one of its windows, and
// unregistering it.
TEST_F(user_window, ClassesAndSubclassing) {
  WNDCLASS wc{};
  wc.lpfnWndProc = LogProc;
  wc.lpszClassName = "LogWnd";
  EXPECT_EQ(RegisterClass(&wc), 0) << "a class registers once per instance";
  wc.lpszClassName = "Extra";
  wc.cbClsExtra = 4;
  wc.cbWndExtra = 6;
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND h = CreateWindow("Extra", "x", WS_OVERLAPPED, 0, 0, 50, 50, 0, 0, 0, nullptr);
  // This window is not created by Make, so it is recorded by hand for TearDown in case an
  // assertion ends the test early.
  made_.push_back(h);
  EXPECT_EQ(GetClassWord(h, GCW_CBWNDEXTRA), 6);
  // The window has 6 extra bytes, and a word at offset 4 fills the last two. The bytes start at
  // zero, so the previous value returned is 0. A word at offset 5 would need bytes 5 and 6, one
  // beyond the end.
  EXPECT_EQ(SetWindowWord(h, 4, 0x1234), 0);
  EXPECT_EQ(GetWindowWord(h, 4), 0x1234);
  EXPECT_EQ(GetWindowWord(h, 5), 0) << "past the extra bytes";
  // A long at offset 0 takes up all 4 class extra bytes.
  SetClassLong(h, 0, 0x55667788);
  EXPECT_EQ(GetClassLong(h, 0), 0x55667788);

  // Subclassing through the window long: the old procedure chains.
  static LONG prev;
  static int seen;
  seen = 0;
  // Counts the message and passes everything on to the previous procedure. It is used as a plain
  // function pointer and so cannot capture, which is why prev and seen are static.
  auto sub = [](HWND w, UINT m, WPARAM p, LPARAM l) -> LRESULT {
    if (m == WM_USER + 5) ++seen;
    // The window long is a signed 32-bit value. Going through uint32_t first keeps a set top bit
    // from being spread over the upper half of a 64-bit pointer.
    return CallWindowProc(reinterpret_cast<WNDPROC>(static_cast<uintptr_t>(static_cast<uint32_t>(prev))), w, m, p, l);
  };
  prev = SetWindowLong(h, GWL_WNDPROC, UserWndProcToken(sub));
  EXPECT_NE(prev, 0);
  g_log.clear();
  SendMessage(h, WM_USER + 5, 1, 2);
  EXPECT_EQ(seen, 1);
  // The message was counted by the new procedure and logged by the old one, so it went through
  // both exactly once.
  EXPECT_EQ(MessagesOf(h), std::vector<UINT>{WM_USER + 5});

  // System classes exist for superclassing.
  WNDCLASS bc{};
  for (const char* n : {"button", "edit", "static", "listbox", "combobox", "scrollbar", "MDIClient"})
    EXPECT_TRUE(GetClassInfo(0, n, &bc)) << n;
  EXPECT_FALSE(UnregisterClass("Extra", 0)) << "refused while a window uses it";
  DestroyWindow(h);
  EXPECT_TRUE(UnregisterClass("Extra", 0));
}

// Text is cut to fit the buffer: 6 bytes hold 5 characters and the terminator, and the result
// counts the characters only. GetWindowTextLength still reports the full 11.
TEST_F(user_window, TextPropsAndEnumeration) {
  HWND h = Make(WS_OVERLAPPEDWINDOW);
  SetWindowText(h, "Hello there");
  char buf[6];
  EXPECT_EQ(GetWindowText(h, buf, sizeof buf), 5);
  EXPECT_STREQ(buf, "Hello");
  EXPECT_EQ(GetWindowTextLength(h), 11);
  EXPECT_TRUE(SetProp(h, "ID", 42));
  // Property names are compared without regard to case.
  EXPECT_EQ(GetProp(h, "id"), 42);
  EXPECT_EQ(RemoveProp(h, "ID"), 42);
  EXPECT_EQ(GetProp(h, "ID"), 0);
  EXPECT_EQ(FindWindow("LogWnd", "Hello there"), h);
  // A null class name matches a window of any class.
  EXPECT_EQ(FindWindow(nullptr, "Hello there"), h);
  EXPECT_EQ(FindWindow("LogWnd", "nope"), 0);
  HWND c1 = Make(WS_CHILD, h, 1);
  HWND c2 = Make(WS_CHILD, c1, 2);
  std::vector<HWND> seen;
  // Grandchildren are enumerated as well, each after its own parent. The vector's address travels
  // through lParam because the callback cannot capture, and returning TRUE keeps the enumeration
  // going.
  EnumChildWindows(h, [](HWND w, LPARAM lp) -> BOOL {
    reinterpret_cast<std::vector<HWND>*>(lp)->push_back(w);
    return TRUE;
  }, reinterpret_cast<LPARAM>(&seen));
  EXPECT_EQ(seen, (std::vector<HWND>{c1, c2}));
}

TEST_F(user_window, EnableAndFocus) {
  HWND h = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND c = Make(WS_CHILD | WS_VISIBLE, h, 3);
  g_log.clear();
  // SetFocus returns the window that had the focus before, which is the active top-level window.
  EXPECT_EQ(SetFocus(c), h);
  EXPECT_EQ(GetFocus(), c);
  // EnableWindow returns whether the window was disabled before the call, not whether the call
  // worked: FALSE here, and TRUE when it is enabled again below.
  EXPECT_FALSE(EnableWindow(c, FALSE));
  EXPECT_FALSE(IsWindowEnabled(c));
  EXPECT_NE(GetFocus(), c) << "a disabled window loses the focus";
  EXPECT_EQ(SetFocus(c), 0) << "and cannot take it";
  EXPECT_TRUE(EnableWindow(c, TRUE));
  std::vector<UINT> cm = MessagesOf(c);
  EXPECT_NE(std::find(cm.begin(), cm.end(), static_cast<UINT>(WM_ENABLE)), cm.end());
  EXPECT_NE(std::find(cm.begin(), cm.end(), static_cast<UINT>(WM_KILLFOCUS)), cm.end());
}

}  // namespace

namespace {

// Two windows that do not overlap, A from (100, 100) to (400, 300) and B from (500, 400) to (800,
// 600), so a point on A cannot hit B. B is created last and is therefore the active one at the
// start.
class user_wm : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterLogClass("WmWnd");
    a_ = CreateWindow("WmWnd", "A", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200, 0, 0, 0, nullptr);
    b_ = CreateWindow("WmWnd", "B", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 500, 400, 300, 200, 0, 0, 0, nullptr);
    Pump();
    g_log.clear();
  }
  void TearDown() override {
    DestroyWindow(a_);
    DestroyWindow(b_);
    g_log.clear();
  }
  HWND a_ = 0, b_ = 0;
};

// The test points are built from the window's rectangle and the system metrics, in screen
// coordinates as WM_NCHITTEST takes them. The maximise box lies just inside the right frame and
// the minimise box one SM_CXSIZE further left: with right at 400, a frame of 4 and a size of 18,
// the points are x = 393 and x = 375.
TEST_F(user_wm, HitTestCodesOfTheFrame) {
  RECT r;
  GetWindowRect(a_, &r);
  int f = GetSystemMetrics(SM_CXFRAME), cap = GetSystemMetrics(SM_CYCAPTION), sz = GetSystemMetrics(SM_CXSIZE);
  struct Case {
    int x, y;
    LRESULT want;
  } cases[] = {
      {r.left + 150, r.top + f + cap / 2, HTCAPTION},   {r.left + f + 3, r.top + f + cap / 2, HTSYSMENU},
      {r.right - f - 3, r.top + f + cap / 2, HTMAXBUTTON}, {r.right - f - sz - 3, r.top + f + cap / 2, HTMINBUTTON},
      {r.left + 1, r.top + 100, HTLEFT},                 {r.right - 1, r.bottom - 1, HTBOTTOMRIGHT},
      {r.left + 150, r.top + 1, HTTOP},                  {r.left + 150, r.top + 100, HTCLIENT},
      {r.left - 5, r.top - 5, HTNOWHERE},
  };
  for (auto& c : cases)
    EXPECT_EQ(SendMessage(a_, WM_NCHITTEST, 0, MAKELPARAM(c.x, c.y)), c.want) << c.x << "," << c.y;
}

// A press on the caption of the inactive window must both activate it and start a move.
TEST_F(user_wm, ClickActivatesAndCaptionDragMoves) {
  ASSERT_EQ(GetActiveWindow(), b_);
  RECT r;
  GetWindowRect(a_, &r);
  int y = r.top + GetSystemMetrics(SM_CYFRAME) + 5;
  // Press, move and release are all queued before the pump, because the move loop started by the
  // press reads the mouse itself until the button comes up.
  UserInjectMouse(r.left + 150, y, WM_LBUTTONDOWN);
  UserInjectMouse(r.left + 170, y + 30, WM_MOUSEMOVE);
  UserInjectMouse(r.left + 190, y + 40, WM_LBUTTONUP);
  Pump(2);
  EXPECT_EQ(GetActiveWindow(), a_);
  std::vector<UINT> am = MessagesOf(a_);
  EXPECT_NE(std::find(am.begin(), am.end(), static_cast<UINT>(WM_MOUSEACTIVATE)), am.end());
  RECT n;
  GetWindowRect(a_, &n);
  // The release decides where the window ends: 190 - 150 = 40 across and 40 down, not the 20 and
  // 30 of the move in between. The unchanged width shows that it was moved and not resized.
  EXPECT_EQ(n.left - r.left, 40);
  EXPECT_EQ(n.top - r.top, 40);
  EXPECT_EQ(n.right - n.left, 300);
  // The maximise box maximises; a caption double click restores.
  UserInjectMouse(n.right - GetSystemMetrics(SM_CXFRAME) - 3, n.top + GetSystemMetrics(SM_CYFRAME) + 5, WM_LBUTTONDOWN);
  UserInjectMouse(n.right - GetSystemMetrics(SM_CXFRAME) - 3, n.top + GetSystemMetrics(SM_CYFRAME) + 5, WM_LBUTTONUP);
  Pump(2);
  EXPECT_TRUE(IsZoomed(a_));
}

// Each hook can veto by returning nonzero: the keyboard hook swallows a key, and the CBT hook
// refuses a window.
TEST_F(user_wm, HooksSeeKeysAndCreation) {
  static int keys, creates;
  keys = creates = 0;
  HHOOK kb = SetWindowsHookEx(WH_KEYBOARD, [](int, WPARAM wp, LPARAM) -> LRESULT {
    ++keys;
    return wp == 'Q';  // eats Q
  }, 0, 0);
  HHOOK cbt = SetWindowsHookEx(WH_CBT, [](int code, WPARAM, LPARAM lp) -> LRESULT {
    if (code == HCBT_CREATEWND) {
      ++creates;
      auto* cs = reinterpret_cast<CREATESTRUCT*>(lp);
      // The name is tested for null before it is compared, as a window may be created without a
      // title.
      return cs->lpszName && !std::strcmp(cs->lpszName, "refused");
    }
    return 0;
  }, 0, 0);
  SetFocus(a_);
  for (BYTE k : {'Q', 'W'}) {
    UserInjectKey(k, TRUE);
    UserInjectKey(k, FALSE);
  }
  Pump();
  int downs = 0;
  for (auto& r : g_log)
    if (r.msg == WM_KEYDOWN) {
      ++downs;
      EXPECT_EQ(r.wp, 'W');
    }
  EXPECT_EQ(downs, 1);
  // The hook sees both keys going down and up, so 4 calls, though only the W gets through to the
  // window.
  EXPECT_EQ(keys, 4);
  EXPECT_EQ(CreateWindow("WmWnd", "refused", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, 0, nullptr), 0);
  HWND ok = CreateWindow("WmWnd", "fine", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, 0, nullptr);
  EXPECT_TRUE(ok);
  // The refused window is counted too, as the hook ran before refusing it.
  EXPECT_EQ(creates, 2);
  DestroyWindow(ok);
  // The hooks are not tied to the windows of this test, so they are removed here. Left in place,
  // they would go on swallowing Q.
  UnhookWindowsHookEx(kb);
  UnhookWindowsHookEx(cbt);
}

// Sends messages straight to the windows and checks what the default handling answers or does. The
// log procedure has to pass them on for this to work.
TEST_F(user_wm, DefaultHandlingTable) {
  HWND c = CreateWindow("WmWnd", "c", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, a_, 9, 0, nullptr);
  EXPECT_EQ(SendMessage(c, WM_MOUSEACTIVATE, a_, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)), MA_ACTIVATE);
  EXPECT_EQ(SendMessage(a_, WM_QUERYENDSESSION, 0, 0), TRUE);
  // The low word of lParam is the control and the high word its type.
  EXPECT_NE(SendMessage(a_, WM_CTLCOLOR, 0, MAKELPARAM(c, CTLCOLOR_EDIT)), 0) << "a brush";
  SendMessage(a_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(a_));
  SendMessage(a_, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsIconic(a_));
  HWND tmp = CreateWindow("WmWnd", "tmp", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0, 0, nullptr);
  // Everything happens inside this one call, so the window is gone when it returns, without a
  // pump.
  SendMessage(tmp, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(IsWindow(tmp)) << "SC_CLOSE -> WM_CLOSE -> DestroyWindow";
}

}  // namespace
