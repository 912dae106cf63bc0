// Changes reach the disk by keys alone: a worksheet saved once through
// File > Save As (its window then shows the new name), then changed and written again by File > Save under its
// own name without a dialog, then changed once more and closed with
// File > Close, which asks and, answered Yes, saves it before it closes it. A
// program started afresh reads the file back and finds all three entries.
//
// One test only: the test processes of one executable share a desktop, and
// keys injected by a parallel process would reach this one's windows.
#include <unistd.h>
#include <win/dialogs.h>
#include <win/user.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cellentry.h"
#include "cellstore.h"
#include "filehandle.h"
#include "fileops.h"
#include "openfile.h"
#include "pathobj.h"
#include "program_keys.h"
#include "shell.h"
#include "shell_fixture.h"
#include "view_fixture.h"
#include "wksread.h"

namespace {

struct Guard {
  // A modal loop that nothing answers must fail the test, not hang it.
  Guard() { alarm(120); }
} g_guard;

constexpr const char* kReadBackVariable = "VLX_ENTRY_SAVE_READ_BACK";
constexpr const char* kFileName = "C:\\KEYSAVE.VW4";

// The question of File > Close, answered Yes.
std::vector<std::string> g_questions;
int AnswerYes(HWND, const char* text, const char*, UINT) {
  g_questions.push_back(text != nullptr ? text : "");
  return IDYES;
}

std::string DiskBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), {});
}

std::string TitleOfActive() {
  char text[128] = "";
  GetWindowText(ActiveSheet(), text, sizeof text);
  return text;
}

std::string CurrentName() {
  PathObj path;
  return FileGetNameText(CurrentFile(), &path) != 0 ? std::string(path.text) : std::string();
}

// The read-back run: what the plain save and the close wrote is on disk.
void ReadBack() {
  unsigned first = 0;
  EXPECT_TRUE(ReadIntoUntitled(kFileName, &first));
  EXPECT_EQ(Contents(MakeCellAddr(0, first, 0)), "21");
  EXPECT_EQ(Contents(MakeCellAddr(1, first, 0)), "5");
  EXPECT_EQ(Contents(MakeCellAddr(2, first, 0)), "7");
  ViewProgramEnd();
}

TEST(EntryFileSave, ChangesReachTheDiskBySaveAndByClose) {
  if (std::getenv(kReadBackVariable) != nullptr) {
    ReadBack();
    return;
  }
  ASSERT_TRUE(StartWithTheSheetFocused());
  const char* home = std::getenv("WINLAYER_HOME");
  ASSERT_NE(home, nullptr);
  const std::string written = std::string(home) + "/KEYSAVE.VW4";
  std::remove(written.c_str());

  Type("21");
  Press(VK_RETURN);
  Settle();
  FileMenu('A');
  Type(kFileName);
  Press(VK_RETURN);
  Settle();
  const std::string first = DiskBytes(written);
  ASSERT_GT(first.size(), 26u) << "no file written at " << written;
  ASSERT_EQ(CurrentName(), kFileName);
  ASSERT_EQ(FileIsChanged(CurrentFile()), 0);
  EXPECT_EQ(TitleOfActive(), "KEYSAVE.VW4") << "the window shows the name the file was saved under";
  {
    SCOPED_TRACE("File > Save writes a changed named file under its own name, asking nothing");
    Press(VK_RIGHT);
    Type("5");
    Press(VK_RETURN);
    Settle();
    ASSERT_NE(FileIsChanged(CurrentFile()), 0);
    FileMenu('S');
    Settle();
    EXPECT_EQ(FileIsChanged(CurrentFile()), 0);
    EXPECT_EQ(CurrentName(), kFileName);
    EXPECT_EQ(FileCount(), 1);
    EXPECT_NE(DiskBytes(written), first) << "the save left the file as it was";
  }
  const std::string second = DiskBytes(written);
  {
    SCOPED_TRACE("File > Close asks about a changed named file; Yes saves it first, then the session starts again untitled");
    Press(VK_RIGHT);
    Type("7");
    Press(VK_RETURN);
    Settle();
    ASSERT_NE(FileIsChanged(CurrentFile()), 0);
    g_questions.clear();
    const ShellMessageBoxFn kept = ShellMessageBoxSet(AnswerYes);
    FileMenu('C');
    Settle();
    ShellMessageBoxSet(kept);
    ASSERT_EQ(g_questions.size(), 1u);
    EXPECT_NE(g_questions[0].find("KEYSAVE.VW4"), std::string::npos) << g_questions[0];
    EXPECT_EQ(FileCount(), 1);
    EXPECT_EQ(CurrentName(), "");
    EXPECT_EQ(TitleOfActive(), "Untitled") << "the window left shows the new untitled file";
    EXPECT_NE(DiskBytes(written), second) << "the close did not save the change";
    EXPECT_EQ(Contents(MakeCellAddr(0, static_cast<unsigned>(FileFirstSheet(CurrentFile())), 0)), "");
  }
  {
    SCOPED_TRACE("a program started afresh reads all three entries back");
    RunReadBack(kReadBackVariable, "entry_filesave_test", "--gtest_filter=EntryFileSave.*");
  }
  ViewProgramEnd();
}

}  // namespace
