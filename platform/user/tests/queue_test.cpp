// The message queue: filters, synthesised paints and timers, sends, hooks,
// keyboard input and its translation.
#include <gtest/gtest.h>

#include <thread>

#include "fixture.h"

namespace {

// Each test gets one visible top-level window. Its creation messages are pumped and the log
// cleared before the test body runs, so what a test finds in the queue or in g_log comes from its
// own calls.
class user_queue : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterLogClass("QWnd");
    h_ = CreateWindow("QWnd", "q", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 150, 0, 0, 0, nullptr);
    ASSERT_TRUE(h_);
    Pump();
    g_log.clear();
  }
  void TearDown() override {
    // The window goes first: reading WM_PAINT does not remove it, so the drain below would not end
    // while an invalid window lived. A test may already have destroyed h_, hence the check.
    if (IsWindow(h_)) DestroyWindow(h_);
    MSG m;
    // Drains without dispatching, so no window procedure runs on leftovers and the next test
    // starts with an empty queue.
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
    }
    g_log.clear();
  }
  HWND h_ = 0;
};

// The range 0 to 0x3FF stops just below WM_USER (0x400). WM_COMMAND (0x111) passes it, while 2128
// (0x850) and WM_USER + 1 are skipped and must keep their places.
TEST_F(user_queue, RangeLeavesOtherMessagesQueued) {
  PostMessage(h_, 2128, 5, 0);
  PostMessage(h_, WM_USER + 1, 0, 0);
  PostMessage(h_, WM_COMMAND, 7, 0);
  MSG m;
  std::vector<UINT> got;
  while (PeekMessage(&m, 0, 0, 0x3FF, PM_REMOVE)) got.push_back(m.message);
  EXPECT_EQ(got, (std::vector<UINT>{WM_COMMAND}));
  // Both limits at 0 mean no filter at all, unlike 0 to 0x3FF above. PM_NOREMOVE only looks, so
  // the next read still finds 2128.
  ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, 2128) << "still first in the queue";
  ASSERT_TRUE(PeekMessage(&m, 0, 2128, 2128, PM_REMOVE));
  EXPECT_EQ(m.wParam, 5);
  ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 1);
  EXPECT_FALSE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
}

// The message for the unrelated window is posted first, so the filtered read has to step over it
// to reach the child's. The child is destroyed along with h_ in TearDown.
TEST_F(user_queue, WindowFilterTakesChildrenToo) {
  HWND c = CreateWindow("QWnd", "c", WS_CHILD, 0, 0, 10, 10, h_, 1, 0, nullptr);
  HWND other = CreateWindow("QWnd", "o", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, 0, nullptr);
  PostMessage(other, WM_USER, 1, 0);
  PostMessage(c, WM_USER, 2, 0);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, h_, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, c);
  EXPECT_FALSE(PeekMessage(&m, h_, 0, 0, PM_REMOVE));
  ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, other);
  DestroyWindow(other);
}

// The paint and the timer are both pending before the posted message and the key arrive, yet they
// must come out after them: posted, then input, then paint, then timer.
TEST_F(user_queue, PaintAndTimerOnlyWhenNothingElseWaits) {
  // For a timer that belongs to a window, SetTimer returns the id it was given.
  ASSERT_EQ(SetTimer(h_, 10, 1, nullptr), 10);
  InvalidateRect(h_, nullptr, TRUE);
  // Until the timer is due: its message shows it, nothing is removed.
  MSG due;
  while (!PeekMessage(&due, 0, WM_TIMER, WM_TIMER, PM_NOREMOVE)) WaitMessage();
  PostMessage(h_, WM_USER + 2, 0, 0);
  UserInjectKey('A', TRUE);
  std::vector<UINT> order;
  MSG m;
  // The bound matters: a 1 ms timer soon falls due again, so reading until the queue is empty
  // might not finish.
  for (int i = 0; i < 4 && PeekMessage(&m, 0, 0, 0, PM_REMOVE); ++i) {
    order.push_back(m.message);
    // The paint has to reach the window procedure to be validated. Left undispatched, it would be
    // returned again and take the fourth place from WM_TIMER.
    if (m.message == WM_PAINT) DispatchMessage(&m);
  }
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 2, WM_KEYDOWN, WM_PAINT, WM_TIMER}));
  EXPECT_TRUE(KillTimer(h_, 10));
  // The first call removed the timer, so there is nothing left to kill.
  EXPECT_FALSE(KillTimer(h_, 10));
  // Balances the press above, so that A does not stay down for whatever reads the key state next.
  UserInjectKey('A', FALSE);
  Pump();
}

