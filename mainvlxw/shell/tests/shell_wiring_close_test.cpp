// The close box of a worksheet window in the started program: it runs the
// File menu's Close, so a changed file is asked about before anything goes,
// and a cancelled question keeps the window with its file.
#include <gtest/gtest.h>

#include <win/dialogs.h>
#include <win/user.h>

#include <string>

#include "openfile.h"
#include "pool.h"
#include "runloop.h"
#include "shell_fixture.h"
#include "wincontext.h"

void WiringInstall();

namespace {



TEST(shell_wiring_close, TheCloseBoxOfAChangedFilesWindowAsksAndCancelKeepsTheWindow) {
  WiringInstall();
  ShellTestPrepare();
  ASSERT_EQ(ShellTestStart("-q"), -1) << (ShellBoxes().empty() ? "" : ShellBoxes()[0].text);
  ShellSettle();
  const HWND sheet = ShellActiveSheet();
  ASSERT_NE(sheet, HWND(0));
  const int16_t file = CurrentFile();
  FileSetChanged(file, 1);
  ShellBoxes().clear();
  // The recorded box answers OK, which is none of Yes and No: the close is
  // cancelled.
  SendMessage(sheet, WM_SYSCOMMAND, SC_CLOSE, 0);
  ShellSettle();
  const std::vector<ShellBox> boxes = ShellBoxesBeyondStartupTools();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("Save the changes"), std::string::npos) << boxes[0].text;
  EXPECT_EQ(boxes[0].type & 0x0F, UINT(MB_YESNOCANCEL));
  EXPECT_TRUE(IsWindow(sheet)) << "the window stays with its file";
  EXPECT_EQ(ShellActiveSheet(), sheet);
  EXPECT_TRUE(FileIdExists(file));
  EXPECT_NE(FileIsChanged(file), 0);

  FileSetChanged(file, 0);
  PostMessage(g_frameHandles.frame, WM_CLOSE, 0, 0);
  int code = -1;
  try {
    ShellSettle();
  } catch (const ShellExit& e) {
    code = e.code;
  }
  EXPECT_EQ(code, 0);
  EXPECT_EQ(PoolCount(), 0);
}

}  // namespace
