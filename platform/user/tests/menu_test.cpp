// Menus and accelerators: the menu objects, templates, the keyboard menu
// loop that ends in WM_COMMAND, and accelerator translation.
#include <gtest/gtest.h>

#include <cstring>

#include "fixture.h"

namespace {

// Builds a small menu from template bytes, hangs it on a visible logging window, and checks the
// menu calls, the menu loop and accelerator translation against the messages that window receives.
// The fixture loads the template and clears the log before each test body, so earlier creation
// messages don't count. Keys and clicks are queued first and pumped afterwards, and that queued
// input is what drives the menu loop to its end. Commands() then reduces the shared g_log to the
// wParams of one message kind, compared as an exact list.
std::vector<BYTE> Template() {
  // &File popup: &New (100), separator, E&xit (102, last); &Help (300, last).
  std::vector<BYTE> t = {0, 0, 0, 0};
  // The low byte goes first, so 300 (0x012C) is stored as 2C 01.
  auto w = [&](WORD v) {
    t.push_back(static_cast<BYTE>(v));
    t.push_back(static_cast<BYTE>(v >> 8));
  };
  // The terminating zero is copied too: "&File" takes six bytes and the empty string one.
  auto s = [&](const char* x) {
    t.insert(t.end(), x, x + std::strlen(x) + 1);
  };
  // A popup entry has flags and text but no id word. The entries after it are its items, until one
  // carries MF_END.
  w(MF_POPUP);
  s("&File");
  w(0);
  w(100);
  s("&New");
  w(0);
  w(0);
  s("");
  // This MF_END closes the popup, so the next entry belongs to the bar again; the MF_END on Help
  // closes the bar.
  w(MF_END | MF_GRAYED);
  w(102);
  s("E&xit");
  w(MF_END);
  w(300);
  s("&Help");
  return t;
}

class user_menu : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterLogClass("MWnd");
    std::vector<BYTE> t = Template();
    menu_ = UserLoadMenuTemplate(t.data(), t.size());
    ASSERT_TRUE(menu_);
    h_ = CreateWindow("MWnd", "m", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, 0, menu_, 0, nullptr);
    ASSERT_TRUE(h_);
    Pump();
    g_log.clear();
  }
  void TearDown() override {
    // A test may already have closed the window, as the accelerator test does with SC_CLOSE. The
    // menu needs no call of its own while it is attached, because a destroyed window takes its
    // menu with it.
    if (IsWindow(h_)) DestroyWindow(h_);
    g_log.clear();
  }
  // Each key is released before the next goes down, so this can't make a chord. Tests that need
  // Alt held inject its press and release themselves.
  void Keys(std::initializer_list<BYTE> vks) {
    for (BYTE vk : vks) {
      UserInjectKey(vk, TRUE);
      UserInjectKey(vk, FALSE);
    }
  }
  // Keeps the order of the log and doesn't filter by window.
  std::vector<WPARAM> Commands(UINT kind = WM_COMMAND) {
    std::vector<WPARAM> v;
    for (auto& r : g_log)
      if (r.msg == kind) v.push_back(r.wp);
    return v;
  }
  HMENU menu_ = 0;
  HWND h_ = 0;
};

