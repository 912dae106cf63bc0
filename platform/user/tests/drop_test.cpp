// Files dropped on windows: which window takes the drop, and what the drop
// handle tells its receiver.
#include <gtest/gtest.h>

#include <win/dos.h>
#include <win/kernel.h>
#include <win/shellapi.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "fixture.h"

namespace {

// A test starts with a visible top-level window, a child inside it, both of the logging class, and
// three empty host files in the folder that DOS sees as C:\DROPS.
class user_drop : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterLogClass("DropWnd");
    g_log.clear();
    top_ = CreateWindow("DropWnd", "T", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 20, 300, 200, 0, 0, 0, nullptr);
    child_ = CreateWindow("DropWnd", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 50, top_, HMENU(7), 0, nullptr);
    char root[4096];
    ASSERT_EQ(DosDriveRootHost(3, root, sizeof root), 0);
    root_ = root;
    // The result is ignored, so a folder left by an earlier test is reused; TearDown removes
    // windows, not files.
    mkdir((root_ + "/DROPS").c_str(), 0700);
    for (const char* n : {"A.WK4", "B.WK4", "C.WK4"}) {
      std::string p = root_ + "/DROPS/" + n;
      std::fclose(std::fopen(p.c_str(), "wb"));
      files_.push_back(p);
    }
  }
  // Destroying the top window takes its child along. The log is cleared afterwards because
  // destruction itself sends messages that LogProc records.
  void TearDown() override {
    if (IsWindow(top_)) DestroyWindow(top_);
    g_log.clear();
  }
  // The drop handle of the one WM_DROPFILES that `h` got, or 0.
  HDROP DropOf(HWND h) {
    // Pumping first lets a queued WM_DROPFILES reach LogProc, which is what puts it in g_log.
    Pump();
    HDROP drop = 0;
    int n = 0;
    for (auto& r : g_log)
      if (r.msg == WM_DROPFILES) {
        EXPECT_EQ(r.hwnd, h);
        drop = r.wp;
        ++n;
      }
    // Zero is allowed here, so a test can also use the helper to show that no drop came.
    EXPECT_LE(n, 1);
    return drop;
  }
  HWND top_ = 0, child_ = 0;
  std::string root_;
  std::vector<std::string> files_;
};

TEST_F(user_drop, AcceptingWindowGetsEveryFileAsADosPath) {
  DragAcceptFiles(top_, TRUE);
  const char* paths[] = {files_[0].c_str(), files_[1].c_str(), files_[2].c_str()};
  // Dropped on the child, which does not accept files: its parent takes it.
  EXPECT_EQ(WinLayerTestDropFiles(child_, 5, 6, paths, 3), top_);
  HDROP drop = DropOf(top_);
  ASSERT_NE(drop, 0);
  // Index 0xFFFF asks for the number of files instead of a name.
  EXPECT_EQ(DragQueryFile(drop, 0xFFFF, nullptr, 0), 3u);
  const char* want[] = {"C:\\DROPS\\A.WK4", "C:\\DROPS\\B.WK4", "C:\\DROPS\\C.WK4"};
  for (UINT i = 0; i < 3; ++i) {
    char name[160];
    // A null buffer asks for the length without the terminator: 14 for C:\DROPS\A.WK4.
    EXPECT_EQ(DragQueryFile(drop, i, nullptr, 0), std::strlen(want[i]));
    EXPECT_EQ(DragQueryFile(drop, i, name, sizeof name), std::strlen(want[i]));
    EXPECT_STREQ(name, want[i]);
  }
  char shortBuf[6];
  // Six bytes hold five characters and the terminator, so the name is cut and the answer is the 5
  // characters copied.
  EXPECT_EQ(DragQueryFile(drop, 1, shortBuf, sizeof shortBuf), 5u);
  EXPECT_STREQ(shortBuf, "C:\\DR");
  EXPECT_EQ(DragQueryFile(drop, 3, shortBuf, sizeof shortBuf), 0u);
  POINT pt{};
  EXPECT_TRUE(DragQueryPoint(drop, &pt));
  // The drop was made at (5, 6) in the child's client area, but the handle reports it in the
  // receiver's. Going through screen coordinates gives the same point as top_ sees it.
  POINT want5{5, 6};
  ClientToScreen(child_, &want5);
  ScreenToClient(top_, &want5);
  EXPECT_EQ(pt.x, want5.x);
  EXPECT_EQ(pt.y, want5.y);
  DWORD before = GlobalSize(drop);
  EXPECT_GT(before, 0u);
  DragFinish(drop);
  EXPECT_EQ(GlobalSize(drop), 0u);   // the block is gone
}

TEST_F(user_drop, NoAcceptingWindowNoDrop) {
  const char* paths[] = {files_[0].c_str()};
  EXPECT_EQ(WinLayerTestDropFiles(child_, 5, 6, paths, 1), 0);
  // Turning acceptance on and off again must leave the window refusing drops as before.
  DragAcceptFiles(top_, TRUE);
  DragAcceptFiles(top_, FALSE);
  EXPECT_EQ(WinLayerTestDropFiles(child_, 5, 6, paths, 1), 0);
  // Checked after both attempts, so a message from either one would show up.
  EXPECT_EQ(DropOf(top_), 0);
}

TEST_F(user_drop, FilesWithoutADosNameAreLeftOut) {
  // Twenty folders deep is past the longest DOS path.
  std::string deep = root_ + "/DROPS";
  // A level adds 8 characters, so the DOS name would take 8 + 20 * 8 + 6 = 174. The modulo keeps
  // folder names at seven characters.
  for (int i = 0; i < 20; ++i) {
    deep += "/FOLDER" + std::to_string(i % 10);
    mkdir(deep.c_str(), 0700);
  }
  deep += "/D.WK4";
  std::fclose(std::fopen(deep.c_str(), "wb"));
  DragAcceptFiles(child_, TRUE);
  const char* paths[] = {deep.c_str(), files_[2].c_str()};
  EXPECT_EQ(WinLayerTestDropFiles(child_, 1, 1, paths, 2), child_);
  HDROP drop = DropOf(child_);
  ASSERT_NE(drop, 0);
  // The unnameable file is skipped without failing the drop, and C.WK4 moves up from index 1 to 0.
  EXPECT_EQ(DragQueryFile(drop, 0xFFFF, nullptr, 0), 1u);
  char name[160];
  DragQueryFile(drop, 0, name, sizeof name);
  EXPECT_STREQ(name, "C:\\DROPS\\C.WK4");
  DragFinish(drop);
  // With no nameable file left there is no drop, even though the child accepts files.
  const char* outside[] = {deep.c_str()};
  EXPECT_EQ(WinLayerTestDropFiles(child_, 1, 1, outside, 1), 0);
}

TEST_F(user_drop, HandleThatIsNoDropAnswersNothing) {
  // A live global block that is not a drop must be told apart from one that is.
  HGLOBAL other = GlobalAlloc(GMEM_MOVEABLE, 4);
  EXPECT_EQ(DragQueryFile(other, 0xFFFF, nullptr, 0), 0u);
  EXPECT_EQ(DragQueryFile(0, 0xFFFF, nullptr, 0), 0u);
  GlobalFree(other);
}

}  // namespace
