// The host's services for add-ins' cursors, watches, walks and macro runs,
// called through the service gate as an add-in calls them, in the started
// program.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "addin_fixture.h"
#include "addindrv.h"
#include "addinmgr.h"
#include "addinsvc.h"
#include "argref.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "chartranges.h"
#include "currency.h"
#include "attrstore.h"
#include "chain.h"
#include "command.h"
#include "filehandle.h"
#include "fileerr.h"
#include "filesave.h"
#include "hostgate.h"
#include "hs_addin.h"
#include "hs_interface.h"
#include "macro.h"
#include "mbcs_test_driver.h"
#include "numfmt.h"
#include "namedict.h"
#include "nameitem.h"
#include "openfile.h"
#include "pathobj.h"
#include "program_start.h"
#include "rangedesc.h"
#include "refrecord.h"
#include "rowtext.h"
#include "sheetedit.h"
#include "slots.h"
#include "valstack.h"
#include "wksread.h"
#include "structcmds.h"

// The working directory and the save extension (the program's start-up
// header names other things after these).
const char* WorkingDirText();
const char* SaveExtensionAddress();

namespace {

// The arguments go on with exactly the types deduced at the call, with no prototype to convert
// them. That is why the tests spell out uint16_t{2} or uint32_t{1} and cast their null pointers: a
// bare 2 would be passed as an int.
template <class... A>
HostResult Call(uint16_t n, A... a) {
  return HostCall(&HostServiceGate, static_cast<int16_t>(n), a...);
}
// Turns the integer answer back into a pointer, so an answer of 0 reads as null. Use it only for
// services that answer an address.
template <class T, class... A>
T* CallPtr(uint16_t n, A... a) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(Call(n, a...)));
}

// Each test gets a program of its own, started with a file open. A failed start is fatal in SetUp,
// so the test body does not run against a half-started program.
class HostServices : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(ProgramStartWithFile()); }
  void TearDown() override {
    SupplyLibrariesEnd();
    ShutdownByStage();
  }
};

// Both corners belong to the range. MakeCellAddr takes column, sheet and row, each counted from 0,
// so MakeCellAddr(2, 0, 4) is C5 on the first sheet.
RangeDesc Range(CellAddr start, CellAddr end) {
  RangeDesc d;
  MakeRangeDesc(&d, start, end);
  return d;
}

// ---------------------------------------------------------------- chained lists

uint16_t ItemValue(const void* item) {
  // The value is copied out bytewise, so the item need not be aligned. Null reads as 0, which is
  // why no list in these tests stores a 0.
  uint16_t v = 0;
  if (item != nullptr) std::memcpy(&v, item, sizeof v);
  return v;
}

// Opens two cursors on one list and interleaves their moves. The position must live wholly in the
// caller's ChainIter: if the list kept any of it, a move of b would show up in a.
TEST_F(HostServices, ChainedListCursorsMoveInTheCallersCopy) {
  ChainList* list = ChainCreate(sizeof(uint16_t), 3, 16, kSlotScratch2);
  ASSERT_NE(list, nullptr);
  // The caller's copies lie at odd places of its own memory.
  alignas(8) unsigned char memory[2 * sizeof(ChainIter) + 3];
  // With S as sizeof(ChainIter), a fills bytes 1 to S and b fills bytes S + 2 to 2S + 1. That
  // leaves one spare byte before, between and after them, which is what the + 3 in the array's
  // size pays for.
  auto* a = reinterpret_cast<ChainIter*>(memory + 1);
  auto* b = reinterpret_cast<ChainIter*>(memory + 2 + sizeof(ChainIter));
  ASSERT_EQ(Call(hs::kChainCursorOpen, list, a, kSlotScratch2), 0u);
  // Appends 10, 20 and so on to 70, seven items. Append answers the address of the new item's room
  // and the caller fills it in, so a null must be caught before the copy.
  for (uint16_t v = 10; v <= 70; v = static_cast<uint16_t>(v + 10)) {
    void* slot = CallPtr<void>(hs::kChainCursorAppend, a);
    ASSERT_NE(slot, nullptr);
    std::memcpy(slot, &v, sizeof v);
  }
  EXPECT_EQ(ChainCount(list, kSlotScratch2), 7);
  ASSERT_EQ(Call(hs::kChainCursorOpen, list, b, kSlotScratch2), 0u);

  struct Move {
    ChainIter* copy;
    uint16_t service;
    int seek;          // for the seek: the item; else -1
    uint16_t value;    // the item's value; 0: null
  };
  // Reset stands before the first item and ToEnd behind the last, so the first Next gives 10 and
  // the first Prev gives 70. Seek counts from 0: item 5 is 60. Stepping off an end gives null but
  // keeps the cursor usable, as the last row shows: after Prev falls off the front, Next gives 10
  // again. The rows depend on each other and must stay in this order.
  const Move moves[] = {
      {a, hs::kChainCursorReset, -1, 0},  {a, hs::kChainCursorNext, -1, 10},  {a, hs::kChainCursorNext, -1, 20},
      // Another cursor's moves leave the first where it was.
      {b, hs::kChainCursorToEnd, -1, 0},  {b, hs::kChainCursorPrev, -1, 70},  {b, hs::kChainCursorPrev, -1, 60},
      {a, hs::kChainCursorCurrent, -1, 20}, {a, hs::kChainCursorNext, -1, 30}, {b, hs::kChainCursorCurrent, -1, 60},
      {a, hs::kChainCursorSeek, 5, 60},   {a, hs::kChainCursorNext, -1, 70},  {a, hs::kChainCursorNext, -1, 0},
      {b, hs::kChainCursorSeek, 0, 10},   {b, hs::kChainCursorPrev, -1, 0},   {b, hs::kChainCursorNext, -1, 10},
  };
  int step = 0;
  for (const Move& m : moves) {
    SCOPED_TRACE(step++);
    // The answer of a seek is not looked at; where it landed is read back through Current.
    if (m.seek >= 0) {
      Call(m.service, m.copy, static_cast<uint16_t>(m.seek));
      EXPECT_EQ(ItemValue(CallPtr<void>(hs::kChainCursorCurrent, m.copy)), m.value);
    } else if (m.service == hs::kChainCursorReset || m.service == hs::kChainCursorToEnd) {
      EXPECT_EQ(Call(m.service, m.copy), 0u);
    } else {
      const void* item = CallPtr<void>(m.service, m.copy);
      // Checked apart from the value, because ItemValue would give 0 both for a null and for a
      // stored 0.
      EXPECT_EQ(item == nullptr, m.value == 0);
      EXPECT_EQ(ItemValue(item), m.value);
    }
  }
  // Items come off the front and the back.
  Call(hs::kChainCursorReset, a);
  EXPECT_EQ(ItemValue(CallPtr<void>(hs::kChainCursorPopFirst, a)), 10);
  EXPECT_EQ(ItemValue(CallPtr<void>(hs::kChainCursorPopLast, a)), 70);
  // Seven items less the two popped. The pops go through cursor a but shorten the list itself.
  EXPECT_EQ(ChainCount(list, kSlotScratch2), 5);
  ChainDestroy(list, kSlotScratch2);
}

TEST_F(HostServices, ACursorWithoutAListIsRefused) {
  // Zeroed, so its list pointer is null. Each service must answer 0 both for such a cursor and for
  // a null cursor pointer, without following either.
  ChainIter none{};
  const uint16_t services[] = {hs::kChainCursorNext,     hs::kChainCursorPrev,    hs::kChainCursorCurrent,
                               hs::kChainCursorPopFirst, hs::kChainCursorPopLast, hs::kChainCursorAppend};
  for (uint16_t n : services) {
    SCOPED_TRACE(n);
    EXPECT_EQ(Call(n, &none), 0u);
    EXPECT_EQ(Call(n, static_cast<ChainIter*>(nullptr)), 0u);
  }
  EXPECT_EQ(Call(hs::kChainCursorSeek, &none, uint16_t{2}), 0u);
  EXPECT_EQ(Call(hs::kChainCursorOpen, static_cast<ChainList*>(nullptr), &none, uint16_t{0}), 0u);
  EXPECT_EQ(none.list, nullptr) << "a refused open leaves the copy alone";
}