TEST_F(user_menu, TemplateBuildsTheTree) {
  EXPECT_EQ(GetMenu(h_), menu_);
  ASSERT_EQ(GetMenuItemCount(menu_), 2);
  HMENU file = GetSubMenu(menu_, 0);
  ASSERT_TRUE(file);
  EXPECT_EQ(GetMenuItemCount(file), 3);
  EXPECT_EQ(GetMenuItemID(file, 0), 100);
  EXPECT_EQ(GetMenuItemID(menu_, 0), 0xFFFF) << "a popup has no id";
  // The template gave this entry zero flags, a zero id and an empty text, so the separator bit has
  // to come from loading it.
  EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
  EXPECT_EQ(GetMenuState(menu_, 102, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED) << "found inside the popup";
  // For a popup the high byte is its item count: File has three items, giving 0x0300 plus
  // MF_POPUP. Comparing the whole value also shows that no other flag is set.
  EXPECT_EQ(GetMenuState(menu_, 0, MF_BYPOSITION), static_cast<UINT>((3 << 8) | MF_POPUP));
  char buf[16];
  EXPECT_EQ(GetMenuString(menu_, 300, buf, sizeof buf, MF_BYCOMMAND), 5);
  EXPECT_STREQ(buf, "&Help");
  // A template cut short is refused, not read past its end.
  std::vector<BYTE> t = Template();
  // Dropping three bytes removes "lp" and the terminating zero, so the last string has no end
  // inside the buffer.
  EXPECT_EQ(UserLoadMenuTemplate(t.data(), t.size() - 3), 0);
}

TEST_F(user_menu, ItemEditing) {
  HMENU file = GetSubMenu(menu_, 0);
  // CheckMenuItem and EnableMenuItem return the state before the call, and both find the id inside
  // the popup although they are given the bar.
  EXPECT_EQ(CheckMenuItem(menu_, 100, MF_CHECKED), MF_UNCHECKED);
  EXPECT_EQ(GetMenuState(menu_, 100, 0) & MF_CHECKED, MF_CHECKED);
  EXPECT_EQ(EnableMenuItem(menu_, 102, MF_ENABLED), MF_GRAYED);
  EXPECT_TRUE(InsertMenu(file, 0, MF_BYPOSITION | MF_STRING, 99, "&Top"));
  EXPECT_EQ(GetMenuItemID(file, 0), 99);
  EXPECT_TRUE(ModifyMenu(file, 99, MF_BYCOMMAND | MF_STRING, 98, "T&op"));
  EXPECT_EQ(GetMenuItemID(file, 0), 98);
  EXPECT_TRUE(DeleteMenu(file, 98, MF_BYCOMMAND));
  EXPECT_FALSE(DeleteMenu(file, 98, MF_BYCOMMAND));
  EXPECT_TRUE(AppendMenu(menu_, MF_STRING | MF_HELP, 301, "&About"));
  EXPECT_EQ(GetMenuItemCount(menu_), 3);
  // The handle is fetched before the removal, since afterwards the bar no longer leads to it. The
  // detached popup then has to be destroyed by hand.
  HMENU sub = GetSubMenu(menu_, 0);
  EXPECT_TRUE(RemoveMenu(menu_, 0, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(sub)) << "RemoveMenu keeps the popup";
  EXPECT_TRUE(DestroyMenu(sub));
  // FALSE asks for the window's own copy of the system menu, which can be edited without touching
  // other windows.
  HMENU sys = GetSystemMenu(h_, FALSE);
  ASSERT_TRUE(sys);
  EXPECT_EQ(GetMenuState(sys, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED, 0);
  EXPECT_TRUE(DeleteMenu(sys, SC_CLOSE, MF_BYCOMMAND));
}

TEST_F(user_menu, KeyboardDrivesTheMenuToACommand) {
  SetFocus(h_);
  // Alt alone selects the bar; Down opens File and moves on; Enter chooses.
  Keys({VK_MENU, VK_DOWN, VK_RETURN});
  Pump(3);
  EXPECT_EQ(Commands(), (std::vector<WPARAM>{100}));
  std::vector<UINT> ms = MessagesOf(h_);
  for (UINT m : {WM_INITMENU, WM_INITMENUPOPUP, WM_MENUSELECT, WM_ENTERMENULOOP, WM_EXITMENULOOP})
    EXPECT_NE(std::find(ms.begin(), ms.end(), m), ms.end()) << std::hex << m;
  // The last WM_MENUSELECT says the menu closed.
  for (auto it = g_log.rbegin(); it != g_log.rend(); ++it)
    if (it->msg == WM_MENUSELECT) {
      EXPECT_EQ(LOWORD(LPARAM32(it->lp)), 0xFFFF);
      EXPECT_EQ(HIWORD(LPARAM32(it->lp)), 0);
      break;
    }
}

// A click on a bar item opens its popup even after the frame was measured
// again (a hit test lays the bar out to learn its height).
TEST_F(user_menu, AClickOnTheBarOpensThePopup) {
  SetFocus(h_);
  POINT client{0, 0};
  ClientToScreen(h_, &client);
  RECT wr{};
  GetWindowRect(h_, &wr);
  const int x = wr.left + GetSystemMetrics(SM_CXFRAME) + 8;
  // The client area starts right below the bar, so half a menu height above it is the middle of
  // the bar. The x is 8 pixels inside the frame, on File.
  const int y = client.y - GetSystemMetrics(SM_CYMENU) / 2;
  // Measuring the frame (as every hit test does) must not move the items.
  SendMessage(h_, WM_NCHITTEST, 0, MAKELPARAM(x, y));
  UserInjectMouse(x, y, WM_LBUTTONDOWN);
  UserInjectMouse(x, y, WM_LBUTTONUP);
  Keys({VK_DOWN, VK_RETURN});
  Pump(3);
  EXPECT_EQ(Commands(), (std::vector<WPARAM>{100}));
}

TEST_F(user_menu, MnemonicsAndGrayedItems) {
  SetFocus(h_);
  struct Case {
    std::vector<BYTE> keys;
    std::vector<WPARAM> want;
  } cases[] = {
      {{'F', 'N'}, {100}},                  // Alt+F opens File, N chooses New
      {{'F', 'X', VK_ESCAPE}, {}},          // Exit is grayed: the menu stays
      {{'H'}, {300}},                       // Alt+H chooses the bar's Help item at once
      {{'F', VK_ESCAPE, VK_ESCAPE}, {}},    // Escape twice leaves
  };
  for (auto& c : cases) {
    g_log.clear();
    // Alt is held around the first key alone, which makes it the bar's mnemonic. The remaining
    // keys are pressed without Alt, inside the open menu.
    UserInjectKey(VK_MENU, TRUE);
    UserInjectKey(c.keys[0], TRUE);
    UserInjectKey(c.keys[0], FALSE);
    UserInjectKey(VK_MENU, FALSE);
    for (size_t i = 1; i < c.keys.size(); ++i) Keys({c.keys[i]});
    UserInjectKey(VK_ESCAPE, TRUE);  // ends a loop still open
    UserInjectKey(VK_ESCAPE, FALSE);
    Pump(3);
    EXPECT_EQ(Commands(), c.want) << int(c.keys[0]);
  }
}

TEST_F(user_menu, MessageFilterHookSeesTheMenuLoop) {
  // Static because a lambda used as a plain callback can't capture; set to zero on each run
  // because a static keeps its value.
  static int menuCodes;
  menuCodes = 0;
  HHOOK hk = SetWindowsHookEx(WH_MSGFILTER, [](int code, WPARAM, LPARAM) -> LRESULT {
    if (code == MSGF_MENU) ++menuCodes;
    // Zero passes the message on to the menu loop. A nonzero result would mark it as handled, and
    // Escape would not close the menu.
    return 0;
  }, 0, 0);
  SetFocus(h_);
  Keys({VK_MENU, VK_ESCAPE});
  Pump(2);
  EXPECT_GT(menuCodes, 0);
  UnhookWindowsHookEx(hk);
}

TEST_F(user_menu, SystemMenuByAltSpace) {
  SetFocus(h_);
  UserInjectKey(VK_MENU, TRUE);
  UserInjectKey(VK_SPACE, TRUE);
  UserInjectKey(VK_SPACE, FALSE);
  UserInjectKey(VK_MENU, FALSE);
  Keys({'N'});  // Minimize
  Pump(3);
  EXPECT_TRUE(IsIconic(h_));
}

TEST_F(user_menu, AcceleratorsTranslate) {
  // Ctrl+N -> 100 (virtual), 'q' -> 500 (character), Alt+F4 -> SC_CLOSE from
  // the system menu, Shift+F1 -> 102 (grayed: eaten, no command).
  BYTE table[] = {FVIRTKEY | FCONTROL, 'N', 0, 100, 0,        0, 'q', 0, 0xF4, 0x01,
                  FVIRTKEY | FALT,     VK_F4, 0, 0x60, 0xF0, FVIRTKEY | FSHIFT | 0x80, VK_F1, 0, 102, 0};
  HACCEL acc = UserCreateAcceleratorTable(table, sizeof table);
  ASSERT_TRUE(acc);
  GetSystemMenu(h_, FALSE);
  SetFocus(h_);
  struct Case {
    std::vector<BYTE> hold;
    BYTE key;
    UINT kind;
    // Zero stands for "no command expected", whether or not the key was translated.
    WPARAM id;
    bool translated;
  } cases[] = {
      {{VK_CONTROL}, 'N', WM_COMMAND, 100, true},
      {{}, 'Q', WM_COMMAND, 500, true},
      {{VK_SHIFT}, VK_F1, WM_COMMAND, 0, true},
      {{}, 'N', WM_COMMAND, 0, false},
      {{VK_MENU}, VK_F4, WM_SYSCOMMAND, SC_CLOSE, true},
  };
  for (auto& c : cases) {
    g_log.clear();
    for (BYTE k : c.hold) UserInjectKey(k, TRUE);
    UserInjectKey(c.key, TRUE);
    UserInjectKey(c.key, FALSE);
    for (BYTE k : c.hold) UserInjectKey(k, FALSE);
    bool any = false;
    MSG m;
    for (int guard = 0; guard < 50 && PeekMessage(&m, 0, 0, 0, PM_REMOVE); ++guard) {
      if (TranslateAccelerator(h_, acc, &m)) {
        any = true;
        continue;
      }
      // This turns the press of Q into a WM_CHAR 'q', which a later round offers to
      // TranslateAccelerator. Without it the character entry would never match.
      TranslateMessage(&m);
      // System key messages are kept from the window, since default handling of a released Alt
      // would start a menu loop in the middle of the case.
      if (m.message != WM_SYSCHAR && m.message != WM_SYSKEYDOWN && m.message != WM_SYSKEYUP) DispatchMessage(&m);
    }
    EXPECT_EQ(any, c.translated) << int(c.key);
    std::vector<WPARAM> got = Commands(c.kind);
    if (c.id) {
      ASSERT_EQ(got.size(), 1u) << int(c.key);
      EXPECT_EQ(got[0], c.id);
      if (c.kind == WM_COMMAND)
        for (auto& r : g_log)
          if (r.msg == WM_COMMAND) {
            // The high word tells the sources apart: 1 for an accelerator, 0 for a menu choice.
            EXPECT_EQ(HIWORD(LPARAM32(r.lp)), 1) << "accelerator notification";
          }
    } else {
      EXPECT_TRUE(got.empty()) << int(c.key);
    }
    // SC_CLOSE may have destroyed the window, and further cases would have no target.
    if (!IsWindow(h_)) break;
  }
  EXPECT_TRUE(DestroyAcceleratorTable(acc));
}

}  // namespace

namespace {

TEST_F(user_menu, TrackedPopupWithOwnerDrawnItem) {
  HMENU pop = CreatePopupMenu();
  AppendMenu(pop, MF_STRING, 1, "&Plain");
  // For an owner-drawn item this argument is a plain value kept for the owner, not a pointer to
  // text.
  AppendMenu(pop, MF_OWNERDRAW, 2, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(0x1234)));
  // The keys are queued before the call because TrackPopupMenu runs its own loop and returns when
  // the menu has closed.
  UserInjectKey(VK_DOWN, TRUE);
  UserInjectKey(VK_DOWN, FALSE);
  UserInjectKey(VK_DOWN, TRUE);
  UserInjectKey(VK_DOWN, FALSE);
  UserInjectKey(VK_RETURN, TRUE);
  UserInjectKey(VK_RETURN, FALSE);
  EXPECT_TRUE(TrackPopupMenu(pop, TPM_LEFTBUTTON, 50, 60, 0, h_, nullptr));
  Pump();
  std::vector<UINT> ms = MessagesOf(h_);
  EXPECT_NE(std::find(ms.begin(), ms.end(), static_cast<UINT>(WM_MEASUREITEM)), ms.end());
  EXPECT_NE(std::find(ms.begin(), ms.end(), static_cast<UINT>(WM_DRAWITEM)), ms.end());
  EXPECT_EQ(Commands(), (std::vector<WPARAM>{2})) << "Down twice reaches the owner-drawn item";
  // The popup was never attached to a window, so nothing else destroys it.
  DestroyMenu(pop);
}

}  // namespace
