// The clipboard priority orders read at start-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell_fixture.h"
#include "startup_internal.h"

// The exchange layer's format lists, for this test: positions from 1.
namespace {
std::vector<std::string> g_lists[2];
}
int ClipboardFormatFind(int list, const char* name, int from) {
  auto& l = g_lists[list];
  for (size_t i = static_cast<size_t>(from); i < l.size(); ++i)
    if (l[i] == name) return static_cast<int>(i);
  return -1;
}
// The element is taken out before it is put back, so `to` counts in the shortened list and the
// entries between the two places keep their order.
void ClipboardFormatMove(int list, int from, int to) {
  auto& l = g_lists[list];
  const std::string moved = l[static_cast<size_t>(from)];
  l.erase(l.begin() + from);
  l.insert(l.begin() + to, moved);
}

namespace {

// The empty first entry fills index 0, so the first name of a priority line goes to place 1.
std::vector<std::string> Formats() { return {"", "Native", "Rich Text Format", "Text", "Bitmap", "Picture"}; }

// For copying, Text goes from 3 to 1, then Bitmap, still at 4, goes to 2. For pasting, Picture
// goes from 5 to 1, which leaves Native already at 2.
TEST(shell_clipboard, PriorityNamesMoveToTheirPlace) {
  ShellTestPrepare(
      "[Clipboard]\r\nCopyPriority=Text, Nothing,Bitmap\r\nPastePriority=Picture,Native\r\n");
  g_lists[0] = g_lists[1] = Formats();
  ASSERT_EQ(ShellTestStart("-q"), -1);
  // "Nothing" is not found and does not take a place.
  EXPECT_EQ(g_lists[0], (std::vector<std::string>{"", "Text", "Bitmap", "Native", "Rich Text Format", "Picture"}));
  EXPECT_EQ(g_lists[1], (std::vector<std::string>{"", "Picture", "Native", "Rich Text Format", "Text", "Bitmap"}));
}

TEST(shell_clipboard, MissingValuesChangeNothing) {
  // CopyPriority is present but empty and PastePriority is absent, which covers both cases.
  ShellTestPrepare("[Clipboard]\r\nCopyPriority=\r\n");
  g_lists[0] = g_lists[1] = Formats();
  ASSERT_EQ(ShellTestStart("-q"), -1);
  EXPECT_EQ(g_lists[0], Formats());
  EXPECT_EQ(g_lists[1], Formats());
}

}  // namespace
