// A second preloader hands its file to the running main program: it finds
// the frame by its class, posts message 1124 with a global atom of the
// absolute name, and ends. This test plays the running main program.
#include <gtest/gtest.h>

#include <win/dos.h>
#include <win/kernel.h>
#include <win/user.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include "preloader.h"

namespace {

std::string g_opened;
HTASK g_sender = 0;
unsigned g_senderUid = 0;

LRESULT FakeFrameProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == kPreloaderOpenFileMessage) {
    char name[130] = {};
    GlobalGetAtomName(static_cast<ATOM>(w), name, sizeof name);
    GlobalDeleteAtom(static_cast<ATOM>(w));
    g_opened = name;
    g_sender = UserMessageSender(nullptr, &g_senderUid);
    return 1;
  }
  return DefWindowProc(h, m, w, l);
}

// The second preloader, run in a child process.
TEST(vlxw_handover, DISABLED_SecondPreloader) {
  if (!getenv("VLX_PEER")) GTEST_SKIP();
  DosSetCurrentDrive(2);
  DosChangeDirectory("C:\\");
  char line[256] = "HANDOVER.DAT";
  EXPECT_EQ(PreloaderMain(KernelProgramInstance(), 0, line, SW_SHOWNORMAL), 0);
}

TEST(vlxw_handover, SecondPreloaderHandsTheFileToTheRunningCopy) {
  ASSERT_TRUE(DesktopConnected());
  char root[512];
  ASSERT_EQ(DosDriveRootHost(3, root, sizeof root), 0);
  std::ofstream(std::string(root) + "/HANDOVER.DAT") << "x";
  // The main program of this installation: beside the preloader's file.
  char self[1024];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  self[n] = 0;
  std::string dir(self);
  dir.resize(dir.rfind('/') + 1);
  DesktopAnnounceModule("MAINVLXW", (dir + "MAINVLXW").c_str());
  WNDCLASS wc{};
  wc.lpfnWndProc = FakeFrameProc;
  wc.hInstance = KernelProgramInstance();
  wc.lpszClassName = "VLXWParent";
  ASSERT_TRUE(RegisterClass(&wc));
  HWND frame = CreateWindow("VLXWParent", "Main", WS_OVERLAPPED, 0, 0, 100, 100, 0, 0, KernelProgramInstance(),
                            nullptr);
  ASSERT_NE(frame, 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setenv("VLX_PEER", "1", 1);
    execl("/proc/self/exe", "peer", "--gtest_filter=vlxw_handover.DISABLED_SecondPreloader",
          "--gtest_also_run_disabled_tests", static_cast<char*>(nullptr));
    _exit(127);
  }
  // The second preloader posts and ends without waiting on this program:
  // its end comes first, then the file's message is waited for as it comes
  // (no clock: on a loaded machine either may take long).
  int status = -1;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the second preloader failed";
  MSG msg;
  while (g_opened.empty() && GetMessage(&msg, 0, 0, 0)) DispatchMessage(&msg);
  EXPECT_EQ(g_opened, "C:\\HANDOVER.DAT");
  EXPECT_NE(g_sender, 0);   // another program sent it
  EXPECT_EQ(g_senderUid, static_cast<unsigned>(getuid()));
  DestroyWindow(frame);
}

}  // namespace
