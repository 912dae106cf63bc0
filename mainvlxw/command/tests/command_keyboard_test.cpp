// The keyboard layer over injected key messages: key codes, the ring,
// auto-repeat, compose.
#include <gtest/gtest.h>
#include <win/user.h>

#include <vector>

#include "keyboard.h"

namespace {

int g_notified = 0;
int CountNotify() { return ++g_notified; }

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KeyboardTestReset();
    BYTE s[256] = {};
    SetKeyboardState(s);
    g_notified = 0;
    KeySourceInit(1, CountNotify, nullptr);
  }
  void Hold(int vk, bool down) {
    BYTE s[256];
    GetKeyboardState(s);
    s[vk] = down ? 0x80 : 0;
    SetKeyboardState(s);
  }
  void Modifiers(bool ctrl, bool shift, bool alt) {
    Hold(VK_CONTROL, ctrl);
    Hold(VK_SHIFT, shift);
    Hold(VK_MENU, alt);
  }
  static int Send(UINT m, WPARAM w) { return KeyMessageTranslate(m, w, 1, 1); }
  // A key press as Windows sends it: down, the character (when any), up.
  void Press(WPARAM vk, int ch = 0, bool sys = false) {
    Send(sys ? WM_SYSKEYDOWN : WM_KEYDOWN, vk);
    if (ch) Send(WM_CHAR, static_cast<WPARAM>(ch));
    Send(sys ? WM_SYSKEYUP : WM_KEYUP, vk);
  }
  static std::vector<uint32_t> Drain() {
    std::vector<uint32_t> out;
    KeyRecord r{};
    while (uint32_t k = KeySourceTake(&r)) out.push_back(k);
    return out;
  }
};

TEST_F(KeyboardTest, TableCodesByModifierRow) {
  struct Case {
    WPARAM vk;
    bool ctrl, shift;
    uint32_t code;  // 0: no code from the table
  } cases[] = {
      {VK_CANCEL, false, false, 6160}, {VK_CANCEL, true, false, 6160}, {VK_BACK, true, false, 6287},
      {VK_BACK, false, true, 6165},    {VK_TAB, false, false, 6156},   {VK_TAB, false, true, 6273},
      {VK_TAB, true, false, 0},        {VK_RETURN, false, false, 6162}, {VK_RETURN, true, false, 6274},
      {VK_RETURN, false, true, 6296},  {VK_RETURN, true, true, 6295},  {VK_ESCAPE, false, false, 6161},
      {VK_PRIOR, true, true, 6265},    {VK_NEXT, false, true, 6252},   {VK_END, true, false, 6178},
      {VK_HOME, true, true, 6263},     {VK_LEFT, true, true, 6291},    {VK_LEFT, true, false, 6289},
      {VK_UP, true, false, 6261},      {VK_RIGHT, true, true, 6290},   {VK_DOWN, false, true, 6258},
      {VK_INSERT, true, true, 6267},   {VK_DELETE, true, false, 6260}, {VK_HELP, false, false, 6166},
      {VK_F1, false, true, 6225},      {VK_F2, false, false, 6170},    {VK_F3, false, false, 6171},
      {VK_F4, false, false, 6167},     {VK_F5, false, true, 6229},     {VK_F6, false, false, 6157},
      {VK_F7, false, false, 6175},     {VK_F8, false, false, 6174},    {VK_F9, true, false, 6245},
      {VK_F10, false, true, 6234},     {VK_F11, true, false, 6247},    {VK_F11, false, false, 0},
      {VK_F12, true, false, 6248},     {'C', true, false, 6297},       {'V', true, false, 6298},
      {'X', true, false, 6299},        {'C', false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "vk " << c.vk << " ctrl " << c.ctrl << " shift " << c.shift);
    Modifiers(c.ctrl, c.shift, false);
    EXPECT_EQ(Send(WM_KEYDOWN, c.vk), c.code != 0);
    Send(WM_KEYUP, c.vk);
    std::vector<uint32_t> want;
    if (c.code) want.push_back(c.code);
    EXPECT_EQ(Drain(), want);
  }
}

TEST_F(KeyboardTest, CharactersAndCtrlLetters) {
  Press('A', 'a');
  Modifiers(true, false, false);
  Press('A', 1);   // Ctrl+A arrives as character 1
  Press('Z', 26);
  // Ctrl+C comes from the table; its character message adds nothing.
  Press('C', 3);
  Modifiers(false, false, false);
  Press(VK_RETURN, 13);  // the key-down gave a code: the character is ignored
  EXPECT_EQ(Drain(), (std::vector<uint32_t>{'a', 6184, 6209, 6297, 6162}));
}