// ---------------------------------------------------------------- range cursors

TEST_F(HostServices, RangeCursorsWalkInTheCallersCopyWithItsOwnWord) {
  // A2, B1 and B3, listed in the order the cursor must find them: down one column, then on to the
  // next. A walk row by row would give B1 first and fail the comparison.
  const CellAddr cells[] = {MakeCellAddr(0, 0, 1), MakeCellAddr(1, 0, 0), MakeCellAddr(1, 0, 2)};
  for (CellAddr c : cells) ASSERT_EQ(CellPutLabel(c, "x", '\''), 0);
  const RangeDesc box = Range(MakeCellAddr(0, 0, 0), MakeCellAddr(1, 0, 2));
  AddinCursorCopy copy{};
  // A marker in the field that belongs to the add-in. It must survive the open and all the steps,
  // so the services may write only the cursor part of the copy.
  copy.extra = 0xBEEF;
  // Skipping the empty cells: only the three stored ones.
  ASSERT_EQ(Call(hs::kRangeCursorOpenSvc, static_cast<const void*>(&box), uint32_t{1}, &copy), 1u);
  std::vector<CellAddr> seen;
  while (Call(hs::kRangeCursorNextSvc, &copy) != 0) seen.push_back(CellAddr(copy.cursor.current));
  EXPECT_EQ(seen, std::vector<CellAddr>(std::begin(cells), std::end(cells)));
  EXPECT_EQ(copy.extra, 0xBEEF) << "the caller's word travels with the cursor";
  // Every cell of the range.
  ASSERT_EQ(Call(hs::kRangeCursorOpenSvc, static_cast<const void*>(&box), uint32_t{0}, &copy), 1u);
  int all = 0;
  while (Call(hs::kRangeCursorNextSvc, &copy) != 0) ++all;
  // Two columns of three rows, A1 to B3, now with the three empty cells included.
  EXPECT_EQ(all, 6);
  // A column cursor runs down the second column of the range to the sheet's end.
  ASSERT_EQ(Call(hs::kColumnCursorOpenSvc, static_cast<const void*>(&box), uint16_t{2}, &copy), 1u);
  // The column is counted from 1 within the range, so 2 means column B and 0 is refused. The range
  // ends at row index 2, yet the cursor's end is row index 8191: the range only supplies the
  // column and the start.
  EXPECT_EQ(CellAddr(copy.cursor.end), MakeCellAddr(1, 0, 8191));
  EXPECT_EQ(Call(hs::kColumnCursorOpenSvc, static_cast<const void*>(&box), uint16_t{0}, &copy), 0u);
  EXPECT_EQ(Call(hs::kRangeCursorOpenSvc, static_cast<const void*>(nullptr), uint32_t{0}, &copy), 0u);
  EXPECT_EQ(Call(hs::kRangeCursorNextSvc, static_cast<AddinCursorCopy*>(nullptr)), 0u);
}

// ---------------------------------------------------------------- watches

CellAddr KeyOf(const AddinWatchRecord* w) { return w != nullptr ? CellAddr(w->key) : 0; }

// One watch lives through all the edits, so each row of the table starts from the cell the row
// before left it at. Reordering or dropping a row changes the expected cells of those after it.
TEST_F(HostServices, CellWatchesFollowInsertedAndDeletedRowsAndColumns) {
  const CellAddr c5 = MakeCellAddr(2, 0, 4);   // C5
  auto* w = CallPtr<AddinWatchRecord>(hs::kAddinCellWatchAdd, uint32_t{c5});
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(uint32_t(w->kind), 1u);
  EXPECT_EQ(int(w->fileId), 0);
  EXPECT_EQ(AddinCellWatches(), w);
  struct Edit {
    const char* what;
    // The signature shared by the insert and delete commands for rows and columns, which lets one
    // loop run them all. They answer 0 on success.
    int (*run)(const void*, int);
    RangeDesc range;
    CellAddr after;   // the watched cell afterwards
  };
  // The row index goes from 4 to 6 with two rows put in above, stays 6 when a row comes in at 20,
  // and falls to 5 when row 0 goes. The column goes from 2 to 3, then to 1 when columns 0 and 1
  // are deleted. Deleting row 5, by then the watched row, leaves kWatchGone, and later inserts
  // must not turn that mark back into an address.
  const Edit edits[] = {
      {"two rows above", &RowsInsert, Range(MakeCellAddr(0, 0, 1), MakeCellAddr(0, 0, 2)), MakeCellAddr(2, 0, 6)},
      {"a row below", &RowsInsert, Range(MakeCellAddr(0, 0, 20), MakeCellAddr(0, 0, 20)), MakeCellAddr(2, 0, 6)},
      {"a column before", &ColumnsInsert, Range(MakeCellAddr(0, 0, 0), MakeCellAddr(0, 0, 0)), MakeCellAddr(3, 0, 6)},
      {"a row above deleted", &RowsDelete, Range(MakeCellAddr(0, 0, 0), MakeCellAddr(0, 0, 0)), MakeCellAddr(3, 0, 5)},
      {"two columns before deleted", &ColumnsDelete, Range(MakeCellAddr(0, 0, 0), MakeCellAddr(1, 0, 0)),
       MakeCellAddr(1, 0, 5)},
      {"its own row deleted", &RowsDelete, Range(MakeCellAddr(0, 0, 5), MakeCellAddr(0, 0, 5)), kWatchGone},
      {"rows inserted after it went", &RowsInsert, Range(MakeCellAddr(0, 0, 0), MakeCellAddr(0, 0, 0)), kWatchGone},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.what);
    ASSERT_EQ(e.run(&e.range, 0), 0);
    EXPECT_EQ(KeyOf(w), e.after);
  }
  // A watch whose cell is gone stays on the list until its owner removes it, so the removal still
  // answers 1.
  EXPECT_EQ(Call(hs::kAddinCellWatchRemove, w), 1u);
  EXPECT_EQ(AddinCellWatches(), nullptr);
}

