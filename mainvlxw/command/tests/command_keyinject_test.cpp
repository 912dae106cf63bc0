// Keys injected into the window layer as the screen would give them reach
// the ring through a window's procedure, with the window layer's own
// keyboard state.
#include <gtest/gtest.h>
#include <win/kernel.h>
#include <win/user.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "keyboard.h"

namespace {

// A modal loop that nothing answers must fail the test, not hang it.
struct HangGuard {
  HangGuard() { alarm(120); }
} g_hang_guard;

LRESULT KeyProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m >= WM_KEYFIRST && m <= WM_KEYLAST && KeyMessageTranslate(m, w, 1, 1)) return 0;
  return DefWindowProc(h, m, w, l);
}

class KeyInjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KeyboardTestReset();
    WNDCLASS wc{};
    wc.lpfnWndProc = KeyProc;
    wc.hInstance = KernelProgramInstance();
    wc.lpszClassName = "KeyInjectTest";
    RegisterClass(&wc);
    // No menu bar and no system menu: the window layer's menu mode, which
    // system keys also reach, has nothing to open.
    window_ = CreateWindow("KeyInjectTest", "keys", WS_POPUP | WS_BORDER | WS_VISIBLE, 0, 0, 200, 100, 0, 0,
                           KernelProgramInstance(), nullptr);
    ASSERT_TRUE(window_);
    SetActiveWindow(window_);
    SetFocus(window_);
    KeySourceInit(1, nullptr, nullptr);
    Pump();
  }
  void TearDown() override {
    DestroyWindow(window_);
    UnregisterClass("KeyInjectTest", KernelProgramInstance());
  }
  static void Pump() {
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  static void Key(BYTE vk, bool down) {
    UserInjectKey(vk, down);
    Pump();
  }
  static void Tap(BYTE vk) {
    Key(vk, true);
    Key(vk, false);
  }
  static std::vector<uint32_t> Drain() {
    std::vector<uint32_t> out;
    while (uint32_t k = KeySourceTake(nullptr)) out.push_back(k);
    return out;
  }
  HWND window_ = 0;
};

TEST_F(KeyInjectTest, ModifiedKeysAndCharacters) {
  Key(VK_CONTROL, true);
  Key(VK_SHIFT, true);
  Tap(VK_LEFT);
  Key(VK_SHIFT, false);
  Tap(VK_RIGHT);
  Key(VK_CONTROL, false);
  Tap('Q');
  Tap(VK_RETURN);
  EXPECT_EQ(Drain(), (std::vector<uint32_t>{6291, 6288, 'q', 6162}));
}

TEST_F(KeyInjectTest, AltCombinationsWithAltHeld) {
  Key(VK_MENU, true);
  Tap('F');
  Tap('X');
  Key(VK_MENU, false);
  Tap(VK_F10);
  EXPECT_EQ(Drain(), (std::vector<uint32_t>{6982, 7256, 6276}));
}

}  // namespace