TEST_F(KeyboardTest, AltCombinationsAndMnemonics) {
  // F10 alone arrives as a system key and gives its table code.
  Press(VK_F10, 0, true);
  // Alt alone gives nothing.
  Modifiers(false, false, true);
  Send(WM_SYSKEYDOWN, VK_MENU);
  Modifiers(false, false, false);
  Send(WM_SYSKEYUP, VK_MENU);
  EXPECT_EQ(Drain(), (std::vector<uint32_t>{6276}));

  // Alt+F then Alt+X without releasing Alt: a mnemonic, then an Alt code.
  Modifiers(false, false, true);
  Send(WM_SYSKEYDOWN, VK_MENU);
  // System keys are queued and still go on to the window layer's menus.
  EXPECT_EQ(Send(WM_SYSKEYDOWN, 'F'), 0);
  Send(WM_SYSKEYUP, 'F');
  Press('X', 0, true);
  Press(VK_F1, 0, true);
  Press(VK_F2, 0, true);
  Send(WM_SYSKEYDOWN, VK_TAB);  // Alt+Tab: nothing
  Modifiers(false, false, false);
  Send(WM_SYSKEYUP, VK_MENU);
  // Alt+F1 (7280) started a compose sequence, which took Alt+F2 as its
  // first character.
  EXPECT_EQ(Drain(), (std::vector<uint32_t>{6982, 7256}));
  KeyboardTestReset();
  KeySourceInit(1, nullptr, nullptr);

  // A fresh Alt press: the first letter is a mnemonic again; Alt+Ctrl gives nothing.
  Modifiers(false, false, true);
  Send(WM_SYSKEYDOWN, VK_MENU);
  Press('1', 0, true);
  Modifiers(true, false, true);
  Press('E', 0, true);
  Modifiers(false, false, false);
  Send(WM_SYSKEYUP, VK_MENU);
  EXPECT_EQ(Drain(), (std::vector<uint32_t>{6912 + '1'}));
}

TEST_F(KeyboardTest, AltF1IsSwallowedIntoComposeButAltF2IsACode) {
  Modifiers(false, false, true);
  Send(WM_SYSKEYDOWN, VK_MENU);
  Press(VK_F2, 0, true);
  Press(VK_F3, 0, true);
  EXPECT_EQ(Drain(), (std::vector<uint32_t>{7281, 7282}));
}

TEST_F(KeyboardTest, ModifierAndLockStateFromKeyboardState) {
  BYTE s[256] = {};
  s[VK_SHIFT] = 0x80;
  s[VK_CAPITAL] = 1;
  s[0x90] = 1;  // Num Lock toggled on
  SetKeyboardState(s);
  Send(WM_KEYDOWN, VK_LEFT);
  EXPECT_EQ(KeyModifierState(), kModShift);
  EXPECT_EQ(KeyLockState(), kLockCaps | kLockNum);
  EXPECT_EQ(KeySourceState(), ((kLockCaps | kLockNum) << 4) | kModShift);
  KeyRecord r{};
  EXPECT_EQ(KeySourceTake(&r), 6255u);
  EXPECT_EQ(r.character, 6255);
  EXPECT_EQ(r.state, (kLockCaps | kLockNum) << 4);
  EXPECT_EQ(r.flags, 0);
  KeySourceReset();
  EXPECT_EQ(KeySourceState(), 0);
}

TEST_F(KeyboardTest, RingKeepsSixtyThreeAndDropsTheRest) {
  for (int i = 0; i < 64; ++i) EXPECT_EQ(KeyQueuePut(static_cast<uint32_t>(i % 2 ? 'a' + i / 2 : 'A' + i / 2), 1, 1), i < 63);
  EXPECT_EQ(g_notified, 63);
  EXPECT_EQ(KeySourceCount(), 63);
  EXPECT_EQ(KeySourcePeek(), 'A');
  EXPECT_EQ(Drain().size(), 63u);
  EXPECT_EQ(KeySourcePending(), 0);
  EXPECT_EQ(KeyQueuePut('x', 0, 1), 0);  // not posted
  EXPECT_EQ(KeySourcePending(), 0);
}

TEST_F(KeyboardTest, RepeatsMergeIntoOneSlotWithoutNotifying) {
  EXPECT_EQ(KeyQueuePut('q', 1, 1), 1);
  EXPECT_EQ(KeyQueuePut('q', 1, 1), 1);
  EXPECT_EQ(KeyQueuePut('q', 1, 1), 1);
  EXPECT_EQ(g_notified, 1);
  EXPECT_EQ(KeySourceCount(), 3);
  EXPECT_EQ(Drain(), (std::vector<uint32_t>{'q', 'q', 'q'}));
}

