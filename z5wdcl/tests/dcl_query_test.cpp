// Queries: creation, the current query, lookup by handle, names, deletion,
// per-file lists, flags, row limits and links.
#include <cstring>

#include "dcl_fixture.h"

namespace {

class Queries : public DclTest {
 protected:
  void SetUp() override {
    DclTest::SetUp();
    ASSERT_EQ(start(), 0);
  }
  // `n` new queries; the last is current.
  std::vector<DclQueryRec*> make(int n) {
    std::vector<DclQueryRec*> made;
    for (int i = 0; i < n; ++i) {
      // EXPECT and not ASSERT, because a fatal assertion returns without a value and so cannot be
      // used in a function that returns a vector.
      EXPECT_EQ(DCLQUERYNEW(session), 0);
      made.push_back(current());
    }
    return made;
  }
  // Gives the query an output table of a file and enters it in the file's
  // list, as the output layer does when it sets the output.
  void belongTo(DclQueryRec* q, int16_t file) {
    auto* t = static_cast<DclTableRec*>(DclAlloc(sizeof(DclTableRec)));
    ASSERT_NE(t, nullptr);
    t->fileId = file;
    q->outputTable = t;
    uint16_t index = 0;
    while (engine()->queryTable[index] != q) ++index;
    ASSERT_EQ(DclFileQueryAdd(engine(), file, index), 0);
  }
  // Leaves q as the current query. Clashes are looked for among the queries of Host().currentFile,
  // so tests that use several files set that first.
  void name(DclQueryRec* q, const char* text) {
    ASSERT_EQ(DCLSETQUERYASCURRENT(session, q), 0);
    ASSERT_EQ(DCLSETACTIVEQUERYNAME(session, text), 0);
  }
};

TEST_F(Queries, ANewSessionHasNoCurrentQuery) {
  // A value no call would hand out, to prove that a failed call leaves the caller's handle
  // untouched.
  DclHandle h = reinterpret_cast<DclHandle>(0x55);
  EXPECT_EQ(DCLGETCURRENTQUERYHANDLE(session, &h), kDclFailed);
  EXPECT_EQ(lastCode(), 11332u);
  EXPECT_EQ(h, reinterpret_cast<DclHandle>(0x55));
  uint16_t count = 9;
  DclHandle* array = nullptr;
  EXPECT_EQ(DCLGETQUERYLIST(session, &count, &array), kDclFailed);
  EXPECT_EQ(lastCode(), 11332u);
  DclEntry entry = nullptr;
  EXPECT_EQ(DCLGETFIRSTQUERY(session, &entry), kDclFailed);
  // Starting an iteration over no queries has its own code, unlike the two lookups above, which
  // answer 11332.
  EXPECT_EQ(lastCode(), 53506u);
  // The unary plus makes a plain value of the member, so the macro does not bind a reference to
  // it, and a byte prints as a number.
  EXPECT_EQ(+error().kind, 1);
}

TEST_F(Queries, ANewQueryIsCurrentNumberedAndLimitedTo8191Rows) {
  auto qs = make(2);
  DclHandle h = nullptr;
  ASSERT_EQ(DCLGETCURRENTQUERYHANDLE(session, &h), 0);
  EXPECT_EQ(h, qs[1]);
  // Numbers start at 1, while places in the query table start at 0.
  EXPECT_EQ(+qs[0]->number, 1);
  EXPECT_EQ(+qs[1]->number, 2);
  uint16_t rows = 0;
  ASSERT_EQ(DCLGETMAXOUTPUTROWS(session, &rows), 0);
  EXPECT_EQ(rows, 8191);
  uint16_t count = 0;
  DclHandle* array = nullptr;
  ASSERT_EQ(DCLGETQUERYLIST(session, &count, &array), 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(array[0], qs[0]);
  EXPECT_EQ(array[1], qs[1]);
}

TEST_F(Queries, RowLimitsShareOneCountAndThePreviewIgnoresItWhileTheLimitIsOff) {
  make(1);
  // Set through the preview call and read back through the output call: both work on the same
  // count. The preview getter still answers 8191 until the limit flag is on.
  ASSERT_EQ(DCLSETMAXPREVIEWROWS(session, 40), 0);
  uint16_t rows = 0;
  ASSERT_EQ(DCLGETMAXOUTPUTROWS(session, &rows), 0);
  EXPECT_EQ(rows, 40);
  ASSERT_EQ(DCLGETMAXPREVIEWROWS(session, &rows), 0);
  EXPECT_EQ(rows, 8191);
  ASSERT_EQ(DCLSETOUTPUTLIMITFLAG(session, 0x0100), 0);   // only the low byte counts
  ASSERT_EQ(DCLGETMAXPREVIEWROWS(session, &rows), 0);
  EXPECT_EQ(rows, 8191);
  // With the flag on, the stored 40 shows through. It was kept all along and not lost while the
  // limit was off.
  ASSERT_EQ(DCLSETOUTPUTLIMITFLAG(session, 1), 0);
  ASSERT_EQ(DCLGETMAXPREVIEWROWS(session, &rows), 0);
  EXPECT_EQ(rows, 40);
}

TEST_F(Queries, ALogicallyDeletedQueryIsIteratedButRefusesLookups) {
  auto qs = make(2);
  EXPECT_EQ(DCLISLOGICALLYDELETEDQUERY(session), 0);
  // Mode 1 only marks the query and mode 2 takes the mark off again; modes 3 and 4 remove it from
  // the table.
  ASSERT_EQ(DCLDELETEQUERY(session, qs[0], 1), 0);
  // The call takes no handle. It turns to 1 here although the query marked is the first one and
  // the second was current.
  EXPECT_EQ(DCLISLOGICALLYDELETEDQUERY(session), 1);
  DclEntry entry = nullptr;
  ASSERT_EQ(DCLGETFIRSTQUERY(session, &entry), 0);
  EXPECT_EQ(*entry, qs[0]);
  // The last entry comes together with kDclLastEntry, so a loop must still use the entry on that
  // answer. The call after it gives kDclNoIteration.
  ASSERT_EQ(DCLGETNEXTQUERY(session, &entry), kDclLastEntry);
  EXPECT_EQ(*entry, qs[1]);
  EXPECT_EQ(DCLGETNEXTQUERY(session, &entry), kDclNoIteration);
  const char* text = nullptr;
  EXPECT_EQ(DCLGETQUERYNAME(session, qs[0], &text), kDclFailed);
  EXPECT_EQ(lastCode(), 57666u);
  EXPECT_EQ(DCLSETQUERYASCURRENT(session, qs[0]), kDclFailed);
  // Restored, it answers again.
  ASSERT_EQ(DCLDELETEQUERY(session, qs[0], 2), 0);
  EXPECT_EQ(DCLGETQUERYNAME(session, qs[0], &text), 0);
  EXPECT_EQ(DCLISLOGICALLYDELETEDQUERY(session), 0);
}

TEST_F(Queries, HandlesNotInTheTableAre11332) {
  auto qs = make(1);
  // A complete record at an address the query table does not hold. It is refused, so handles are
  // checked against the table before use.
  DclQueryRec forged{};
  const char* text = nullptr;
  EXPECT_EQ(DCLGETQUERYNAME(session, &forged, &text), kDclFailed);
  EXPECT_EQ(lastCode(), 11332u);
  // Null is not shorthand for the current query here, as it is in DCLDELETEQUERY.
  EXPECT_EQ(DCLSETQUERYASCURRENT(session, nullptr), kDclFailed);
  EXPECT_EQ(lastCode(), 11332u);
  ASSERT_EQ(DCLDELETEQUERY(session, qs[0], 3), 0);
  // Deleted for good: its old address is no handle any more.
  EXPECT_EQ(DCLDELETEQUERY(session, qs[0], 3), kDclFailed);
  EXPECT_EQ(lastCode(), 11332u);
}

// Which query is current after deleting one of three, by the one deleted
// and the one current before.
TEST_F(Queries, DeletingMovesTheCurrentQueryByItsRule) {
  struct Case {
    int current, deleted, expected;   // indexes among the three; the expected one among those left
  };
  const Case cases[] = {
      {0, 0, 0},   // the current first: the new first
      {1, 1, 0},   // the current second: the one before it
      {2, 2, 1},
      {2, 0, 1},   // one before the current: the current one stays, one place down
      {0, 2, 0},   // one after: stays
  };
  for (const Case& c : cases) {
    // Removing with a null handle takes the current query each time, so the loop below empties the
    // table and each case starts from three fresh queries.
    SCOPED_TRACE(testing::Message() << c.current << " " << c.deleted);
    while (engine()->queryCount > 0) ASSERT_EQ(DCLDELETEQUERY(session, nullptr, 3), 0);
    auto qs = make(3);
    ASSERT_EQ(DCLSETQUERYASCURRENT(session, qs[c.current]), 0);
    // When the query to delete is the current one, null is passed, so the cases cover both ways of
    // naming it.
    ASSERT_EQ(DCLDELETEQUERY(session, c.deleted == c.current ? nullptr : qs[c.deleted], 3), 0);
    // The survivors in table order. For current 2 and deleted 0 these are the old second and
    // third, and the expected index 1 is the old third, still current.
    std::vector<DclQueryRec*> left;
    for (int i = 0; i < 3; ++i)
      if (i != c.deleted) left.push_back(qs[i]);
    DclHandle h = nullptr;
    ASSERT_EQ(DCLGETCURRENTQUERYHANDLE(session, &h), 0);
    EXPECT_EQ(h, left[c.expected]);
    EXPECT_EQ(+engine()->queryCount, 2);
  }
}

TEST_F(Queries, DeletingTheOnlyQueryLeavesNoneCurrent) {
  make(1);
  // Mode 4 removes the query just as mode 3 does. After that a null handle has no current query to
  // stand for, and deleting fails with 11332.
  ASSERT_EQ(DCLDELETEQUERY(session, nullptr, 4), 0);
  DclHandle h = nullptr;
  EXPECT_EQ(DCLGETCURRENTQUERYHANDLE(session, &h), kDclFailed);
  EXPECT_EQ(DCLDELETEQUERY(session, nullptr, 3), kDclFailed);
  EXPECT_EQ(lastCode(), 11332u);
}

// A lookup of a marked query fails with 57666, as shown above. Removal has to get past that
// refusal, and neither the engine's code nor the error record may keep a trace of it.
TEST_F(Queries, ALogicallyDeletedQueryCanStillBeRemovedAndTheErrorIsNotLeft) {
  auto qs = make(2);
  ASSERT_EQ(DCLDELETEQUERY(session, qs[0], 1), 0);
  ASSERT_EQ(DCLDELETEQUERY(session, qs[0], 3), 0);
  EXPECT_EQ(+engine()->queryCount, 1);
  EXPECT_EQ(+engine()->errorCode, 0);
  EXPECT_EQ(+error().code, 0u);
}

TEST_F(Queries, RemovingAQueryReleasesItsGridsLinksAndTables) {
  auto qs = make(1);
  // Stops the test here if the criteria library cannot be had, since the grid calls below depend
  // on it.
  ASSERT_NE(DclCrit(), nullptr);
  uint32_t grid = 0, join = 0;
  ASSERT_EQ(DclGridCreate(1, 1, &grid), 0);
  ASSERT_EQ(DclGridCreate(1, 1, &join), 0);
  ASSERT_EQ(DCLSETCRITERIA(session, grid), 0);
  ASSERT_EQ(DCLSETJOINCRITERIA(session, join), 0);
  ASSERT_EQ(DCLQUERYREGISTERLINK(session, qs[0], 7, 0x0105, 99), 0);
  // Counted after both grids exist, so the difference of 2 is the criteria grid and the join grid.
  const size_t gridsBefore = CritLiveGrids();
  ASSERT_EQ(DCLDELETEQUERY(session, nullptr, 3), 0);
  EXPECT_EQ(CritLiveGrids(), gridsBefore - 2);
  ASSERT_EQ(Host().itemUpdates.size(), 1u);
  // 7 is the item id registered above: removing the query tells the host once about the linked
  // item.
  EXPECT_EQ(Host().itemUpdates[0], 7);
}

TEST_F(Queries, RenamingToAnotherQueryOfTheFileInOtherCaseIs11336) {
  auto qs = make(3);
  belongTo(qs[0], 2);
  belongTo(qs[1], 2);
  belongTo(qs[2], 5);
  Host().currentFile = 2;
  name(qs[0], "Sales");
  // The same name in another file's list, or a logically deleted one, is no clash.
  Host().currentFile = 5;
  // "SALES" is accepted here because the first "Sales" stands in the list of file 2 and the
  // current file is now 5.
  name(qs[2], "SALES");
  Host().currentFile = 2;
  ASSERT_EQ(DCLSETQUERYASCURRENT(session, qs[1]), 0);
  EXPECT_EQ(DCLSETACTIVEQUERYNAME(session, "sAlEs"), kDclFailed);
  EXPECT_EQ(lastCode(), 11336u);
  // Once the holder is marked as deleted, its name is free for others, and the same call that just
  // failed succeeds.
  ASSERT_EQ(DCLDELETEQUERY(session, qs[0], 1), 0);
  EXPECT_EQ(DCLSETACTIVEQUERYNAME(session, "sAlEs"), 0);
  // Renaming marks nothing; setting a flag marks the output's file.
  Host().changed.clear();
  ASSERT_EQ(DCLSETUNIQUEFLAG(session, 1), 0);
  ASSERT_EQ(Host().changed.size(), 1u);
  // The 2 is the file id that belongTo() gave to the output table of the current query, the second
  // one.
  EXPECT_EQ(Host().changed[0], std::make_pair(uint16_t{1}, int16_t{2}));
}

TEST_F(Queries, PerFileListsFollowTheQueryTable) {
  // The first query stays without a file. File 3 then lists indexes 1 and 3, and file 4 lists
  // index 2.
  auto qs = make(4);
  belongTo(qs[1], 3);
  belongTo(qs[2], 4);
  belongTo(qs[3], 3);
  Host().currentFile = 3;
  // In and out: the room in the array on entry, the number of handles written on return.
  uint16_t count = 5;
  DclHandle handles[5] = {};
  ASSERT_EQ(DCLGETCURFILEQUERYLIST(session, &count, handles), 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(handles[0], qs[1]);
  EXPECT_EQ(handles[1], qs[3]);
  // With room for one handle the list is cut short, and the call still succeeds.
  count = 1;
  ASSERT_EQ(DCLGETCURFILEQUERYLIST(session, &count, handles), 0);
  EXPECT_EQ(count, 1);
  // Deleting the first query moves every file's indexes down.
  ASSERT_EQ(DCLDELETEQUERY(session, qs[0], 3), 0);
  count = 5;
  ASSERT_EQ(DCLGETCURFILEQUERYLIST(session, &count, handles), 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(handles[0], qs[1]);
  EXPECT_EQ(handles[1], qs[3]);
  name(qs[2], "Stock");
  DclHandle found = nullptr;
  // Not null on entry, so the check below proves that the call writes null for an output table
  // without a range.
  const void* range = reinterpret_cast<const void*>(1);
  ASSERT_EQ(DCLGETQUERYBYFILE(session, "STOCK", 4, &found, &range), 0);
  EXPECT_EQ(found, qs[2]);
  EXPECT_EQ(range, nullptr);
  // Deleting a file's last query removes its list.
  ASSERT_EQ(DCLDELETEQUERY(session, qs[2], 3), 0);
  EXPECT_EQ(DCLGETQUERYBYFILE(session, "STOCK", 4, &found, &range), kDclFailed);
  EXPECT_EQ(lastCode(), 11332u);
  // The list left is that of file 3; file 4 had one query and lost it.
  EXPECT_EQ(+engine()->fileListCount, 1);
  // A file without a list is no error: the call succeeds and the count is 0.
  Host().currentFile = 9;
  count = 5;
  ASSERT_EQ(DCLGETCURFILEQUERYLIST(session, &count, handles), 0);
  EXPECT_EQ(count, 0);
}

TEST_F(Queries, ActivatingByNameIsCaseBlind) {
  auto qs = make(2);
  name(qs[0], "Orders");
  DclHandle h = nullptr;
  // Finds the query by name, returns its handle and makes it current in one step; make(2) had left
  // the second query current.
  ASSERT_EQ(DCLACTIVATEQUERYASCURRENT(session, "ORDERS", &h), 0);
  EXPECT_EQ(h, qs[0]);
  EXPECT_EQ(current(), qs[0]);
  EXPECT_EQ(DCLACTIVATEQUERYASCURRENT(session, "Nothing", &h), kDclFailed);
  EXPECT_EQ(lastCode(), 11332u);
}

// One row per flag, so that a single test can drive setters and getters of the same shape.
struct FlagCase {
  const char* name;
  uint16_t (*set)(DclSession*, uint16_t);
  uint16_t (*get)(DclSession*, uint8_t*);
  // Tells which byte of the query holds the bit: its state when true, its options when false.
  bool state;
  uint8_t bit;
};
const FlagCase kFlags[] = {
    {"unique", DCLSETUNIQUEFLAG, DCLGETUNIQUEFLAG, false, 0x04},
    {"auto refresh", DCLSETAUTOREFRESHFLAG, DCLGETAUTOREFRESHFLAG, false, 0x08},
    {"auto connect", DCLSETAUTOCONNECTFLAG, DCLGETAUTOCONNECTFLAG, false, 0x10},
    {"sample values", DCLSETSAMPLEVALUESFLAG, DCLGETSAMPLEVALUESFLAG, false, 0x40},
    {"update source", DCLSETUPDATESOURCEFLAG, DCLGETUPDATESOURCEFLAG, false, 0x80},
    {"output limit", DCLSETOUTPUTLIMITFLAG, DCLGETOUTPUTLIMITFLAG, true, 0x02},
};

TEST_F(Queries, FlagsSetTheirBitFromTheLowByte) {
  make(1);
  for (const FlagCase& c : kFlags) {
    SCOPED_TRACE(c.name);
    // Neither 0 nor 1, so each getter has to write its answer. The high byte 2 in the values set
    // below must not count: 0x0201 sets the flag and 0x0200 clears it.
    uint8_t v = 7;
    ASSERT_EQ(c.set(session, 0x0201), 0);
    ASSERT_EQ(c.get(session, &v), 0);
    EXPECT_EQ(v, 1);
    EXPECT_EQ((c.state ? current()->state : current()->options) & c.bit, c.bit);
    ASSERT_EQ(c.set(session, 0x0200), 0);
    ASSERT_EQ(c.get(session, &v), 0);
    EXPECT_EQ(v, 0);
    EXPECT_EQ((c.state ? current()->state : current()->options) & c.bit, 0);
  }
}

TEST_F(Queries, UpdatingTheSourceIsRefusedByItsRules) {
  auto qs = make(2);
  ASSERT_EQ(DCLSETUPDATESOURCEFLAG(session, 1), 0);   // the second query
  ASSERT_EQ(DCLSETQUERYASCURRENT(session, qs[0]), 0);
  ASSERT_EQ(DCLSETUPDATESOURCEFLAG(session, 1), 0);
  // Only one query of the session updates its source.
  EXPECT_EQ(qs[1]->options & kQueryOptUpdateSource, 0);
  // The count alone is raised, with no tables behind it, which is enough for the refusal. It goes
  // back to 1 so that the next check meets the rule about aggregated fields.
  qs[0]->tableCount = 2;
  EXPECT_EQ(DCLSETUPDATESOURCEFLAG(session, 1), kDclFailed);
  EXPECT_EQ(lastCode(), 11343u);
  qs[0]->tableCount = 1;
  DclFieldRec* f = field("Amount");
  f->status |= kFieldAggregated;
  EXPECT_EQ(DCLSETUPDATESOURCEFLAG(session, 1), kDclFailed);
  EXPECT_EQ(lastCode(), 11340u);
  // Clearing the flag is allowed although the aggregated field is still there; the rules apply to
  // setting it.
  EXPECT_EQ(DCLSETUPDATESOURCEFLAG(session, 0), 0);
}

TEST_F(Queries, CriteriaAndTheAssistantsHandleAreKeptAsGiven) {
  make(1);
  // Not handles from DclGridCreate(): the setters store the numbers without looking them up, and
  // the getters return them unchanged.
  ASSERT_EQ(DCLSETCRITERIA(session, 0x10002), 0);
  ASSERT_EQ(DCLSETJOINCRITERIA(session, 0x10003), 0);
  ASSERT_EQ(DCLSETUILQUERYHANDLE(session, 0xCAFE0001u), 0);
  uint32_t v = 0;
  ASSERT_EQ(DCLGETCRITERIA(session, &v), 0);
  EXPECT_EQ(v, 0x10002u);
  ASSERT_EQ(DCLGETJOINCRITERIA(session, &v), 0);
  EXPECT_EQ(v, 0x10003u);
  ASSERT_EQ(DCLGETUILQUERYHANDLE(session, &v), 0);
  EXPECT_EQ(v, 0xCAFE0001u);
  current()->criteria = 0;   // not grids of the library: nothing to release
  current()->joinCriteria = 0;
}

TEST_F(Queries, LinksFillBlocksOfSixteenAndUnregisterTheFirstHolder) {
  auto qs = make(2);
  // Seventeen links fill the first block of sixteen and put one in a second.
  for (uint16_t id = 1; id <= 17; ++id) ASSERT_EQ(DCLQUERYREGISTERLINK(session, qs[0], id, 0, 5), 0);
  ASSERT_NE(+qs[0]->links, nullptr);
  ASSERT_NE(+qs[0]->links->next, nullptr);
  EXPECT_EQ(+qs[0]->links->used, 16);
  EXPECT_EQ(+qs[0]->links->next->used, 1);
  EXPECT_EQ(+engine()->linkValue, 5u);
  // Id 3 was the third registered, so it is in entries[2]. Taking it out lowers the count to 15
  // and leaves its entry free without moving the others up.
  ASSERT_EQ(DCLQUERYUNREGISTERLINK(session, 3), 0);
  EXPECT_EQ(+qs[0]->links->used, 15);
  // An id that no query holds is no error.
  EXPECT_EQ(DCLQUERYUNREGISTERLINK(session, 99), 0);
  // The freed entry is used again first.
  ASSERT_EQ(DCLQUERYREGISTERLINK(session, qs[0], 40, 0, 5), 0);
  // The new link takes the gap in the first block although the second block has room too.
  EXPECT_EQ(+qs[0]->links->entries[2].id, 40);
}

TEST_F(Queries, MovingTheOutputTableRecordsItsRowSpanAlsoWhenRefused) {
  auto qs = make(1);
  int source = 0, target = 0;
  belongTo(qs[0], 1);
  qs[0]->outputTable->rangeValue = &source;
  qs[0]->outputRange = &target;
  // Column 2 of sheet 0 in the packed address form; the row goes into the low word.
  const uint32_t sheetColumn = 2u << 24;
  Host().ranges[&source] = {sheetColumn | 10, sheetColumn | 14};
  Host().ranges[&target] = {sheetColumn | 12, sheetColumn | 16};
  ASSERT_EQ(DCLMOVEQUERYTABLE(session, 0, 0), 0);
  ASSERT_EQ(Host().moves.size(), 1u);
  EXPECT_EQ(Host().moves[0], std::make_pair(sheetColumn | 10, sheetColumn | 12));
  // The row span is the last row minus the first, 14 - 10 = 4, so the heading row is not counted.
  EXPECT_EQ(+qs[0]->rowSpan, 4);
  Host().ranges[&source] = {sheetColumn | 10, sheetColumn | 11};
  // The host now refuses the move. The library answers with its own 11320 and passes the host's
  // code on as the second code.
  Host().moveAnswer = 9284;
  EXPECT_EQ(DCLMOVEQUERYTABLE(session, 0, 0), kDclFailed);
  EXPECT_EQ(lastCode(), 11320u);
  EXPECT_EQ(+error().secondCode, 9284u);
  // 11 - 10 = 1: the span is recorded even though the move was refused.
  EXPECT_EQ(+qs[0]->rowSpan, 1);
  Host().ranges[&source] = {sheetColumn | 10, sheetColumn | 13};
  // Protection is tested before the move. moveAnswer still refuses too, yet the code is 11337 and
  // the number of moves stays at 2.
  Host().protectedAnswer = 9284;
  EXPECT_EQ(DCLMOVEQUERYTABLE(session, 0, 0), kDclFailed);
  EXPECT_EQ(lastCode(), 11337u);
  EXPECT_EQ(Host().moves.size(), 2u);
  EXPECT_EQ(+qs[0]->rowSpan, 3);
  // Both ranges are local variables of this test, so the records must not point to them when the
  // fixture closes the session.
  qs[0]->outputRange = nullptr;
  qs[0]->outputTable->rangeValue = nullptr;
}

TEST_F(Queries, ANewTableThatCannotBeHadLeavesTheQueriesAsTheyWere) {
  make(2);
  // Counts the allocations that may still succeed: 0 fails the first, 1 lets one through and fails
  // the second, and -1 sets no limit.
  Faults().allocsLeft = 0;
  EXPECT_EQ(DCLQUERYNEW(session), kDclFailed);
  EXPECT_EQ(lastCode(), 11313u);
  Faults().allocsLeft = 1;   // the table, not the record
  EXPECT_EQ(DCLQUERYNEW(session), kDclFailed);
  Faults().allocsLeft = -1;
  EXPECT_EQ(+engine()->queryCount, 2);
  // A failed attempt uses up no query number.
  EXPECT_EQ(+engine()->queryNumbers, 2);
}

}  // namespace
