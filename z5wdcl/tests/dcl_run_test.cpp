// Running queries through the action exports as the assistant calls them,
// with worksheet tables as input and an output range: what the program's
// query engine is handed, the output fitted and its headings, find, delete,
// update and append, and the refusals.
#include <cstring>
#include <string>

#include "dcl_fixture.h"

namespace {

using H = TestHost;
// Each test here starts with a query whose one input is EMP: headings in row 0, columns 0 to 2,
// and records in rows 1 to 4. No output range is set, so a test that needs one calls output()
// before the run.
class Runs : public DclQueryTest {
 protected:
  // The base set-up has to come first, since the export below works on the session and its current
  // query.
  void SetUp() override {
    DclQueryTest::SetUp();
    emp = Host().table("EMP", H::at(0, 0), {"NAME", "DEPT", "PAY"}, 4);
    DclTableRec t = named("EMP");
    DclTableRec* made = nullptr;
    ASSERT_EQ(DCLSETFIRSTSELECTEDINPUTTABLE(session, &t, &made), 0);
  }
  // Hands back the export's answer instead of asserting on it, so that the same helper serves
  // accepted and refused ranges.
  uint16_t output(const char* text) {
    DclTableRec t = at(text);
    return DCLSETSELECTEDOUTPUTTABLE(session, &t, 0);
  }
  // The first and last cell of the current output range. With no range set both come back as all
  // ones, so a comparison fails in the ordinary way instead of reading through null.
  std::pair<uint32_t, uint32_t> outputBox() const {
    const auto* r = static_cast<const TestRef*>(current()->outputRange);
    return r != nullptr ? std::make_pair(r->start, r->end) : std::make_pair(0xFFFFFFFFu, 0xFFFFFFFFu);
  }
  // Reads row 0, so it suits outputs whose heading row is the first row of the sheet.
  std::string heading(uint16_t column) { return Host().labels[H::at(column, 0)]; }

