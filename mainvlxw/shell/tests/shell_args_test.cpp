// The argument vector and the switch parser.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "shell.h"

namespace {

// One command line with the values expected from it. The quiet flag is the exception: it is
// checked in the global WelcomeSkip, not in SwitchResults.
struct SwitchCase {
  const char* line;
  const char* file;      // null: none
  const char* startDir;
  const char* ini;
  int embedding;
  int quiet;
  int software;
};

// Turns null into visible text, so strings are compared by content and a missing value differs
// from an empty one.
std::string Or(const char* s) { return s ? s : "(none)"; }

class SwitchTable : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchTable, GivesTheSlots) {
  const SwitchCase& c = GetParam();
  ArgVector v;
  ArgvBuild(c.line, &v);
  // This global outlives a case, so a 1 left by an earlier -q would otherwise show up in the next
  // one.
  WelcomeSkip.skipNow = 0;
  SwitchResults r;
  ParseSwitches(v.argc, v.argv, &r);
  EXPECT_EQ(Or(r.file), Or(c.file)) << c.line;
  EXPECT_EQ(Or(r.startDir), Or(c.startDir)) << c.line;
  EXPECT_EQ(Or(r.iniPath), Or(c.ini)) << c.line;
  EXPECT_EQ(r.embedFlag, c.embedding) << c.line;
  EXPECT_EQ(WelcomeSkip.skipNow, c.quiet) << c.line;
  EXPECT_EQ(r.software, c.software) << c.line;
}

// The first value given wins, for files and for -d alike. A switch that follows a waiting -d
// replaces it, so X.INI goes to -i and the directory stays unset. After -Embedding, the file is
// found behind one blank but not behind two.
INSTANTIATE_TEST_SUITE_P(
    shell_args, SwitchTable,
    ::testing::Values(
        SwitchCase{"file -d C:\\DIR", "file", "C:\\DIR", nullptr, 0, 0, 0},
        // An attached value leaves nothing pending: the plain argument is lost.
        SwitchCase{"-dC:\\DIR file", nullptr, "C:\\DIR", nullptr, 0, 0, 0},
        SwitchCase{"-q file", "file", nullptr, nullptr, 0, 1, 0},
        SwitchCase{"-Embedding file", "file", nullptr, nullptr, 1, 0, 0},
        SwitchCase{"/EMBEDDING file", "file", nullptr, nullptr, 1, 0, 0},
        SwitchCase{"-e file", nullptr, nullptr, nullptr, 0, 0, 0},
        SwitchCase{"-Embedding  file", nullptr, nullptr, nullptr, 1, 0, 0},
        SwitchCase{"-i C:\\MY.INI -s book", "book", nullptr, "C:\\MY.INI", 0, 0, 1},
        SwitchCase{"-wA.VW4 B.VW4", "A.VW4", nullptr, nullptr, 0, 0, 0},
        SwitchCase{"first second", "first", nullptr, nullptr, 0, 0, 0},
        SwitchCase{"-d -i X.INI", nullptr, nullptr, "X.INI", 0, 0, 0},
        SwitchCase{"-x file", "file", nullptr, nullptr, 0, 0, 0},
        SwitchCase{"-d\tC:\\T\tbook", "book", "C:\\T", nullptr, 0, 0, 0},
        SwitchCase{"-dC:\\ONE -dC:\\TWO", nullptr, "C:\\ONE", nullptr, 0, 0, 0},
        SwitchCase{"", nullptr, nullptr, nullptr, 0, 0, 0}));

TEST(shell_args, MoreThan62ArgumentsIgnoreTheRest) {
  std::string line;
  for (int i = 0; i < 70; ++i) line += "a" + std::to_string(i) + " ";
  // The command line of Windows is at most 127 characters: split the
  // buffer itself to see the slot limit.
  char buffer[1024];
  std::snprintf(buffer, sizeof buffer, "%s", line.c_str());
  char* argv[kArgvSlots + 8] = {};
  argv[0] = const_cast<char*>("prog");
  const int argc = ArgvSplit(buffer, argv, kArgvSlots);
  // The program name takes slot 0 and 62 arguments follow, a0 in slot 1 to a61 in slot 62. Slot 63
  // stays null to end the vector.
  EXPECT_EQ(argc, 63);
  EXPECT_STREQ(argv[62], "a61");
  EXPECT_EQ(argv[63], nullptr);
}

TEST(shell_args, CommandLineIsCutAt127Characters) {
  std::string line(200, 'x');
  ArgVector v;
  // The count is the program name plus one word: the 73 characters past the limit are dropped and
  // do not form another argument.
  EXPECT_EQ(ArgvBuild(line.c_str(), &v), 2);
  EXPECT_EQ(std::strlen(v.argv[1]), 127u);
  EXPECT_EQ(v.argv[2], nullptr);
}

TEST(shell_args, BlanksAndTabsSeparate) {
  ArgVector v;
  // Runs of separators, leading and trailing ones included, yield no empty arguments, so the count
  // is three words plus the program name.
  ASSERT_EQ(ArgvBuild("  one\t\ttwo  three ", &v), 4);
  EXPECT_STREQ(v.argv[1], "one");
  EXPECT_STREQ(v.argv[2], "two");
  EXPECT_STREQ(v.argv[3], "three");
}

}  // namespace
