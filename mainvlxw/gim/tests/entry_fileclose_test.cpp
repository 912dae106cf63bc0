// File > Close in the started program, driven by keys alone, with three
// files open: closing the file whose sheets come first, and then one whose
// sheets lie between two others, leaves every other window on its own
// file's sheet under the sheet's new number, and what is typed there goes
// into that file.
//
// One test only: the test processes of one executable share a desktop, and
// keys injected by a parallel process would reach this one's windows.
#include <string>

#include "file_windows.h"

namespace {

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

TEST(EntryFileClose, TheOtherWindowsKeepTheirOwnSheetsWhenAFileBeforeThemCloses) {
  int16_t a = -1;
  ASSERT_TRUE(StartWithOneInA1(&a));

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
