// Edit > Undo of File > Close in the started program: the closed file comes
// back with its window, its cells and formulas, its range name, its formats
// and its record, and the other file's window shows its own sheet under the
// sheet's former number again. Closed again and the journal dropped by the
// next change, what the journal kept of the file is freed with its pool.
// An undo that changes another sheet shows that sheet.
//
// One test only: the test processes of one executable share a desktop, and
// keys injected by a parallel process would reach this one's windows.
#include <win/dialogs.h>

#include <cstdio>
#include <string>

#include "attrstore.h"
#include "file_windows.h"
#include "nameitem.h"
#include "pool.h"
#include "rangedesc.h"
#include "refrecord.h"
#include "shell.h"
#include "undo.h"

namespace {

constexpr uint32_t kBoldMask = 0x7FF, kBold = 0x12;

// The question of File > Close about a changed file, answered No.
int g_asked = 0;
int AnswerNo(HWND, const char*, const char*, UINT) {
  ++g_asked;
  return IDNO;
}

TEST(EntryCloseUndo, UndoOfCloseBringsTheFileBackWhole) {
  std::string saved;
  int16_t a = -1;
  ASSERT_TRUE(StartWithOneInA1(&a, "UNDOCLOS.VW4", &saved));

  // B comes before A: B on sheet 0, A on sheet 1. B holds a number, a
  // formula on it, a range name over both and a bold cell, and is saved.
  FileMenu('N');
  Settle();
  const int16_t b = CurrentFile();
  ASSERT_NE(b, a);
  TypeInto(b, 0, "7");
  TypeInto(b, 1, "+A1*2");
  const unsigned sheetB = unsigned(FileFirstSheet(b));
  ASSERT_EQ(RangeNameDefine(b, "PAIR", MakeCellAddr(0, sheetB, 0), MakeCellAddr(0, sheetB, 1), 0, nullptr), 0);
  RangeDesc bold;
  MakeRangeDesc(&bold, MakeCellAddr(0, sheetB, 0), MakeCellAddr(0, sheetB, 0));
  ASSERT_EQ(RangeChangeAttrs(&bold, kBoldMask, kBold), 0);
  const uint32_t boldWord = CellAttrWordResolved(MakeCellAddr(0, sheetB, 0));
  ASSERT_NE(boldWord, CellAttrWordResolved(MakeCellAddr(0, sheetB, 1)));
  FileMenu('A');
  Type("C:\\UNDOCLOS.VW4");
  Press(VK_RETURN);
  Settle();
  ASSERT_EQ(FileIsChanged(b), 0);
  const std::string titleB = TitleOf(SheetWindowByFile(b)->window);
  ASSERT_EQ(FileFirstSheet(b), 0);
  ASSERT_EQ(FileFirstSheet(a), 1);
  const int pools = PoolCount();

  FileMenu('C');
  Settle();
  ASSERT_EQ(FileCount(), 1);
  ASSERT_FALSE(FileIdExists(b));
  ASSERT_EQ(FileFirstSheet(a), 0);
  ASSERT_EQ(ShownSheet(a), 0);
  EXPECT_EQ(PoolCount(), pools) << "the journal keeps the closed file's cells";

  Menu('E', 'U');
  Settle();
  Capture("entry_closeundo");
  ASSERT_EQ(FileCount(), 2);
  ASSERT_TRUE(FileIdExists(b));
  EXPECT_EQ(FileFirstSheet(b), 0);
  EXPECT_EQ(FileFirstSheet(a), 1);
  ASSERT_NE(SheetWindowByFile(b), nullptr) << "the file came back without its window";
  EXPECT_EQ(TitleOf(SheetWindowByFile(b)->window), titleB);
  EXPECT_EQ(WorksheetWindowCount(), 2);
  EXPECT_EQ(ShownSheet(a), 1) << "the other window shows its own sheet under its former number";
  EXPECT_EQ(ShownSheet(b), 0);
  EXPECT_EQ(CurrentFile(), b) << "the undo shows the file it brought back";
  EXPECT_EQ(At(b, 0), "7");
  EXPECT_EQ(At(b, 1), "+A1*2");
  EXPECT_TRUE(FormulaValue(MakeCellAddr(0, sheetB, 1), 14));
  EXPECT_EQ(At(a, 0), "1");
  NameItemData* pair = nullptr;
  ASSERT_TRUE(RangeNameFind("PAIR", b, &pair));
  RangeDesc named{};
  RangeRecordCopy(&named, pair->record);
  EXPECT_EQ(CellAddr(named.start), MakeCellAddr(0, sheetB, 0));
  EXPECT_EQ(CellAddr(named.end), MakeCellAddr(0, sheetB, 1));
  EXPECT_EQ(CellAttrWordResolved(MakeCellAddr(0, sheetB, 0)), boldWord) << "the format came back";
  EXPECT_EQ(FileIsChanged(b), 0);
  // The file is worked on as before: its formula follows its cell, and
  // what is typed in either window goes into that window's file.
  TypeInto(a, 1, "11");
  EXPECT_EQ(At(a, 1), "11");
  TypeInto(b, 0, "8");
  EXPECT_TRUE(FormulaValue(MakeCellAddr(0, sheetB, 1), 16));
  EXPECT_EQ(At(a, 1), "11");
  Menu('E', 'U');
  Settle();
  EXPECT_EQ(At(b, 0), "7");

  // Closed once more, its change not kept (File > Close asks, answered
  // No), then the next change drops the journal: the file's pool goes with
  // what the journal kept of it.
  WindowActivateByFile(b);
  Settle();
  ASSERT_NE(FileIsChanged(b), 0);
  g_asked = 0;
  const ShellMessageBoxFn kept = ShellMessageBoxSet(AnswerNo);
  FileMenu('C');
  Settle();
  ShellMessageBoxSet(kept);
  EXPECT_EQ(g_asked, 1);
  ASSERT_FALSE(FileIdExists(b));
  EXPECT_EQ(PoolCount(), pools);
  TypeInto(a, 2, "111");
  EXPECT_EQ(PoolCount(), pools - 1) << "the closed file's pool outlived the journal";
  EXPECT_EQ(At(a, 2), "111");
  EXPECT_EQ(At(a, 0), "1");
  ViewProgramEnd();
  std::remove(saved.c_str());
}

}  // namespace
