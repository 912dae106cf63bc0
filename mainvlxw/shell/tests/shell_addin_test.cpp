// A start-up tool that cannot be attached does not stop the program.
#include <gtest/gtest.h>

#include <cstring>

#include "addinhost.h"
#include "neighbours.h"
#include "shell_fixture.h"

// The add-in host's start-up walk for this test: it stops at a tool whose
// library is missing. The installation lists are read afterwards.
namespace {
int g_walks = 0;
int g_postInstall = 0;
}  // namespace
const char* ToolTableStartup() {
  ++g_walks;
  return "BADADDIN.DLL";
}
int AddinsPostInstall() {
  ++g_postInstall;
  return 9222;
}

namespace {
TEST(shell_addin, FailedStartupToolIsShownWithItsLibraryAndStartupGoesOn) {
  ShellTestPrepare();
  ASSERT_EQ(ShellTestStart("-q"), -1);
  EXPECT_EQ(StartupStage, kStageComplete);
  EXPECT_EQ(g_walks, 1);
  EXPECT_EQ(g_postInstall, 1);
  ASSERT_EQ(ShellBoxes().size(), 1u);
  EXPECT_EQ(ShellBoxes()[0].caption, "BADADDIN.DLL");
  EXPECT_EQ(ShellBoxes()[0].text, "A library or one of its entries is not available");
  EXPECT_EQ(ShellFlags & kShellShutdown, 0);
}
}  // namespace