TEST_F(HostServices, SheetWatchesFollowInsertedAndDeletedSheets) {
  ASSERT_EQ(SheetsInsert(0, 9, 1), 0);   // sheets A to J
  // Indexed by the sheet each watch was first put on, not by where it is now: on[7] remains the
  // watch that started on sheet 7 while its key changes.
  AddinWatchRecord* on[10] = {};
  for (uint16_t s : {2, 3, 4, 7}) {
    on[s] = CallPtr<AddinWatchRecord>(hs::kAddinSheetWatchAdd, s);
    ASSERT_NE(on[s], nullptr);
    // A sheet watch keeps its sheet as the address of that sheet's first cell, with column and row
    // 0.
    EXPECT_EQ(KeyOf(on[s]), MakeCellAddr(0, s, 0));
  }
  EXPECT_EQ(AddinSheetWatches(), on[7]) << "newest first";
  auto* cell = CallPtr<AddinWatchRecord>(hs::kAddinCellWatchAdd, uint32_t{MakeCellAddr(1, 4, 1)});
  ASSERT_NE(cell, nullptr);
  // Sheets 3 and 4 go: 7 moves to 5, 4 and 3 are gone, 2 stays.
  ASSERT_EQ(SheetsDelete(3, 2, 0), 0);
  // 7 less the two deleted sheets is 5. Sheet 2 lies before the deletion and keeps its number.
  EXPECT_EQ(KeyOf(on[7]), MakeCellAddr(0, 5, 0));
  EXPECT_EQ(KeyOf(on[4]), kWatchGone);
  EXPECT_EQ(KeyOf(on[3]), kWatchGone);
  EXPECT_EQ(KeyOf(on[2]), MakeCellAddr(0, 2, 0));
  EXPECT_EQ(KeyOf(cell), kWatchGone) << "its sheet went";
  // Two sheets come in after sheet 1: what lay past it moves on.
  ASSERT_EQ(SheetsInsert(1, 2, 1), 0);
  // The same two live watches move up by two: 5 becomes 7 and 2 becomes 4, since both lie past
  // sheet 1.
  EXPECT_EQ(KeyOf(on[7]), MakeCellAddr(0, 7, 0));
  EXPECT_EQ(KeyOf(on[2]), MakeCellAddr(0, 4, 0));
  EXPECT_EQ(KeyOf(on[4]), kWatchGone);
  // All four come off with answer 1, the two marked as gone included.
  for (uint16_t s : {2, 3, 4, 7}) EXPECT_EQ(Call(hs::kAddinSheetWatchRemove, on[s]), 1u);
  EXPECT_EQ(AddinSheetWatches(), nullptr);
  EXPECT_EQ(Call(hs::kAddinCellWatchRemove, cell), 1u);
}

// Covers deletions that reach the end of the file, where no sheet follows the deleted ones, and
// among them the end of a file with all 256 sheets.
TEST_F(HostServices, SheetWatchesOnDeletedSheetsGoWhereverTheSheetsLie) {
  struct Case {
    const char* what;
    int first, count;      // the sheets deleted from sheets 0 to 9
    int watched, after;    // a watched sheet and where it is afterwards (-1: gone)
  };
  // A watch before the deleted sheets keeps its number, one among them is gone, and one after them
  // moves down by the count: with sheets 3 and 4 deleted, 9 becomes 7.
  const Case cases[] = {
      {"the last sheet", 9, 1, 9, -1},         {"the last two sheets", 8, 2, 8, -1},
      {"the last two, the one before", 8, 2, 7, 7}, {"the first sheet", 0, 1, 0, -1},
      {"the first sheet, a later one", 0, 1, 5, 4}, {"the middle", 3, 2, 9, 7},
      // A file of every sheet there is: nothing lies past its last sheets.
      {"the worksheet's last sheet", 255, 1, 255, -1}, {"the worksheet's last two", 254, 2, 255, -1},
      {"the worksheet's last two, the one before", 254, 2, 253, 253},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cases that fit in ten sheets use ten; the others need the full 256. 8 + 2 is 10 and stays
    // small, 254 + 2 is 256 and does not.
    const int sheets = c.first + c.count > 10 ? 256 : 10;
    // Adds to the single sheet the file has at the top of each round, so sheets - 1 are inserted.
    ASSERT_EQ(SheetsInsert(0, sheets - 1, 1), 0);
    ASSERT_EQ(FileSheetCount(0), sheets);
    auto* w = CallPtr<AddinWatchRecord>(hs::kAddinSheetWatchAdd, static_cast<uint16_t>(c.watched));
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(SheetsDelete(c.first, c.count, 0), 0);
    EXPECT_EQ(FileSheetCount(0), sheets - c.count);
    EXPECT_EQ(KeyOf(w), c.after < 0 ? kWatchGone : MakeCellAddr(0, unsigned(c.after), 0));
    EXPECT_EQ(Call(hs::kAddinSheetWatchRemove, w), 1u);
    // Back to one sheet for the next case, whose insert counts on it. Without this the sheet count
    // would fail from the second case on.
    ASSERT_EQ(SheetsDelete(1, FileSheetCount(0) - 1, 0), 0);
  }
}

// Calls the adjustment itself, without any sheets behind the numbers. A watch at or past the
// second number moves by the first less the second; one from the first up to the second is gone.
TEST_F(HostServices, TheAdjustmentOfSheetWatchesByItsNumbers) {
  auto* seven = AddinSheetWatchAdd(7);
  auto* four = AddinSheetWatchAdd(4);
  ASSERT_NE(seven, nullptr);
  ASSERT_NE(four, nullptr);
  // Sheets 3 and 4 are deleted: 7 moves by 3 - 5 to 5, and 4 lies between the two numbers and is
  // gone.
  AddinSheetWatchesAdjust(3, 5);
  EXPECT_EQ(KeyOf(seven), MakeCellAddr(0, 5, 0));
  EXPECT_EQ(KeyOf(four), kWatchGone);
  AddinSheetWatchesAdjust(6, 5);   // sheet 5 and after move one on
  EXPECT_EQ(KeyOf(seven), MakeCellAddr(0, 6, 0));
  EXPECT_EQ(KeyOf(four), kWatchGone) << "a watch that is gone stays gone";
  // Sheet numbers run from 0 to 255, so 256 gets no watch.
  EXPECT_EQ(AddinSheetWatchAdd(256), nullptr);
  AddinSheetWatchRemove(seven);
  AddinSheetWatchRemove(four);
}

// A removal must find the record on the service's own list before unlinking it. Unlinking on the
// caller's word alone would damage the list when handed a foreign, null or already removed record.
TEST_F(HostServices, RemovingAWatchOfAnotherListOrNoWatchIsRefused) {
  auto* cell = CallPtr<AddinWatchRecord>(hs::kAddinCellWatchAdd, uint32_t{MakeCellAddr(0, 0, 0)});
  auto* older = CallPtr<AddinWatchRecord>(hs::kAddinCellWatchAdd, uint32_t{MakeCellAddr(0, 0, 1)});
  auto* sheet = CallPtr<AddinWatchRecord>(hs::kAddinSheetWatchAdd, uint16_t{0});
  auto* file = CallPtr<AddinFileWatch>(hs::kAddinFileWatchAdd, uint16_t{77});
  ASSERT_TRUE(cell && older && sheet && file);
  // A record of the test's own that was never put on a list.
  AddinWatchRecord stranger{};
  EXPECT_EQ(Call(hs::kAddinCellWatchRemove, &stranger), 0u);
  EXPECT_EQ(Call(hs::kAddinCellWatchRemove, sheet), 0u) << "a sheet watch is not a cell watch";
  EXPECT_EQ(Call(hs::kAddinSheetWatchRemove, cell), 0u);
  EXPECT_EQ(Call(hs::kAddinFileWatchRemove, static_cast<AddinFileWatch*>(nullptr)), 0u);
  // A record in the middle of its list comes out of it.
  EXPECT_EQ(Call(hs::kAddinCellWatchRemove, cell), 1u);
  // older was added after cell, and with cell taken out it is the one record left, so the list
  // must start with it.
  EXPECT_EQ(AddinCellWatches(), older);
  EXPECT_EQ(Call(hs::kAddinCellWatchRemove, cell), 0u) << "gone already";
  EXPECT_EQ(Call(hs::kAddinCellWatchRemove, older), 1u);
  EXPECT_EQ(Call(hs::kAddinSheetWatchRemove, sheet), 1u);
  EXPECT_EQ(Call(hs::kAddinFileWatchRemove, file), 1u);
  EXPECT_EQ(AddinFileWatches(), nullptr);
}

