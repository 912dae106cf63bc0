// Formulas that refer to a worksheet file that is not open: only the boxes
// they need are read from the file on disk, once, into the file's record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "argref.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "extfile.h"
#include "fileops.h"
#include "fileread_fixture.h"
#include "linkedfile.h"
#include "namedict.h"
#include "nameitem.h"
#include "openfile.h"
#include "rangedesc.h"
#include "recalc.h"
#include "refrecord.h"
#include "undo.h"
#include "valstack.h"
#include "wksread.h"
#include "wksrecord.h"
#include "wkssave.h"

using namespace readtest;

namespace {

class Linked : public ReadTest {
 protected:
  void TearDown() override {
    while (LinkedFileCount) {
      LinkedFilesClear();
    }
    ReadTest::TearDown();
  }
  static void Number(CellAddr a, long double v) {
    VsPushFloat10(&v);
    ASSERT_EQ(CellPutStackNumber(a), 0);
  }
  // The current sheet's cells, saved as NAME and then emptied: the file on
  // disk that the formulas will refer to.
  void SaveAs(const std::string& name) {
    ASSERT_NO_FATAL_FAILURE(saveWorksheet(name));
    ClearCells();
    NameDictFree(&g_rangeNameDict);
  }
  static long double ValueAt(CellAddr a) {
    CellPushValueAt(a);
    long double v = -1;
    EXPECT_EQ(VsTopType() & 0x0F, 1) << "a number";
    VsPopFloat10(&v);
    return v;
  }
  static ExtFileEntry* EntryOf(const std::string& dosPath) {
    for (int i = 0; i < ExtFileCount; ++i) {
      ExtFileEntry* e = ExtFileEntryAt(i);
      if (e && dosPath == e->path) return e;
    }
    return nullptr;
  }
  std::string ref(const std::string& name) const { return "<<" + dos(name) + ">>"; }
};

TEST_F(Linked, AFormulaReadsACellOfAFileThatIsNotOpen) {
  Number(MakeCellAddr(0, 0, 0), 5);
  Number(MakeCellAddr(1, 0, 1), 7.25L);
  Number(MakeCellAddr(5, 0, 20), 99);
  SaveAs("LNKA.WK4");

  uint16_t pos = 0;
  ASSERT_EQ(CellPutFormulaText(MakeCellAddr(3, 0, 0), ("+" + ref("LNKA.WK4") + "A1*2").c_str(), &pos), 0);
  ASSERT_EQ(CellPutFormulaText(MakeCellAddr(3, 0, 1), ("+" + ref("LNKA.WK4") + "A1+" + ref("LNKA.WK4") + "B2").c_str(), &pos), 0);
  RecalcNow(1);
  EXPECT_EQ(ValueAt(MakeCellAddr(3, 0, 0)), 10);
  EXPECT_EQ(ValueAt(MakeCellAddr(3, 0, 1)), 12.25L);

  // One record for the file; its first sheet needs A1..B2 and holds only
  // what was read there (F21 lies outside every box the formulas need).
  LinkedFileRecord* r = nullptr;
  for (uint16_t i = 0; i < LinkedFileCount; ++i)
    if (LinkedFileTable[i].file < -1) {
      EXPECT_EQ(r, nullptr) << "one record per file";
      r = &LinkedFileTable[i];
    }
  ASSERT_NE(r, nullptr);
  const int16_t highestSheet = r->highestSheet;
  ASSERT_GE(highestSheet, 0);
  const uint16_t* needed = r->sheets[0].neededBox;
  EXPECT_EQ(needed[0], 0);
  EXPECT_EQ(needed[1], 0);
  EXPECT_EQ(needed[2], 1);
  EXPECT_EQ(needed[3], 1);
  EXPECT_EQ(std::memcmp(r->sheets[0].changeBox, needed, 8), 0) << "the box read is the box needed";
  EXPECT_NE(ExtCellFind(r, MakeCellAddr(1, 0, 1)), 0u);
  EXPECT_EQ(ExtCellFind(r, MakeCellAddr(5, 0, 20)), 0u);
  ExtFileEntry* e = EntryOf(dos("LNKA.WK4"));
  ASSERT_NE(e, nullptr);
  const uint8_t flags = e->flags;
  const uint16_t status = e->status;
  EXPECT_EQ(flags & (kLinkedCellsToRead | kLinkedNamesToRead | kLinkedSheetsToRead), 0) << "all served";
  EXPECT_EQ(status, 0);
}

TEST_F(Linked, ACellOutsideTheBoxesReadWidensTheBoxAndIsReadNext) {
  Number(MakeCellAddr(0, 0, 0), 1);
  Number(MakeCellAddr(2, 0, 4), 3);
  SaveAs("LNKB.WK4");
  uint16_t pos = 0;
  ASSERT_EQ(CellPutFormulaText(MakeCellAddr(3, 0, 0), ("+" + ref("LNKB.WK4") + "A1").c_str(), &pos), 0);
  RecalcNow(1);
  EXPECT_EQ(ValueAt(MakeCellAddr(3, 0, 0)), 1);
  ASSERT_EQ(CellPutFormulaText(MakeCellAddr(3, 0, 1), ("+" + ref("LNKB.WK4") + "C5").c_str(), &pos), 0);
  RecalcNow(1);
  EXPECT_EQ(ValueAt(MakeCellAddr(3, 0, 1)), 3);
  LinkedFileRecord* r = LinkedFileFind(int16_t(kExtFileIdBit | 0));
  for (uint16_t i = 0; r == nullptr && i < LinkedFileCount; ++i)
    if (LinkedFileTable[i].file < -1) r = &LinkedFileTable[i];
  ASSERT_NE(r, nullptr);
  const uint16_t* needed = r->sheets[0].neededBox;
  EXPECT_EQ(needed[2], 4) << "A1..C5";
  EXPECT_EQ(needed[3], 2);
}

TEST_F(Linked, AFileThatCannotBeReadGivesErrAndKeepsItsError) {
  uint16_t pos = 0;
  ASSERT_EQ(CellPutFormulaText(MakeCellAddr(3, 0, 0), ("+" + ref("NOFILE.WK4") + "A1").c_str(), &pos), 0);
  RecalcNow(1);
  CellPushValueAt(MakeCellAddr(3, 0, 0));
  EXPECT_EQ(VsTopType(), kVsErr);
  VsDropMany(1);
  ExtFileEntry* e = EntryOf(dos("NOFILE.WK4"));
  ASSERT_NE(e, nullptr);
  const uint16_t status = e->status;
  EXPECT_NE(status, 0);
}

// A name of the file on disk is read with the file's names; when the file
// changes and the name now gives another range, the formulas follow it.
TEST_F(Linked, ANameOfTheFileOnDiskIsReadAndFollowedWhenItMoves) {
  auto version = [&](unsigned row, const std::string& name) {
    Number(MakeCellAddr(0, 0, 0), 5);
    Number(MakeCellAddr(0, 0, 1), 8);
    RangeDesc box;
    MakeRangeDesc(&box, MakeCellAddr(0, 0, row), MakeCellAddr(0, 0, row));
    ASSERT_NE(NameItemCreateRange(kRefRangeName, "PRICE", file_, &box), nullptr);
    SaveAs(name);
  };
  version(1, "LNKE2.WK4");
  version(0, "LNKE.WK4");
  uint16_t pos = 0;
  ASSERT_EQ(CellPutFormulaText(MakeCellAddr(3, 0, 0), ("+" + ref("LNKE.WK4") + "PRICE*2").c_str(), &pos), 0);
  RecalcNow(1);
  EXPECT_EQ(ValueAt(MakeCellAddr(3, 0, 0)), 10);

  // The file on disk changes: PRICE is A2 now.
  writeFile("LNKE.WK4", readFile("LNKE2.WK4"));
  ExtFileEntry* e = EntryOf(dos("LNKE.WK4"));
  ASSERT_NE(e, nullptr);
  int16_t id = 0;
  for (int i = 0; i < ExtFileCount; ++i)
    if (ExtFileEntryAt(i) == e) id = int16_t(kExtFileIdBit | i);
  LinkedFileFree(id, 1);
  ASSERT_EQ(LinkedFileNamesLoad(id), 0);
  RecalcMarkAll();
  RecalcNow(1);
  EXPECT_EQ(ValueAt(MakeCellAddr(3, 0, 0)), 16);
}

// The sheets of another file map onto sheet numbers only within the sheets
// that file has.
TEST_F(Linked, RangesOfAFileThatIsNotOpenMapWithinItsSheetsOnDisk) {
  Number(MakeCellAddr(0, 0, 0), 1);
  SaveAs("LNKC.WK4");
  uint16_t pos = 0;
  ASSERT_EQ(CellPutFormulaText(MakeCellAddr(3, 0, 0), ("+" + ref("LNKC.WK4") + "A1").c_str(), &pos), 0);
  RecalcNow(1);
  int16_t id = 0;
  for (int i = 0; i < ExtFileCount; ++i)
    if (ExtFileEntry* e = ExtFileEntryAt(i); e && dos("LNKC.WK4") == e->path) id = int16_t(kExtFileIdBit | i);
  ASSERT_LT(id, 0);
  ExtFileEntry* e = ExtFileEntryAt(id);
  ASSERT_NE(e, nullptr);
  e->sheetCount = 2;
  struct Case {
    unsigned s0, s1;
    int fits;
  } cases[] = {{0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {2, 2, 0}, {0, 2, 0}};
  for (const Case& c : cases) {
    RangeDesc d{kRangeDescType, 0, MakeCellAddr(0, c.s0, 0), MakeCellAddr(1, c.s1, 1)};
    EXPECT_EQ(ExtRangeMap(&d, id), c.fits) << c.s0 << ".." << c.s1;
  }
  e->status = 9305;
  RangeDesc d{kRangeDescType, 0, MakeCellAddr(0, 1, 0), MakeCellAddr(0, 1, 0)};
  EXPECT_EQ(ExtRangeMap(&d, id), 0) << "a failed load leaves one sheet";
}

// A record's table and pool are private: releasing it frees both, and the
// number is taken again by the next file.
TEST_F(Linked, ARecordReleasedIsTakenAgain) {
  LinkedFileRecord* a = LinkedFileGet(-5, 0);
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(LinkedFileSheetsEnsure(3, a), 0);
  const uint16_t pool = a->pool;
  const int16_t highest = a->highestSheet;
  EXPECT_NE(pool, 0);
  EXPECT_EQ(highest, 3);
  const auto index = a - LinkedFileTable;
  EXPECT_EQ(LinkedFileGet(-5, 0), a) << "found again";
  LinkedFileRelease(a);
  const LinkedFileRecord released = LinkedFileTable[index];
  const int16_t file = released.file;
  const uint16_t poolAfter = released.pool;
  SheetCellTableEntry* const sheets = released.sheets;
  EXPECT_EQ(file, -1);
  EXPECT_EQ(sheets, nullptr);
  EXPECT_EQ(poolAfter, 0);
  // Four records fit the first block; the released one is among them.
  const uint16_t count = LinkedFileCount;
  for (int i = 0; i < count; ++i) ASSERT_NE(LinkedFileGet(int16_t(-10 - i), 0), nullptr);
  EXPECT_EQ(LinkedFileCount, count) << "no growth while a record is free";
  ASSERT_NE(LinkedFileGet(-20, 0), nullptr);
  EXPECT_EQ(LinkedFileCount, count + 4) << "the table grows by four";
  EXPECT_EQ(LinkedFilesClear(), 0);
  EXPECT_EQ(LinkedFileCount, 0);
  EXPECT_EQ(LinkedFileTable, nullptr);
}

// Clearing every record is undone by bringing the table back; the journal
// frees it only when it is discarded.
TEST_F(Linked, ClearingTheRecordsIsUndone) {
  LinkedFilesUndoInit();
  LinkedFileRecord* a = LinkedFileGet(-7, 0);
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(LinkedFileSheetsEnsure(1, a), 0);
  LinkedFileRecord* table = LinkedFileTable;
  const uint16_t count = LinkedFileCount;
  ASSERT_EQ(UndoEnable(), 0);
  UndoBeginCommand();
  ASSERT_EQ(LinkedFilesClear(), 0);
  EXPECT_EQ(LinkedFileCount, 0);
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(LinkedFileTable, table);
  EXPECT_EQ(LinkedFileCount, count);
  EXPECT_EQ(LinkedFileFind(-7), a);
  UndoClear(0);
}

}  // namespace