TEST_F(KeyboardTest, CtrlBreakEmptiesTheRingEvenWhenFull) {
  for (int i = 0; i < 63; ++i) KeyQueuePut(static_cast<uint32_t>(0x21 + i), 1, 0);
  ASSERT_EQ(KeyQueuePut('~', 1, 0), 0);  // full
  EXPECT_EQ(KeyQueuePut(6160, 1, 1), 1);
  EXPECT_EQ(KeyBreakPending(), 1);
  EXPECT_EQ(KeyQueuePut(6160, 1, 1), 1);  // a repeat only counts
  EXPECT_EQ(Drain(), (std::vector<uint32_t>{6160, 6160}));
  KeyQueuePut('a', 1, 0);
  KeyQueuePut(6160, 1, 0);
  EXPECT_EQ(Drain(), (std::vector<uint32_t>{6160}));
}

// The character of a key that gave a code of its own is not taken twice;
// once that key is let go, a character on its own (as the window layer
// gives characters beyond ASCII, and as tests inject them) is taken.
TEST_F(KeyboardTest, ACharacterAfterTheReleaseOfACodedKeyIsTaken) {
  Send(WM_KEYDOWN, VK_RETURN);
  Send(WM_CHAR, 13);
  EXPECT_EQ(Drain(), (std::vector<uint32_t>{6162}));
  Send(WM_KEYUP, VK_RETURN);
  Send(WM_CHAR, 0xE9);
  Send(WM_CHAR, '+');
  EXPECT_EQ(Drain(), (std::vector<uint32_t>{0xE9, '+'}));
  Press(VK_RIGHT);
  Send(WM_CHAR, 'x');
  EXPECT_EQ(Drain(), (std::vector<uint32_t>{6151, 'x'}));
}

TEST_F(KeyboardTest, ReleaseAfterAutoRepeatDropsTheOldestEntry) {
  // A lone held key: its pending repetitions go.
  for (int i = 0; i < 5; ++i) {
    Send(WM_KEYDOWN, 'A');
    Send(WM_CHAR, 'a');
  }
  EXPECT_EQ(KeySourceCount(), 5);
  Send(WM_KEYUP, 'A');
  EXPECT_EQ(KeySourcePending(), 0);

  // A key typed before the held one is the oldest entry: it goes, and the
  // held key's repetitions stay.
  Press('B', 'b');
  for (int i = 0; i < 3; ++i) Send(WM_KEYDOWN, VK_DOWN);
  Send(WM_KEYUP, VK_DOWN);
  EXPECT_EQ(Drain(), (std::vector<uint32_t>{6149, 6149, 6149}));

  // One key-down is no auto-repeat: nothing is dropped.
  KeyQueuePut('c', 1, 0);
  KeyQueuePut('c', 1, 0);
  Press('D', 'd');
  EXPECT_EQ(Drain(), (std::vector<uint32_t>{'c', 'c', 'd'}));
}

TEST_F(KeyboardTest, CharacterTableMapsPlainCharactersOnly) {
  uint8_t table[256];
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i);
  table['a'] = 'b';
  table[0xE9] = 0x82;
  table[0x23] = 0x24;  // a composed '#' must stay '#'
  KeySourceInit(1, nullptr, table);
  KeyQueuePut('a', 1, 0);
  KeyQueuePut(0xE9, 1, 0);
  KeyQueuePut(6162, 1, 0);
  KeyQueuePut(7280, 1, 0);
  KeyQueuePut('+', 1, 0);
  KeyQueuePut('+', 1, 0);
  KeyRecord r{};
  EXPECT_EQ(KeySourceTake(&r), 'b');
  EXPECT_EQ(r.character, 'a');  // the code as the keyboard gave it
  EXPECT_EQ(KeySourceTake(&r), 0x82u);
  EXPECT_EQ(KeySourceTake(&r), 6162u);
  EXPECT_EQ(KeySourceTake(&r), 0x23u);
  EXPECT_EQ(r.character, 0);  // composed
}

// ---- Compose.

uint32_t Compose(std::initializer_list<uint32_t> keys) {
  uint32_t last = 0;
  for (uint32_t k : keys) last = KeyComposeFilter(k, nullptr);
  return last;
}

