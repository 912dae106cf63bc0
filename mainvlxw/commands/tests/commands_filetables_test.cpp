// The tables of files, in the started program: the files of a directory of
// the test's own by type, the open files and the files the current file's
// formulas refer to; and the lines of the classic file list.
#include <gtest/gtest.h>

#include <win/dos.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "cell_typed.h"
#include "chain.h"
#include "command.h"
#include "extfile.h"
#include "fileops.h"
#include "filetables.h"
#include "macro_cells.h"
#include "openfile.h"
#include "pathobj.h"
#include "recalc.h"
#include "slots.h"
#include "sortengine.h"

namespace {

class FileTables : public ExchangeProgram {
 protected:
  void SetUp() override {
    ExchangeProgram::SetUp();
    const std::string name = "FT" + std::to_string(getpid() % 1000000);
    dir_ = "C:\\" + name + "\\";
    host_ = DosPathToHostString("C:\\") + "/" + name;
    ASSERT_EQ(std::system(("rm -rf '" + host_ + "'").c_str()), 0);
    ASSERT_EQ(mkdir(host_.c_str(), 0755), 0);
  }
  void TearDown() override {
    ASSERT_EQ(std::system(("rm -rf '" + host_ + "'").c_str()), 0);
    ExchangeProgram::TearDown();
  }
  void Write(const std::string& name, size_t bytes) {
    std::ofstream f(host_ + "/" + name, std::ios::binary);
    f << std::string(bytes, 'x');
  }
  void Dir(const std::string& name) { ASSERT_EQ(mkdir((host_ + "/" + name).c_str(), 0755), 0); }
  // The names of column E from row 1 down to the first empty cell.
  static std::string Names(unsigned column = 4) {
    std::string all;
    for (unsigned row = 0; row < 20 && CellContentClass(Cell(column, row)) != 0; ++row)
      all += (all.empty() ? "" : ",") + CellTyped(Cell(column, row));
    return all;
  }
  std::string dir_, host_;
};

RangeDesc At(unsigned column, unsigned row) { return Range(Cell(column, row), Cell(column, row)); }

TEST_F(FileTables, EachKindOfDirectoryTableListsItsFilesSortedAndTheSubdirectoriesLast) {
  Write("B.VW4", 30);
  Write("A.VW4", 10);
  Write("NOTES.TXT", 7);
  Write("A.FM3", 5);
  Dir("ZSUB");
  Dir("ASUB");
  const RangeDesc e1 = At(4, 0);
  struct Case {
    int (*table)(const void*, const char*);
    std::string name;
    const char* names;
  };
  const Case cases[] = {
      {FileTableWorksheets, dir_ + "*", "A.VW4,B.VW4,ASUB\\,ZSUB\\"},
      {FileTableTextFiles, dir_ + "*", "NOTES.TXT,ASUB\\,ZSUB\\"},
      {FileTableFormatFiles, dir_ + "*", "A.FM3,ASUB\\,ZSUB\\"},
      {FileTableAllFiles, dir_ + "*", "A.FM3,A.VW4,B.VW4,NOTES.TXT,ASUB\\,ZSUB\\"},
      // A name ending with a backslash lists the whole directory.
      {FileTableWorksheets, dir_, "A.FM3,A.VW4,B.VW4,NOTES.TXT,ASUB\\,ZSUB\\"},
      {FileTableWorksheets, dir_ + "B", "B.VW4,ASUB\\,ZSUB\\"},
  };
  for (const Case& c : cases) {
    // A longer table before leaves rows that the closing row must not hide.
    for (unsigned row = 0; row < 12; ++row) PutLabel(Cell(4, row), "old");
    EXPECT_EQ(c.table(&e1, c.name.c_str()), 0) << c.name;
    EXPECT_EQ(Names(), c.names) << c.name;
  }
  // The last table: a file's size as a number, a directory's as text 3341;
  // the date a serial and the time a fraction of a day.
  EXPECT_EQ(FileTableAllFiles(&e1, dir_.c_str()), 0);
  EXPECT_EQ(CellTyped(Cell(7, 0)), "5");
  EXPECT_EQ(CellTyped(Cell(7, 2)), "30");
  EXPECT_EQ(CellTyped(Cell(7, 4)), "<DIR>");
  const double serial = std::atof(CellTyped(Cell(5, 0)).c_str());
  const double time = std::atof(CellTyped(Cell(6, 0)).c_str());
  EXPECT_GT(serial, 40000.0);
  EXPECT_GE(time, 0.0);
  EXPECT_LT(time, 1.0);
  EXPECT_EQ(CellTyped(Cell(4, 6)), "") << "the row after the table is cleared";
  EXPECT_EQ(CellTyped(Cell(4, 7)), "old") << "and only that row";
}

TEST_F(FileTables, RefusalsAndFailures) {
  Write("A.VW4", 1);
  const RangeDesc e1 = At(4, 0);
  EXPECT_EQ(FileTableFiles(2, &e1), 9219);
  EXPECT_EQ(FileTableFiles(-1, &e1), 9219);
  EXPECT_EQ(FileTableAllFiles(nullptr, dir_.c_str()), 9305);
  EXPECT_EQ(FileTableOpenFiles(nullptr), 9305);
  // A table that would pass the sheet's last row: the rows written stay.
  const RangeDesc last = At(4, 8191);
  EXPECT_EQ(FileTableAllFiles(&last, dir_.c_str()), 9305);
  EXPECT_EQ(CellTyped(Cell(4, 8191)), "A.VW4");
  // A pattern that matches nothing gives the closing row alone; a
  // directory that is not there fails with the listing's message.
  PutLabel(Cell(4, 0), "old");
  EXPECT_EQ(FileTableTextFiles(&e1, (dir_ + "*").c_str()), 0);
  EXPECT_EQ(CellContentClass(Cell(4, 0)), 0);
  PutLabel(Cell(4, 0), "old");
  EXPECT_NE(FileTableAllFiles(&e1, (dir_ + "NOSUCH\\").c_str()), 0);
  EXPECT_EQ(CellTyped(Cell(4, 0)), "old");
}

TEST_F(FileTables, TheOpenFilesTableHasARowOfSevenCellsPerFile) {
  FileOpenDesc d;
  std::memset(&d, 0, sizeof d);
  ASSERT_EQ(PathFromText(&d.path, (dir_ + "SECOND.VW4").c_str()), 0);
  FileHandleSetClosed(&d.reserveHandle);
  ASSERT_EQ(FileRecordCreate(&d, 1), 0);
  ASSERT_GE(FileCount(), 2);
  for (unsigned c = 0; c < 8; ++c) PutLabel(Cell(c, 2, 0), "old");
  // The table goes into the first file's first sheet.
  const RangeDesc a1 = At(0, 0);
  ASSERT_EQ(FileTableOpenFiles(&a1), 0);
  EXPECT_EQ(Names(0), "(Untitled),SECOND.VW4");
  // Sheet count, changed flag and reservation: numbers.
  for (unsigned row = 0; row < 2; ++row) {
    EXPECT_EQ(CellTyped(Cell(4, row)), "1") << row;
    EXPECT_FALSE(CellTyped(Cell(5, row)).empty()) << row;
    EXPECT_EQ(CellTyped(Cell(6, row)), "0") << row;
  }
  for (unsigned c = 0; c < 7; ++c) EXPECT_EQ(CellContentClass(Cell(c, 2)), 0) << c;
  EXPECT_EQ(CellTyped(Cell(7, 2)), "old");
}

TEST_F(FileTables, TheLinkedFilesAreTheFilesTheFormulasReferTo) {
  const RangeDesc e1 = At(4, 0);
  // No formula refers to another file: the table is its empty closing row.
  PutLabel(Cell(4, 0), "old");
  EXPECT_EQ(FileTableLinkedFiles(&e1), 0);
  EXPECT_EQ(CellContentClass(Cell(4, 0)), 0);

  // ALPHA is no worksheet, ZETA is not there.
  Write("ALPHA.VW4", 4);
  CellPutTyped(Cell(0, 0), "+<<" + dir_ + "ZETA.VW4>>A1");
  CellPutTyped(Cell(0, 1), "+<<" + dir_ + "ALPHA.VW4>>A1+<<" + dir_ + "ZETA.VW4>>B2");
  ASSERT_EQ(FileTableLinkedFiles(&e1), 0);
  // Each path once, by name.
  EXPECT_EQ(Names(), dir_ + "ALPHA.VW4," + dir_ + "ZETA.VW4");
  // Never refreshed: nothing is known of them.
  for (unsigned row = 0; row < 2; ++row)
    for (unsigned c = 5; c < 8; ++c) EXPECT_EQ(CellTyped(Cell(c, row)), "NA") << c << "," << row;
  EXPECT_EQ(CellContentClass(Cell(4, 2)), 0);

  // Looked at once (neither can be read): their status stands for date
  // and time, and the size is 0.
  for (int i = 0; i < ExtFileCount; ++i)
    if (ExtFileEntryAt(i) != nullptr) ExtFileOpenId(int16_t(kExtFileIdBit | i));
  ASSERT_EQ(FileTableLinkedFiles(&e1), 0);
  EXPECT_EQ(CellTyped(Cell(5, 0)), "0");
  EXPECT_EQ(CellTyped(Cell(6, 0)), "0");
  EXPECT_EQ(CellTyped(Cell(7, 0)), "0");

  // The file list's line of a linked file: the name from column 11, the
  // status in place of date and time.
  ChainList* list = ChainCreate(sizeof(LinkedFileEntry), 4, 16, kSlotScratch0);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(LinkedFilesCollect(list, kSlotScratch0), 0);
  ASSERT_EQ(ChainCount(list, kSlotScratch0), 2);
  char line[72];
  ASSERT_EQ(FileListLineLinked(list, kSlotScratch0, 0, line), 71);
  EXPECT_EQ(std::strlen(line), 71u);
  const std::string text(line);
  EXPECT_EQ(text.substr(0, 11), std::string(11, ' '));
  EXPECT_TRUE(text.substr(11, 9) == "ZETA.VW4 " || text.substr(11, 10) == "ALPHA.VW4 ") << text;
  EXPECT_NE(text[26], ' ') << text;
  EXPECT_NE(text[41], ' ') << text;
  EXPECT_EQ(text[56], '0') << text;
  ChainDestroy(list, kSlotScratch0);
}

TEST_F(FileTables, AFileListLineHasItsColumnsAtFixedPlaces) {
  ChainList* list = ChainCreate(sizeof(FileStatRec), 4, 16, kSlotScratch0);
  ASSERT_NE(list, nullptr);
  ChainIter it;
  ChainIterInit(kSlotScratch0, &it, list);
  FileStatRec file{}, dir{};
  std::strcpy(file.name, "REPORT.VW4");
  file.size = 12345;
  file.year = 126;
  file.month = 12;
  file.day = 30;
  file.hour = 13;
  file.minute = 5;
  std::strcpy(dir.name, "ARCHIVE");
  dir.attribute = 0x10;
  dir.year = 126;
  dir.month = 1;
  dir.day = 2;
  std::memcpy(ChainAppend(&it), &dir, sizeof dir);
  std::memcpy(ChainAppend(&it), &file, sizeof file);
  // Directories sort after files.
  SortListBind(list, kSlotScratch0);
  ASSERT_EQ(IndexQuickSort(2, kSortKindDirEntries), 0);
  char line[72];
  ASSERT_EQ(FileListLineDirectory(list, kSlotScratch0, 0, line), 71);
  std::string text(line);
  ASSERT_EQ(text.size(), 71u);
  EXPECT_EQ(text.substr(11, 11), "REPORT.VW4 ");
  EXPECT_NE(text[26], ' ');
  EXPECT_NE(text[41], ' ');
  EXPECT_EQ(text.substr(56, 6), "12345 ");
  ASSERT_EQ(FileListLineDirectory(list, kSlotScratch0, 1, line), 71);
  text = line;
  EXPECT_EQ(text.substr(11, 8), "ARCHIVE ");
  EXPECT_EQ(text.substr(56, 6), "<DIR> ");
  // Past the end: a line of blanks.
  ASSERT_EQ(FileListLineDirectory(list, kSlotScratch0, 2, line), 71);
  EXPECT_EQ(std::string(line), std::string(71, ' '));
  ChainDestroy(list, kSlotScratch0);
}

}  // namespace
