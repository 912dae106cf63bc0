// The program started again in the same process after it ended (the tests
// do, an embedding host may): the second start finds nothing of the first
// run's files, only the untitled file it makes itself.
#include <gtest/gtest.h>

#include "openfile.h"
#include "pool.h"
#include "shell.h"
#include "view_fixture.h"

namespace {

TEST(view_restart, TheSecondStartFindsNoFileOfTheFirstRun) {
  ViewProgramStart();
  ViewTestFile();
  ASSERT_NE(OpenFileList, nullptr);
  ViewProgramEnd();
  EXPECT_EQ(OpenFileList, nullptr);
  EXPECT_EQ(FileNextId(-1), -1);
  EXPECT_EQ(PoolCount(), 0);
  // The shutdown flag belongs to the first run: the program begins as new.
  ShellFlags = 0;
  ViewProgramStart();
  ViewTestFile();
  ASSERT_NE(OpenFileList, nullptr);
  EXPECT_EQ(OpenFileList->id, 0);
  EXPECT_TRUE(OpenFileList->next == nullptr);
  EXPECT_TRUE(FileIdExists(0));
  ViewProgramEnd();
  EXPECT_EQ(OpenFileList, nullptr);
  EXPECT_EQ(PoolCount(), 0);
}

}  // namespace