// Starting a new worksheet treats the three kinds of watch differently: the cell watch loses its
// cell, the file watch loses its changed mark, and the sheet watch keeps its sheet.
TEST_F(HostServices, ErasingForANewWorksheetLeavesNoWatchedCellAndNoChangedFile) {
  auto* cell = AddinCellWatchAdd(MakeCellAddr(3, 0, 3));
  auto* sheet = AddinSheetWatchAdd(0);
  auto* file = AddinFileWatchAdd(5);
  ASSERT_TRUE(cell && sheet && file);
  // A new file watch starts out marked as changed, so the 0 read after the reset shows that the
  // reset cleared it.
  EXPECT_EQ(uint16_t(file->changed), 1);
  EXPECT_EQ(uint16_t(file->key), 5);
  ASSERT_EQ(SessionReset(), 0);
  EXPECT_EQ(KeyOf(cell), kWatchGone);
  EXPECT_EQ(uint16_t(file->changed), 0);
  EXPECT_EQ(KeyOf(sheet), MakeCellAddr(0, 0, 0)) << "sheet watches are left as they are";
}

// ---------------------------------------------------------------- walks

struct Gathered {
  std::vector<std::string> names;
  uint32_t context = 0;
};
// The walk hands its routine only an item and a 32-bit number, too narrow for a pointer on a
// 64-bit build, so the results are collected in a global. A test clears it before it walks.
Gathered g_gathered;
// Answering 0 lets the walk go on to the next name.
uint16_t Gather(const void* item, uint32_t context) {
  g_gathered.names.emplace_back(NameItemText(item));
  g_gathered.context = context;
  return 0;
}

TEST_F(HostServices, TheRangeNamesOfAFileAreWalkedCountedAndReset) {
  const RangeDesc a = Range(MakeCellAddr(0, 0, 0), MakeCellAddr(1, 0, 1));
  const RangeDesc b = Range(MakeCellAddr(3, 0, 3), MakeCellAddr(3, 0, 3));
  ASSERT_NE(NameItemCreateRange(kRefRangeName, "ALPHA", 0, &a), nullptr);
  ASSERT_NE(NameItemCreateRange(kRefRangeName, "BETA", 0, &b), nullptr);
  g_gathered = Gathered{};
  // The number is handed through to the routine untouched; the check on g_gathered.context below
  // proves the whole value arrives, not just its low 16 bits.
  EXPECT_EQ(Call(hs::kAddinRangeNameEnum, int16_t{0}, reinterpret_cast<const void*>(&Gather), uint32_t{0xC0FFEE}), 0u);
  EXPECT_EQ(g_gathered.names, (std::vector<std::string>{"ALPHA", "BETA"}));
  EXPECT_EQ(g_gathered.context, 0xC0FFEEu);
  EXPECT_EQ(Call(hs::kAddinRangeNameCount, int16_t{0}), 2u);
  EXPECT_EQ(Call(hs::kAddinRangeNameCount, int16_t{5}), 0u) << "no such file";
  // Takes the names themselves away, not just a counter: the count right after it is 0.
  EXPECT_EQ(Call(hs::kAddinRangeNamesReset, int16_t{0}), 0u);
  EXPECT_EQ(Call(hs::kAddinRangeNameCount, int16_t{0}), 0u);
}

struct Links {
  int count = 0;
  uint32_t context = 0;
};
Links g_links;
// Counts the references and keeps the last context seen. The reference is only checked for null,
// since its layout is not the concern here.
uint16_t Link(const void* reference, uint32_t context) {
  EXPECT_NE(reference, nullptr);
  ++g_links.count;
  g_links.context = context;
  return 0;
}

TEST_F(HostServices, TheReferencesOfAFileToOtherFilesAreWalkedAndCounted) {
  uint16_t at = 0;
  // Two references lead to the other file, the cell A1 and the range B2:C3, which counts once
  // however many cells it covers. D4 here and E5 in the next formula lie in the file itself and
  // are not counted.
  ASSERT_EQ(CellPutFormulaText(MakeCellAddr(0, 0, 0), "+<<OTHER.WK4>>A1+<<OTHER.WK4>>B2:C3+D4", &at), 0);
  ASSERT_EQ(CellPutFormulaText(MakeCellAddr(0, 0, 1), "+E5*2", &at), 0);
  EXPECT_EQ(Call(hs::kAddinFileLinksCount, int16_t{0}), 2u);
  g_links = Links{};
  EXPECT_EQ(Call(hs::kAddinFileLinksWalk, int16_t{0}, reinterpret_cast<const void*>(&Link), uint32_t{4711}), 0u);
  EXPECT_EQ(g_links.count, 2);
  EXPECT_EQ(g_links.context, 4711u);
  // Without a routine there is nothing to call, and the walk answers 0 just as a completed one
  // does. A caller cannot tell the two apart by the answer.
  EXPECT_EQ(Call(hs::kAddinFileLinksWalk, int16_t{0}, static_cast<const void*>(nullptr), uint32_t{0}), 0u);
  EXPECT_EQ(Call(hs::kAddinFileLinksCount, int16_t{-1}), 0u) << "no such file";
}

// Recalculates A2 on its own while A3 depends on the same A1, which shows both that the range is
// evaluated at once and that nothing outside it is.
TEST_F(HostServices, ARangesFormulasAreEvaluatedNow) {
  uint16_t at = 0;
  ASSERT_EQ(CellPutFormulaText(MakeCellAddr(0, 0, 1), "+A1*2", &at), 0);   // A2
  ASSERT_EQ(CellPutFormulaText(MakeCellAddr(0, 0, 2), "+A1*3", &at), 0);   // A3
  long double five = 5;
  // Numbers reach a cell by way of the value stack: push the value, then have CellPutStackNumber
  // store what is on top.
  VsPushFloat10(&five);
  ASSERT_EQ(CellPutStackNumber(MakeCellAddr(0, 0, 0)), 0);
  // Reads a cell by pushing its value and popping it again, which leaves the stack as deep as it
  // was.
  auto value = [](CellAddr a) {
    CellPushValueAt(a);
    long double v = 0;
    VsPopFloat10(&v);
    return v;
  };
  // The range must be evaluated with either flag. A1 gets another number in the second round, so
  // A2 must go from 10 to 14; with 5 in both rounds a second call that did nothing would pass
  // unnoticed.
  for (uint16_t flag : {1, 0}) {
    SCOPED_TRACE(flag);
    const long double n = flag == 1 ? 5 : 7;
    VsPushFloat10(&n);
    ASSERT_EQ(CellPutStackNumber(MakeCellAddr(0, 0, 0)), 0);
    const RangeDesc only = Range(MakeCellAddr(0, 0, 1), MakeCellAddr(0, 0, 1));   // A2 alone
    EXPECT_EQ(Call(hs::kAddinRangeRecalc, static_cast<const void*>(&only), flag), 0u);
    EXPECT_EQ(value(MakeCellAddr(0, 0, 1)), 2 * n);
  }
  // A3 was entered while A1 was still empty and keeps that 0, although A1 now holds 7 and a
  // recalculation would give 21.
  EXPECT_EQ(value(MakeCellAddr(0, 0, 2)), 0) << "a formula outside the range waits for the recalculation";
  // A missing range is answered with a message number here, not with the 0 that the cursor
  // services give.
  EXPECT_EQ(Call(hs::kAddinRangeRecalc, static_cast<const void*>(nullptr), uint16_t{0}), kMsgNotRange);
  EXPECT_EQ(Call(hs::kViewModeWordGet), 1u) << "one pane";
}

// ---------------------------------------------------------------- files

