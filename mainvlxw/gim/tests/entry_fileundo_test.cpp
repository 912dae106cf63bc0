// Edit > Undo of File > New and of File > Open in the started program,
// driven by keys alone: the file that came in goes again with its window,
// and the first file's window shows the first file's sheet under its old
// number again, so that what is typed there goes into that file.
//
// One test only: the test processes of one executable share a desktop, and
// keys injected by a parallel process would reach this one's windows.
#include <cstdio>
#include <string>

#include "file_windows.h"

namespace {

// After the undo only the first file is open, its window on sheet 0.
void OnlyTheFirstFileLeft(int16_t a, int16_t gone) {
  EXPECT_EQ(FileCount(), 1);
  EXPECT_FALSE(FileIdExists(gone));
  EXPECT_EQ(SheetWindowByFile(gone), nullptr) << "the window of the file taken back stays";
  EXPECT_EQ(WorksheetWindowCount(), 1);
  EXPECT_EQ(FileFirstSheet(a), 0);
  EXPECT_EQ(ShownSheet(a), 0);
  EXPECT_EQ(CurrentSheet(), 0);
  EXPECT_EQ(At(a, 0), "1");
}

TEST(EntryFileUndo, UndoOfNewAndOpenPutsTheOtherWindowsBack) {
  std::string saved;
  int16_t a = -1;
  ASSERT_TRUE(StartWithOneInA1(&a, "UNDOOPEN.VW4", &saved));

  {
    SCOPED_TRACE("Edit > Undo after File > New");
    FileMenu('N');
    Settle();
    const int16_t b = CurrentFile();
    ASSERT_NE(b, a);
    ASSERT_EQ(FileFirstSheet(a), 1);
    ASSERT_EQ(ShownSheet(a), 1);
    Menu('E', 'U');
    Settle();
    OnlyTheFirstFileLeft(a, b);
    Capture("entry_fileundo_new");
    TypeInto(a, 1, "11");
    EXPECT_EQ(At(a, 1), "11");
    EXPECT_EQ(At(a, 0), "1");
  }
  {
    SCOPED_TRACE("Edit > Undo after File > Open");
    // A file to open: a new one, saved under a name and closed again.
    FileMenu('N');
    Settle();
    const int16_t made = CurrentFile();
    ASSERT_NE(made, a);
    TypeInto(made, 0, "2");
    FileMenu('A');
    Type("C:\\UNDOOPEN.VW4");
    Press(VK_RETURN);
    Settle();
    ASSERT_EQ(FileIsChanged(made), 0);
    FileMenu('C');
    Settle();
    ASSERT_EQ(FileCount(), 1);
    ASSERT_EQ(ShownSheet(a), 0);

    TypeInto(a, 2, "111");
    FileMenu('O');
    Type("C:\\UNDOOPEN.VW4");
    Press(VK_RETURN);
    Settle();
    ASSERT_EQ(FileCount(), 2);
    const int16_t opened = CurrentFile();
    ASSERT_NE(opened, a);
    EXPECT_EQ(At(opened, 0), "2");
    ASSERT_EQ(ShownSheet(a), FileFirstSheet(a));
    Menu('E', 'U');
    Settle();
    OnlyTheFirstFileLeft(a, opened);
    Capture("entry_fileundo_open");
    TypeInto(a, 3, "1111");
    EXPECT_EQ(At(a, 3), "1111");
    EXPECT_EQ(At(a, 2), "111");
  }
  ViewProgramEnd();
}

}  // namespace
