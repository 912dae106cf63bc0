// MDI: children made through the client, tiled, maximised into the frame's
// menu bar and caption, listed in the window menu and closed.
#include <gtest/gtest.h>

#include <cstring>

#include "fixture.h"

namespace {

// DefFrameProc takes the client's handle with every message. The client is a child of the frame
// and so is made after it, which means the messages of the frame's own creation are handled before
// SetUp stores the new handle here.
HWND g_client;

LRESULT FrameProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  g_log.push_back({h, m, wp, lp});
  return DefFrameProc(h, g_client, m, wp, lp);
}
// Unhandled messages must go to DefMDIChildProc instead of DefWindowProc, since it does the
// child's part of activation, maximising and the frame's menu.
LRESULT ChildProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m != WM_NCHITTEST && m != WM_SETCURSOR && m != WM_GETTEXT && m != WM_GETTEXTLENGTH) g_log.push_back({h, m, wp, lp});
  return DefMDIChildProc(h, m, wp, lp);
}

// Builds a frame with a two-item menu bar and an empty MDI client, ready for children made with
// NewChild.
class user_mdi : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASS wc{};
    // Window classes outlive a single test. Both are registered together, so finding the frame's
    // class means the child's is there too.
    if (!GetClassInfo(0, "MdiFrame", &wc)) {
      wc.lpfnWndProc = FrameProc;
      wc.lpszClassName = "MdiFrame";
      RegisterClass(&wc);
      wc.lpfnWndProc = ChildProc;
      wc.lpszClassName = "MdiChild";
      RegisterClass(&wc);
    }
    bar_ = CreateMenu();
    winMenu_ = CreatePopupMenu();
    AppendMenu(winMenu_, MF_STRING, 200, "&Tile");
    AppendMenu(bar_, MF_STRING, 100, "&File");
    AppendMenu(bar_, MF_POPUP, winMenu_, "&Window");
    frame_ = CreateWindow("MdiFrame", "Frame", WS_OVERLAPPEDWINDOW, 0, 0, 620, 460, 0, bar_, 0, nullptr);
    ASSERT_TRUE(frame_);
    // Names the menu that receives the list of children and the ID of the first child; later ones
    // count up from 901.
    CLIENTCREATESTRUCT ccs{winMenu_, 901};
    // The client starts with no size; DefFrameProc fits it to the frame when the frame is sized.
    g_client = CreateWindow("MDIClient", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 0, 0, frame_, 1, 0, &ccs);
    ASSERT_TRUE(g_client);
    ShowWindow(frame_, SW_SHOWNORMAL);
    // Dispatches what creation and showing queued, so the cleared log starts with the test's own
    // messages.
    Pump();
    g_log.clear();
  }
  void TearDown() override {
    if (IsWindow(frame_)) DestroyWindow(frame_);
    g_log.clear();
  }
  // Goes through WM_MDICREATE so that the client assigns the ID and lists the child. SendMessage
  // returns only after the client has handled the message, so the structure can live on the stack.
  HWND NewChild(const char* title) {
    MDICREATESTRUCT mc{"MdiChild", title, 0, static_cast<int16_t>(CW_USEDEFAULT), static_cast<int16_t>(CW_USEDEFAULT),
                       static_cast<int16_t>(CW_USEDEFAULT), static_cast<int16_t>(CW_USEDEFAULT), 0, 0};
    return static_cast<HWND>(SendMessage(g_client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mc)));
  }
  // The low word is the active child, the high word is 1 while it is maximised, and the whole is 0
  // without children.
  DWORD Active() { return static_cast<DWORD>(SendMessage(g_client, WM_MDIGETACTIVE, 0, 0)); }
  HWND frame_ = 0;
  HMENU bar_ = 0, winMenu_ = 0;
};

