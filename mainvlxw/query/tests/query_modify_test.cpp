// Find mode (keys, cursor moves, the find display) and the modify commands
// (extract, replace, insert, cancel) with the state records of callers.
#include <cstring>

#include "arena.h"
#include "hostgate.h"
#include "hs_query.h"
#include "pointermove.h"
#include "pool.h"
#include "query_fixture.h"
#include "query_internal.h"
#include "slots.h"
#include "view.h"

namespace {

// Each test starts from a table in which VALUE n stands in row n, counted from zero, so the
// criterion >4 leaves rows 5, 6 and 7, and those numbers return in the checks below. The output
// range is the field-name row F1:G1 alone, and an extract extends it downwards.
class ModifyTest : public QueryProgram {
 protected:
  // A1:B8: VALUE 1..7 and TAG r1..r7; criteria D1:D2 VALUE >4 (rows 6-8).
  void SetUp() override {
    QueryProgram::SetUp();
    input_ = PutValueTagTable();
    PutLabel(Cell(3, 0), "VALUE");
    PutLabel(Cell(3, 1), ">4");
    criteria_ = Range(3, 0, 3, 1);
    PutLabel(Cell(5, 0), "VALUE");
    PutLabel(Cell(6, 0), "TAG");
    output_ = Range(5, 0, 6, 0);
    SetRanges(&input_, &criteria_, &output_);
  }
  void TearDown() override {
    // A test can stop halfway on a failed ASSERT with find mode on or an extract pending, so both
    // are ended before the base class takes the program down.
    QueryFindModeLeave();
    QueryModifyCancel();
    QueryProgram::TearDown();
  }
  RangeDesc OutputSetting() {
    // The setting comes back as an untyped pointer and its bytes are copied, so an output range
    // has to be set before this is called.
    const void* out = nullptr;
    QueryRangesGet(nullptr, 0, nullptr, &out);
    RangeDesc d{};
    std::memcpy(&d, out, sizeof d);
    return d;
  }
  RangeDesc InputSetting() {
    const void* in[2] = {};
    QueryRangesGet(in, 2, nullptr, nullptr);
    RangeDesc d{};
    std::memcpy(&d, in[0], sizeof d);
    return d;
  }
  static unsigned Row() { return CellAddrRow(FindDisplayCurrent().start); }
  RangeDesc input_{}, criteria_{}, output_{};
};

TEST_F(ModifyTest, FindKeysMoveBetweenTheThreeMatches) {
  CellPointerGoTo(Cell(0, 0));
  // The start moves the cell pointer to the first match and keeps its column: from A1 it goes to
  // A6, which is row 5.
  ASSERT_EQ(QueryFindStart(), 0);
  ASSERT_NE(g_query.savedFind, nullptr);
  EXPECT_EQ(FindDisplayCurrent().active, 1);
  EXPECT_EQ(FindDisplayCurrent().columns, 2);
  EXPECT_EQ(ModeIndicatorGet() & 0x0F, kModeFind);
  EXPECT_EQ(Row(), 5u);
  EXPECT_EQ(CellPointerAddress(), Cell(0, 5));
  struct Step {
    uint16_t key;
    int answer;
    unsigned row;
    unsigned column;
  };
  // The steps run on from each other, so moving or dropping one changes what the later ones
  // expect. Rows and columns differ at the edge: a move past the last match answers -1 and stays,
  // as 6149 does on row 7, while a move past the last column answers 0 and stays, as 6256 does on
  // column 1.
  const Step steps[] = {
      {6149, 0, 6, 0},  {6258, 0, 7, 0},  {6149, -1, 7, 0},  // past the last match
      {6145, 0, 5, 0},  {6257, -1, 5, 0},                    // before the first
      {6147, 0, 7, 0},  {6148, 0, 6, 0},  {6250, 0, 7, 0},  {6249, 0, 5, 0},
      {6151, 0, 5, 1},  {6256, 0, 5, 1},                     // not past the last column
      {6150, 0, 5, 0},  {6255, 0, 5, 0},                     // nor before the first
      {6162, 0, 5, 0},  {6200, -1, 5, 0},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(QueryFindKeyHandle(s.key), s.answer) << s.key;
    EXPECT_EQ(Row(), s.row) << s.key;
    EXPECT_EQ(CellPointerAddress(), Cell(s.column, s.row)) << s.key;
  }
  // A leaving key through the command engine's call ends find mode.
  EXPECT_EQ(QueryFindKey(6200), kFindLeave);
  // Leaving gives back what the find held: the saved query, the display, the second arena and the
  // cursors.
  EXPECT_EQ(g_query.savedFind, nullptr);
  EXPECT_EQ(FindDisplayCurrent().active, 0);
  EXPECT_EQ(g_query.secondArena, kArenaNone);
  EXPECT_EQ(g_query.openCursors, nullptr);
}

TEST_F(ModifyTest, CursorMovesLandOnTheLastAndFirstMatch) {
  ASSERT_EQ(QueryFindStart(), 0);
  // The descriptor is the caller's own and lies outside the table. A move writes the found row
  // into both ends and keeps the start column, so D1 becomes D8 after move 3.
  RangeDesc d = Range(3, 0, 4, 0);
  EXPECT_EQ(DbCursorMove(&d, 3), 0);
  EXPECT_EQ(CellAddrRow(d.start), 7u);
  EXPECT_EQ(CellAddrRow(d.end), 7u);
  EXPECT_EQ(CellAddrColumn(d.start), 3u);
  EXPECT_EQ(DbCursorMove(&d, 4), 0);
  EXPECT_EQ(CellAddrRow(d.start), 5u);
  // The cursor stands on the first match, so move 1 finds nothing before it. Move 2 then reaches
  // row 6, which shows that the failed move did not shift the cursor.
  EXPECT_EQ(DbCursorMove(&d, 1), kQmEndOfRecords);
  EXPECT_EQ(DbCursorMove(&d, 2), 0);
  EXPECT_EQ(CellAddrRow(d.end), 6u);
  EXPECT_EQ(DbCursorMove(&d, 5), -1);
  // A move without its descriptor is refused and moves nothing.
  EXPECT_EQ(DbCursorMove(nullptr, 3), kQmNeedsRecord);
  EXPECT_EQ(Row(), 6u);
  EXPECT_EQ(DbCursorMove(&d, -1), -1);
  EXPECT_NE(g_query.savedFind, nullptr);
  // Move 0 is the one that ends find mode; the refused numbers above leave it on.
  EXPECT_EQ(DbCursorMove(&d, 0), 0);
  EXPECT_EQ(g_query.savedFind, nullptr);
  EXPECT_EQ(g_query.openCursors, nullptr);
}

// The data retriever calls the cursor and state services with far
// pointers and 16-bit words: the services take exactly those words.
TEST_F(ModifyTest, TheRetrieversWordsReachTheServices) {
  ASSERT_EQ(QueryFindStart(), 0);
  RangeDesc d = Range(3, 0, 4, 0);
  EXPECT_EQ(HostCall(&HostServiceDirect, hs::kDbCursorMove, &d, uint16_t(3)), 0u);
  EXPECT_EQ(CellAddrRow(d.start), 7u);
  // Typed variables hold the nulls so that a real pointer type reaches the call.
  RangeDesc* none = nullptr;
  EXPECT_EQ(HostCall(&HostServiceDirect, hs::kDbCursorMove, none, uint16_t(4)), uint32_t(kQmNeedsRecord));
  // 0xFFFF is -1 as a 16-bit word, and the answer is cut to 16 bits and read as signed to match.
  EXPECT_EQ(int16_t(HostCall(&HostServiceDirect, hs::kDbCursorMove, &d, uint16_t(0xFFFF))), -1);
  QueryState* noState = nullptr;
  EXPECT_EQ(HostCall(&HostServiceDirect, hs::kQueryStateRun, noState), uint32_t(kQmNeedsRecord));
  EXPECT_EQ(HostCall(&HostServiceDirect, hs::kQueryStateReplace, noState), uint32_t(kQmNeedsRecord));
  EXPECT_EQ(HostCall(&HostServiceDirect, hs::kDbCursorMove, &d, uint16_t(0)), 0u);
  EXPECT_EQ(g_query.savedFind, nullptr);
}

TEST_F(ModifyTest, EndFindReturnsThePointerWhereItWas) {
  CellPointerGoTo(Cell(1, 2));
  ASSERT_EQ(QueryFindStart(), 0);
  EXPECT_EQ(CellPointerAddress(), Cell(1, 5));
  EXPECT_EQ(QueryFindEndReturn(), 0);
  EXPECT_EQ(CellPointerAddress(), Cell(1, 5));
  ASSERT_EQ(QueryFindStart(), 0);
  ASSERT_EQ(QueryFindKeyHandle(6149), 0);
  EXPECT_EQ(QueryFindEnd(), 0);
  EXPECT_EQ(FindDisplayCurrent().active, 0);
  // A find that finds nothing leaves without a message.
  PutLabel(Cell(3, 1), ">40");
  // The table's values end at 7, so >40 matches nothing. Just the criterion cell was changed: the
  // start reads it afresh, without another SetRanges.
  EXPECT_EQ(QueryFindStart(), kFindLeave);
  EXPECT_EQ(g_query.savedFind, nullptr);
}

TEST_F(ModifyTest, ExtractThenReplaceWritesTheEditsBack) {
  ASSERT_EQ(QueryModifyExtractCommand(), 0);
  EXPECT_EQ(g_query.recordsCounted, 3);
  EXPECT_EQ(g_query.modifyExtractActive, 1);
  EXPECT_EQ(QueryLastCodeGet(), kLastQueryModifyExtract);
  EXPECT_EQ(LabelAt(Cell(6, 3)), "r7");
  // The field-name row grew to the records extracted.
  EXPECT_EQ(CellAddrRow(OutputSetting().end), 3u);
  // Output row 1 is the copy of table row 5 and output row 3 that of table row 7. The edits must
  // therefore arrive in B6 and A8, while B7, whose copy was not touched, keeps r6.
  PutLabel(Cell(6, 1), "five");
  PutNumber(Cell(5, 3), 70);
  ASSERT_EQ(QueryModifyReplaceCommand(), 0);
  EXPECT_EQ(g_query.recordsCounted, 3);
  EXPECT_EQ(LabelAt(Cell(1, 5)), "five");
  EXPECT_EQ(NumberAt(Cell(0, 7)), 70);
  EXPECT_EQ(LabelAt(Cell(1, 6)), "r6");
  EXPECT_EQ(g_query.modifyExtractActive, 0);
  EXPECT_EQ(g_query.modifySet, nullptr);
  EXPECT_EQ(QueryModifyReplaceCommand(), kQmReplaceNotActive);
  EXPECT_EQ(g_query.arena, kArenaNone);
  EXPECT_EQ(g_query.openCursors, nullptr);
}

TEST_F(ModifyTest, ReplaceAfterInsertOrCancelIsRefused) {
  ASSERT_EQ(QueryModifyExtractCommand(), 0);
  EXPECT_EQ(QueryModifyCancelCommand(), 0);
  EXPECT_EQ(QueryLastCodeGet(), kLastQueryNone);
  EXPECT_EQ(QueryModifyReplaceCommand(), kQmReplaceNotActive);
  ASSERT_EQ(QueryModifyExtractCommand(), 0);
  // The insert ends the pending extract just as the cancel did, so the replace after it has
  // nothing to write back.
  ASSERT_EQ(QueryModifyInsertCommand(), 0);
  EXPECT_EQ(QueryModifyReplaceCommand(), kQmReplaceNotActive);
}

TEST_F(ModifyTest, MismatchesAreFoundAfterTheMatchingRecordsAreReplaced) {
  // One edited record too many: the three are replaced, then 9327.
  ASSERT_EQ(QueryModifyExtractCommand(), 0);
  PutLabel(Cell(6, 1), "e5");
  PutNumber(Cell(5, 4), 8);
  PutLabel(Cell(6, 4), "extra");
  RangeDesc grown = Range(5, 0, 6, 4);
  QueryRangesSet(nullptr, nullptr, &grown);
  EXPECT_EQ(QueryModifyReplaceCommand(), kQmRecordsChanged);
  // The replace is not all or nothing: records written before the mismatch is met stay written and
  // counted.
  EXPECT_EQ(LabelAt(Cell(1, 5)), "e5");
  EXPECT_EQ(g_query.recordsCounted, 3);
  EXPECT_EQ(g_query.modifyExtractActive, 0);
  // A record changed in the table since the extract.
  SetRanges(&input_, &criteria_, &output_);
  ASSERT_EQ(QueryModifyExtractCommand(), 0);
  // Row 6 is the second match. The replace writes row 5, then meets a record that no longer equals
  // its extracted state and stops, hence the count of 1.
  PutLabel(Cell(1, 6), "moved");
  EXPECT_EQ(QueryModifyReplaceCommand(), kQmRecordsChanged);
  EXPECT_EQ(g_query.recordsCounted, 1);
  // Fewer records in the output than were extracted.
  PutLabel(Cell(1, 6), "r6");
  SetRanges(&input_, &criteria_, &output_);
  ASSERT_EQ(QueryModifyExtractCommand(), 0);
  // Rows 1 and 2 hold two of the three extracted records; both are replaced before the missing
  // third is noticed.
  RangeDesc shrunk = Range(5, 0, 6, 2);
  QueryRangesSet(nullptr, nullptr, &shrunk);
  EXPECT_EQ(QueryModifyReplaceCommand(), kQmRecordsChanged);
  EXPECT_EQ(g_query.recordsCounted, 2);
  EXPECT_EQ(g_query.openCursors, nullptr);
}

TEST_F(ModifyTest, InsertSkipsAllBlankRecords) {
  output_ = Range(5, 0, 6, 3);
  // Output rows 1 and 3 are filled and row 2 stays blank. The two records go below the table's
  // last row, 7, into rows 8 and 9, and the input setting grows to row 9 with them.
  PutNumber(Cell(5, 1), 8);
  PutLabel(Cell(6, 1), "r8");
  PutNumber(Cell(5, 3), 9);
  PutLabel(Cell(6, 3), "r9");
  SetRanges(&input_, &criteria_, &output_);
  ASSERT_EQ(QueryModifyInsertCommand(), 0);
  EXPECT_EQ(g_query.recordsCounted, 2);
  EXPECT_EQ(NumberAt(Cell(0, 8)), 8);
  EXPECT_EQ(LabelAt(Cell(1, 9)), "r9");
  EXPECT_EQ(CellAddrRow(InputSetting().end), 9u);
  EXPECT_EQ(QueryLastCodeGet(), kLastQueryModifyExtract);
}

TEST_F(ModifyTest, StateRecordsMoveThroughTheirStates) {
  auto* state = static_cast<QueryState*>(MemAllocZero(sizeof(QueryState)));
  state->criteriaKind = kQsCriteriaRecord;
  state->criterion = PoolFarOf(MemAllocZero(16));
  QueryStateRun(state);
  EXPECT_EQ(state->criteriaKind, kQsExtracted);
  EXPECT_EQ(g_query.currentState, state);
  // A record in state 5 counts as none: the settings' extract runs.
  EXPECT_EQ(QueryStateRun(state), 0);
  EXPECT_EQ(g_query.recordsCounted, 3);
  EXPECT_EQ(g_query.currentState, nullptr);
  // Replace through 588: the record is current for the call only.
  EXPECT_EQ(QueryStateReplace(state), 0);
  EXPECT_EQ(g_query.currentState, nullptr);
  EXPECT_EQ(QueryStateActionA(), kQmReplaceNotActive);
  // Without a record nothing runs.
  EXPECT_EQ(QueryStateRun(nullptr), kQmNeedsRecord);
  EXPECT_EQ(QueryStateReplace(nullptr), kQmNeedsRecord);
  EXPECT_EQ(g_query.modifyExtractActive, 0);
  // The criterion is reached through the state, so it is freed first, and each block is freed with
  // the size it was allocated with.
  MemFree(PoolNear(state->criterion), 16);
  MemFree(state, sizeof(QueryState));
}

}  // namespace
