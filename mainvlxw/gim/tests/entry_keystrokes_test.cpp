// Entries typed as a keyboard gives them: every character comes from a
// key-down that the window layer translates (Shift held for "+" and the
// capitals), with its key-up after it, never as a bare character.
//
// One test only: the test processes of one executable share a desktop.
#include <win/user.h>

#include "editline.h"
#include "program_keys.h"

namespace {

struct Stroke {
  BYTE vk;
  bool shift;
};

Stroke StrokeOf(char c) {
  if (c >= 'a' && c <= 'z') return {static_cast<BYTE>(c - 'a' + 'A'), false};
  if (c >= 'A' && c <= 'Z') return {static_cast<BYTE>(c), true};
  if (c >= '0' && c <= '9') return {static_cast<BYTE>(c), false};
  switch (c) {
    case '+': return {0xBB, true};
    case '=': return {0xBB, false};
    case '*': return {'8', true};
    default: return {0, false};
  }
}

// Each character's key pressed and let go, Shift around it when it needs it.
void Strokes(const char* text) {
  for (const char* p = text; *p; ++p) {
    const Stroke s = StrokeOf(*p);
    ASSERT_NE(s.vk, 0) << *p;
    if (s.shift) UserInjectKey(VK_SHIFT, TRUE);
    UserInjectKey(s.vk, TRUE);
    UserInjectKey(s.vk, FALSE);
    if (s.shift) UserInjectKey(VK_SHIFT, FALSE);
    Settle();
  }
}

TEST(EntryKeystrokes, ANumberAndAFormulaTypedKeyByKeyReachTheirCells) {
  ASSERT_TRUE(StartWithTheSheetFocused());
  Strokes("123");
  ASSERT_EQ(EditLineWord(), 1);
  EXPECT_STREQ(EditLineStateOf(EditLineControl())->data.shown, "123");
  Keys({VK_RETURN});
  EXPECT_EQ(Contents(MakeCellAddr(0, 0, 0)), "123");
  Keys({VK_DOWN});
  ASSERT_EQ(CellPointerAddress(), MakeCellAddr(0, 0, 1));
  Strokes("+A1*2");
  ASSERT_EQ(EditLineWord(), 1);
  EXPECT_STREQ(EditLineStateOf(EditLineControl())->data.shown, "+A1*2");
  Keys({VK_RETURN});
  EXPECT_EQ(Contents(MakeCellAddr(0, 0, 1)), "+A1*2");
}

}  // namespace