TEST_F(user_mdi, ThreeChildrenTiledMaximisedAndClosed) {
  HWND c[3] = {NewChild("One"), NewChild("Two"), NewChild("Three")};
  for (HWND h : c) ASSERT_TRUE(h);
  // The child created last is the active one.
  EXPECT_EQ(LOWORD(Active()), c[2]);
  EXPECT_EQ(HIWORD(Active()), 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(GetDlgCtrlID(c[i]), 901 + i);
  EXPECT_EQ(GetFocus(), c[2]);

  // WM_MDIACTIVATE: wParam TRUE for the one activated; lParam low = activated, high = deactivated.
  g_log.clear();
  SendMessage(g_client, WM_MDIACTIVATE, c[0], 0);
  bool sawOn = false, sawOff = false;
  for (auto& r : g_log) {
    if (r.msg != WM_MDIACTIVATE) continue;
    EXPECT_EQ(LOWORD(LPARAM32(r.lp)), c[0]);
    EXPECT_EQ(HIWORD(LPARAM32(r.lp)), c[2]);
    if (r.hwnd == c[0]) sawOn = r.wp == TRUE;
    if (r.hwnd == c[2]) sawOff = r.wp == FALSE;
  }
  EXPECT_TRUE(sawOn && sawOff);

  // Window menu: separator and the three, the active one checked.
  ASSERT_EQ(GetMenuItemCount(winMenu_), 5);
  char buf[32];
  // ID 902 is the second child; its label is its position as a mnemonic, then its title.
  GetMenuString(winMenu_, 902, buf, sizeof buf, MF_BYCOMMAND);
  EXPECT_STREQ(buf, "&2 Two");
  EXPECT_EQ(GetMenuState(winMenu_, 901, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);

  // Tiled vertically: three columns side by side filling the client.
  SendMessage(g_client, WM_MDITILE, MDITILE_VERTICAL, 0);
  RECT cr;
  GetClientRect(g_client, &cr);
  int total = 0;
  for (HWND h : c) {
    RECT r;
    GetWindowRect(h, &r);
    POINT tl{r.left, r.top};
    ScreenToClient(g_client, &tl);
    EXPECT_EQ(tl.y, 0);
    EXPECT_EQ(r.bottom - r.top, cr.bottom);
    // Widths are summed instead of compared with a third of the client, which need not divide
    // evenly by three.
    total += r.right - r.left;
  }
  EXPECT_EQ(total, cr.right);
  SendMessage(g_client, WM_MDITILE, MDITILE_HORIZONTAL, 0);
  RECT r0;
  GetWindowRect(c[0], &r0);
  EXPECT_EQ(r0.right - r0.left, cr.right) << "horizontal tiling stacks full-width rows";

  // Maximised: the frame's bar gains the child's system menu and restore
  // button; the title shows the child's; GETACTIVE says maximised.
  int before = GetMenuItemCount(bar_);
  SendMessage(g_client, WM_MDIMAXIMIZE, c[0], 0);
  EXPECT_TRUE(IsZoomed(c[0]));
  EXPECT_EQ(HIWORD(Active()), 1);
  // The bar goes from 2 items to 4: the system menu is put in front at index 0, and the restore
  // button comes last at index before + 1.
  ASSERT_EQ(GetMenuItemCount(bar_), before + 2);
  EXPECT_EQ(GetSubMenu(bar_, 0), GetSystemMenu(c[0], FALSE));
  EXPECT_EQ(GetMenuItemID(bar_, before + 1), SC_RESTORE);
  GetWindowText(frame_, buf, sizeof buf);
  EXPECT_STREQ(buf, "Frame - [One]");
  RECT cc;
  GetClientRect(c[0], &cc);
  EXPECT_EQ(cc.right, cr.right) << "the child's client fills the MDI client";
  EXPECT_EQ(cc.bottom, cr.bottom);

  // The restore button's command reaches the child through DefFrameProc.
  SendMessage(frame_, WM_COMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsZoomed(c[0]));
  EXPECT_EQ(GetMenuItemCount(bar_), before);
  GetWindowText(frame_, buf, sizeof buf);
  EXPECT_STREQ(buf, "Frame");

  // A window-menu command activates its child.
  SendMessage(frame_, WM_COMMAND, 903, 0);
  // ID 903 belongs to the third child, and c[0] was active until now, so the command really
  // switched.
  EXPECT_EQ(LOWORD(Active()), c[2]);

  // Closed: ids close up and the list follows.
  SendMessage(g_client, WM_MDIMAXIMIZE, c[2], 0);
  // The default handling of WM_CLOSE destroys the child while it is still maximised.
  SendMessage(c[2], WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(c[2]));
  EXPECT_EQ(GetMenuItemCount(bar_), before) << "a destroyed maximised child leaves the bar";
  SendMessage(g_client, WM_MDIDESTROY, c[0], 0);
  EXPECT_FALSE(IsWindow(c[0]));
  // This child had ID 902 and moves down to 901 now that the first is gone.
  EXPECT_EQ(GetDlgCtrlID(c[1]), 901);
  EXPECT_EQ(LOWORD(Active()), c[1]);
  // Left are "&Tile", the separator and one child.
  EXPECT_EQ(GetMenuItemCount(winMenu_), 3);
  SendMessage(g_client, WM_MDIDESTROY, c[1], 0);
  EXPECT_EQ(Active(), 0u);
  // The separator goes with the last child, leaving only "&Tile".
  EXPECT_EQ(GetMenuItemCount(winMenu_), 1);
}

TEST_F(user_mdi, MoreWindowsPastNineAndCtrlF6) {
  std::vector<HWND> c;
  for (int i = 0; i < 10; ++i) c.push_back(NewChild(("C" + std::to_string(i)).c_str()));
  // separator + nine + "More Windows..."
  ASSERT_EQ(GetMenuItemCount(winMenu_), 1 + 1 + 9 + 1);
  // Index 11 is the last of the 12 items, and its ID follows the nine listed children: 901 + 9 =
  // 910.
  EXPECT_EQ(GetMenuItemID(winMenu_, 11), 910);
  HWND active = LOWORD(Active());
  MSG m{};
  UserInjectKey(VK_CONTROL, TRUE);
  UserInjectKey(VK_F6, TRUE);
  bool translated = false;
  // Pump cannot be used here, because TranslateMDISysAccel has to see a message before it is
  // dispatched, and one it has translated must not be dispatched as well.
  for (int guard = 0; guard < 1000 && PeekMessage(&m, 0, 0, 0, PM_REMOVE); ++guard) {
    if (TranslateMDISysAccel(g_client, &m)) {
      translated = true;
      continue;
    }
    DispatchMessage(&m);
  }
  // The keys are released only after the loop, so Ctrl still counts as held when F6 is translated,
  // and neither stays down for later tests.
  UserInjectKey(VK_F6, FALSE);
  UserInjectKey(VK_CONTROL, FALSE);
  Pump();
  EXPECT_TRUE(translated);
  // Checks only that activation moved to another child, not which one comes next.
  EXPECT_NE(LOWORD(Active()), active);
  SendMessage(g_client, WM_MDICASCADE, 0, 0);
  RECT a, b;
  GetWindowRect(c[0], &a);
  GetWindowRect(c[1], &b);
  EXPECT_EQ(b.left - a.left, b.top - a.top) << "cascaded diagonally";
}

}  // namespace