TEST_F(HostServices, APendingPathIsCompletedOrRefusedAsAnyFileName) {
  // Comes without its dot; the expected path below adds it.
  const std::string ext = SaveExtensionAddress();
  const std::string dir = WorkingDirText();
  struct Case {
    const char* text;
    uint16_t answer;
    std::string path;   // the pending path afterwards
  };
  const std::string longName(200, 'A');
  const std::string budget = TestDir() + "BUDGET.WK4";
  // A bare name is completed with the working directory and the save extension, while a full path
  // is taken as it stands. The rows build on each other: both refusals must leave the path set by
  // the second row in place.
  const Case cases[] = {
      {"REPORT", 0, dir + "REPORT." + ext},
      {budget.c_str(), 0, budget},
      {longName.c_str(), kMsgNameTooLong, budget},   // refused: the last one stays
      {nullptr, kMsgNameTooLong, budget},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text != nullptr ? c.text : "(null)");
    EXPECT_EQ(Call(hs::kPendingPathSet, c.text), c.answer);
    EXPECT_STREQ(AddinPendingPath()->text, c.path.c_str());
  }
  // A text without its end within a path's length is refused unread.
  std::vector<char> endless(kPathTextMax + 40, 'B');
  // The buffer holds no zero byte at all, so the length must be bounded while the text is scanned.
  // Looking for the end first would run past the vector.
  EXPECT_EQ(PendingPathSet(endless.data()), kMsgNameTooLong);
}

// Builds a path through the program's own parser. The check is an EXPECT because a fatal ASSERT
// needs a function that returns nothing; on failure the test goes on with what was parsed.
PathObj PathOf(const std::string& text) {
  PathObj p{};
  EXPECT_EQ(PathFromText(&p, text.c_str()), 0) << text;
  return p;
}

// Creates a file, writes three bytes, closes it and reads them back, then tries the paths and
// handles that both open services must refuse.
TEST_F(HostServices, AddinsOpenFilesForReadingAndWritingByTheNameTheirPathHolds) {
  // A file left by an earlier run would make the first open succeed instead of answering
  // kNotFound. Removing a file that does not exist is no error.
  std::filesystem::remove(HostTestDir() + "/ADDIN.DAT");
  const std::string name = TestDir() + "ADDIN.DAT";
  PathObj path = PathOf(name);
  FileHandleRec h{};
  EXPECT_EQ(Call(hs::kAddinFileOpenRead, &path, &h), fc::kNotFound) << "not there yet";
  ASSERT_EQ(Call(hs::kAddinFileOpenCreate, &path, &h), 0u);
  ASSERT_GE(h.handle, 0);
  uint16_t put = 0;
  ASSERT_EQ(FileWrite(FileHandleValue(&h), "abc", 3, &put), 0);
  // Closed before the file is opened again for reading, since h is used for both.
  FileHandleClose(&h);
  // Offsets the caller spoilt steer nothing: the text names the file.
  PathObj spoilt = path;
  // These offsets point away from the real name and extension. The open must still find the file,
  // so the service has to work them out again from the text.
  spoilt.nameOff = 150;
  spoilt.nameLen = 60;
  spoilt.extOff = 3;
  ASSERT_EQ(Call(hs::kAddinFileOpenRead, &spoilt, &h), 0u);
  char got[3] = "";
  uint16_t n = 0;
  EXPECT_EQ(FileRead(FileHandleValue(&h), got, sizeof got, &n), 0);
  // The string is built from the count that was read, because got has room for the three bytes but
  // not for a terminator.
  EXPECT_EQ(std::string(got, n), "abc");
  FileHandleClose(&h);

  PathObj endless = path;
  std::memset(endless.text, 'A', sizeof endless.text);
  PathObj empty{};
  const std::string tooLong = TestDir() + std::string(20, 'N') + ".DAT";
  PathObj longName{};
  // The text is written straight into the record, past PathFromText, so the service is the first
  // to judge the name: 20 characters where 8 are allowed.
  std::snprintf(longName.text, sizeof longName.text, "%s", tooLong.c_str());
  struct Bad {
    const char* what;
    const PathObj* path;
    FileHandleRec* out;
  } bad[] = {
      {"no terminator", &endless, &h}, {"an empty text", &empty, &h},  {"no path", nullptr, &h},
      {"no handle", &path, nullptr},   {"a name past 8.3", &longName, &h},
  };
  // Both services check their arguments before touching the disk, so reading and creating give the
  // same kBadName for each case.
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.what);
    EXPECT_EQ(Call(hs::kAddinFileOpenRead, b.path, b.out), fc::kBadName);
    EXPECT_EQ(Call(hs::kAddinFileOpenCreate, b.path, b.out), fc::kBadName);
  }
}

TEST_F(HostServices, TheLastOpenedFileAndTheFileServicesTarget) {
  EXPECT_EQ(Call(hs::kFileLastOpenedId), 0u);
  ASSERT_EQ(FileNewAfter("SECOND"), 0);
  // Read right after the new file is made, when it holds that file's number. The file the program
  // started with is number 0.
  const int16_t second = FileIdCounter;
  EXPECT_NE(second, 0);
  EXPECT_EQ(static_cast<int16_t>(Call(hs::kFileLastOpenedId)), second);
  EXPECT_EQ(static_cast<int16_t>(Call(hs::kFileTargetSet, second)), second);
  EXPECT_EQ(g_wksRead.targetFile, second);
  EXPECT_EQ(static_cast<int16_t>(Call(hs::kFileTargetSet, int16_t{0})), 0);
  EXPECT_EQ(g_wksRead.targetFile, 0);
  // Neither number belongs to an open file. The refusal is -1, because 0 is a valid file number,
  // and answers are cast to int16_t so that -1 compares as such.
  for (int16_t none : {int16_t(-1), int16_t(second + 5)}) {
    EXPECT_EQ(static_cast<int16_t>(Call(hs::kFileTargetSet, none)), -1) << none;
    EXPECT_EQ(g_wksRead.targetFile, 0) << "left as it was";
  }
}

// ---------------------------------------------------------------- value text

