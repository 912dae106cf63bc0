// The road from the File menu in the started program: File > Save As goes
// through the worksheet context's command table to its command definition,
// whose command step runs the Save As command with the file dialog, and the
// worksheet is written under the name typed into the dialog.
//
// One test only: the test processes of one executable share a desktop, and
// keys injected by a parallel process would reach this one's windows.
#include <unistd.h>
#include <win/user.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "cellentry.h"
#include "editline.h"
#include "runloop.h"
#include "shell.h"
#include "view_fixture.h"
#include "wincontext.h"

namespace {

struct Guard {
  // A modal loop that nothing answers must fail the test, not hang it.
  Guard() { alarm(120); }
} g_guard;

constexpr WPARAM kMenuFileSaveAs = 1028;

void Settle() {
  for (int i = 0; i < 60 && YieldLoop(0, 1) != 0; ++i) {
  }
  YieldLoop(0, 1);
}

void Press(BYTE vk) {
  UserInjectKey(vk, TRUE);
  UserInjectKey(vk, FALSE);
}

void Type(const char* text) {
  for (const char* p = text; *p; ++p) UserInjectChar(static_cast<BYTE>(*p));
}

std::string Contents(CellAddr a) {
  char buffer[600] = {};
  CellContentsText(buffer, a);
  return buffer;
}

TEST(EntryFiles, SaveAsFromTheFileMenuWritesTheWorksheet) {
  ViewProgramStart();
  ViewTestFile();
  Settle();
  const HWND sheet = static_cast<HWND>(SendMessage(Frame.mdiClient, WM_MDIGETACTIVE, 0, 0));
  ASSERT_NE(sheet, HWND(0));
  SetActiveWindow(Frame.frame);
  SetFocus(sheet);
  Type("21");
  Press(VK_RETURN);
  Settle();
  ASSERT_EQ(Contents(MakeCellAddr(0, 0, 0)), "21");

  const char* home = std::getenv("WINLAYER_HOME");
  ASSERT_NE(home, nullptr);
  const std::string written = std::string(home) + "/MENUSAVE.VW4";
  std::remove(written.c_str());
  // The menu command, then the dialog's keys: they wait in the queue until
  // the dialog the command opens reads them.
  PostMessage(Frame.frame, WM_COMMAND, kMenuFileSaveAs, 0);
  Type("C:\\MENUSAVE.VW4");
  Press(VK_RETURN);
  Settle();
  std::ifstream file(written, std::ios::binary);
  EXPECT_TRUE(file.good()) << "no file written at " << written;
  std::string bytes((std::istreambuf_iterator<char>(file)), {});
  EXPECT_GT(bytes.size(), 26u);
  // The program goes on taking keys at READY afterwards.
  EXPECT_EQ(EditLineWord(), 0);
  ViewProgramEnd();
}

}  // namespace
