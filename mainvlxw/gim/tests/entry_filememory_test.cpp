// The memory of a closed file in the started program: the cells of a file
// live in a memory pool of the file's own, which goes when the file
// closes, with the file's range records and style table; the other file's
// cells stay where they are.
//
// One test only: the test processes of one executable share a desktop.
#include <cstdio>
#include <cstdlib>

#include "attrstore.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "commands.h"
#include "file_windows.h"
#include "openfile.h"
#include "pool.h"
#include "undo.h"

namespace {

DWORD PoolBytes() {
  DWORD total = 0, used = 0;
  PoolStats(&total, &used);
  return total;
}

DWORD GeneralUsed() {
  DWORD total = 0, used = 0;
  PoolStatsOf(kPoolGeneral, &total, &used);
  return used;
}

constexpr unsigned kRows = 3000;

void FillLabels(int16_t file, const char* prefix) {
  const unsigned sheet = static_cast<unsigned>(FileFirstSheet(file));
  char text[128];
  for (unsigned row = 0; row < kRows; ++row) {
    std::snprintf(text, sizeof text, "%s %u: a label long enough to take room of its own in the file's cells", prefix,
                  row);
    ASSERT_EQ(CellPutLabel(MakeCellAddr(0, sheet, row), text, '\''), 0);
  }
}

TEST(EntryFileMemory, AClosedFilesCellsGiveTheirMemoryBack) {
  const char* home = std::getenv("WINLAYER_HOME");
  ASSERT_NE(home, nullptr);
  RemoveNumberedFiles(home);
  ASSERT_TRUE(StartWithTheSheetFocused());
  const int16_t a = CurrentFile();
  FillLabels(a, "first");
  const DWORD generalStart = GeneralUsed();
  FileMenu('N');
  Settle();
  const int16_t b = CurrentFile();
  ASSERT_NE(b, a);
  // A file read from disk has a style table of its own, as a new one has
  // once a style is set in it.
  if (FileGetFormatTable(b) == nullptr) {
    ASSERT_EQ(StyleTableAttach(b), 0);
  }
  const int pools = PoolCount();
  const DWORD before = PoolBytes();
  FillLabels(b, "second");
  EXPECT_EQ(PoolCount(), pools + 1) << "the new file's cells are in a pool of its own";
  // Formulas with ranges: their range records belong to the file.
  const DWORD generalBefore = GeneralUsed();
  const unsigned sheet = static_cast<unsigned>(FileFirstSheet(b));
  for (unsigned row = 0; row < kRows; ++row) {
    uint16_t at = 0;
    char text[64];
    std::snprintf(text, sizeof text, "@SUM(A%u..A%u)", row + 1, row + 3);
    ASSERT_EQ(CellPutFormulaText(MakeCellAddr(1, sheet, row), text, &at), 0);
  }
  const DWORD generalFilled = GeneralUsed();
  EXPECT_GT(generalFilled, generalBefore + kRows * 8);
  const DWORD filled = PoolBytes();
  ASSERT_GT(filled, before + kRows * 60);

  // As a saved file would be: no question before the close.
  FileResetChanged(b);
  ASSERT_EQ(FileClose(b, nullptr), 0);
  Settle();
  ASSERT_EQ(FileCount(), 1);
  // The journal keeps the closed file for an undo until it is dropped.
  UndoDiscardKeepState();
  EXPECT_EQ(PoolCount(), pools) << "the closed file's pool stays";
  EXPECT_LT(PoolBytes(), before + kRows * 10) << "the closed file's cells keep their memory";
  EXPECT_LT(GeneralUsed(), generalBefore + kRows) << "the closed file's range records keep their memory";
  // Its style table too: the general memory is back where it was before
  // the file came.
  EXPECT_LT(GeneralUsed(), generalStart + 1024) << "the closed file's style table keeps its memory";
  // The first file's cells are untouched, on their sheet's new number.
  ASSERT_EQ(FileFirstSheet(a), 0);
  EXPECT_EQ(Contents(MakeCellAddr(0, 0, 0)), "'first 0: a label long enough to take room of its own in the file's cells");
  EXPECT_EQ(Contents(MakeCellAddr(0, 0, kRows - 1)),
            "'first 2999: a label long enough to take room of its own in the file's cells");
  // Cells written after the close go into the file's pool as before.
  ASSERT_EQ(CellPutLabel(MakeCellAddr(1, 0, 0), "after", '\''), 0);
  EXPECT_EQ(Contents(MakeCellAddr(1, 0, 0)), "'after");
  ViewProgramEnd();
}

}  // namespace