TEST_F(HostServices, TheTopValueIsFormattedIntoTheCallersText) {
  struct Case {
    const char* what;
    long double value;
    uint16_t format;
    int16_t width;
    const char* text;
    // Where the text starts in its field. Numbers are set to the right with one position left
    // free: width 9 less 6 characters less 1 gives 2 for 1234.5, and 9 - 3 - 1 gives 5 for 25%. A
    // number that does not fit fills the width with stars from position 0.
    int16_t offset;
  } cases[] = {
      {"general", 1234.5L, kNumFmtGeneral, 9, "1234.5", 2},
      {"two places", 2.0L, kNumFmtFixed | 2, 9, "2.00", 4},
      {"percent", 0.25L, kNumFmtPercent | 0, 9, "25%", 5},
      {"too narrow", 123456789.0L, kNumFmtFixed | 2, 5, "*****", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VsPushFloat10(&c.value);
    // Taken after the push, so depth - 1 below means that exactly the pushed value was consumed.
    const int depth = VsDepth();
    char out[kFormatBufferMax] = "";
    // Start values that no case expects, so a result the service failed to write cannot pass.
    int16_t length = -1, offset = -1;
    // FormatWords packs two 16-bit words into one argument. The second pair holds the currency's
    // index and then the format, whose low part carries the number of decimal places.
    Call(hs::kValueFormatToText, FormatWords(c.width, c.width), FormatWords(0, c.format), uint32_t{0},
         static_cast<const char*>(nullptr), uint32_t{0}, static_cast<char*>(out), uint16_t{0}, &length, &offset);
    EXPECT_EQ(VsDepth(), depth - 1) << "the value is taken";
    EXPECT_STREQ(out, c.text);
    EXPECT_EQ(length, static_cast<int16_t>(std::strlen(c.text)));
    EXPECT_EQ(offset, c.offset);
  }
}

TEST_F(HostServices, TheFormatterShowsTheZeroTextAndTheDefaultCurrency) {
  char out[kFormatBufferMax] = "";
  int16_t length = 0, offset = 0;
  long double zero = 0;
  VsPushFloat10(&zero);
  // With a zero text given, a value of 0 shows that text in place of 0.00. The other calls pass
  // null and 0 in these two places.
  Call(hs::kValueFormatToText, FormatWords(9, 9), FormatWords(0, kNumFmtFixed | 2), uint32_t{0}, "none",
       FormatWords(1, 0), static_cast<char*>(out), uint16_t{0}, &length, &offset);
  EXPECT_STREQ(out, "none");
  // The short form formats as the long one with the default currency.
  const long double money = 12.5L;
  char viaLong[kFormatBufferMax] = "";
  VsPushFloat10(&money);
  Call(hs::kValueFormatToText, FormatWords(12, 12),
       FormatWords(static_cast<uint16_t>(CurrencyDefaultIndex()), kNumFmtCurrency | 2), uint32_t{0},
       static_cast<const char*>(nullptr), uint32_t{0}, static_cast<char*>(viaLong), uint16_t{0}, &length, &offset);
  VsPushFloat10(&money);
  // The short form takes the format as a single 16-bit word, with no room for a currency index, so
  // it must supply the default one itself.
  Call(hs::kValueFormatToTextEx, FormatWords(12, 12), uint16_t{kNumFmtCurrency | 2}, uint32_t{0},
       static_cast<const char*>(nullptr), uint32_t{0}, static_cast<char*>(out), uint16_t{0}, &length, &offset);
  EXPECT_STREQ(out, viaLong);
  // Searched for rather than compared, since the currency's sign and its place depend on the
  // default currency.
  EXPECT_NE(std::string(out).find("12.50"), std::string::npos) << out;
}

TEST_F(HostServices, TheFormatterMeasuresInCharactersWhenAsked) {
  // A label of three double-byte characters and one single one.
  CountrySetDriver(&testdriver::kDriver);
  // Seven bytes but four characters. The z ends the last hex escape because it is no hex digit; a
  // letter from a to f there would be swallowed by the escape.
  const char label[] = "\x81\x40\x81\x41\x81\x42z";
  for (uint16_t measured : {0, 1}) {
    SCOPED_TRACE(measured);
    VsPushStringRef(label);
    char out[kFormatBufferMax] = "";
    int16_t length = 0, offset = 0;
    Call(hs::kValueFormatToText, FormatWords(4, 4), FormatWords(0, kNumFmtGeneral), uint32_t{0},
         static_cast<const char*>(nullptr), uint32_t{0}, static_cast<char*>(out), measured, &length, &offset);
    // Four positions hold the whole label as characters, two of its
    // characters as bytes.
    EXPECT_EQ(length, measured == 1 ? 7 : 4);
  }
  // The driver is global, so it is taken out again before the program is shut down.
  CountrySetDriver(nullptr);
}

// Even a refused call must pop the value, or a caller that pushed one would leave it on the stack
// for whoever uses the stack next.
TEST_F(HostServices, AFormatterCallWithBadArgumentsTakesTheValueAndWritesNothing) {
  const long double v = 7;
  struct Bad {
    const char* what;
    uint32_t widths;
    bool text;
  } bad[] = {
      {"no text", FormatWords(9, 9), false},
      {"a negative width", FormatWords(0xFFFF, 9), true},
      {"a field past the work buffer", FormatWords(9, 513), true},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.what);
    VsPushFloat10(&v);
    const int depth = VsDepth();
    // The x and the 99 are marks that must still be there after the refusal.
    char out[8] = "x";
    int16_t length = 99;
    EXPECT_EQ(Call(hs::kValueFormatToText, b.widths, FormatWords(0, kNumFmtGeneral), uint32_t{0},
                   static_cast<const char*>(nullptr), uint32_t{0}, b.text ? out : static_cast<char*>(nullptr),
                   uint16_t{0}, &length, static_cast<int16_t*>(nullptr)),
              0u);
    EXPECT_EQ(VsDepth(), depth - 1);
    EXPECT_STREQ(out, "x");
    EXPECT_EQ(length, 99);
  }
}

// ---------------------------------------------------------------- the sheet

struct Spans {
  std::vector<CellSpan> seen;
  // The default -1 matches no span, so the walk runs to its end.
  int stopAt = -1;   // the answer 5 at that span
};
// Records the span, then compares its index with stopAt. With stopAt 0 the first span is answered
// with 5 and the walk ends there. This walk passes its context as a pointer, so no global is
// needed.
uint16_t GatherSpan(const CellSpan* span, void* context) {
  auto* s = static_cast<Spans*>(context);
  s->seen.push_back(*span);
  return static_cast<int>(s->seen.size()) - 1 == s->stopAt ? 5 : 0;
}

// The band is four columns from B3, that is B3 to E3. Only the two filled cells are reported, but
// the empty C3 still takes up its width in the positions.
TEST_F(HostServices, TheCellsOfABandAreWalkedWithTheirPlaces) {
  ASSERT_EQ(CellPutLabel(MakeCellAddr(1, 0, 2), "ab", '\''), 0);   // B3
  long double five = 5;
  VsPushFloat10(&five);
  ASSERT_EQ(CellPutStackNumber(MakeCellAddr(3, 0, 2)), 0);         // D3
  Spans spans;
  EXPECT_EQ(Call(hs::kAddinSheetCellsWalk, static_cast<void*>(&spans), reinterpret_cast<const void*>(&GatherSpan),
                 uint16_t{4}, uint32_t{MakeCellAddr(1, 0, 2)}),
            0u);
  ASSERT_EQ(spans.seen.size(), 2u);
  EXPECT_EQ(spans.seen[0].cell, MakeCellAddr(1, 0, 2));
  // Positions count from the left edge of the band, not of the sheet: B is at 0 although column A
  // lies before it.
  EXPECT_EQ(spans.seen[0].position, 0);
  EXPECT_EQ(spans.seen[0].width, 9);
  EXPECT_EQ(spans.seen[1].cell, MakeCellAddr(3, 0, 2));
  EXPECT_EQ(spans.seen[1].position, 18) << "two columns of nine on";
  // The routine's answer ends the walk and is answered.
  Spans first;
  first.stopAt = 0;
  EXPECT_EQ(Call(hs::kAddinSheetCellsWalk, static_cast<void*>(&first), reinterpret_cast<const void*>(&GatherSpan),
                 uint16_t{4}, uint32_t{MakeCellAddr(1, 0, 2)}),
            5u);
  EXPECT_EQ(first.seen.size(), 1u);
  struct Bad {
    const char* what;
    const void* routine;
    uint16_t count;
    CellAddr cell;
  } bad[] = {
      {"no routine", nullptr, 4, MakeCellAddr(1, 0, 2)},
      {"no cells", reinterpret_cast<const void*>(&GatherSpan), 0, MakeCellAddr(1, 0, 2)},
      {"past the last column", reinterpret_cast<const void*>(&GatherSpan), 4, MakeCellAddr(253, 0, 2)},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.what);
    Spans none;
    EXPECT_EQ(Call(hs::kAddinSheetCellsWalk, static_cast<void*>(&none), b.routine, b.count, uint32_t{b.cell}), 0u);
    EXPECT_TRUE(none.seen.empty());
  }
}

TEST_F(HostServices, ASheetsZeroTextComesThroughTheCallersPointer) {
  // Not null, so the null found after a failed call shows that the service clears the caller's
  // pointer itself. The text is set back to this before a later refusal for the same reason.
  const char* text = "stale";
  EXPECT_EQ(SheetZeroTextGetNear(0, &text), 0u);
  EXPECT_EQ(text, nullptr) << "none yet";
  ASSERT_EQ(SheetZeroTextCommand("nil"), 0);
  EXPECT_EQ(SheetZeroTextGetNear(0, &text), 1u);
  ASSERT_NE(text, nullptr);
  // Searched for, so that the test does not depend on how the stored text is framed.
  EXPECT_NE(std::string(text).find("nil"), std::string::npos);
  text = "stale";
  EXPECT_EQ(SheetZeroTextGetNear(-1, &text), 0u);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(SheetZeroTextGetNear(300, &text), 0u);
  EXPECT_EQ(SheetZeroTextGetNear(0, nullptr), 0u);
}

