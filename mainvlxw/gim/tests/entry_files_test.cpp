// The File menu in the started program, driven by keys alone: two entries
// typed, the worksheet saved through File > Save As and the file dialog,
// closed with File > Close, opened again with File > Open in a window of
// its own, and the program left with File > Exit. Each menu item goes
// through the worksheet context's command table to its command definition,
// whose command step runs the command. After the exit the file reader of a
// newly started program reads the file back.
//
// One test only: the test processes of one executable share a desktop, and
// keys injected by a parallel process would reach this one's windows.
#include <sys/wait.h>
#include <unistd.h>
#include <win/user.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "cellentry.h"
#include "cellstore.h"
#include "editline.h"
#include "filehandle.h"
#include "fileops.h"
#include "filesave.h"
#include "formula.h"
#include "openfile.h"
#include "pathobj.h"
#include "program_keys.h"
#include "runloop.h"
#include "shell.h"
#include "shell_fixture.h"
#include "view_fixture.h"
#include "wincontext.h"
#include "wksread.h"

namespace {

struct Guard {
  // A modal loop that nothing answers must fail the test, not hang it.
  Guard() { alarm(120); }
} g_guard;

constexpr const char* kReadBackVariable = "VLX_ENTRY_READ_BACK";

// The frame against its golden picture (VLX_UPDATE_GOLDEN=1 writes it).
::testing::AssertionResult FrameMatchesGolden(const char* name) {
  UserFlushPaint();
  const std::string out = std::string(VLX_TEST_TMP) + "/" + name + ".png";
  if (!UserCaptureWindowPng(g_frameHandles.frame, out.c_str())) return ::testing::AssertionFailure() << "no capture";
  const std::string golden = std::string(VLX_TEST_DATA) + "/tests/golden/" + name + ".png";
  const char* update = std::getenv("VLX_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    std::ifstream from(out, std::ios::binary);
    std::ofstream(golden, std::ios::binary) << from.rdbuf();
  }
  std::ifstream a(out, std::ios::binary), b(golden, std::ios::binary);
  if (!b) return ::testing::AssertionFailure() << "no golden image; the capture is " << out;
  const std::string got((std::istreambuf_iterator<char>(a)), {}), want((std::istreambuf_iterator<char>(b)), {});
  if (got != want) return ::testing::AssertionFailure() << "capture differs from the golden image; see " << out;
  return ::testing::AssertionSuccess();
}

// The read-back run: the started program's file reader reads the saved
// worksheet into the untitled file's sheet.
void ReadBack() { ReadBackWorksheet("C:\\MENUSAVE.VW4"); }

TEST(EntryFiles, SavedClosedAndReopenedThroughTheFileMenu) {
  if (std::getenv(kReadBackVariable) != nullptr) {
    ReadBack();
    return;
  }
  ASSERT_TRUE(StartWithTheSheetFocused());
  Type("21");
  Press(VK_RETURN);
  Press(VK_RIGHT);
  Type("+A1*2");
  Press(VK_RETURN);
  Settle();
  ASSERT_EQ(Contents(MakeCellAddr(0, 0, 0)), "21");
  ASSERT_EQ(Contents(MakeCellAddr(1, 0, 0)), "+A1*2");
  ASSERT_TRUE(FormulaValue(MakeCellAddr(1, 0, 0), 42));

  const char* home = std::getenv("WINLAYER_HOME");
  ASSERT_NE(home, nullptr);
  const std::string written = std::string(home) + "/MENUSAVE.VW4";
  std::remove(written.c_str());
  {
    SCOPED_TRACE("File > Save As writes the worksheet under the name typed into the dialog");
    FileMenu('A');
    Type("C:\\MENUSAVE.VW4");
    Press(VK_RETURN);
    Settle();
    std::ifstream file(written, std::ios::binary);
    ASSERT_TRUE(file.good()) << "no file written at " << written;
    std::string bytes((std::istreambuf_iterator<char>(file)), {});
    EXPECT_GT(bytes.size(), 26u);
    EXPECT_EQ(FileIsChanged(CurrentFile()), 0);
    EXPECT_EQ(EditLineWord(), 0);
    // The frame after the dialog: the worksheet with 42, its window titled
    // with its new name.
    EXPECT_TRUE(FrameMatchesGolden("entry_saved"));
  }
  {
    SCOPED_TRACE("File > Close closes the saved file: the session starts again untitled");
    FileMenu('C');
    Settle();
    EXPECT_EQ(FileCount(), 1);
    PathObj path;
    EXPECT_EQ(FileGetNameText(CurrentFile(), &path) != 0 ? std::string(path.text) : std::string(), "");
    ASSERT_NE(ActiveSheet(), HWND(0));
  }
  {
    SCOPED_TRACE("File > Open brings the file back through the file dialog, in place of the untouched untitled file");
    FileMenu('O');
    Type("C:\\MENUSAVE.VW4");
    Press(VK_RETURN);
    Settle();
    EXPECT_EQ(FileCount(), 1);
    PathObj path;
    EXPECT_EQ(FileGetNameText(CurrentFile(), &path) != 0 ? std::string(path.text) : std::string(), "C:\\MENUSAVE.VW4");
    const unsigned first = static_cast<unsigned>(FileFirstSheet(CurrentFile()));
    EXPECT_EQ(Contents(MakeCellAddr(0, first, 0)), "21");
    EXPECT_EQ(Contents(MakeCellAddr(1, first, 0)), "+A1*2");
    EXPECT_TRUE(FormulaValue(MakeCellAddr(1, first, 0), 42));
    EXPECT_TRUE(FrameMatchesGolden("entry_reopened"));
  }
  {
    SCOPED_TRACE("File > Exit ends the program through the orderly exit");
    FileMenu('X');
    int code = -1;
    try {
      Settle();
    } catch (const ShellExit& e) {
      code = e.code;
    }
    EXPECT_EQ(code, 0);
    EXPECT_EQ(g_frameHandles.frame, HWND(0));
  }
  {
    SCOPED_TRACE("after the exit the file reader reads the saved worksheet back");
    // In a process of its own: this one's program is gone with its memory.
    RunReadBack(kReadBackVariable, "entry_files_test", "--gtest_filter=EntryFiles.*");
  }
}

}  // namespace
