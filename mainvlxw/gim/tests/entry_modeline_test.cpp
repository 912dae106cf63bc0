// The status bar names the mode while a cell entry is typed: a value, a
// label, editing and pointing each show their own text, and ready comes
// back when the entry is made.
//
// One test only: the test processes of one executable share a desktop.
#include <unistd.h>
#include <win/user.h>

#include <string>

#include "cellentry.h"
#include "command.h"
#include "neighbours.h"
#include "program_keys.h"
#include "view_fixture.h"

namespace {

struct Guard {
  // A modal loop that nothing answers must fail the test, not hang it.
  Guard() { alarm(120); }
} g_guard;

void Keys(std::initializer_list<BYTE> keys) {
  for (BYTE k : keys) {
    Press(k);
    Settle();
  }
}

void Chars(const char* text) {
  Type(text);
  Settle();
}

std::string Shown() {
  char text[64] = {};
  StatusBarText(text, sizeof text);
  return text;
}

TEST(EntryModeLine, TheStatusBarNamesTheModeOfTheEntry) {
  ASSERT_TRUE(StartWithTheSheetFocused());
  ASSERT_NE(StatusBarWindow(), static_cast<HWND>(0));
  EXPECT_EQ(Shown(), "READY");
  struct Case {
    const char* typed;
    std::initializer_list<BYTE> keys;
    const char* mode;
  };
  const Case cases[] = {
      {"12", {}, "VALUE"},
      {"abc", {}, "LABEL"},
      {"'7", {}, "LABEL"},
      {"12", {VK_F2}, "EDIT"},
      {"+", {VK_DOWN}, "POINT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Chars(c.typed);
    Keys(c.keys);
    EXPECT_EQ(Shown(), c.mode);
    // The bar is painted again with the new text.
    UserFlushPaint();
    RECT update{};
    EXPECT_FALSE(GetUpdateRect(StatusBarWindow(), &update, FALSE));
    Keys({VK_ESCAPE, VK_ESCAPE, VK_ESCAPE});
    EXPECT_EQ(Shown(), "READY");
  }
  {
    SCOPED_TRACE("an entry made gives ready back");
    Chars("5");
    Keys({VK_RETURN});
    EXPECT_EQ(Shown(), "READY");
    EXPECT_EQ(Contents(MakeCellAddr(0, 0, 0)), "5");
  }
  {
    SCOPED_TRACE("F4 while pointing steps the pointed reference through its absolute forms");
    Chars("+");
    Keys({VK_DOWN, VK_F4});
    Chars("*2");
    Keys({VK_RETURN});
    EXPECT_EQ(Contents(MakeCellAddr(0, 0, 0)), "+$A$2*2");
    Chars("+");
    Keys({VK_DOWN, VK_F4, VK_F4, VK_RETURN});
    EXPECT_EQ(Contents(MakeCellAddr(0, 0, 0)), "+A$2");
    EXPECT_TRUE(ModeIsReady());
  }
  {
    SCOPED_TRACE("'/' at ready opens the slash menu, not a label; Esc gives ready back");
    Keys({VK_DOWN});
    ASSERT_EQ(CellPointerAddress(), MakeCellAddr(0, 0, 1));
    Chars("/");
    EXPECT_EQ(Shown(), "MENU");
    EXPECT_FALSE(ModeIsReady());
    Keys({VK_ESCAPE});
    EXPECT_TRUE(ModeIsReady());
    EXPECT_EQ(Shown(), "READY");
    EXPECT_EQ(Contents(MakeCellAddr(0, 0, 1)), "");
    // Typed after a first character, '/' is the entry's own.
    Chars("a/b");
    Keys({VK_RETURN});
    EXPECT_EQ(Contents(MakeCellAddr(0, 0, 1)), "'a/b");
  }
  ViewProgramEnd();
}

}  // namespace
