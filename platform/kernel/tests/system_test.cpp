/*
 * Checks the kernel's system calls: version and machine flags, handle count and error mode,
 * MulDiv, tick count, DOS environment, Catch and Throw, debug output and program exit. Several
 * tests change state of the whole process through test switches or environment variables. The
 * version, coprocessor, error mode and clock are put back at the end of their tests, because later
 * ones depend on them.
 */
#include <win/dos.h>
#include <win/kernel.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

TEST(System, VersionIsWindows310) {
  const DWORD v = GetVersion();
  // The major version is in the low byte and the minor in the high byte, so 3.10 reads as 0x0A03.
  // The DOS word has them the other way round.
  EXPECT_EQ(LOBYTE(LOWORD(v)), 3);
  EXPECT_EQ(HIBYTE(LOWORD(v)), 10);
  EXPECT_GE(HIBYTE(HIWORD(v)), 3);  // a DOS major version
}

TEST(System, VersionTestSwitchKeepsTheDosWord) {
  const WORD dos = HIWORD(GetVersion());
  KernelTestSetWindowsVersion(3, 0);
  EXPECT_EQ(LOWORD(GetVersion()), 0x0003);
  EXPECT_EQ(HIWORD(GetVersion()), dos);
  // 0, 0 is not a version but switches back to the default 3.10, as the next line shows.
  KernelTestSetWindowsVersion(0, 0);
  EXPECT_EQ(LOWORD(GetVersion()), 0x0A03);
}

TEST(System, WinFlags) {
  KernelTestSetCoprocessor(TRUE);
  EXPECT_EQ(GetWinFlags(), WF_PMODE | WF_ENHANCED | WF_CPU486 | WF_80x87);
  KernelTestSetCoprocessor(FALSE);
  EXPECT_EQ(GetWinFlags(), WF_PMODE | WF_ENHANCED | WF_CPU486);
  // Later tests expect the coprocessor to be present.
  KernelTestSetCoprocessor(TRUE);
}

TEST(System, HandleCountAndErrorMode) {
  // Asking for fewer handles than there are just reports the count, 20 in a process that has not
  // raised it. Requests above 255 are cut to 255.
  EXPECT_EQ(SetHandleCount(0), 20);
  EXPECT_EQ(SetHandleCount(255), 255);
  EXPECT_EQ(SetHandleCount(1000), 255);
  EXPECT_EQ(SetHandleCount(30), 255);  // the table never shrinks under open files
  EXPECT_EQ(SetHandleCount(0), 255);
  EXPECT_EQ(SetErrorMode(SEM_FAILCRITICALERRORS), 0);
  // SetErrorMode answers the mode it replaces, so each call checks the one before; the last leaves
  // mode 0.
  EXPECT_EQ(SetErrorMode(SEM_NOOPENFILEERRORBOX), SEM_FAILCRITICALERRORS);
  EXPECT_EQ(SetErrorMode(0), SEM_NOOPENFILEERRORBOX);
}

TEST(System, MulDivRoundsAsWindows) {
  struct Case {
    // Halves round away from zero: 3 / 2 gives 2 and 7 / -2 gives -4. The product needs 64 bits,
    // as 2000000000 * 2 / 2 shows. Division by zero and a result beyond 32 bits both give -1,
    // which is also the true result of -1 * 1 / 2.
    int a, b, c, want;
  } cases[] = {
      {10, 10, 3, 33},   {10, 10, 6, 17},  {1, 1, 2, 1},     {-1, 1, 2, -1},   {3, 1, 2, 2},
      {-3, 1, 2, -2},    {5, -1, 2, -3},   {7, 1, -2, -4},   {-7, -1, -2, -4}, {0, 5, 7, 0},
      {1, 1, 0, -1},     {65536, 65536, 1, -1},              {2000000000, 2, 2, 2000000000},
      {-2147483647 - 1, 1, 1, -2147483647 - 1},              {2147483647, 2147483647, 2147483647, 2147483647},
  };
  for (const Case& k : cases) EXPECT_EQ(MulDiv(k.a, k.b, k.c), k.want) << k.a << "*" << k.b << "/" << k.c;
}

