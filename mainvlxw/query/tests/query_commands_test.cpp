// Query commands end to end: extract, delete, refusals before writing,
// events, the last-query code, and the query state record of callers.
#include <cmath>
#include <cstring>

#include "arena.h"
#include "events.h"
#include "pool.h"
#include "query_fixture.h"
#include "query_internal.h"
#include "slots.h"

namespace {

// Each test fills cells through the helpers, which also record the matching range in a member; the
// query learns of these ranges when the test calls SetRanges or QueryRangesSet. Columns and rows
// count from 0, so Cell(3, 0) is D1.
class CommandsTest : public QueryProgram {
 protected:
  // A1:B8: VALUE 1..7 and TAG r1..r7.
  void SetUp() override {
    QueryProgram::SetUp();
    input_ = PutValueTagTable();
  }
  // Criteria at D1: VALUE and the given cells below it.
  void Criteria(std::initializer_list<long double> values) {
    PutLabel(Cell(3, 0), "VALUE");
    unsigned r = 1;
    for (long double v : values) PutNumber(Cell(3, r++), v);
    // r has moved one past the last value: {2, 3, 5} fills rows 1 to 3 and leaves r at 4, so the
    // range is D1:D4. Values under one heading are alternatives, so a record needs to match just
    // one of them.
    criteria_ = Range(3, 0, 3, r - 1);
  }
  // The condition is a label such as ">4", operator included, and the range is D1:D2.
  void CriteriaText(const char* text) {
    PutLabel(Cell(3, 0), "VALUE");
    PutLabel(Cell(3, 1), text);
    criteria_ = Range(3, 0, 3, 1);
  }
  // Output headers VALUE and TAG at F(row).
  void Output(unsigned row, unsigned lastRow) {
    PutLabel(Cell(5, row), "VALUE");
    PutLabel(Cell(6, row), "TAG");
    // When lastRow equals row the range is the heading row alone, which the extract treats as open
    // down to the end of the sheet.
    output_ = Range(5, row, 6, lastRow);
  }
  RangeDesc input_{}, criteria_{}, output_{};
};

TEST_F(CommandsTest, ExtractWritesMatchesAndErasesUnusedRows) {
  CriteriaText(">4");
  Output(0, 5);
  // F6 is the last row of the output. The matches 5, 6 and 7 take rows 1 to 3, so the old label
  // disappears only if erasing goes on to the end of the range.
  PutLabel(Cell(5, 5), "old");
  SetRanges(&input_, &criteria_, &output_);
  EXPECT_EQ(QueryExtractCommand(), 0);
  EXPECT_EQ(NumberAt(Cell(5, 1)), 5);
  EXPECT_EQ(LabelAt(Cell(6, 1)), "r5");
  EXPECT_EQ(NumberAt(Cell(5, 3)), 7);
  EXPECT_TRUE(Empty(Cell(5, 4)));
  EXPECT_TRUE(Empty(Cell(5, 5)));
  EXPECT_EQ(g_query.recordsCounted, 3);
  EXPECT_EQ(QueryLastCodeGet(), kLastQueryExtract);
  // The command has to give back its arena and close its cursors before it returns.
  EXPECT_EQ(g_query.arena, kArenaNone);
  EXPECT_EQ(g_query.openCursors, nullptr);
}

TEST_F(CommandsTest, LabelCriteriaMatchAndNotMatch) {
  struct Case {
    const char* text;
    int count;
    const char* first;
  };
  // Of the seven tags, "~r3" leaves out one, so six remain and r1 comes first; "<>r1" also leaves
  // six, but the first is then r2. "r*" takes all seven.
  const Case cases[] = {{"r3", 1, "r3"}, {"~r3", 6, "r1"}, {"<>r1", 6, "r2"}, {"r*", 7, "r1"}};
  for (const Case& c : cases) {
    PutLabel(Cell(3, 0), "TAG");
    PutLabel(Cell(3, 1), c.text);
    criteria_ = Range(3, 0, 3, 1);
    // Headings alone make the output open-ended, so one setting holds the single match of "r3" and
    // the seven of "r*".
    Output(0, 0);
    SetRanges(&input_, &criteria_, &output_);
    EXPECT_EQ(QueryExtractCommand(), 0) << c.text;
    EXPECT_EQ(g_query.recordsCounted, c.count) << c.text;
    EXPECT_EQ(LabelAt(Cell(6, 1)), c.first) << c.text;
  }
}

TEST_F(CommandsTest, DeleteCompactsInOnePass) {
  Criteria({2, 3, 5});
  // Delete works on the input itself and needs no output range.
  SetRanges(&input_, &criteria_, nullptr);
  EXPECT_EQ(QueryDeleteCommand(), 0);
  const long double kept[] = {1, 4, 6, 7};
  for (unsigned r = 0; r < 4; ++r) {
    EXPECT_EQ(NumberAt(Cell(0, r + 1)), kept[r]) << r;
    // The tag is checked beside the value to show that whole records move up: row 2 must hold 4
    // together with "r4".
    EXPECT_EQ(LabelAt(Cell(1, r + 1)), "r" + std::to_string(int(kept[r]))) << r;
  }
  // Three deleted records leave three rows free at the bottom, and these must be blank, not copies
  // of records that moved up.
  for (unsigned r = 5; r <= 7; ++r) {
    EXPECT_TRUE(Empty(Cell(0, r))) << r;
    EXPECT_TRUE(Empty(Cell(1, r))) << r;
  }
  const void* inputs[2] = {};
  const void* crit = nullptr;
  QueryRangesGet(inputs, 2, &crit, nullptr);
  RangeDesc now;
  // The settings come back as untyped pointers, so the bytes are copied into a RangeDesc.
  std::memcpy(&now, inputs[0], sizeof now);
  // The stored input range shrinks with the table: the heading in row 0 and four records end at
  // row 4, where it was row 7 before.
  EXPECT_EQ(CellAddrRow(now.end), 4u);
  EXPECT_EQ(g_query.recordsCounted, -1);
  EXPECT_EQ(QueryLastCodeGet(), kLastQueryDelete);
}

TEST_F(CommandsTest, FullOutputStopsAfterWhatFits) {
  CriteriaText("<4");
  // Rows 1 and 2 are all the room there is for the three matches 1, 2 and 3. The refusal comes
  // after writing, so the two records that fit stay and are counted.
  Output(0, 2);
  SetRanges(&input_, &criteria_, &output_);
  EXPECT_EQ(QueryExtractCommand(), kQmOutputFull);
  EXPECT_EQ(NumberAt(Cell(5, 1)), 1);
  EXPECT_EQ(NumberAt(Cell(5, 2)), 2);
  EXPECT_TRUE(Empty(Cell(5, 3)));
  EXPECT_EQ(g_query.recordsCounted, 2);
}

TEST_F(CommandsTest, FieldNameRowOutputRunsToTheLastRow) {
  CriteriaText("<4");
  // Room for six records below row 8,185; the rest of the column is erased.
  Output(8185, 8185);
  // The matches take rows 8186 to 8188, so the junk starts on the first unused row and reaches
  // 8191, the last one.
  for (unsigned r = 8189; r <= 8191; ++r) PutLabel(Cell(5, r), "junk");
  SetRanges(&input_, &criteria_, &output_);
  EXPECT_EQ(QueryExtractCommand(), 0);
  EXPECT_EQ(NumberAt(Cell(5, 8188)), 3);
  for (unsigned r = 8189; r <= 8191; ++r) EXPECT_TRUE(Empty(Cell(5, r))) << r;
  // Two rows left below row 8,189: the third record does not fit.
  Output(8189, 8189);
  SetRanges(&input_, &criteria_, &output_);
  EXPECT_EQ(QueryExtractCommand(), kQmOutputFull);
  EXPECT_EQ(NumberAt(Cell(5, 8190)), 1);
  EXPECT_EQ(NumberAt(Cell(5, 8191)), 2);
}

TEST_F(CommandsTest, RefusalsComeBeforeAnythingIsWritten) {
  CriteriaText(">0");
  struct Case {
    RangeDesc output;
    RangeDesc criteria;
    int expected;
  };
  // B4:C10 meets the input A1:B8 in column B; D1:E6 covers the criteria in D1:D2; the last
  // criteria range is a heading with no condition row below it.
  const Case cases[] = {
      {Range(1, 3, 2, 9), criteria_, kQmOutputOverlapsInput},
      {Range(3, 0, 4, 5), criteria_, kQmCriteriaOverlapsOutput},
      {Range(5, 0, 6, 9), Range(3, 0, 3, 0), kQmCriteriaShape},
  };
  for (const Case& c : cases) {
    PutLabel(Cell(5, 0), "VALUE");
    SetRanges(&input_, &c.criteria, &c.output);
    EXPECT_EQ(QueryExtractCommand(), c.expected);
    EXPECT_TRUE(Empty(Cell(5, 1)));
    // The first input value still being 1 shows that the refused extract left the table alone.
    EXPECT_EQ(NumberAt(Cell(0, 1)), 1);
  }
  // A second input where only one is allowed.
  RangeDesc other = Range(10, 0, 10, 3);
  PutLabel(Cell(10, 0), "VALUE");
  // The list of inputs ends with a null pointer.
  const void* two[] = {&input_, &other, nullptr};
  QueryRangesSet(two, &criteria_, nullptr);
  EXPECT_EQ(QueryDeleteCommand(), kQmOneInputOnly);
  EXPECT_EQ(NumberAt(Cell(0, 1)), 1);
  // Without an input, criteria or output.
  QueryRangesClear();
  EXPECT_EQ(QueryExtractCommand(), kQmInputMissing);
  // Criteria and output are both absent here, and the criteria are reported: the checks go input,
  // criteria, output.
  SetRanges(&input_, nullptr, nullptr);
  EXPECT_EQ(QueryExtractCommand(), kQmCriteriaMissing);
  SetRanges(&input_, &criteria_, nullptr);
  EXPECT_EQ(QueryExtractCommand(), kQmOutputMissing);
}

TEST_F(CommandsTest, FindThatFindsNothingReportsTwo) {
  CriteriaText(">100");
  SetRanges(&input_, &criteria_, nullptr);
  EXPECT_EQ(QueryFindCommand(), 2);
  EXPECT_EQ(QueryLastCodeGet(), kLastQueryFind);
  // The find that matched nothing still became the last query, so repeating it runs it again on
  // the same ranges and gives the same 2.
  EXPECT_EQ(QueryRepeatLast(), 2);
  EXPECT_EQ(g_query.openCursors, nullptr);
}

TEST_F(CommandsTest, NoFieldToReadEndsTheSetUp) {
  // An output of one constant column, criteria without any condition.
  PutLabel(Cell(3, 0), "VALUE");
  // D2 is never filled, so the condition row is blank and reads no field; the formula 1+1 reads
  // none either.
  criteria_ = Range(3, 0, 3, 1);
  PutFormula(Cell(5, 0), "1+1");
  output_ = Range(5, 0, 5, 3);
  SetRanges(&input_, &criteria_, &output_);
  // The set-up is called here without the command around it, so the test opens the arena itself
  // and ends the query with QueryFinish.
  g_query.arena = ArenaOpen();
  EXPECT_EQ(QuerySetup(kQueryExtract, g_query.arena, nullptr), kQmEndOfRecords);
  // Running out of records is an ordinary end, so QueryFinish turns that code into 0.
  EXPECT_EQ(QueryFinish(kQmEndOfRecords), 0);
  // An output that names no field of the input has no fields.
  PutLabel(Cell(5, 0), "COLOUR");
  EXPECT_EQ(QueryExtractCommand(), kQmNoFields);
}

// Element 0 counts events raised before the query, element 1 those raised after it.
int g_phases[2];
int g_beforeAnswer = 0;
// Other events are passed over with 0. Before the query the hook gives the answer the test chose;
// afterwards it returns the value already in the block, so it leaves the result as it is.
int Hook(EventRecord* record) {
  if (record->block->event != kEventQueryExtract) return 0;
  ++g_phases[record->block->phase ? 1 : 0];
  return record->block->phase ? record->block->value : g_beforeAnswer;
}

TEST_F(CommandsTest, BeforeHookAnsweringOneCountsAsDone) {
  CriteriaText(">4");
  Output(0, 5);
  SetRanges(&input_, &criteria_, &output_);
  HookDispatcher previous = HookDispatcherSet(Hook);
  ASSERT_EQ(HookBitsOr(kEventQueryExtract, 3), 1);
  // These counters are globals and outlive a test, so they are cleared before use.
  g_phases[0] = g_phases[1] = 0;
  g_beforeAnswer = 1;
  EXPECT_EQ(QueryExtractCommand(), 0);
  EXPECT_TRUE(Empty(Cell(5, 1)));
  // The query itself never ran, so nothing is written and no last-query code is recorded, although
  // the command reports 0.
  EXPECT_EQ(QueryLastCodeGet(), kLastQueryNone);
  EXPECT_EQ(g_phases[0], 1);
  // The hooks hear of the decided answer once from the event layer itself;
  // the query raises no after-event of its own.
  EXPECT_EQ(g_phases[1], 1);
  // With 0 the hook lets the query go ahead; records are written and each phase is counted once
  // more.
  g_beforeAnswer = 0;
  EXPECT_EQ(QueryExtractCommand(), 0);
  EXPECT_EQ(NumberAt(Cell(5, 1)), 5);
  EXPECT_EQ(g_phases[0], 2);
  EXPECT_EQ(g_phases[1], 2);
  HookDispatcherSet(previous);
}

// Pool copies, as a caller of the query state record hands them.
template <typename T>
FarPtr InPool(const T& value, uint16_t size = sizeof(T)) {
  // The block starts as zeros and at most size bytes are copied, so a size larger than the value
  // leaves zeros behind it and a smaller one cuts it short.
  void* p = MemAllocZero(size);
  std::memcpy(p, &value, sizeof(T) < size ? sizeof(T) : size);
  return PoolFarOf(p);
}

TEST_F(CommandsTest, ExtractByTextWidensAOneCellOutput) {
  FarPtr input = InPool(input_);
  // The zero entry ends the list. InPool takes the array by reference, so sizeof covers both
  // entries.
  FarPtr list[2] = {input, 0};
  FarPtr output = InPool(Range(5, 0, 5, 0));
  const char text[] = "VALUE>5";
  void* t = MemAllocZero(sizeof text);
  std::memcpy(t, text, sizeof text);
  // The ranges and the condition travel in this record alone; SetRanges is not called in this
  // test.
  auto* state = static_cast<QueryState*>(MemAllocZero(sizeof(QueryState)));
  state->inputs = InPool(list);
  state->output = output;
  state->criteriaKind = kQsCriteriaText;
  state->criterion = PoolFarOf(t);
  EXPECT_EQ(QueryDispatch(QueryRequest(kQueryExtractByText, kLastQueryExtract), state), 0);
  EXPECT_EQ(LabelAt(Cell(5, 0)), "VALUE");
  EXPECT_EQ(LabelAt(Cell(6, 0)), "TAG");
  EXPECT_EQ(NumberAt(Cell(5, 1)), 6);
  EXPECT_EQ(LabelAt(Cell(6, 2)), "r7");
  // The count comes back in the caller's record: 6 and 7 are the values above 5. The plus makes a
  // plain value of the member before the macro binds a reference to it.
  EXPECT_EQ(+state->recordCount, 2);
  EXPECT_EQ(g_query.outputName[0], 0);
  // Kind 9 leaves the file's last-query code alone.
  EXPECT_EQ(QueryLastCodeGet(), kLastQueryNone);
}

TEST_F(CommandsTest, ComputedOutputColumnsAreEvaluatedPerRecord) {
  CriteriaText(">5");
  // A formula in the heading row makes a computed column, worked out with the VALUE of each match:
  // 6 gives 60 and 7 gives 70.
  PutFormula(Cell(5, 0), "VALUE*10");
  PutLabel(Cell(6, 0), "TAG");
  output_ = Range(5, 0, 6, 4);
  SetRanges(&input_, &criteria_, &output_);
  EXPECT_EQ(QueryExtractCommand(), 0);
  EXPECT_EQ(NumberAt(Cell(5, 1)), 60);
  EXPECT_EQ(NumberAt(Cell(5, 2)), 70);
  EXPECT_EQ(LabelAt(Cell(6, 2)), "r7");
  EXPECT_TRUE(Empty(Cell(5, 3)));
}

TEST_F(CommandsTest, PartsNotBuiltAreRefusedWithoutWriting) {
  CriteriaText(">0");
  Output(0, 9);
  RangeDesc other = Range(10, 0, 10, 3);
  PutLabel(Cell(10, 0), "TAG");
  // The second input K1:K4 also has a TAG column, so the output heading TAG could mean either.
  const void* two[] = {&input_, &other, nullptr};
  QueryRangesSet(two, &criteria_, &output_);
  // A field of both inputs named without qualifier is ambiguous.
  EXPECT_EQ(QueryExtractCommand(), kQmAmbiguousField);
  EXPECT_TRUE(Empty(Cell(5, 1)));
  // A caller's record with no criterion of either kind selects every record.
  auto* state = static_cast<QueryState*>(MemAllocZero(sizeof(QueryState)));
  state->criteriaKind = kQsCriteriaRecord;
  state->criterion = PoolFarOf(MemAllocZero(sizeof(CriterionRecordRec)));
  // Back to one input, TAG is clear again. The record's own range pointers stay zero, so the
  // ranges set here are used and all seven records count.
  SetRanges(&input_, &criteria_, &output_);
  EXPECT_EQ(QueryDispatch(QueryRequest(kQueryExtractRecord, kLastQueryExtract), state), 0);
  EXPECT_EQ(+state->recordCount, 7);
  EXPECT_EQ(g_query.arena, kArenaNone);
  EXPECT_EQ(g_query.openCursors, nullptr);
}

TEST_F(CommandsTest, RecordKindsNeedTheirRecord) {
  EXPECT_EQ(QueryDispatch(QueryRequest(kQueryFindRange, kLastQueryFind), nullptr), kQmNeedsRecord);
  // An unknown kind is refused as unsupported even though its record is null too; the missing
  // record is reported for a kind that takes one.
  EXPECT_EQ(QueryDispatch(QueryRequest(15, 0), nullptr), kQmUnsupported);
}

TEST_F(CommandsTest, ResetClearsTheSettingsAndTheCode) {
  CriteriaText(">4");
  Output(0, 5);
  SetRanges(&input_, &criteria_, &output_);
  ASSERT_EQ(QueryExtractCommand(), 0);
  EXPECT_EQ(QueryRepeatLast(), 0);
  EXPECT_EQ(QueryReset(), 0);
  EXPECT_EQ(QueryLastCodeGet(), kLastQueryNone);
  // With the code cleared there is nothing to repeat, which gives -1. The ranges are gone as well,
  // so a new extract stops at its first check.
  EXPECT_EQ(QueryRepeatLast(), -1);
  EXPECT_EQ(QueryExtractCommand(), kQmInputMissing);
}

}  // namespace
