/*
 * Checks when WinExec starts a program: at once if the allow list names it, otherwise only if the
 * consent callback agrees. The fixture clears both the list and the callback around each test, and
 * Ask records the question so that tests can tell whether one was put. Results above 32 mean
 * started, 5 refused and 2 not found. The last test covers the replaceable DOS environment block.
 */
#include <win/kernel.h>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <dirent.h>
#include <set>
#include <string>

namespace {

std::string g_asked;
BOOL g_answer = FALSE;
BOOL Ask(LPCSTR line) {
  g_asked = line;
  return g_answer;
}

class Exec : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("WINLAYER_EXEC_ALLOW");
    KernelSetExecConsent(nullptr);
    // g_answer is not reset here, so a test that registers Ask sets the answer itself.
    g_asked.clear();
  }
  void TearDown() override {
    unsetenv("WINLAYER_EXEC_ALLOW");
    KernelSetExecConsent(nullptr);
  }
};

TEST_F(Exec, AnUnlistedProgramIsRefusedUnlessTheUserAgrees) {
  const UINT before = KernelTestExecStarts();
  EXPECT_EQ(WinExec("/usr/bin/true one two", 1), 5u);  // nobody to ask
  KernelSetExecConsent(Ask);
  g_answer = FALSE;
  EXPECT_EQ(WinExec("/usr/bin/true one two", 1), 5u);
  EXPECT_EQ(g_asked, "/usr/bin/true one two");  // the question names the whole command
  EXPECT_EQ(KernelTestExecStarts(), before);
  g_answer = TRUE;
  EXPECT_GT(WinExec("/usr/bin/true", 1), 32u);
  EXPECT_EQ(KernelTestExecStarts(), before + 1);
  // Collects the started child, so that a later wait does not pick it up instead of its own.
  waitpid(-1, nullptr, 0);
}

TEST_F(Exec, AListedProgramStartsWithoutAsking) {
  // Entries are full paths separated by semicolons, and a match may stand at any place in the
  // list.
  setenv("WINLAYER_EXEC_ALLOW", "/nowhere/else;/usr/bin/true", 1);
  KernelSetExecConsent(Ask);
  g_answer = FALSE;
  EXPECT_GT(WinExec("/usr/bin/true", 1), 32u);
  EXPECT_TRUE(g_asked.empty());
  waitpid(-1, nullptr, 0);
  // Only the listed file: another program of the same folder is asked for.
  EXPECT_EQ(WinExec("/usr/bin/false", 1), 5u);
  EXPECT_EQ(g_asked, "/usr/bin/false");
}

// The search for the program comes before the question: even with a user who would agree, a
// missing file gives 2 and Ask is not called.
TEST_F(Exec, MissingProgramsAndEmptyLinesAreNotFound) {
  KernelSetExecConsent(Ask);
  g_answer = TRUE;
  for (const char* line : {"", "   ", "C:\\NOWHERE\\PROGRAM.EXE", "/no/such/program -x"})
    EXPECT_EQ(WinExec(line, 1), 2u) << line;
  EXPECT_EQ(WinExec(nullptr, 1), 2u);
  EXPECT_TRUE(g_asked.empty());  // nothing to start, nothing to ask
}

TEST_F(Exec, NoShellSeesTheLine) {
  // mkdtemp writes the final name over the X's, so this must be a writable array.
  char dir[] = "/tmp/vlx_exec_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  setenv("WINLAYER_EXEC_ALLOW", "/usr/bin/touch", 1);
  const std::string d = dir;
  const std::string line = "/usr/bin/touch " + d + "/a;touch " + d + "/$(b) " + d + "/c|d";
  ASSERT_GT(WinExec(line.c_str(), 1), 32u);
  // touch runs on its own, so the folder may only be read once it has ended.
  waitpid(-1, nullptr, 0);
  std::set<std::string> made;
  if (DIR* dp = opendir(dir)) {
    while (dirent* e = readdir(dp))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") made.insert(e->d_name);
    closedir(dp);
  }
  // Each word is one argument as written; nothing is run in between.
  EXPECT_EQ(made, (std::set<std::string>{"a;touch", "$(b)", "c|d"}));
  for (const std::string& n : made) unlink((d + "/" + n).c_str());
  rmdir(dir);
}

TEST_F(Exec, TheEnvironmentSeamReplacesTheBlock) {
  // The written \0 and the literal's own NUL together make the empty string that ends the block.
  static const char kBlock[] = "PATH=C:\\\0TEMP=C:\\TMP\0";
  KernelTestSetDOSEnvironment(kBlock);
  EXPECT_EQ(std::string(GetDOSEnvironment()), "PATH=C:\\");
  KernelTestSetDOSEnvironment(nullptr);
  bool comspec = false;
  // Each step skips one entry and its NUL, and the loop stops at the empty string that closes the
  // block.
  for (const char* e = GetDOSEnvironment(); *e; e += std::string(e).size() + 1)
    if (std::string(e).rfind("COMSPEC=", 0) == 0) comspec = true;
  EXPECT_TRUE(comspec);
}

}  // namespace
