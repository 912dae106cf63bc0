// Keys from the screen (SDL, here its dummy video driver with events pushed
// as a layout would send them): the character the layout gives for a key,
// such as one composed after a dead key, is that key's WM_CHAR, in place of
// the key's plain character and never as a second one; characters with an
// odd code are keys, not mouse input.
#include <gtest/gtest.h>
#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "fixture.h"

// Opening the screen brings in D-Bus, whose allocations live to the end.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

void Key(SDL_Scancode sc, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = sc;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  SDL_PushEvent(&e);
}

void Text(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  SDL_PushEvent(&e);
}

TEST(user_screenkeys, TheLayoutsCharacterBelongsToItsKey) {
  setenv("WINLAYER_HEADLESS", "0", 1);
  setenv("DISPLAY", ":vlx-test", 1);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  RegisterLogClass("SkWnd");
  HWND h = CreateWindow("SkWnd", "k", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, 0, 0, 0, nullptr);
  ASSERT_TRUE(h);
  ASSERT_TRUE(SDL_WasInit(SDL_INIT_VIDEO)) << "the dummy screen is open";
  SetFocus(h);
  Pump();
  g_log.clear();
  // Dead acute, then E: the dead key itself never reaches the program
  // through SDL; the E key brings the composed character.
  Key(SDL_SCANCODE_E, true);
  Text("\xC3\xA9");  // é
  Key(SDL_SCANCODE_E, false);
  // Dead circumflex, then space: the accent alone.
  Key(SDL_SCANCODE_SPACE, true);
  Text("^");
  Key(SDL_SCANCODE_SPACE, false);
  // A key without text from the layout keeps its plain character.
  Key(SDL_SCANCODE_A, true);
  Key(SDL_SCANCODE_A, false);
  // A character typed with no key before it (an input method) still comes.
  Text("\xC3\xBC");  // ü
  ASSERT_TRUE(PumpUntil([] {
    int n = 0;
    for (auto& r : g_log) n += r.msg == WM_CHAR;
    return n >= 4;
  }, 5000));
  Pump(2);
  std::vector<WPARAM> chars, downs;
  for (auto& r : g_log) {
    if (r.msg == WM_CHAR) chars.push_back(r.wp);
    if (r.msg == WM_KEYDOWN) downs.push_back(r.wp);
  }
  EXPECT_EQ(chars, (std::vector<WPARAM>{0xE9, '^', 'a', 0xFC}));
  EXPECT_EQ(downs, (std::vector<WPARAM>{'E', VK_SPACE, 'A'}));
  DestroyWindow(h);
}

}  // namespace