// WM_PAINT stands for the window's invalid area and not for a queue entry, so even PM_REMOVE
// returns it again. It stops once the area is validated, with a null rectangle meaning the whole
// client area.
TEST_F(user_queue, PaintStaysUntilValidated) {
  InvalidateRect(h_, nullptr, FALSE);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, 0, WM_PAINT, WM_PAINT, PM_REMOVE));
  ASSERT_TRUE(PeekMessage(&m, 0, WM_PAINT, WM_PAINT, PM_REMOVE)) << "WM_PAINT is not removed by reading it";
  ValidateRect(h_, nullptr);
  EXPECT_FALSE(PeekMessage(&m, 0, WM_PAINT, WM_PAINT, PM_REMOVE));
}

TEST_F(user_queue, TimerCallbackAndWaitMessage) {
  // A lambda passed as a plain function pointer cannot capture, so the counter is static, and it
  // is reset because it keeps its value between runs.
  static int calls;
  calls = 0;
  // With no window the id argument is ignored and the system picks one. That returned id is what
  // KillTimer needs.
  UINT id = SetTimer(0, 0, 5, [](HWND, UINT, UINT, DWORD) { ++calls; });
  ASSERT_NE(id, 0);
  auto start = std::chrono::steady_clock::now();
  WaitMessage();  // returns when the timer is due
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3));
  // Each wait ends when the timer is due again; the calls prove it ran.
  while (calls < 2) {
    // The wait only reports that something is there. The callback runs when Pump dispatches the
    // WM_TIMER.
    WaitMessage();
    Pump();
  }
  KillTimer(0, id);
  // A WM_TIMER naming a procedure the task never set runs nothing.
  PostMessage(h_, WM_TIMER, 99, reinterpret_cast<LPARAM>(+[](HWND, UINT, UINT, DWORD) { calls = -100; }));
  // The timer is dead by now, so the count cannot recover: had the posted procedure run, calls
  // would be -100 and the check below would fail.
  Pump();
  EXPECT_GE(calls, 2);
}

// Answers with twice wParam, and adds 1000 if InSendMessage reports a send from another task. For
// 21 that gives 42 for a direct call and 1042 otherwise, so one return value checks both.
LRESULT Echo(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_USER + 9) return static_cast<LRESULT>(wp) * 2 + (InSendMessage() ? 1000 : 0);
  return DefWindowProc(h, msg, wp, lp);
}

TEST_F(user_queue, SentMessageIsHandledAtOnce) {
  WNDCLASS wc{};
  wc.lpfnWndProc = Echo;
  wc.lpszClassName = "EchoWnd";
  RegisterClass(&wc);
  HWND b = CreateWindow("EchoWnd", "b", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, 0, nullptr);
  // Waits in the queue while the send below goes past it. That it is still there afterwards shows
  // that SendMessage neither used nor emptied the queue.
  PostMessage(b, WM_USER + 1, 0, 0);
  EXPECT_EQ(SendMessage(b, WM_USER + 9, 21, 0), 42) << "no queue involved, not an inter-task send";
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 1);
  DestroyWindow(b);
  EXPECT_FALSE(PostMessage(b, WM_USER, 0, 0)) << "no such window";
}

// A WH_GETMESSAGE hook gets a pointer to the message about to be returned, so a change made there
// is what GetMessage's caller sees. The handle is static because the hook, a lambda without
// captures, passes it to CallNextHookEx.
TEST_F(user_queue, GetMessageHookRewritesTheMessage) {
  static HHOOK hook;
  hook = SetWindowsHookEx(WH_GETMESSAGE, [](int code, WPARAM wp, LPARAM lp) -> LRESULT {
    auto* m = reinterpret_cast<MSG*>(lp);
    if (m->message == WM_RBUTTONDOWN) m->message = WM_LBUTTONDOWN;
    return CallNextHookEx(hook, code, wp, lp);
  }, 0, 0);
  ASSERT_TRUE(hook);
  PostMessage(h_, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(3, 4));
  MSG m;
  ASSERT_TRUE(GetMessage(&m, 0, 0, 0));
  EXPECT_EQ(m.message, WM_LBUTTONDOWN);
  EXPECT_TRUE(UnhookWindowsHookEx(hook));
  // The same message again, now without the hook, must arrive unchanged.
  PostMessage(h_, WM_RBUTTONDOWN, 0, 0);
  ASSERT_TRUE(GetMessage(&m, 0, 0, 0));
  EXPECT_EQ(m.message, WM_RBUTTONDOWN);
}