  // Kept so that tests can compare it with the inputs handed to the engine, and change its kind
  // after the query has taken it up.
  TestRef* emp = nullptr;
};

// A:F1 is column 5, row 0. Three shown fields need columns 5 to 7, and three records fill rows 1
// to 3 below the headings, so the single cell grows to A:F1..A:H4.
TEST_F(Runs, AnExtractHandsTheEngineItsTablesAndFitsTheOutput) {
  ASSERT_EQ(output("A:F1"), 0);
  Host().written = 3;
  ASSERT_EQ(DCLDOEXTRACT(session, 0), 0);
  ASSERT_EQ(Host().dispatches.size(), 1u);
  // The first number tells the runs apart: 10 for a plain extract here, and in the tests below 12
  // for a find, 13 for a delete, 11 for an extract of unique records and 17 for collecting values.
  EXPECT_EQ(Host().dispatches[0], std::make_pair(uint16_t{10}, uint16_t{2}));
  ASSERT_EQ(Host().lastInputs.size(), 1u);
  EXPECT_EQ(Host().lastInputs[0], emp);
  EXPECT_EQ(heading(5), "NAME");
  EXPECT_EQ(heading(6), "DEPT");
  EXPECT_EQ(heading(7), "PAY");
  // The heading row and one row per record.
  EXPECT_EQ(outputBox(), std::make_pair(H::at(5, 0), H::at(7, 3)));
  EXPECT_EQ(val(current()->lastWritten), 3);
  // The query and its output table record must name the same range after the fitting, or later
  // runs would work from two different places.
  EXPECT_EQ(val(current()->outputTable->rangeValue), val(current()->outputRange));
  EXPECT_STREQ(current()->outputTable->tableText, "A:F1..A:H4");
  EXPECT_NE(val(current()->state & kQueryStateReadHeadings), 0);
  EXPECT_EQ(lastCode(), 0u);
}

TEST_F(Runs, AnOutputToTheLastRowIsCutToTheRowsWritten) {
  // Row 8192 in the text is row 8191 as H::at counts. The fitting has to shrink a range as well as
  // grow one: the heading row and two records leave rows 0 to 2.
  ASSERT_EQ(output("A:F1..A:H8192"), 0);
  Host().written = 2;
  ASSERT_EQ(DCLDOEXTRACT(session, 0), 0);
  EXPECT_EQ(outputBox(), std::make_pair(H::at(5, 0), H::at(7, 2)));
}

TEST_F(Runs, ASecondExtractReadsAnEditedHeadingBackAsTheAlias) {
  ASSERT_EQ(output("A:F1"), 0);
  Host().written = 2;
  ASSERT_EQ(DCLDOEXTRACT(session, 0), 0);
  // The output starts at column 5, so column 6 belongs to the second field, DEPT. The edit falls
  // between two runs because it is the second run that reads the heading back before writing it
  // again.
  Host().labels[H::at(6, 0)] = "Department";
  ASSERT_EQ(DCLDOEXTRACT(session, 0), 0);
  const DclFieldRec* dept = current()->fieldArray[1];
  ASSERT_NE(val(dept->alias), nullptr);
  EXPECT_STREQ(dept->alias, "Department");
  EXPECT_EQ(heading(6), "Department");   // the alias replaces the name
  // Each extract clears the output it finds before it writes.
  ASSERT_EQ(Host().erased.size(), 2u);
  EXPECT_NE(Host().erased[0], Host().erased[1]);   // the second, the fitted output
}

// A service result that is not zero need not make the export fail: 9226, 9445 and 9284 leave an
// error code behind and still answer 0. A result without a code of its own, such as 1234, becomes
// 11306 with the raw number as second code.
TEST_F(Runs, ServiceResultsAndWhatTheyComeTo) {
  ASSERT_EQ(output("A:F1"), 0);
  // What the query service returns, then the three things expected of the export: its answer, the
  // code it records and the second code behind it.
  struct Case {
    uint16_t result;
    uint16_t answer;
    uint32_t code;
    uint16_t second;
  } cases[] = {{0, 0, 0, 0},          {9226, 0, 11345, 9226}, {9445, 0, 11316, 9445},
               {3, 1, 11354, 0},      {9257, 1, 11347, 0},    {9300, 1, 11347, 0},
               {1234, 1, 11306, 1234}, {9284, 0, 11337, 9284}};
  for (const Case& c : cases) {
    Host().queryResult = c.result;
    Host().written = 1;
    EXPECT_EQ(DCLDOEXTRACT(session, 0), c.answer) << c.result;
    EXPECT_EQ(lastCode(), c.code) << c.result;
    EXPECT_EQ(val(error().secondCode), c.second) << c.result;
  }
}

// Both refusals come before anything reaches the engine, which the empty dispatch list shows.
TEST_F(Runs, ExtractRefusals) {
  // No output range.
  EXPECT_EQ(DCLDOEXTRACT(session, 0), kDclFailed);
  EXPECT_EQ(lastCode(), 11317u);
  EXPECT_TRUE(Host().dispatches.empty());
  // A heading cell of the output that may not change.
  ASSERT_EQ(output("A:F1"), 0);
  // Protected after output() has been accepted, so that the run has to find the cell; setting an
  // output checks for protected cells too. Column 7 is the third field's, the last that the grown
  // output would reach.
  Host().protectedCells.insert(H::at(7, 0));
  EXPECT_EQ(DCLDOEXTRACT(session, 0), kDclFailed);
  EXPECT_EQ(lastCode(), 11337u);
  Host().protectedCells.clear();
  EXPECT_TRUE(Host().dispatches.empty());
}

// The first query's output begins at row 4. The second starts at row 0 and is told of ten records,
// but has to stop at row 3, which leaves it the heading row and three records.
TEST_F(Runs, AnotherQuerysOutputBelowEndsTheOutputAboveIt) {
  ASSERT_EQ(output("A:F5"), 0);
  ASSERT_EQ(DCLQUERYNEW(session), 0);
  DclTableRec t = named("EMP");
  DclTableRec* made = nullptr;
  ASSERT_EQ(DCLSETFIRSTSELECTEDINPUTTABLE(session, &t, &made), 0);
  // The same cell as the first query's output is refused when it is set; the places above it are
  // accepted then and measured at the run.
  EXPECT_EQ(output("A:F5"), kDclFailed);
  EXPECT_EQ(lastCode(), 11338u);
  ASSERT_EQ(output("A:F1"), 0);
  Host().written = 10;
  ASSERT_EQ(DCLDOEXTRACT(session, 0), 0);
  EXPECT_EQ(outputBox(), std::make_pair(H::at(5, 0), H::at(7, 3)));
  // With no row left between the two, nothing can be written.
  ASSERT_EQ(output("A:F4"), 0);
  Host().dispatches.clear();
  EXPECT_EQ(DCLDOEXTRACT(session, 0), kDclFailed);
  EXPECT_EQ(lastCode(), 11338u);
  EXPECT_TRUE(Host().dispatches.empty());
}

TEST_F(Runs, AMissingTableStopsTheRun) {
  ASSERT_EQ(output("A:F1"), 0);
  // Every way back to the table has to go: its name, its range and the pointer kept in the table
  // record. With the range text alone still leading somewhere, a query of one table finds its
  // input again, as a later test shows.
  Host().names.clear();
  Host().ranges.clear();
  Host().refs.clear();
  current()->firstTable->rangeValue = nullptr;
  EXPECT_EQ(DCLDOEXTRACT(session, 0), kDclFailed);
  EXPECT_EQ(lastCode(), 11317u);
  EXPECT_TRUE(Host().dispatches.empty());
}

// A find passes the engine no output. It walks the records found with a cursor, adds them to the
// selection and puts the cell pointer on the first one.
TEST_F(Runs, AFindSelectsTheRecordsFoundAndClosesTheCursor) {
  Host().found = Host().ref(15, H::at(0, 2), H::at(2, 2));
  // Two records and then the end: an answer of 0 delivers a record and 9225 says there are no
  // more. Two zeros therefore give two additions to the selection.
  Host().cursorAnswers = {0, 0, 9225};
  ASSERT_EQ(DCLDOFIND(session, 0), 0);
  ASSERT_EQ(Host().dispatches.size(), 1u);
  EXPECT_EQ(Host().dispatches[0], std::make_pair(uint16_t{12}, uint16_t{1}));
  EXPECT_EQ(Host().lastOutput, nullptr);
  EXPECT_EQ(Host().count(hs::kSelectionClearEntry), 1u);
  // Action 4 fetches the first record and 2 the next. The closing 0 has to follow even though the
  // walk ended on 9225, or the cursor would stay open.
  EXPECT_EQ(Host().cursorActions, (std::vector<uint16_t>{4, 2, 2, 0}));
  EXPECT_EQ(Host().selectionAdds, 2u);
  EXPECT_EQ(Host().pointerMoves, std::vector<uint32_t>{H::at(0, 2)});

  Host().queryResult = 65535;   // nothing to find is no failure
  EXPECT_EQ(DCLDOFIND(session, 0), 0);
  // A number without a meaning of its own ends in the general code 11306, as it does for an
  // extract.
  Host().queryResult = 4321;
  EXPECT_EQ(DCLDOFIND(session, 0), kDclFailed);
  EXPECT_EQ(lastCode(), 11306u);
}

// The same export sends two different actions, chosen by the unique flag; the output is passed
// along in the unique case and left out in the plain one.
TEST_F(Runs, DeleteAndTheUniqueQuerysRuns) {
  ASSERT_EQ(DCLDODELETE(session, 0), 0);
  EXPECT_EQ(Host().dispatches.back(), std::make_pair(uint16_t{13}, uint16_t{3}));
  EXPECT_EQ(Host().lastOutput, nullptr);
  // A unique query's delete runs as an extract of unique records.
  ASSERT_EQ(output("A:F1"), 0);
  ASSERT_EQ(DCLSETUNIQUEFLAG(session, 1), 0);
  ASSERT_EQ(DCLDODELETE(session, 0), 0);
  EXPECT_EQ(Host().dispatches.back(), std::make_pair(uint16_t{11}, uint16_t{4}));
  EXPECT_NE(Host().lastOutput, nullptr);
}

// Update and append work from a state record that the host holds after an extract for modify. One
// use consumes it, so a second update or append needs a new extract for modify.
TEST_F(Runs, UpdateAndAppendNeedAnExtractForModify) {
  ASSERT_EQ(output("A:F1"), 0);
  EXPECT_EQ(DCLDOUPDATE(session, 0), kDclFailed);
  EXPECT_EQ(heading(5), "NAME");   // written before the refusal
  EXPECT_EQ(DCLDOAPPEND(session, 0, 0, 0), kDclFailed);

  Host().written = 2;
  ASSERT_EQ(DCLDOEXTRACTFORMODIFY(session, 0), 0);
  // This extract goes through a service of its own, so the ordinary dispatch list stays empty
  // while the output is still written and fitted.
  EXPECT_TRUE(Host().dispatches.empty());
  EXPECT_EQ(Host().count(hs::kQueryStateRun), 1u);
  EXPECT_EQ(outputBox(), std::make_pair(H::at(5, 0), H::at(7, 2)));
  // The held state record names the fitted output.
  EXPECT_EQ(val(static_cast<DclQueryState*>(Host().heldState)->output), val(current()->outputRange));
  ASSERT_EQ(DCLDOUPDATE(session, 0), 0);
  EXPECT_EQ(Host().heldModes, std::vector<uint8_t>{4});
  EXPECT_EQ(DCLDOUPDATE(session, 0), kDclFailed);   // consumed

  // Emptied by hand, so that the append below can rest only on the record the next extract for
  // modify holds.
  Host().heldState = nullptr;
  ASSERT_EQ(DCLDOEXTRACTFORMODIFY(session, 0), 0);
  ASSERT_EQ(DCLDOAPPEND(session, 0, 0, 0), 0);
  EXPECT_EQ(Host().count(hs::kQueryStateActionB), 1u);
  EXPECT_EQ(DCLDOAPPEND(session, 0, 0, 0), kDclFailed);

  // A find in between gives the held records up.
  ASSERT_EQ(DCLDOEXTRACTFORMODIFY(session, 0), 0);
  ASSERT_EQ(DCLDOFIND(session, 0), 0);
  EXPECT_EQ(DCLDOUPDATE(session, 0), kDclFailed);
}

TEST_F(Runs, AnUpdateRefusedForAProtectedCellFails) {
  ASSERT_EQ(output("A:F1"), 0);
  ASSERT_EQ(DCLDOEXTRACTFORMODIFY(session, 0), 0);
  // Set after the extract for modify, so that the update is the first to meet it. The same 9284
  // lets an extract answer 0 with 11337 recorded, while an update must fail on it.
  Host().queryResult = 9284;
  EXPECT_EQ(DCLDOUPDATE(session, 0), kDclFailed);
  EXPECT_EQ(lastCode(), 11337u);
}

TEST_F(Runs, WhetherTheQueryMayUpdateItsSource) {
  // 9 is neither yes nor no, so the check below shows that the export wrote its answer.
  uint16_t answer = 9;
  ASSERT_EQ(DCLCANIDOUPDATE(session, &answer, 0), 0);
  EXPECT_EQ(answer, 1);
  // This cell lies in EMP's second record, in the source itself; the query has no output here. One
  // protected source cell is enough for a no.
  Host().protectedCells.insert(H::at(1, 2));
  EXPECT_EQ(DCLCANIDOUPDATE(session, &answer, 0), kDclFailed);
  // The answer is written on a refusal too, so a caller finds 0 there and not what it held before.
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(lastCode(), 11337u);
  // Cleared so that the second table is the one remaining reason for the next refusal.
  Host().protectedCells.clear();
  Host().table("DEPTS", H::at(0, 10), {"DEPT"}, 2);
  DclTableRec t = named("DEPTS");
  DclTableRec* made = nullptr;
  ASSERT_EQ(DCLSETNEXTSELECTEDINPUTTABLE(session, &t, &made), 0);
  EXPECT_EQ(DCLCANIDOUPDATE(session, &answer, 0), kDclFailed);
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(lastCode(), 11343u);
}

// A range of several cells fixes the number of columns, while a single cell grows by the shown
// fields. A:F1..A:G5 offers columns 5 and 6, so PAY is left out.
TEST_F(Runs, ASingleCellOutputTakesAColumnPerShownField) {
  // Protected before the output is set, so neither the setting nor the run may look at column 7.
  Host().protectedCells.insert(H::at(7, 0));   // third column's heading
  ASSERT_EQ(output("A:F1..A:G5"), 0);
  Host().written = 1;
  // Two columns given: the third field has no column, and none is protected.
  ASSERT_EQ(DCLDOEXTRACT(session, 0), 0);
  // The rows are still fitted: five were given, and the heading with one record leaves rows 0 and
  // 1.
  EXPECT_EQ(outputBox(), std::make_pair(H::at(5, 0), H::at(6, 1)));
  EXPECT_NE(val(current()->lastAction & 0x02), 0);   // fewer columns than fields
}

// The sort runs through the host's one set of sort settings, which belongs to the user. The
// extract puts its own keys and range there, sorts, and then has to put the user's back.
TEST_F(Runs, TheOutputIsSortedByTheFieldsSortKeysAndTheUsersSettingsComeBack) {
  ASSERT_EQ(output("A:F1"), 0);
  DclFieldRec* pay = current()->fieldArray[2];
  DclFieldRec* name = current()->fieldArray[0];
  // The direction letter travels in the high byte of its argument, hence the shift by 8. The last
  // argument is the key's position, so PAY is sorted before NAME.
  ASSERT_EQ(DCLSETFIELDSORTINFO(session, pay, 'D' << 8, 1), 0);
  ASSERT_EQ(DCLSETFIELDSORTINFO(session, name, 'A' << 8, 2), 0);
  // The user's own sort range and single key, far from the output, so that a setting that was not
  // restored shows up at once.
  Host().sortData = Host().ref(15, H::at(0, 30), H::at(3, 40));
  Host().userKeys = {Host().ref(15, H::at(1, 30), H::at(1, 30))};
  Host().currentFile = 0;
  Host().written = 3;
  ASSERT_EQ(DCLDOEXTRACT(session, 0), 0);
  // The query's keys in field order (the order words of texts 1603 and
  // 1604), then the user's one key again.
  ASSERT_EQ(Host().keysSet.size(), 3u);
  EXPECT_EQ(Host().keysSet[0], std::make_pair(uint16_t{2}, uint32_t{'A'}));
  EXPECT_EQ(Host().keysSet[1], std::make_pair(uint16_t{1}, uint32_t{'D'}));
  EXPECT_EQ(Host().keysSet[2], std::make_pair(uint16_t{1}, uint32_t{'A'}));
  // The output below its heading row, sorted at once; the user's range
  // only set again.
  ASSERT_EQ(Host().dataSet.size(), 2u);
  const auto* sorted = static_cast<const TestRef*>(Host().dataSet[0].first);
  EXPECT_EQ(sorted->start, H::at(5, 1));
  EXPECT_EQ(sorted->end, H::at(7, 3));
  EXPECT_EQ(Host().dataSet[0].second, 1);
  EXPECT_EQ(static_cast<const TestRef*>(Host().dataSet[1].first)->start, H::at(0, 30));
  EXPECT_EQ(Host().dataSet[1].second, 0);
  EXPECT_EQ(Host().count(hs::kSortResetCommand), 2u);
  EXPECT_EQ(Host().fileGoTos, (std::vector<int16_t>{0, 0}));

  // No records written, nothing sorted.
  Host().keysSet.clear();
  Host().written = 0;
  ASSERT_EQ(DCLDOEXTRACT(session, 0), 0);
  EXPECT_TRUE(Host().keysSet.empty());
}

// For this run the output argument is a field name as text and not a range; the values come back
// one by one through the callback.
TEST_F(Runs, TheDistinctValuesOfAFieldAreCollectedFromItsTableAlone) {
  DclFieldRec* dept = current()->fieldArray[1];
  ASSERT_EQ(DclCollectValues(engine(), current(), dept), 0);
  EXPECT_EQ(Host().dispatches.back(), std::make_pair(uint16_t{17}, uint16_t{4}));
  ASSERT_EQ(Host().lastInputs.size(), 1u);
  EXPECT_EQ(Host().lastInputs[0], emp);
  EXPECT_STREQ(static_cast<const char*>(Host().lastOutput), "DEPT");
  // The engine hands each value to the field-reference callback; a value
  // equal to the one before is not kept again.
  char buffer[16];
  // Asked before a value has arrived, the answer is 1, nothing to hand out; 0 means that the
  // buffer was filled.
  EXPECT_EQ(DclNextCollectedValue(engine(), current(), buffer, sizeof buffer), 1);
  for (const char* v : {"Sales", "Sales", "Stock"}) {
    // The callback leaves this at 1 to ask for a further value. The sample test below shows it
    // cleared to stop the delivery.
    int16_t more = 1;
    ASSERT_EQ(DclFieldRefCallback(engine(), 0, 3, reinterpret_cast<uintptr_t>(v), 2, reinterpret_cast<uintptr_t>(&more)),
              0);
    EXPECT_EQ(more, 1);
  }
  // Three values were delivered and two come back, in the order of their arrival, and then the
  // list is at its end.
  EXPECT_EQ(DclNextCollectedValue(engine(), current(), buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "Sales");
  EXPECT_EQ(DclNextCollectedValue(engine(), current(), buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "Stock");
}

// The third argument is 4 here and 3 when values are collected. One value is enough for a sample,
// so the callback stores its text in the query and sets more to 0.
TEST_F(Runs, ASampleValueIsKeptAndEndsTheDelivery) {
  int16_t more = 1;
  const char* v = "Sales";
  ASSERT_EQ(DclFieldRefCallback(engine(), 0, 4, reinterpret_cast<uintptr_t>(v), 2, reinterpret_cast<uintptr_t>(&more)),
            0);
  EXPECT_EQ(more, 0);
  const char* kept = current()->sampleText;
  ASSERT_NE(kept, nullptr);
  EXPECT_STREQ(kept, "Sales");
}

TEST_F(Runs, MovingTheOutputToAnotherSheetKeepsTheQueryWithoutCriteria) {
  // Two entries for file 0 give it two sheets, A and B; the move below needs the second one.
  Host().files = {0, 0};
  ASSERT_EQ(output("A:F1"), 0);
  ASSERT_EQ(output("B:F1"), 0);
  EXPECT_EQ(DclAddrSheet(DclOutputBase(engine(), current())), 1);
}

// The deleted name still points at a range, but its kind, 10, can no longer serve. The run falls
// back on the record's range text, hands the engine a new reference over the same cells, 0,0 to
// 2,4, and stores it in the record.
TEST_F(Runs, ATableWhoseNameWasDeletedIsFoundAgainByItsRangeText) {
  ASSERT_EQ(output("A:F1"), 0);
  emp->kind = 10;   // the name is deleted; formulas still hold it
  Host().written = 1;
  ASSERT_EQ(DCLDOEXTRACT(session, 0), 0);
  const DclTableRec* t = current()->firstTable;
  ASSERT_EQ(Host().lastInputs.size(), 1u);
  const auto* now = static_cast<const TestRef*>(Host().lastInputs[0]);
  EXPECT_EQ(now->start, H::at(0, 0));
  EXPECT_EQ(now->end, H::at(2, 4));
  EXPECT_EQ(val(t->rangeValue), static_cast<const void*>(now));
  // The renewed table must not go on under the deleted name.
  EXPECT_STRNE(t->correlation, "EMP");
}

TEST_F(Runs, WithSeveralTablesADeletedNameCannotBeRenewed) {
  Host().table("DEPTS", H::at(0, 10), {"DEPT", "BOSS"}, 2);
  DclTableRec t = named("DEPTS");
  DclTableRec* made = nullptr;
  ASSERT_EQ(DCLSETNEXTSELECTEDINPUTTABLE(session, &t, &made), 0);
  ASSERT_EQ(output("A:F1"), 0);
  // Changed after both tables and the output were accepted, so that the run is what refuses. One
  // table could be renewed from its text, as above; with two, the run stops before the engine is
  // called.
  emp->kind = 10;
  EXPECT_EQ(DCLDOEXTRACT(session, 0), kDclFailed);
  EXPECT_EQ(lastCode(), 11279u);
  EXPECT_TRUE(Host().dispatches.empty());
}

TEST_F(Runs, TheOutputColumnsKeepTheFormatsTheUserGaveThem) {
  ASSERT_EQ(output("A:F1"), 0);
  Host().written = 2;
  ASSERT_EQ(DCLDOEXTRACT(session, 0), 0);
  // The user formats the DEPT column's heading and first record.
  Host().attrs[H::at(6, 0)] = 0x1234;
  Host().attrs[H::at(6, 1)] = 0x5678;
  // Emptied so that the entries checked below come from the second run alone.
  Host().attrChanges.clear();
  ASSERT_EQ(DCLDOEXTRACT(session, 0), 0);
  const DclFieldRec* dept = current()->fieldArray[1];
  uint32_t words[2] = {};
  // The field keeps the heading's word first and the first record's word after it. Copying the
  // bytes out avoids reading them through a pointer of another type.
  std::memcpy(words, dept->work, sizeof words);
  EXPECT_EQ(words[0], 0x1234u);
  EXPECT_EQ(words[1], 0x5678u);
  // The old output is reset first; the heading gets its word back after
  // the run, and the records of a plain column keep the table's own.
  ASSERT_GE(Host().attrChanges.size(), 2u);
  EXPECT_EQ(Host().attrChanges[0].mask, 6015u);
  EXPECT_EQ(Host().attrChanges[0].value, 127u);
  bool heading = false, records = false;
  // The heading's word must turn up for exactly its cell and mask, while the record's word must
  // not be set on any cell at all.
  for (const auto& c : Host().attrChanges) {
    heading = heading || (c.start == H::at(6, 0) && c.mask == 1919 && c.value == 0x1234);
    records = records || c.value == 0x5678;
  }
  EXPECT_TRUE(heading);
  EXPECT_FALSE(records);
  EXPECT_EQ(+dept->formatFlag, 1);
}

}  // namespace