TEST_F(HostServices, TheDataBlockAroundTheCellPointerIsCopiedIntoTheCallersRange) {
  uint8_t bytes[sizeof(RangeDesc) + 2];
  std::memset(bytes, 0xEE, sizeof bytes);
  // The range lies one byte into the buffer, so it is misaligned and has a guard byte on each
  // side. A copy one byte too long or too early would change a 0xEE.
  auto* caller = reinterpret_cast<RangeDesc*>(bytes + 1);
  // Drops any block found earlier. It is called again once the cells are in, so that the second
  // detection looks at the new contents.
  DataBlockReset();
  EXPECT_EQ(Call(hs::kAddinDataBlockDetect, caller, uint16_t{1}), 0u) << "an empty sheet has none";
  // Only B1 and C1 get labels; the loop starts at column 1 and A1 stays empty. Below them A2 to C4
  // take 10 * r + c, from 10 in A2 to 32 in C4.
  const char* labels[] = {"", "north", "south"};
  for (unsigned c = 1; c < 3; ++c) ASSERT_EQ(CellPutLabel(MakeCellAddr(c, 0, 0), labels[c], '\''), 0);
  for (unsigned r = 1; r < 4; ++r)
    for (unsigned c = 0; c < 3; ++c) {
      const long double v = 10 * r + c;
      VsPushFloat10(&v);
      ASSERT_EQ(CellPutStackNumber(MakeCellAddr(c, 0, r)), 0);
    }
  DataBlockReset();
  EXPECT_EQ(CallPtr<RangeDesc>(hs::kAddinDataBlockDetect, caller, uint16_t{1}), caller);
  const RangeDesc* data = DataBlockPart(kBlockData);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::memcmp(caller, data, sizeof(RangeDesc)), 0);
  EXPECT_EQ(bytes[0], 0xEE);
  EXPECT_EQ(bytes[sizeof bytes - 1], 0xEE);
  // With 0 the answer is the program's own record of the whole block, not the caller's range. Only
  // with 1 is the data part copied out and the caller's pointer answered.
  EXPECT_EQ(CallPtr<RangeDesc>(hs::kAddinDataBlockDetect, caller, uint16_t{0}), DataBlockPart(kBlockWhole));
}

// ---------------------------------------------------------------- macro runs

// The interface library's side of a run, as the tests need it: the request
// installed as the macro input source, or its start cell given to the
// reader; the run's end told with its result.
struct Driver {
  int runs = 0;
  std::vector<uint16_t> told;   // results told at the run's end
  int answer = 0;               // the answer to the end
  int refuse = 0;               // not 0: the runs are refused with it
  // Read by the tests after the run is over, so the request has to outlive it. A refused run
  // leaves it null.
  const AddinRunRequest* last = nullptr;
};
Driver g_driver;

// Two fillers are needed because the driver's entries take either one argument or two, and each
// must match what its caller passes.
int DriverNothing(AddinDriverRecord*) { return 0; }
int DriverRecordNothing(AddinRecord*, AddinDriverRecord*) { return 0; }
// Checks the driver record at the moment of the call: the done word is 1 only while the end is
// being told, and is back at 0 once the run is over.
int DriverDone(uint16_t result, AddinDriverRecord* d) {
  EXPECT_EQ(d->doneWord, 1) << "the end is told with the done word set";
  EXPECT_EQ(d->quiet, 0);
  g_driver.told.push_back(result);
  return g_driver.answer;
}
// Counts the run before refusing it, so a refused attempt still shows in runs.
int DriverRunBuffer(const void* request, AddinDriverRecord*) {
  ++g_driver.runs;
  if (g_driver.refuse != 0) return g_driver.refuse;
  g_driver.last = static_cast<const AddinRunRequest*>(request);
  MacroInputSource source;
  // Copies the head of the request as a MacroInputSource. This holds only while AddinRunRequest
  // begins with the same fields in the same order.
  std::memcpy(&source, request, sizeof source);
  return MacroSourceInstall(&source);
}
// Starts the macro reader at the request's cell and passes on the request's own completion and
// finish routines, so the end of the run is reported by the same path as for a buffer.
int DriverRunCell(const void* request, AddinDriverRecord*) {
  ++g_driver.runs;
  const auto* q = static_cast<const AddinRunRequest*>(request);
  g_driver.last = q;
  const MacroRunAtRecord at{q->completion, q->finish, nullptr, q->address};
  return MacroRunAtAddress(&at);
}

// The driver's table holds plain FARPROC entries, whatever arguments a routine takes. Nothing
// checks the signatures after this cast.
template <class F>
FARPROC Entry(F f) {
  return reinterpret_cast<FARPROC>(f);
}

// Puts a driver library made of the routines above in place of the real one and binds the program
// to it. The inherited TearDown withdraws it.
class MacroRuns : public HostServices {
 protected:
  void SetUp() override {
    HostServices::SetUp();
    g_driver = Driver{};
    libs_.resize(1);
    libs_[0].match = "Z5WLCI";
    // Every entry gets a filler first, so no slot is null when the driver is bound. Entry numbers
    // count from 1 and the vector from 0, hence the - 1 below.
    libs_[0].entries.assign(kDriverEntries, Entry(&DriverNothing));
    libs_[0].entries[kRatdRemove - 1] = Entry(&DriverRecordNothing);
    libs_[0].entries[kRatdInvoke - 1] = Entry(&DriverRecordNothing);
    libs_[0].entries[kRatdDoneMacBuf - 1] = Entry(&DriverDone);
    libs_[0].entries[kRatdRunMacBuf - 1] = Entry(&DriverRunBuffer);
    libs_[0].entries[kRatdRunMacCell - 1] = Entry(&DriverRunCell);
    libs_[0].entries[kRatdRunMacRange - 1] = Entry(&DriverRunCell);
    SupplyLibraries(&libs_);
    // Binding comes last, when the table is complete and supplied.
    ASSERT_EQ(DriverBind(), 0);
  }
  // The macro runs to its end; the keys it handed out.
  static std::string Run() {
    std::string keys;
    // At most 200 fetches, so a macro that never ends fails the check below instead of hanging the
    // test.
    for (int n = 0; n < 200 && MacroRunning(); ++n) {
      const uint32_t k = MacroKeyFetch(0);
      // Drops fetches that bring no key and codes of 0x100 and above, which are no single
      // characters.
      if (k != 0 && k < 0x100) keys += static_cast<char>(k);
    }
    EXPECT_FALSE(MacroRunning());
    return keys;
  }
  // A member and not a local of SetUp, because the supplied table is pointed to until TearDown has
  // run.
  std::vector<SuppliedLibrary> libs_;
};

// An add-in's lines of macro text.
struct Lines {
  std::vector<std::string> lines;
  size_t at = 0;
  int asked = 0;
};
// Step 1 moves to the next line before answering; any other step answers the current line again.
// With the lines ab and c, step 0 gives ab, step 1 gives c, and another step 1 gives null for the
// end. The text belongs to the Lines object, which must outlive the run.
const char* LineSource(uint16_t step, void* context) {
  auto* l = static_cast<Lines*>(context);
  ++l->asked;
  if (step == 1) ++l->at;
  return l->at < l->lines.size() ? l->lines[l->at].c_str() : nullptr;
}

