// Fields of the current query: iteration, lookup by name, reference texts,
// the preview, sort order, aliases and aggregates.
#include <cstring>

#include "dcl_fixture.h"

namespace {

// The query starts without fields, and each test adds its own, so positions and counts can be
// written as plain numbers.
class Fields : public DclTest {
 protected:
  void SetUp() override {
    DclTest::SetUp();
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(DCLQUERYNEW(session), 0);
  }
  // An unsorted field makes the export fail, which is turned into 0 here, so tests can compare
  // positions directly.
  uint16_t sortOf(DclFieldRec* f) {
    uint8_t dir = 0;
    uint16_t pos = 0;
    return DCLGETFIELDSORTINFO(session, f, &dir, &pos) == 0 ? pos : 0;
  }
  uint16_t previewOf(DclFieldRec* f) {
    // Starts at a value no test expects, so a call that writes nothing is not taken for position
    // 0, which means not shown.
    uint16_t pos = 0xFFFF;
    EXPECT_EQ(DCLGETFIELDPREVIEWNUM(session, f, &pos), 0);
    return pos;
  }
  // The direction letter goes in the high byte and the low byte stays 0: 'A' gives 0x4100.
  static constexpr uint16_t kA = 'A' << 8;
  static constexpr uint16_t kD = 'D' << 8;
};

// With one field the first entry is also the last, so the first call already answers
// kDclLastEntry. The entry is still valid; the record holds a notice of kind 2, not an error of
// kind 1.
TEST_F(Fields, AOneFieldQueryAnswers53250ToTheFirstPreviewField) {
  DclFieldRec* f = field("Name");
  DclEntry entry = nullptr;
  EXPECT_EQ(DCLGETFIRSTPREVIEWFIELD(session, &entry), kDclLastEntry);
  ASSERT_NE(entry, nullptr);
  // An entry is the address of a handle and has to be dereferenced to compare the field.
  EXPECT_EQ(*entry, f);
  EXPECT_EQ(+error().kind, 2);
  EXPECT_EQ(+error().code, 53250u);
  // The iteration has ended: the next call records nothing.
  std::memset(&session->error, 0, sizeof session->error);
  EXPECT_EQ(DCLGETNEXTPREVIEWFIELD(session, &entry), kDclNoIteration);
  EXPECT_EQ(+error().code, 0u);
}

// With three fields the third call gives both C and the last-entry answer. A loop that stops on
// any non-zero answer before using the entry would miss C.
TEST_F(Fields, FieldsAreHandedOutInListOrderWithTheLastAsANotice) {
  DclFieldRec* a = field("A");
  DclFieldRec* b = field("B");
  DclFieldRec* c = field("C");
  DclEntry entry = nullptr;
  ASSERT_EQ(DCLGETFIRSTFIELD(session, nullptr, &entry), 0);
  EXPECT_EQ(*entry, a);
  ASSERT_EQ(DCLGETNEXTFIELD(session, nullptr, &entry), 0);
  EXPECT_EQ(*entry, b);
  ASSERT_EQ(DCLGETNEXTFIELD(session, nullptr, &entry), kDclLastEntry);
  EXPECT_EQ(*entry, c);
  EXPECT_EQ(DCLGETNEXTFIELD(session, nullptr, &entry), kDclNoIteration);
  uint16_t count = 0;
  DclHandle* array = nullptr;
  // The list comes back as the array of handles with its count, so index 2 is the third field.
  ASSERT_EQ(DCLGETPREVIEWFIELDLIST(session, &count, &array), 0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(array[2], c);
}

TEST_F(Fields, ATableHandleGivesAnEmptyList) {
  field("A");
  DclTableRec table{};
  DclEntry entry = nullptr;
  // The query has a field, yet asking with a table fails with an error of kind 1, unlike the
  // notice that ends a normal iteration.
  EXPECT_EQ(DCLGETFIRSTFIELD(session, &table, &entry), kDclFailed);
  EXPECT_EQ(+error().kind, 1);
  EXPECT_EQ(lastCode(), 53506u);
}

// The entry handed out points into the field array. Once that array has been replaced, the next
// call has to end the iteration and not go on from the old place.
TEST_F(Fields, AnIterationOverAnArrayThatWasRebuiltHasEnded) {
  field("A");
  field("B");
  field("C");
  DclEntry entry = nullptr;
  ASSERT_EQ(DCLGETFIRSTFIELD(session, nullptr, &entry), 0);
  field("D");   // the array is made again, larger
  EXPECT_EQ(DCLGETNEXTFIELD(session, nullptr, &entry), kDclNoIteration);
}

// Two handles that must be refused: a record that was never in a query, and a real field whose
// query is no longer the current one after a second DCLQUERYNEW.
TEST_F(Fields, HandlesOutsideTheCurrentQueryAre11306) {
  DclFieldRec* f = field("A");
  DclFieldRec forged{};
  uint32_t status = 0;
  EXPECT_EQ(DCLGETFIELDSTATUS(session, &forged, &status), kDclFailed);
  EXPECT_EQ(lastCode(), 11306u);
  ASSERT_EQ(DCLQUERYNEW(session), 0);
  EXPECT_EQ(DCLGETFIELDSTATUS(session, f, &status), kDclFailed);
  EXPECT_EQ(lastCode(), 11306u);
}

TEST_F(Fields, LookupByNameIsCaseBlindAndNeedsATableForQualifiedFields) {
  DclTableRec orders{};
  DclFieldRec* plain = field("Amount");
  DclFieldRec* qualified = field("Region", kFormTableName, &orders);
  // The key stored for "Amount" equals that of "AMOUNT", which lets the lookup ignore case.
  EXPECT_EQ(+plain->nameKey, DclNameKey("AMOUNT"));
  // Found matters only for rows with result 0, code only for failing rows.
  struct Case {
    DclHandle table;
    const char* name;
    uint16_t result;
    DclFieldRec* found;
    uint32_t code;
  };
  // "region" exists but is qualified, so without its table the answer is 9446 and not 11317.
  // "Amount" with a table is 11317, because the plain field does not belong to that table.
  const Case cases[] = {
      {nullptr, "amount", 0, plain, 0},
      {nullptr, "AMOUNT", 0, plain, 0},
      {nullptr, "region", kDclFailed, nullptr, 9446},
      {&orders, "REGION", 0, qualified, 0},
      {&orders, "Amount", kDclFailed, nullptr, 11317},
      {nullptr, "Nothing", kDclFailed, nullptr, 11317},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DclHandle h = nullptr;
    EXPECT_EQ(DCLGETFIELDHANDLE(session, c.table, c.name, &h), c.result);
    if (c.result == 0) EXPECT_EQ(h, c.found);
    else EXPECT_EQ(lastCode(), c.code);
  }
}

TEST_F(Fields, QualifiedNamesInEachFormAndTheirBufferSize) {
  DclTableRec t{};
  // The host gives its file name text for number 3, which form 0 puts in front of the table.
  t.fileId = 3;
  std::strcpy(t.tableText, "A:A1..C9");
  Host().fileNames[3] = "<<SALES.WK4>>";
  DclFieldRec* f = field("Amount", kFormTableName, &t);
  struct Case {
    uint8_t form;
    const char* text;
  };
  // Form 0 gives file, table and field, form 2 the field alone, and forms 4 and 9 table and field.
  const Case cases[] = {{0, "<<SALES.WK4>>A:A1..C9.Amount"}, {2, "Amount"}, {4, "A:A1..C9.Amount"},
                        {9, "A:A1..C9.Amount"}};
  for (const Case& c : cases) {
    char buffer[64];
    EXPECT_EQ(DCLGETQUALIFIEDFIELDNAME(session, f, buffer, sizeof buffer, c.form), 0);
    EXPECT_STREQ(buffer, c.text);
    // The form asked for holds only for this call; the field keeps its own.
    EXPECT_EQ(+f->form, kFormTableName);
  }
  // Once set, the correlation name takes the place of the table text.
  std::strcpy(t.correlation, "S");
  char buffer[16];
  // "S.Amount" is 8 characters, so 9 bytes just hold it with its zero, and the 8 tried below are
  // refused.
  EXPECT_EQ(DCLGETQUALIFIEDFIELDNAME(session, f, buffer, 9, 4), 0);
  EXPECT_STREQ(buffer, "S.Amount");
  // The result is returned as it is; the record is not touched.
  std::memset(&session->error, 0, sizeof session->error);
  EXPECT_EQ(DCLGETQUALIFIEDFIELDNAME(session, f, buffer, 8, 4), 11315);
  // The file name alone has 13 characters, so with the field name form 0 cannot fit into 16 bytes.
  EXPECT_EQ(DCLGETQUALIFIEDFIELDNAME(session, f, buffer, sizeof buffer, 0), 11315);
  EXPECT_EQ(+f->form, kFormTableName);
  EXPECT_EQ(+error().code, 0u);
}

TEST_F(Fields, InsertingPlacesAtTheEndOrBeforeAField) {
  DclFieldRec* a = shownField("A");
  DclFieldRec* b = shownField("B");
  EXPECT_EQ(previewOf(a), 1);
  EXPECT_EQ(previewOf(b), 2);
  // The query keeps the index of the field shown last, which has to follow each insertion.
  EXPECT_EQ(+current()->lastField, +b->index);
  DclFieldRec* c = field("C");
  // C takes position 1 from A, and the fields from there on move up by one: A from 1 to 2, B from
  // 2 to 3.
  ASSERT_EQ(DCLINSERTPREVIEWFIELD(session, c, a), 0);
  EXPECT_EQ(previewOf(c), 1);
  EXPECT_EQ(previewOf(a), 2);
  EXPECT_EQ(previewOf(b), 3);
  EXPECT_EQ(+current()->shownCount, 3);
  // A field that is already shown cannot be inserted again; 11316 is the answer.
  EXPECT_EQ(DCLINSERTPREVIEWFIELD(session, c, nullptr), kDclFailed);
  EXPECT_EQ(lastCode(), 11316u);
  // Hiding closes the gap and marks the field hidden.
  ASSERT_EQ(DCLDELETEPREVIEWFIELD(session, c), 0);
  EXPECT_EQ(previewOf(c), 0);
  EXPECT_EQ(previewOf(a), 1);
  EXPECT_EQ(previewOf(b), 2);
  EXPECT_EQ(+current()->shownCount, 2);
  uint32_t status = 0;
  ASSERT_EQ(DCLGETFIELDSTATUS(session, c, &status), 0);
  // The two flags exclude each other: hiding sets one and clears the other.
  EXPECT_EQ(status & (kFieldShown | kFieldHidden), kFieldHidden);
  // Hiding a hidden field moves nobody.
  ASSERT_EQ(DCLDELETEPREVIEWFIELD(session, c), 0);
  EXPECT_EQ(previewOf(a), 1);
  EXPECT_EQ(+current()->shownCount, 2);
}

TEST_F(Fields, AnOutputAtTheLastColumnTakesNoFurtherField) {
  DclFieldRec* a = shownField("A");
  int ref = 0;
  current()->outputRange = &ref;
  // One field shown from column 255: a second would lie past it.
  Host().rangeStart = 255u << 24;
  // The column is in the top byte of the range start. From 255 a second field would need column
  // 256. From 254 the second lands on 255 and fits, and the third is refused.
  DclFieldRec* b = field("B");
  EXPECT_EQ(DCLINSERTPREVIEWFIELD(session, b, nullptr), kDclFailed);
  EXPECT_EQ(lastCode(), 11269u);
  Host().rangeStart = 254u << 24;
  EXPECT_EQ(DCLINSERTPREVIEWFIELD(session, b, nullptr), 0);
  DclFieldRec* c = field("C");
  EXPECT_EQ(DCLINSERTPREVIEWFIELD(session, c, nullptr), kDclFailed);
  EXPECT_EQ(lastCode(), 11269u);
  (void)a;
  // The range is a local variable, so the query must let go of it before the test returns and the
  // fixture tears down.
  current()->outputRange = nullptr;
}

// Sort positions always run from 1 without gaps. A new place may be at most one past the last
// held, and giving up a place moves the later ones down.
TEST_F(Fields, SortPositionsCloseUpAndRefuseGaps) {
  DclFieldRec* a = shownField("A");
  DclFieldRec* b = shownField("B");
  DclFieldRec* c = shownField("C");
  EXPECT_EQ(DCLSETFIELDSORTINFO(session, c, kA, 3), kDclFailed);   // no field holds 2
  EXPECT_EQ(lastCode(), 11334u);
  ASSERT_EQ(DCLSETFIELDSORTINFO(session, a, kA, 1), 0);
  ASSERT_EQ(DCLSETFIELDSORTINFO(session, b, kD, 2), 0);
  ASSERT_EQ(DCLSETFIELDSORTINFO(session, c, kA, 3), 0);
  uint8_t dir = 0;
  uint16_t pos = 0;
  ASSERT_EQ(DCLGETFIELDSORTINFO(session, b, &dir, &pos), 0);
  EXPECT_EQ(dir, 'D');
  EXPECT_EQ(pos, 2);
  // Direction 0 with position 0 takes the field out of the sort order; C then moves from 3 to 2.
  ASSERT_EQ(DCLSETFIELDSORTINFO(session, b, 0, 0), 0);
  EXPECT_EQ(sortOf(a), 1);
  EXPECT_EQ(sortOf(c), 2);
  EXPECT_EQ(DCLGETFIELDSORTINFO(session, b, &dir, &pos), kDclFailed);
  EXPECT_EQ(lastCode(), 11334u);
  // The failing call still writes both outputs, which held 'D' and 2 before.
  EXPECT_EQ(dir, 0);
  EXPECT_EQ(pos, 0);
  // Clearing an unsorted field moves nobody.
  ASSERT_EQ(DCLSETFIELDSORTINFO(session, b, 0, 0), 0);
  EXPECT_EQ(sortOf(a), 1);
  EXPECT_EQ(sortOf(c), 2);
  // A field that already has a place must give it up first.
  EXPECT_EQ(DCLSETFIELDSORTINFO(session, a, kA, 2), kDclFailed);
  // Taking a held place takes it from its holder.
  ASSERT_EQ(DCLSETFIELDSORTINFO(session, b, kA, 2), 0);
  EXPECT_EQ(sortOf(b), 2);
  // The field that held the place is left unsorted and is not pushed on to 3.
  EXPECT_EQ(sortOf(c), 0);
}

TEST_F(Fields, SortArgumentsOutsideTheirRange) {
  DclFieldRec* a = shownField("A");
  struct Case {
    uint16_t direction, position;
    uint32_t code;
  };
  // The first row has a good direction and fails on its position. The others have a good position
  // and a bad direction: the letter in the low byte, an unknown letter, and a low byte that is not
  // 0.
  const Case cases[] = {{kA, 256, 11334}, {'A', 1, 11335}, {'X' << 8, 1, 11335}, {kA | 1, 1, 11335}};
  for (const Case& c : cases) {
    EXPECT_EQ(DCLSETFIELDSORTINFO(session, a, c.direction, c.position), kDclFailed);
    EXPECT_EQ(lastCode(), c.code);
  }
}

TEST_F(Fields, DeleteLaterTakesTheFieldOutOfThePreview) {
  DclFieldRec* a = shownField("A");
  DclFieldRec* b = shownField("B");
  ASSERT_EQ(DCLSETFIELDDELETELATER(session, a), 0);
  EXPECT_EQ(previewOf(a), 0);
  EXPECT_EQ(previewOf(b), 1);
  EXPECT_EQ(+current()->shownCount, 1);
  ASSERT_EQ(DCLCLRFIELDDELETELATER(session, a), 0);
  // Clearing the mark also puts the field back into the preview, so the count returns to 2.
  EXPECT_EQ(+current()->shownCount, 2);
  EXPECT_EQ(a->status & kFieldDeleteLater, 0u);
}

TEST_F(Fields, ReorderingSwapsPreviewPositions) {
  DclFieldRec* a = shownField("A");
  DclFieldRec* b = shownField("B");
  ASSERT_EQ(DCLREORDERTWOFIELDS(session, a, b), 0);
  EXPECT_EQ(previewOf(a), 2);
  EXPECT_EQ(previewOf(b), 1);
  // A now stands last, so the query's last shown field has to change along with the positions.
  EXPECT_EQ(+current()->lastField, +a->index);
}

TEST_F(Fields, AliasesAndAggregates) {
  DclTableRec t{};
  std::strcpy(t.tableText, "T");
  DclFieldRec* f = field("Amount", kFormTableName, &t);
  const char* text = nullptr;
  // A field without an alias is a failure with its own code, not an empty text.
  EXPECT_EQ(DCLGETFIELDALIAS(session, f, &text), kDclFailed);
  EXPECT_EQ(lastCode(), 57655u);
  ASSERT_EQ(DCLSETFIELDALIAS(session, f, "Total", 0), 0);
  ASSERT_EQ(DCLGETFIELDALIAS(session, f, &text), 0);
  EXPECT_STREQ(text, "Total");
  EXPECT_NE(f->status & kFieldAliased, 0u);
  ASSERT_EQ(DCLSETFIELDALIAS(session, f, "", 0), 0);
  EXPECT_EQ(f->status & kFieldAliased, 0u);
  EXPECT_EQ(DCLGETFIELDAGGREGATE(session, f, &text), kDclFailed);
  EXPECT_EQ(lastCode(), 57656u);
  ASSERT_EQ(DCLSETFIELDAGGREGATE(session, f, "SUM"), 0);
  ASSERT_EQ(DCLGETFIELDAGGREGATE(session, f, &text), 0);
  EXPECT_STREQ(text, "SUM");
  ASSERT_EQ(DCLCLEARFIELDAGGREGATE(session, f), 0);
  EXPECT_EQ(DCLGETFIELDAGGREGATE(session, f, &text), kDclFailed);
  // The same call succeeded a few lines earlier; with this option set on the query it is refused.
  current()->options |= kQueryOptUpdateSource;
  EXPECT_EQ(DCLSETFIELDAGGREGATE(session, f, "SUM"), kDclFailed);
  EXPECT_EQ(lastCode(), 11340u);
}

TEST_F(Fields, AHiddenFieldShownAgainByPosition) {
  DclFieldRec* a = shownField("A");
  ASSERT_EQ(DCLDELETEPREVIEWFIELD(session, a), 0);
  // Showing by position must also clear the hidden flag, or the field would carry both.
  ASSERT_EQ(DCLSETFIELDPREVIEWNUM(session, a, 1), 0);
  EXPECT_EQ(a->status & (kFieldShown | kFieldHidden), kFieldShown);
  EXPECT_EQ(+current()->shownCount, 1);
}

// A purge takes only fields that are both computed and hidden. A is shown and not computed, and
// the other computed field is shown, so both stay.
TEST_F(Fields, HiddenComputedFieldsArePurgedAndShownOnesStay) {
  DclFieldRec* a = shownField("A");
  DclFieldRec* hidden = shownField("A+1");
  DclFieldRec* kept = shownField("A+2");
  hidden->status |= kFieldComputed;
  kept->status |= kFieldComputed;
  ASSERT_EQ(DCLDELETEPREVIEWFIELD(session, hidden), 0);
  ASSERT_EQ(DCLPURGECOMPUTEDCOLUMNS(session), 0);
  ASSERT_EQ(+current()->fieldCount, 2);
  EXPECT_EQ(current()->fieldArray[0], a);
  EXPECT_EQ(current()->fieldArray[1], kept);
  // The removed field stood between the two, so the index of the kept one drops from 2 to 1.
  EXPECT_EQ(+kept->index, 1);
}

TEST_F(Fields, AFieldListHoldsTheColumnHeadingsOfTheTable) {
  int range = 0;
  DclTableRec t{};
  t.rangeValue = &range;
  // Neither this address nor the count of 7 is real; both must be overwritten even when there are
  // no columns.
  char** list = reinterpret_cast<char**>(1);
  uint16_t count = 7;
  ASSERT_EQ(DCLCREATEFIELDLIST(session, &t, &list, &count), 0);   // no columns
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(count, 0);
  TestRef* emp = Host().table("EMP", TestHost::at(2, 4), {"NAME", "DEPT"}, 3);
  t.rangeValue = emp;
  ASSERT_EQ(DCLCREATEFIELDLIST(session, &t, &list, &count), 0);
  ASSERT_EQ(count, 2);
  EXPECT_STREQ(list[0], "NAME");
  EXPECT_STREQ(list[1], "DEPT");
  // The list belongs to the caller and is released together with the count it came with.
  EXPECT_EQ(DCLKILLFIELDLIST(session, list, count), 0);
  // A heading longer than a field name's room leaves no list.
  Host().labels[TestHost::at(3, 4)] = std::string(600, 'x');
  EXPECT_EQ(DCLCREATEFIELDLIST(session, &t, &list, &count), kDclFailed);
  EXPECT_EQ(lastCode(), 11315u);
  // The variable still held the released list, so null shows that the failing call reset it.
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(DCLKILLFIELDLIST(session, nullptr, 0), 0);
}

}  // namespace
