// Tables of queries through the exports as the assistant calls them: the
// candidate tables, input tables with their fields, the output table and
// the open files.
#include <cstring>
#include <string>

#include "dcl_fixture.h"

namespace {

using H = TestHost;
// Unlike the run tests, these start with no table; each lays out the ones it needs. The helpers
// drop the record the export made and hand back its answer, so they serve refusals as well.
class Tables : public DclQueryTest {
 protected:
  uint16_t addFirst(const char* name) {
    DclTableRec t = named(name);
    DclTableRec* made = nullptr;
    return DCLSETFIRSTSELECTEDINPUTTABLE(session, &t, &made);
  }
  uint16_t addNext(const char* name) {
    DclTableRec t = named(name);
    DclTableRec* made = nullptr;
    return DCLSETNEXTSELECTEDINPUTTABLE(session, &t, &made);
  }
  // Gives each field as name/position with a blank after it, for example "NAME/1 DEPT/2 ", in
  // array order, so one comparison covers both the order and the preview positions.
  std::string fieldNames() {
    std::string all;
    for (uint16_t i = 0; i < current()->fieldCount; ++i) {
      const DclFieldRec* f = current()->fieldArray[i];
      all += std::string(f->name) + "/" + std::to_string(f->previewPosition) + " ";
    }
    return all;
  }
};

TEST_F(Tables, WithoutRangeNamesThereIsNoCandidateAndNothingIsRecorded) {
  DclTableRec t{};
  // Finding nothing is told by the answer alone; the error record stays at 0.
  EXPECT_EQ(DCLGETFIRSTINPUTTABLE(session, &t), kDclNoIteration);
  EXPECT_EQ(lastCode(), 0u);
  EXPECT_EQ(DCLGETNEXTINPUTTABLE(session, &t), kDclNoIteration);
}

TEST_F(Tables, CandidatesAreTheNamedRangesThatCanServeAsTables) {
  Host().table("EMP", H::at(0, 0), {"NAME", "DEPT", "PAY"}, 4);
  Host().table("ONEROW", H::at(5, 0), {"X"}, 0);   // no row below the headings
  DclTableRec t{};
  // ONEROW is passed over, so EMP is the first entry and the last one too, which the answer
  // already says.
  ASSERT_EQ(DCLGETFIRSTINPUTTABLE(session, &t), kDclLastEntry);
  EXPECT_STREQ(t.correlation, "EMP");
  EXPECT_STREQ(t.tableText, "A:A1..A:C5");
  EXPECT_STREQ(t.fileName, "BUDGET.WK4");
  EXPECT_EQ(val(t.fileId), 0);
  EXPECT_EQ(val(t.rangeKind), 3);
  EXPECT_EQ(DCLGETNEXTINPUTTABLE(session, &t), kDclNoIteration);

  Host().table("DEPTS", H::at(0, 10), {"DEPT", "BOSS"}, 2);
  ASSERT_EQ(DCLGETFIRSTINPUTTABLE(session, &t), kDclOk);
  // Copied because the next call writes over the same record. The test asks for two different
  // names and relies on no order between them.
  const std::string first = t.correlation;
  ASSERT_EQ(DCLGETNEXTINPUTTABLE(session, &t), kDclLastEntry);
  EXPECT_NE(first, t.correlation);
  EXPECT_EQ(DCLGETNEXTINPUTTABLE(session, &t), kDclNoIteration);
}

TEST_F(Tables, AnInputTableBringsItsColumnsAsShownFields) {
  Host().table("EMP", H::at(0, 0), {"NAME", "DEPT", "PAY"}, 4);
  // The name is given in small letters and still finds EMP.
  DclTableRec t = named("emp");
  DclTableRec* made = nullptr;
  ASSERT_EQ(DCLSETFIRSTSELECTEDINPUTTABLE(session, &t, &made), 0);
  ASSERT_NE(val(made), nullptr);
  EXPECT_EQ(val(made), val(current()->firstTable));
  EXPECT_STREQ(t.tableText, "A:A1..A:C5");   // the caller's record is completed
  EXPECT_EQ(fieldNames(), "NAME/1 DEPT/2 PAY/3 ");
  EXPECT_EQ(val(current()->shownCount), 3);
  EXPECT_NE(val(current()->options & kQueryOptTableAdded), 0);
  uint16_t count = 0;
  ASSERT_EQ(DCLGETNUMSELECTEDTABLES(session, &count), 0);
  EXPECT_EQ(count, 1);

  // A first table again is refused and changes nothing.
  Host().table("MORE", H::at(0, 10), {"A"}, 1);
  EXPECT_EQ(addFirst("MORE"), kDclFailed);
  EXPECT_EQ(lastCode(), 53520u);
  EXPECT_EQ(+error().kind, 1);
  EXPECT_EQ(val(current()->tableCount), 1);
}

TEST_F(Tables, ANextTableNumbersItsFieldsAfterTheShownOnes) {
  Host().table("EMP", H::at(0, 0), {"NAME", "DEPT", "PAY"}, 4);
  Host().table("WIDE", H::at(0, 10), {"A", "B", "C", "D", "E"}, 2);
  ASSERT_EQ(addFirst("EMP"), 0);
  ASSERT_EQ(addNext("WIDE"), 0);
  EXPECT_EQ(fieldNames(), "NAME/1 DEPT/2 PAY/3 A/4 B/5 C/6 D/7 E/8 ");
  EXPECT_EQ(val(current()->tableCount), 2);
  // Both numbers count from 0: the second table has position 1, and E is column 4 of its own
  // table, although it is the query's eighth field.
  EXPECT_EQ(val(current()->fieldArray[3]->tablePosition), 1);
  EXPECT_EQ(val(current()->fieldArray[7]->column), 4);
}

TEST_F(Tables, RangesThatCannotServeAsTablesAreRefused) {
  Host().table("ONEROW", H::at(0, 0), {"X", "Y"}, 0);
  Host().table("NUMBER", H::at(0, 5), {"X", "Y"}, 3);
  // The second heading becomes a number, so the range has enough rows but not a label over each
  // column.
  Host().labels.erase(H::at(1, 5));
  Host().numbers.insert(H::at(1, 5));
  // The third argument of H::at is the sheet, so this range runs over A and B. It gets labels over
  // both columns, which leaves the two sheets as the reason for the refusal.
  Host().ref(3, H::at(0, 20, 0), H::at(1, 22, 1), 0, "SHEETS");
  Host().labels[H::at(0, 20)] = "P";
  Host().labels[H::at(1, 20)] = "Q";
  Host().files = {0, 0};   // the file holds sheets A and B
  struct Case {
    const char* name;
    uint32_t code;
  } cases[] = {{"ONEROW", 11318}, {"NUMBER", 11318}, {"SHEETS", 11353}, {"NOSUCH", 11317}};
  for (const Case& c : cases) {
    EXPECT_EQ(addFirst(c.name), kDclFailed) << c.name;
    EXPECT_EQ(lastCode(), c.code) << c.name;
    // A refused table must leave neither a record nor fields behind, which also lets the next case
    // start from an empty query.
    EXPECT_EQ(val(current()->tableCount), 0) << c.name;
    EXPECT_EQ(val(current()->fieldCount), 0) << c.name;
  }
}

TEST_F(Tables, AnAddressTableGetsAHiddenNameOfTheQuery) {
  Host().table("EMP", H::at(0, 0), {"NAME", "DEPT"}, 2);
  DclTableRec t = at("A:A1..A:B3");
  DclTableRec* made = nullptr;
  ASSERT_EQ(DCLSETFIRSTSELECTEDINPUTTABLE(session, &t, &made), 0);
  const auto* ref = static_cast<const TestRef*>(made->rangeValue);
  EXPECT_EQ(val(ref->kind), 6);
  char expected[9];
  // The name begins with the byte 0x19, QD and the query's number in five digits: eight characters
  // and the end fill the nine bytes. The escape stops after 19 because Q is no hexadecimal digit.
  // The name's last five characters are left unchecked.
  std::snprintf(expected, sizeof expected, "\x19QD%05u", static_cast<unsigned>(current()->number));
  EXPECT_EQ(ref->name.size(), 13u);
  EXPECT_EQ(ref->name.substr(0, 8), expected);
  EXPECT_EQ(fieldNames(), "NAME/1 DEPT/2 ");
}

TEST_F(Tables, AQueryThatUpdatesItsSourceTakesOneTable) {
  Host().table("EMP", H::at(0, 0), {"NAME"}, 2);
  Host().table("DEPTS", H::at(0, 10), {"DEPT"}, 2);
  ASSERT_EQ(addFirst("EMP"), 0);
  // Set after the first table is in, so the limit is met by the second alone.
  current()->options |= kQueryOptUpdateSource;
  EXPECT_EQ(addNext("DEPTS"), kDclFailed);
  EXPECT_EQ(lastCode(), 11343u);
  EXPECT_EQ(val(current()->tableCount), 1);
}

TEST_F(Tables, SelectedTablesAreHandedOutInChainOrder) {
  DclTableRec* t = nullptr;
  // An empty query makes this iterator fail with a code, unlike the one for candidate tables,
  // which records nothing.
  EXPECT_EQ(DCLGETFIRSTSELECTEDINPUTTABLE(session, &t), kDclFailed);
  EXPECT_EQ(lastCode(), 53506u);
  Host().table("EMP", H::at(0, 0), {"NAME"}, 2);
  Host().table("DEPTS", H::at(0, 10), {"DEPT"}, 2);
  ASSERT_EQ(addFirst("EMP"), 0);
  ASSERT_EQ(addNext("DEPTS"), 0);
  ASSERT_EQ(DCLGETFIRSTSELECTEDINPUTTABLE(session, &t), kDclOk);
  EXPECT_STREQ(t->correlation, "EMP");
  ASSERT_EQ(DCLGETNEXTSELECTEDINPUTTABLE(session, &t), kDclLastEntry);
  EXPECT_STREQ(t->correlation, "DEPTS");
  EXPECT_EQ(DCLGETNEXTSELECTEDINPUTTABLE(session, &t), kDclNoIteration);
}

// The columns are matched by name, whatever their order or case: SWAPPED has both of them. EXTRA
// has them too but adds PAY, and is refused with the old table left in place.
TEST_F(Tables, AReplacementTableMustOfferTheSameColumns) {
  Host().table("EMP", H::at(0, 0), {"NAME", "DEPT"}, 2);
  Host().table("SWAPPED", H::at(0, 10), {"dept", "name"}, 2);
  Host().table("EXTRA", H::at(0, 20), {"NAME", "DEPT", "PAY"}, 2);
  ASSERT_EQ(addFirst("EMP"), 0);
  DclTableRec extra = named("EXTRA");
  EXPECT_EQ(DCLCHANGESELECTEDINPUTTABLE(session, &extra, nullptr), kDclFailed);
  EXPECT_EQ(lastCode(), 11311u);
  EXPECT_STREQ(current()->firstTable->correlation, "EMP");
  DclTableRec swapped = named("SWAPPED");
  ASSERT_EQ(DCLCHANGESELECTEDINPUTTABLE(session, &swapped, nullptr), 0);
  EXPECT_STREQ(current()->firstTable->correlation, "SWAPPED");
  // The fields must follow to the new table, or they would still name the one that was replaced.
  EXPECT_EQ(val(current()->fieldArray[0]->table), val(current()->firstTable));
}

TEST_F(Tables, RemovingTheOnlyTableTakesItsFields) {
  Host().table("EMP", H::at(0, 0), {"NAME", "DEPT"}, 2);
  ASSERT_EQ(addFirst("EMP"), 0);
  // The last argument counts tables from 1, so with one table 2 names nothing.
  EXPECT_EQ(DCLDELETESELECTEDINPUTTABLE(session, 0, 0, 2), kDclFailed);
  EXPECT_EQ(lastCode(), 11317u);
  ASSERT_EQ(DCLDELETESELECTEDINPUTTABLE(session, 0, 0, 1), 0);
  EXPECT_EQ(val(current()->tableCount), 0);
  EXPECT_EQ(val(current()->fieldCount), 0);
  EXPECT_EQ(val(current()->shownCount), 0);
  EXPECT_EQ(val(current()->firstTable), nullptr);
}

TEST_F(Tables, TheOutputTableIsCheckedAgainstColumnsInputsAndOtherQueries) {
  Host().table("EMP", H::at(0, 0), {"NAME", "DEPT"}, 4);
  ASSERT_EQ(addFirst("EMP"), 0);
  DclTableRec* out = nullptr;
  EXPECT_EQ(DCLGETSELECTEDOUTPUTTABLE(session, &out), kDclFailed);
  EXPECT_EQ(lastCode(), 11317u);

  struct Case {
    const char* text;
    uint32_t code;
  } refused[] = {{"A:B2", 11322}, {"A:IV1", 11320}};
  for (const Case& c : refused) {
    DclTableRec t = at(c.text);
    EXPECT_EQ(DCLSETSELECTEDOUTPUTTABLE(session, &t, 0), kDclFailed) << c.text;
    EXPECT_EQ(lastCode(), c.code) << c.text;
  }
  Host().protectedCells.insert(H::at(5, 0));
  DclTableRec guarded = at("A:F1");
  EXPECT_EQ(DCLSETSELECTEDOUTPUTTABLE(session, &guarded, 0), kDclFailed);
  EXPECT_EQ(lastCode(), 11337u);
  // Cleared so that the same cell can be accepted below; its protection was the one thing against
  // it.
  Host().protectedCells.clear();

  DclTableRec t = at("A:F1");
  ASSERT_EQ(DCLSETSELECTEDOUTPUTTABLE(session, &t, 0), 0);
  ASSERT_EQ(DCLGETSELECTEDOUTPUTTABLE(session, &out), 0);
  EXPECT_EQ(val(out), val(current()->outputTable));
  EXPECT_STREQ(out->tableText, "A:F1");
  EXPECT_EQ(val(current()->outputRange), val(out->rangeValue));
  ASSERT_NE(DclFileQueriesOf(engine(), 0), nullptr);

  // A second query may not write over the first one's output.
  ASSERT_EQ(DCLQUERYNEW(session), 0);
  // Two queries may share an input table; it is the output that must not be shared.
  ASSERT_EQ(addFirst("EMP"), 0);
  DclTableRec same = at("A:F1");
  EXPECT_EQ(DCLSETSELECTEDOUTPUTTABLE(session, &same, 0), kDclFailed);
  EXPECT_EQ(lastCode(), 11338u);
}

TEST_F(Tables, AnOutputAtColumn250TakesNoMoreThanSixShownFields) {
  std::vector<std::string> ten;
  for (int i = 0; i < 10; ++i) ten.push_back("F" + std::to_string(i));
  Host().table("TEN", H::at(0, 0), ten, 2);
  ASSERT_EQ(addFirst("TEN"), 0);
  // Columns 250 to 255 make six places, and the table brings ten shown fields.
  DclTableRec t = at("A:IQ1");   // column 250
  EXPECT_EQ(DCLSETSELECTEDOUTPUTTABLE(session, &t, 0), kDclFailed);
  EXPECT_EQ(lastCode(), 11320u);
}

TEST_F(Tables, FileIdsInMemoryStartWithTheCurrentFile) {
  Host().files = {4, 7, 9};
  Host().currentFile = 7;
  int16_t ids[3] = {};
  // The current file is moved to the front and not listed a second time; the others keep their
  // order.
  ASSERT_EQ(DCLGETFILEIDSINMEMORY(session, ids, 3), 0);
  EXPECT_EQ(ids[0], 7);
  EXPECT_EQ(ids[1], 4);
  EXPECT_EQ(ids[2], 9);
}

// The verdict goes to the answer argument, and the export itself answers 0 for a yes and for a no.
// FLAT has headings but no records; the range of kind 4 has rows enough but the wrong kind; the
// outside table passes by its kind, with no cells set.
TEST_F(Tables, OnlyWorksheetTablesAndOutsideTablesValidate) {
  TestRef* good = Host().table("EMP", H::at(0, 0), {"NAME"}, 2);
  TestRef* flat = Host().table("FLAT", H::at(3, 0), {"NAME"}, 0);
  TestRef* other = Host().ref(4, H::at(0, 0), H::at(0, 3));
  TestRef outside;
  outside.kind = 11;
  struct Case {
    const void* value;
    uint16_t answer;
  } cases[] = {{good, 1}, {flat, 0}, {other, 0}, {&outside, 1}};
  for (const Case& c : cases) {
    uint16_t answer = 9;
    EXPECT_EQ(DCLVALIDATEDBTABLE(session, c.value, &answer), 0);
    EXPECT_EQ(answer, c.answer);
  }
}

TEST_F(Tables, ATableIsReferencedByACriteriaCellOfOneOfItsFields) {
  Host().table("EMP", H::at(0, 0), {"NAME"}, 2);
  Host().table("DEPTS", H::at(0, 10), {"DEPT"}, 2);
  ASSERT_EQ(addFirst("EMP"), 0);
  ASSERT_EQ(addNext("DEPTS"), 0);
  // Built by hand with a field of EMP as its first operand. The same cell must then count for EMP
  // and not for DEPTS.
  CritCell cell{};
  cell.firstKind = 1;
  cell.first.data = current()->fieldArray[0];
  uint16_t answer = 9;
  ASSERT_EQ(DCLISTABLEREFERENCED(session, current()->firstTable, &cell, &answer), 0);
  EXPECT_EQ(answer, 1);
  ASSERT_EQ(DCLISTABLEREFERENCED(session, current()->firstTable->next, &cell, &answer), 0);
  EXPECT_EQ(answer, 0);
}

TEST_F(Tables, ReplayingTheUndoJournalMovesTheOutputRecordInPlace) {
  Host().table("EMP", H::at(0, 0), {"NAME", "DEPT"}, 4);
  ASSERT_EQ(addFirst("EMP"), 0);
  DclTableRec t = at("A:F1");
  ASSERT_EQ(DCLSETSELECTEDOUTPUTTABLE(session, &t, 0), 0);
  // Kept from before the replay, to show that the record is changed in place and not replaced by a
  // new one.
  DclTableRec* const record = current()->outputTable;
  Host().replaying = 1;
  // A:J3 is column 9, row 2.
  DclTableRec back = at("A:J3");
  ASSERT_EQ(DCLSETSELECTEDOUTPUTTABLE(session, &back, 0), 0);
  EXPECT_EQ(val(current()->outputTable), record);
  EXPECT_STREQ(record->tableText, "A:J3");
  EXPECT_EQ(val(current()->outputRange), val(record->rangeValue));
  EXPECT_EQ(static_cast<const TestRef*>(record->rangeValue)->start, H::at(9, 2));
  // The formats of the new place were taken up at once.
  EXPECT_EQ(current()->options & kQueryOptRenewFormats, 0);
}

}  // namespace
