// An automatic add-in that cannot be attached does not stop the program.
#include <gtest/gtest.h>

#include <cstring>

#include "addinhost.h"
#include "neighbours.h"
#include "shell_fixture.h"

// The add-in host's list for this test: one add-in set to load at start-up
// that fails, one that attaches.
struct ToolDescriptor {
  const char* name;
  int atStart;
  int result;
  int attached;
};
namespace {
ToolDescriptor g_list[2] = {{"BADADDIN", 1, 9222, 0}, {"GOOD", 1, 0, 0}};
}
ToolDescriptor* AddinNext(ToolDescriptor* previous) {
  if (!previous) return &g_list[0];
  return previous == &g_list[0] ? &g_list[1] : nullptr;
}
int AddinLoadsAtStart(const ToolDescriptor* r) { return r->atStart; }
const char* AddinName(const ToolDescriptor* r) { return r->name; }
int AddinAttach(ToolDescriptor* r, const char*) {
  ++r->attached;
  return r->result;
}

namespace {
TEST(shell_addin, FailedAutomaticAddinIsShownAndStartupGoesOn) {
  ShellTestPrepare();
  ASSERT_EQ(ShellTestStart("-q"), -1);
  EXPECT_EQ(StartupStage, kStageComplete);
  EXPECT_EQ(g_list[0].attached, 1);
  EXPECT_EQ(g_list[1].attached, 1);
  ASSERT_EQ(ShellBoxes().size(), 1u);
  EXPECT_EQ(ShellBoxes()[0].caption, "BADADDIN");
  EXPECT_EQ(ShellBoxes()[0].text, "A library or one of its entries is not available");
  EXPECT_EQ(ShellFlags & kShellShutdown, 0);
}
}  // namespace
