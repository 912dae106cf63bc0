// Resources linked into the running program: module 0 and the program's
// instance both reach them.
#include <gtest/gtest.h>
#include <win/kernel.h>
#include <win/resource.h>

namespace {

TEST(ProgramResources, ModuleZeroIsTheProgram) {
  for (HINSTANCE m : {HINSTANCE{0}, KernelProgramInstance()}) {
    char buf[64] = "x";
    EXPECT_EQ(LoadString(m, 5, buf, sizeof buf), 16) << m;
    EXPECT_STREQ(buf, "from the program");
    const HRSRC r = FindResource(m, MAKEINTRESOURCE(1), RT_STRING);
    ASSERT_NE(r, 0);
    EXPECT_EQ(SizeofResource(m, r), 5u + 17 + 10);  // strings 0-4 empty, 5, then 6-15 empty
  }
}

}  // namespace