TEST_F(MacroRuns, AMacroFromABufferRunsItsLinesAndTellsTheDriverItsResult) {
  Lines text{{"ab", "c"}};
  // The call only sets the run up; the macro's keys come when Run fetches them. Until then one run
  // record is taken, as the free count shows.
  ASSERT_EQ(Call(hs::kAddinRunMacroBuffer, reinterpret_cast<const void*>(&LineSource), static_cast<void*>(&text)), 0u);
  EXPECT_EQ(g_driver.runs, 1);
  ASSERT_NE(g_driver.last, nullptr);
  EXPECT_EQ(g_driver.last->finish, &AddinRunFinished);
  EXPECT_EQ(AddinRunRecordsFreeCount(), kAddinRunRecords - 1);
  EXPECT_TRUE(AddinRunRecordInUse(g_driver.last->record));
  EXPECT_EQ(Run(), "abc");
  EXPECT_EQ(g_driver.told, std::vector<uint16_t>{0}) << "told once, with the macro's result";
  EXPECT_EQ(AddinRunRecordsFreeCount(), kAddinRunRecords) << "the record is free again";
  // The add-in's context is dropped with the record, so nothing of the finished run points at the
  // test's text any more.
  EXPECT_EQ(g_driver.last->record->context, nullptr);
  EXPECT_EQ(AddinDriver()->doneWord, 0);
}

TEST_F(MacroRuns, AMacroFromACellRunsFromThatCell) {
  ASSERT_EQ(CellPutLabel(MakeCellAddr(4, 0, 9), "xy", '\''), 0);   // E10
  int context = 0;
  // A run from a cell needs no line routine, as its text comes from the sheet. The context is only
  // something to point at.
  ASSERT_EQ(Call(hs::kAddinRunMacroCell, static_cast<const void*>(nullptr), static_cast<void*>(&context),
                 uint32_t{MakeCellAddr(4, 0, 9)}),
            0u);
  EXPECT_EQ(g_driver.last->address, MakeCellAddr(4, 0, 9));
  EXPECT_EQ(Run(), "xy");
  EXPECT_EQ(g_driver.told, std::vector<uint16_t>{0});
  EXPECT_EQ(AddinRunRecordsFreeCount(), kAddinRunRecords);
}

// The driver's refusal must reach the add-in unchanged, and the record taken for the run must be
// freed on this path too, since no finish will come to do it.
TEST_F(MacroRuns, ARunTheDriverCannotStartGivesItsRecordBack) {
  g_driver.refuse = 9222;
  Lines text{{"a"}};
  EXPECT_EQ(Call(hs::kAddinRunMacroBuffer, reinterpret_cast<const void*>(&LineSource), static_cast<void*>(&text)),
            9222u);
  EXPECT_EQ(AddinRunRecordsFreeCount(), kAddinRunRecords);
  EXPECT_FALSE(MacroRunning());
}

TEST_F(MacroRuns, AnEleventhRunTakesBackTheOldestRecord) {
  AddinRunRecord* taken[kAddinRunRecords];
  // Takes every record there is, in order, so taken[0] is the oldest.
  for (AddinRunRecord*& r : taken) r = AddinRunRecordTake();
  EXPECT_EQ(AddinRunRecordsFreeCount(), 0);
  for (int i = 1; i < kAddinRunRecords; ++i) EXPECT_NE(taken[i], taken[0]);
  AddinRunRecord* eleventh = AddinRunRecordTake();
  EXPECT_EQ(eleventh, taken[0]);
  EXPECT_TRUE(AddinRunRecordInUse(eleventh));
  // Taking a record over makes it the newest, so the next one reclaimed is taken[1] and not the
  // same record again.
  EXPECT_EQ(AddinRunRecordTake(), taken[1]) << "then the next oldest";
}

TEST_F(MacroRuns, AReleaseDrainsTheAddinsTextFirst) {
  Lines text{{"1", "2", "3"}};
  AddinRunRecord* r = AddinRunRecordTake();
  r->context = &text;
  r->routine = &LineSource;
  // Taking gives a pointer but releasing wants an index, so the record is looked up by its
  // address; -1 would mean it is not in the table.
  const int i = [&] {
    for (int k = 0; k < kAddinRunRecords; ++k)
      if (AddinRunRecordAt(k) == r) return k;
    return -1;
  }();
  ASSERT_GE(i, 0);
  // The release keeps asking the routine with step 1 until it answers null, which moves at from 0
  // to 3 here. An add-in can thus rely on seeing the end of its text even if the macro stopped
  // early.
  AddinRunRecordRelease(i);
  EXPECT_EQ(text.at, 3u) << "moved on until the add-in had no line left";
  EXPECT_FALSE(AddinRunRecordInUse(r));
  AddinRunRecordRelease(i);   // a free record: nothing
  // Still the full number and not one more: the second release did not count the record twice.
  EXPECT_EQ(AddinRunRecordsFreeCount(), kAddinRunRecords);
}

TEST_F(MacroRuns, TheFinishRoutineReportsThePendingCode) {
  struct Case {
    uint16_t flag;
    uint16_t pending;
    size_t told;
    uint16_t answer;
  } cases[] = {
      {1, 0, 0, 0},         // set: nothing
      {0, 0, 1, 0},         // nothing pending: the driver is told
      {0, 9297, 0, 9297},   // pending: taken and answered, the driver not told again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pending);
    g_driver.told.clear();
    AddinDriver()->pendingCode = c.pending;
    EXPECT_EQ(AddinRunFinished(c.flag), c.answer);
    EXPECT_EQ(g_driver.told.size(), c.told);
    // A set flag leaves the pending code alone; otherwise it must be 0 afterwards, whether it was
    // taken or never there.
    EXPECT_EQ(AddinDriver()->pendingCode, c.flag != 0 ? c.pending : 0);
  }
  AddinDriver()->pendingCode = 0;
}

// ---------------------------------------------------------------- the table

TEST_F(HostServices, TheServicesAreInTheTable) {
  const uint16_t numbers[] = {
      hs::kAddinFileWatchAdd,   hs::kAddinCellWatchAdd,     hs::kAddinCellWatchRemove, hs::kAddinFileWatchRemove,
      hs::kAddinSheetWatchAdd,  hs::kAddinSheetWatchRemove, hs::kColumnCursorOpenSvc,  hs::kRangeCursorStoreRowSvc,
      hs::kRangeCursorNextSvc,  hs::kRangeCursorOpenSvc,    hs::kChainCursorOpen,      hs::kChainCursorAppend,
      hs::kAddinRangeNameEnum,  hs::kAddinRangeNameCount,   hs::kAddinRangeNamesReset, hs::kAddinNamedChartEnum,
      hs::kAddinRunMacroBuffer, hs::kAddinRunMacroCell,     hs::kAddinRunMacroRange,   hs::kHostNothing180,
      hs::kHostZero452,         hs::kHostZero698,           hs::kAddinKeyTake,          hs::kPendingPathSet,
      hs::kValueFormatToText,   hs::kValueFormatToTextEx,   hs::kAddinSheetCellsWalk,  hs::kFileLastOpenedId,
      hs::kFileTargetSet,       hs::kAddinFileOpenRead,     hs::kAddinFileOpenCreate,  hs::kAddinDataBlockDetect,
  };
  // Only proves that the slot is filled. For numbers that no test above calls, such as
  // kAddinRunMacroRange or kAddinKeyTake, this is the one check made here.
  for (uint16_t n : numbers) EXPECT_NE(HostSlotGet(static_cast<int16_t>(n)), nullptr) << n;
  EXPECT_EQ(Call(hs::kHostZero452, uint16_t{1}, uint16_t{2}, uint16_t{3}, uint16_t{4}), 0u);
}

}  // namespace