TEST_F(KeyboardTest, ComposeTableHasTheGivenResults) {
  int zeros = 0;
  for (const ComposeEntry& e : kComposeTable) zeros += e.result == 0;
  EXPECT_EQ(zeros, 34);
  struct Case {
    uint8_t a, b;
    uint32_t result;  // 6214: the error tone
  } cases[] = {
      {0x2B, 0x2B, 0x23},  {0x2D, 0x2D, 0x7E},  {0x76, 0x76, 0x5E},  {0x41, 0x41, 0x40},  {0x61, 0x61, 0x40},
      {0x28, 0x28, 0x5B},  {0x2F, 0x2F, 0x5C},  {0x29, 0x29, 0x5D},  {0x28, 0x2D, 0x7B},  {0x5E, 0x2F, 0x7C},
      {0x29, 0x2D, 0x7D},  {0x20, 0x20, 0xFA},  {0x66, 0x66, 0x9F},  {0x21, 0x21, 0xAD},  {0x42, 0x41, 0x11E},
      {0x41, 0x42, 6214},  {0x50, 0x54, 0x17F}, {0x54, 0x50, 6214},
      // Found only in the swapped order.
      {0x2D, 0x28, 0x7B},  {0x2F, 0x5E, 0x7C},  {0x45, 0x41, 6214},  {0x41, 0x45, 0x92},
      // No such pair.
      {0x51, 0x51, 6214},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int(c.a) << "/" << int(c.b));
    EXPECT_EQ(Compose({7280, c.a}), 0u);
    bool composed = false;
    EXPECT_EQ(KeyComposeFilter(c.b, &composed), c.result);
    EXPECT_EQ(composed, c.result != 6214);
    EXPECT_EQ(KeyComposeFilter('z', nullptr), 'z');  // back to passing keys
  }
}

TEST_F(KeyboardTest, ComposeThroughTheRing) {
  KeyQueuePut(7280, 1, 0);
  KeyQueuePut('B', 1, 0);
  KeyQueuePut('A', 1, 0);
  KeyQueuePut(7280, 1, 0);
  KeyQueuePut('A', 1, 0);
  KeyQueuePut('B', 1, 0);
  EXPECT_EQ(Drain(), (std::vector<uint32_t>{0x11E, 6214}));
}

TEST_F(KeyboardTest, NumericEntryGivesGroupAndCode) {
  struct Case {
    std::vector<uint32_t> keys;  // after Alt+F1 Alt+F1
    uint32_t result;
  } cases[] = {
      {{'0', '-', '0', '6', '5'}, 0x41},
      {{'0', '-', '2', '0', 6162}, 0x114},   // group 0 below 32 is group 1
      {{'1', '-', '2', '0', '0'}, 0xC8},     // group 1 from 128 on is group 0
      {{'2', '-', '6', '5', 6162}, 0x241},
      {{'1', '5', '-', '1', 6162}, 0xF01},
      {{'1', '7', '-', 'a', 'B', 6162}, 0x11AB},
      {{'1', '7', '-', '1', '2', 'A', 'b'}, 0x12AB},  // a code above 255 brings its high byte
      {{'2', '3', '-', '0', '0', 'f', 'F'}, 0x17FF},
      {{'2', '4'}, 6214},                    // group above 23
      {{'0', '-', '0', '0', '0'}, 6214},     // code 0
      {{'0', '-', '2', '5', '6'}, 6214},     // beyond 255
      {{'0', '0', '0'}, 6214},               // the dash is required
      {{'x'}, 6214},
      {{'3', '-', 'A'}, 6214},               // no hexadecimal below group 16
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case result " << c.result);
    EXPECT_EQ(Compose({7280, 7280}), 0u);
    uint32_t r = 0;
    for (size_t i = 0; i < c.keys.size(); ++i) {
      r = KeyComposeFilter(c.keys[i], nullptr);
      if (i + 1 < c.keys.size() && r != 0) break;
    }
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(KeyComposeFilter('z', nullptr), 'z');
  }
}

TEST_F(KeyboardTest, MessageToTextForEditControls) {
  char out[16] = {};
  EXPECT_EQ(KeyMessageToText(WM_CHAR, 'k', out, sizeof out), 1);
  EXPECT_STREQ(out, "k");
  EXPECT_EQ(KeyMessageToText(WM_KEYDOWN, VK_LEFT, out, sizeof out), 0);
  // A compose pair through the edit-control path.
  Modifiers(false, false, true);
  EXPECT_EQ(KeyMessageToText(WM_SYSKEYDOWN, VK_F1, out, sizeof out), 0);
  Modifiers(false, false, false);
  EXPECT_EQ(KeyMessageToText(WM_CHAR, '+', out, sizeof out), 0);
  EXPECT_EQ(KeyMessageToText(WM_CHAR, '-', out, sizeof out), 0);  // 0xF1 is not the key itself: named, none here
  EXPECT_EQ(KeyMessageToText(WM_CHAR, 'q', out, sizeof out), 1);
  EXPECT_STREQ(out, "q");
}

}  // namespace