// With the older hook calls the chain is kept by the hooks themselves: SetWindowsHook returns the
// procedure it displaced, and the newer hook passes the address of that saved pointer to
// DefHookProc. The slots of codes start at -1, so a hook that was not called shows up.
TEST_F(user_queue, MessageFilterChainWithLegacyHooks) {
  static HOOKPROC next;
  static int codes[2];
  codes[0] = codes[1] = -1;
  HOOKPROC first = [](int code, WPARAM, LPARAM) -> LRESULT {
    codes[1] = code;
    return 0;
  };
  HOOKPROC second = [](int code, WPARAM wp, LPARAM lp) -> LRESULT {
    codes[0] = code;
    return DefHookProc(code, wp, lp, &next);
  };
  EXPECT_EQ(SetWindowsHook(WH_MSGFILTER, first), nullptr);
  next = SetWindowsHook(WH_MSGFILTER, second);
  EXPECT_EQ(next, first);
  MSG m{h_, WM_KEYDOWN, VK_F1, 0, 0, {0, 0}};
  // FALSE because the older hook returns 0 and the newer one hands back what the chain gave.
  EXPECT_FALSE(CallMsgFilter(&m, MSGF_MENU));
  EXPECT_EQ(codes[0], MSGF_MENU);
  EXPECT_EQ(codes[1], MSGF_MENU);
  // The newest hook is removed first, the reverse of installation.
  EXPECT_TRUE(UnhookWindowsHook(WH_MSGFILTER, second));
  EXPECT_TRUE(UnhookWindowsHook(WH_MSGFILTER, first));
}

// Each row presses and releases one key, with Shift around it if asked, and checks the key-down,
// the character and the key-up in that order. A ch of -1 marks a key that gives no character, such
// as the left arrow.
TEST_F(user_queue, KeysPackAndTranslate) {
  SetFocus(h_);
  struct Case {
    BYTE vk;
    bool shift;
    UINT down;
    int ch;
  } cases[] = {{'A', false, WM_KEYDOWN, 'a'}, {'A', true, WM_KEYDOWN, 'A'}, {'1', true, WM_KEYDOWN, '!'},
               {VK_RETURN, false, WM_KEYDOWN, '\r'}, {VK_LEFT, false, WM_KEYDOWN, -1}};
  for (auto& c : cases) {
    g_log.clear();
    if (c.shift) UserInjectKey(VK_SHIFT, TRUE);
    UserInjectKey(c.vk, TRUE);
    UserInjectKey(c.vk, FALSE);
    if (c.shift) UserInjectKey(VK_SHIFT, FALSE);
    Pump();
    std::vector<Rec> keys;
    // Keeps messages whose wParam is the key code, and each WM_CHAR, whose wParam is a character
    // instead. Shift's own messages carry VK_SHIFT and drop out.
    for (auto& r : g_log)
      if (r.wp == c.vk || r.msg == WM_CHAR) keys.push_back(r);
    ASSERT_GE(keys.size(), 2u) << int(c.vk);
    EXPECT_EQ(keys[0].msg, c.down);
    DWORD lp = LPARAM32(keys[0].lp);
    EXPECT_EQ(lp & 0xFFFF, 1u) << "repeat count";
    EXPECT_EQ(lp >> 31, 0u) << "transition down";
    EXPECT_EQ(((lp >> 24) & 1) != 0, c.vk == VK_LEFT) << "extended";
    if (c.ch >= 0) {
      ASSERT_EQ(keys[1].msg, static_cast<UINT>(WM_CHAR));
      EXPECT_EQ(keys[1].wp, c.ch);
    }
    Rec up = keys.back();
    EXPECT_EQ(up.msg, static_cast<UINT>(WM_KEYUP));
    // Bit 30 is the previous state and bit 31 the transition. Both are set on a release, so the
    // shift leaves binary 11, which is 3.
    EXPECT_EQ(LPARAM32(up.lp) >> 30, 3u) << "previous down, transition up";
  }
}

// GetAsyncKeyState changes as soon as the key is injected. GetKeyState changes only when the
// program reads the key's message, so it matches the message being handled.
TEST_F(user_queue, AltMakesSystemKeysAndKeyStateFollowsTheQueue) {
  SetFocus(h_);
  UserInjectKey(VK_MENU, TRUE);
  UserInjectKey('X', TRUE);
  EXPECT_TRUE(GetAsyncKeyState(VK_MENU) & 0x8000);
  EXPECT_FALSE(GetKeyState(VK_MENU) & 0x8000) << "not read yet";
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_SYSKEYDOWN));
  EXPECT_TRUE(GetKeyState(VK_MENU) & 0x8000);
  ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_SYSKEYDOWN));
  EXPECT_TRUE(LPARAM32(m.lParam) & (1u << 29)) << "context: Alt held";
  // Puts the character into the queue as a message of its own, which the next read fetches. It is
  // WM_SYSCHAR because Alt is held, and lower case because Shift is not.
  TranslateMessage(&m);
  ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_SYSCHAR));
  EXPECT_EQ(m.wParam, 'x');
  UserInjectKey('X', FALSE);
  UserInjectKey(VK_MENU, FALSE);
  // The releases must be read, not just injected, before the keyboard state below shows Alt as up.
  while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
  }
  BYTE ks[256];
  GetKeyboardState(ks);
  EXPECT_FALSE(ks[VK_MENU] & 0x80);
  // In this array bit 0x80 means down and bit 1 means toggled, so 1 is Caps Lock on with its key
  // up.
  ks[VK_CAPITAL] = 1;
  SetKeyboardState(ks);
  EXPECT_EQ(GetKeyState(VK_CAPITAL), 1) << "toggled, not down";
  ks[VK_CAPITAL] = 0;
  SetKeyboardState(ks);
}