TEST(System, TickCountFromTheDosClock) {
  WinLayerTestSetTicks(0xFFFFFFF0u, 0);
  EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
  EXPECT_EQ(GetCurrentTime(), 0xFFFFFFF0u);
  // The second argument is added after each reading: the first gives 0xFFFFFFFF, the next 4, the
  // sum modulo 2^32.
  WinLayerTestSetTicks(0xFFFFFFFFu, 5);
  EXPECT_EQ(GetTickCount(), 0xFFFFFFFFu);
  EXPECT_EQ(GetTickCount(), 4u);  // wraps like Windows' 32-bit count
  WinLayerTestRealClock();
}

TEST(System, TickCountMoves) {
  const DWORD a = GetTickCount();
  const DWORD b = GetCurrentTime();
  EXPECT_GE(b - a, 0u);
  // The unsigned difference stays small across a wrap of the counter, while a clock running
  // backwards would give a huge one.
  EXPECT_LT(b - a, 10000u);
}

TEST(System, DosEnvironmentBlock) {
  setenv("KERNEL_ENV_PROBE", "value", 1);
  // With COMSPEC removed, the entry found below can come only from the kernel's own default.
  unsetenv("COMSPEC");
  const char* block = GetDOSEnvironment();
  ASSERT_NE(block, nullptr);
  bool probe = false, comspec = false;
  size_t total = 0;
  // The entries stand one after another, each with its terminator, and an empty string ends the
  // block. That last byte is the + 1 in the size check.
  for (const char* p = block; *p; p += std::strlen(p) + 1) {
    const std::string entry(p);
    EXPECT_NE(entry.find('='), std::string::npos) << entry;
    if (entry == "KERNEL_ENV_PROBE=value") probe = true;
    if (entry == "COMSPEC=C:\\COMMAND.COM") comspec = true;
    total += entry.size() + 1;
  }
  EXPECT_TRUE(probe);
  EXPECT_TRUE(comspec);
  EXPECT_LE(total + 1, 32u * 1024);
  EXPECT_EQ(GetDOSEnvironment(), block);  // one block for the whole run
}

TEST(System, CatchAndThrow) {
  CATCHBUF buf;
  // Volatile, so that the increment made between Catch and Throw is still there after the jump.
  volatile int passes = 0;
  int r = Catch(buf);
  passes = passes + 1;
  // Catch answers 0 when called directly and 7 when Throw jumps back to it, so the code after
  // Catch runs twice.
  if (r == 0) Throw(buf, 7);
  EXPECT_EQ(r, 7);
  EXPECT_EQ(passes, 2);
}

void Deep(LPCATCHBUF buf, int depth);
// The compiler cannot see through a volatile pointer, so the recursion remains real nested calls
// that Throw has to leave.
void (*volatile gDeep)(LPCATCHBUF, int) = Deep;
void Deep(LPCATCHBUF buf, int depth) {
  if (depth == 0) Throw(buf, 99);
  gDeep(buf, depth - 1);
}

TEST(System, ThrowUnwindsNestedCalls) {
  CATCHBUF buf;
  int r = Catch(buf);
  if (r == 0) {
    Deep(buf, 10);
    FAIL() << "Throw returned";
  }
  EXPECT_EQ(r, 99);
}

TEST(System, ResourcesTaskAndDebugOutput) {
  EXPECT_EQ(GetFreeSystemResources(GFSR_USERRESOURCES), 90);
  EXPECT_NE(GetCurrentTask(), 0);
  EXPECT_EQ(GetCurrentTask(), GetCurrentTask());
  unsetenv("WINLAYER_DEBUG");
  testing::internal::CaptureStderr();
  OutputDebugString("quiet\r\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // The variable is looked up again after the first output, so debugging can be switched on while
  // the program runs. The text then appears on stderr as UTF-8: 0xE9 becomes C3 A9.
  setenv("WINLAYER_DEBUG", "1", 1);
  testing::internal::CaptureStderr();
  OutputDebugString("caf\xE9\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "caf\xC3\xA9\n");
  unsetenv("WINLAYER_DEBUG");
}

TEST(SystemDeathTest, FatalExitEndsTheProgram) {
  // EXPECT_EXIT runs the call in a child process and matches its exit code and stderr text, so the
  // test program itself goes on.
  EXPECT_EXIT(FatalExit(3), testing::ExitedWithCode(3), "FatalExit");
  EXPECT_EXIT(FatalAppExit(0, "bye"), testing::ExitedWithCode(1), "bye");
}

}  // namespace
