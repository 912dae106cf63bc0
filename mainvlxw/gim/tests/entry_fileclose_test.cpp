// File > Close in the started program, driven by keys alone, with three
// files open: closing the file whose sheets come first, and then one whose
// sheets lie between two others, leaves every other window on its own
// file's sheet under the sheet's new number, and what is typed there goes
// into that file.
//
// One test only: the test processes of one executable share a desktop, and
// keys injected by a parallel process would reach this one's windows.
#include <dirent.h>
#include <unistd.h>
#include <win/user.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "openfile.h"
#include "program_keys.h"
#include "shell.h"
#include "view_fixture.h"
#include "view.h"
#include "viewrec.h"

namespace {

struct Guard {
  // A modal loop that nothing answers must fail the test, not hang it.
  Guard() { alarm(120); }
} g_guard;

void RemoveNumberedFiles(const std::string& home) {
  DIR* d = opendir(home.c_str());
  if (d == nullptr) return;
  while (dirent* e = readdir(d)) {
    if (std::strncmp(e->d_name, "FILE", 4) == 0) std::remove((home + "/" + e->d_name).c_str());
  }
  closedir(d);
}

// The sheet the file's window shows in its current pane: the current view
// for the active window, the window's own record for the others.
int ShownSheet(int16_t file) {
  WindowRec* r = SheetWindowByFile(file);
  if (r == nullptr) return -1;
  if (r == CurrentWorksheetWindow()) return ViewCurrentPane(&g_currentView)->sheet;
  WorksheetViewRecord* v = WindowSheetView(r);
  return v != nullptr ? ViewCurrentPane(&v->view)->sheet : -1;
}

// Every open file's window shows one of the file's own sheets.
::testing::AssertionResult EveryWindowOnItsOwnSheets() {
  for (int16_t id = 0; id < 16; ++id) {
    if (!FileIdExists(id)) continue;
    const int shown = ShownSheet(id);
    if (shown < FileFirstSheet(id) || shown > FileLastSheet(id))
      return ::testing::AssertionFailure() << "the window of file " << id << " shows sheet " << shown << ", its sheets are "
                                           << FileFirstSheet(id) << "-" << FileLastSheet(id);
  }
  return ::testing::AssertionSuccess();
}

// Activates the file's window, moves down `down` rows from A1 and types
// the text there.
void TypeInto(int16_t file, int down, const char* text) {
  WindowActivateByFile(file);
  Settle();
  SetFocus(SheetWindowByFile(file)->window);
  Press(VK_HOME);
  for (int i = 0; i < down; ++i) Press(VK_DOWN);
  Type(text);
  Press(VK_RETURN);
  Settle();
}

std::string At(int16_t file, unsigned row) { return Contents(MakeCellAddr(0, static_cast<unsigned>(FileFirstSheet(file)), row)); }

void Capture(const char* name) {
  UserFlushPaint();
  UserCaptureWindowPng(g_frameHandles.frame, (std::string(VLX_TEST_TMP) + "/" + name + ".png").c_str());
}

TEST(EntryFileClose, TheOtherWindowsKeepTheirOwnSheetsWhenAFileBeforeThemCloses) {
  const char* home = std::getenv("WINLAYER_HOME");
  ASSERT_NE(home, nullptr);
  RemoveNumberedFiles(home);
  ASSERT_TRUE(StartWithTheSheetFocused());
  const int16_t a = CurrentFile();
  Type("1");
  Press(VK_RETURN);
  Settle();

  // File > New puts the new file before the current one: B on sheet 0, then
  // C before it; the first file ends on sheet 2.
  FileMenu('N');
  Settle();
  const int16_t b = CurrentFile();
  ASSERT_NE(b, a);
  TypeInto(b, 0, "2");
  FileMenu('N');
  Settle();
  const int16_t c = CurrentFile();
  ASSERT_NE(c, b);
  ASSERT_EQ(FileCount(), 3);
  ASSERT_EQ(FileFirstSheet(c), 0);
  ASSERT_EQ(FileFirstSheet(b), 1);
  ASSERT_EQ(FileFirstSheet(a), 2);
  ASSERT_TRUE(EveryWindowOnItsOwnSheets());

  {
    SCOPED_TRACE("the file on the first sheet closes");
    WindowActivateByFile(c);
    Settle();
    FileMenu('C');
    Settle();
    ASSERT_EQ(FileCount(), 2);
    EXPECT_FALSE(FileIdExists(c));
    EXPECT_EQ(SheetWindowByFile(c), nullptr);
    EXPECT_EQ(FileFirstSheet(b), 0);
    EXPECT_EQ(FileFirstSheet(a), 1);
    EXPECT_EQ(ShownSheet(b), 0);
    EXPECT_EQ(ShownSheet(a), 1);
    EXPECT_EQ(CurrentSheet(), FileFirstSheet(CurrentFile())) << "the window left current shows another file's sheet";
    Capture("entry_fileclose_first");
    EXPECT_EQ(At(b, 0), "2");
    EXPECT_EQ(At(a, 0), "1");
    TypeInto(a, 1, "11");
    TypeInto(b, 1, "22");
    EXPECT_EQ(At(a, 1), "11");
    EXPECT_EQ(At(b, 1), "22");
    EXPECT_EQ(CurrentSheet(), FileFirstSheet(b));
    EXPECT_TRUE(EveryWindowOnItsOwnSheets());
    Capture("entry_fileclose_first_typed");
  }
  {
    SCOPED_TRACE("a file between two others closes");
    // New from the first file's window puts the new file between the two.
    WindowActivateByFile(a);
    Settle();
    FileMenu('N');
    Settle();
    const int16_t d = CurrentFile();
    ASSERT_EQ(FileCount(), 3);
    ASSERT_EQ(FileFirstSheet(b), 0);
    ASSERT_EQ(FileFirstSheet(d), 1);
    ASSERT_EQ(FileFirstSheet(a), 2);
    ASSERT_TRUE(EveryWindowOnItsOwnSheets());
    FileMenu('C');
    Settle();
    ASSERT_EQ(FileCount(), 2);
    EXPECT_EQ(FileFirstSheet(b), 0);
    EXPECT_EQ(FileFirstSheet(a), 1);
    EXPECT_TRUE(EveryWindowOnItsOwnSheets());
    TypeInto(a, 2, "111");
    EXPECT_EQ(At(a, 2), "111");
    EXPECT_EQ(At(a, 0), "1");
    EXPECT_EQ(At(b, 2), "");
    Capture("entry_fileclose_middle");
  }
  ViewProgramEnd();
}

}  // namespace