// The same double press goes to two windows. Only the class with CS_DBLCLKS gets its second press
// as WM_LBUTTONDBLCLK, the other gets a second plain WM_LBUTTONDOWN.
TEST_F(user_queue, MouseHitsClientAndDoubleClicksNeedTheClassStyle) {
  RegisterLogClass("DblWnd", CS_DBLCLKS);
  HWND d = CreateWindow("DblWnd", "d", WS_POPUP | WS_VISIBLE, 300, 300, 100, 100, 0, 0, 0, nullptr);
  Pump();
  struct Case {
    HWND target;
    int x, y;
    UINT second;
  } cases[] = {{d, 320, 330, WM_LBUTTONDBLCLK}, {h_, 60, 80, WM_LBUTTONDOWN}};
  for (auto& c : cases) {
    g_log.clear();
    for (int i = 0; i < 2; ++i) {
      UserInjectMouse(c.x, c.y, WM_LBUTTONDOWN);
      UserInjectMouse(c.x, c.y, WM_LBUTTONUP);
    }
    Pump();
    std::vector<UINT> downs;
    for (auto& r : g_log)
      if (r.hwnd == c.target && (r.msg == WM_LBUTTONDOWN || r.msg == WM_LBUTTONDBLCLK)) downs.push_back(r.msg);
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[1], c.second);
  }
  // Client coordinates of the popup, which has no frame.
  for (auto& r : g_log)
    if (r.hwnd == h_ && r.msg == WM_LBUTTONDOWN) {
      // The log is cleared at the start of each row, so it now holds just the clicks on h_. The
      // injected point was in screen coordinates and the message must carry client ones.
      POINT pt{60, 80};
      ScreenToClient(h_, &pt);
      EXPECT_EQ(LOWORD(LPARAM32(r.lp)), pt.x);
      EXPECT_EQ(HIWORD(LPARAM32(r.lp)), pt.y);
    }
  // Capture takes the mouse wherever it is.
  SetCapture(d);
  g_log.clear();
  // (5, 5) lies outside the popup, which starts at (300, 300), so only the capture can bring the
  // press to it.
  UserInjectMouse(5, 5, WM_MOUSEMOVE);
  UserInjectMouse(5, 5, WM_LBUTTONDOWN);
  Pump();
  EXPECT_EQ(MessagesOf(d), (std::vector<UINT>{WM_LBUTTONDOWN}));
  ReleaseCapture();
  // Lets the button go again, so that it is not still down for the next mouse input.
  UserInjectMouse(5, 5, WM_LBUTTONUP);
  Pump();
  DestroyWindow(d);
}

// PostQuitMessage sets the end of the loop but lets messages already posted through first.
// GetMessage then returns FALSE, with the exit code in wParam.
TEST_F(user_queue, QuitComesAfterPostedMessages) {
  PostMessage(h_, WM_USER, 0, 0);
  PostQuitMessage(3);
  MSG m;
  EXPECT_TRUE(GetMessage(&m, 0, 0, 0));
  EXPECT_EQ(m.message, WM_USER);
  EXPECT_FALSE(GetMessage(&m, 0, 0, 0));
  EXPECT_EQ(m.wParam, 3);
}

// Names are compared without regard to case, and the same name gives the same number again, which
// is how separate programs agree on a message. The numbers start at 0xC000, clear of the WM_USER
// range.
TEST_F(user_queue, RegisteredMessagesAreStable) {
  UINT a = RegisterWindowMessage("MAINVLXWLoaded");
  EXPECT_GE(a, 0xC000);
  EXPECT_EQ(RegisterWindowMessage("mainvlxwloaded"), a);
  EXPECT_NE(RegisterWindowMessage("Other"), a);
  EXPECT_EQ(RegisterWindowMessage(""), 0);
}

}  // namespace
