// The SQL text of the current query: clauses, lists and their order, the
// caller's condition, and a buffer too small.
#include <cstring>
#include <string>

#include "dcl_fixture.h"

namespace {

// The test host's character sets agree: the conversion is a copy.
uint16_t toAnsi(const char* text, char* out, uint16_t size) {
  // strncpy leaves the copy without an end when the text fills the buffer, so the last byte is set
  // by hand. For a size of 0 that would write in front of the buffer, hence the test.
  std::strncpy(out, text, size);
  if (size > 0) out[size - 1] = '\0';
  return 0;
}

// The two tables are built by hand and chained to the query, so no worksheet is needed. SALES has
// no correlation name and is written by its text; the other has an address as its text and goes by
// R.
class Sql : public DclTest {
 protected:
  void SetUp() override {
    DclTest::SetUp();
    Host().services[kHsTextMbcsToAnsi] = HostService<&toAnsi>;
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(DCLQUERYNEW(session), 0);
    std::strcpy(sales.tableText, "SALES");
    std::strcpy(regions.tableText, "A:A1..A:C9");
    std::strcpy(regions.correlation, "R");
    regions.rangeKind = 3;
    sales.next = &regions;
    regions.previous = &sales;
    current()->firstTable = &sales;
    current()->tableCount = 2;
  }
  void TearDown() override {
    // The table records are members of this fixture and not blocks of the session, so they are
    // taken off the query before the base class takes the session down.
    if (session != nullptr) current()->firstTable = nullptr;
    DclTest::TearDown();
  }
  // The buffer starts out zeroed, so an export that writes nothing gives an empty string. A size
  // up to 512 may be passed, and the export's answer is left in the member for the test to check.
  std::string sql(const char* condition = nullptr, uint32_t size = 512) {
    char text[512] = {};
    const uint16_t r = DCLGENERATEACTIVEQUERYSQL(session, text, size, condition);
    answer = r;
    return text;
  }
  DclFieldRec* add(const char* name, uint32_t status = 0) {
    DclFieldRec* f = field(name, kFormName, &sales);
    // Added to the bits that field() has set, not put in their place.
    f->status |= status;
    return f;
  }

  DclTableRec sales{}, regions{};
  uint16_t answer = 0;
};

TEST_F(Sql, QueriesReadAsTheirClausesInOrder) {
  // An empty condition counts as none: the second case passes "" and gets no WHERE.
  struct Case {
    const char* what;
    bool unique;
    const char* condition;
    const char* expected;
  } cases[] = {
      {"plain", false, nullptr, "SELECT Name, Amount FROM SALES, R"},
      {"unique", true, "", "SELECT DISTINCT Name, Amount FROM SALES, R"},
      {"condition", false, "Amount > 5", "SELECT Name, Amount FROM SALES, R WHERE Amount > 5"},
      // The condition is the caller's text: a quote inside a value goes
      // out byte for byte.
      {"quote", false, "Name = 'O''Brien'", "SELECT Name, Amount FROM SALES, R WHERE Name = 'O''Brien'"},
  };
  add("Name");
  add("Amount");
  for (const Case& c : cases) {
    // Both branches are needed because the cases share one query, and the flag would otherwise
    // last into the next case.
    if (c.unique) current()->options |= kQueryOptUnique;
    else current()->options &= static_cast<uint8_t>(~kQueryOptUnique);
    EXPECT_EQ(sql(c.condition), c.expected) << c.what;
    EXPECT_EQ(answer, 0) << c.what;
  }
}

// The alias follows the name in the list, but GROUP BY uses the name. An aggregate loses its
// leading @ and makes the remaining shown fields the grouping; hidden fields and those marked for
// deletion appear nowhere.
TEST_F(Sql, AliasesAggregatesGroupingAndHiddenFields) {
  DclFieldRec* name = add("Name", kFieldAliased);
  name->alias = DclStrDup("Who");
  DclFieldRec* total = add("Amount", kFieldAggregated);
  total->aggregate = DclStrDup("@SUM(Amount)");
  add("Region");
  add("Secret", kFieldHidden);
  add("Gone", kFieldDeleteLater);
  EXPECT_EQ(sql(), "SELECT Name Who, SUM(Amount), Region FROM SALES, R GROUP BY Name, Region");
}

TEST_F(Sql, SortKeysFollowTheirPositionsWithTheirDirections) {
  DclFieldRec* a = add("A");
  DclFieldRec* b = add("B");
  add("C");
  a->sortPosition = 2;
  a->sortDirection = 'A';
  b->sortPosition = 1;
  b->sortDirection = 'D';
  // B has position 1 and so comes first, although A stands before it in the select list.
  EXPECT_EQ(sql(), "SELECT A, B, C FROM SALES, R ORDER BY B DESC, A ASC");
  // A position past the field count names no field and is passed over.
  a->sortPosition = 40;
  EXPECT_EQ(sql(), "SELECT A, B, C FROM SALES, R ORDER BY B DESC");
}

// With kind 3 the second table is written as R; with these kinds its range text takes that place,
// although the correlation name is still set.
TEST_F(Sql, ACorrelationNameIsNotUsedForTablesOfKinds468) {
  add("A");
  const uint16_t kinds[] = {4, 6, 8};
  for (uint16_t kind : kinds) {
    regions.rangeKind = kind;
    EXPECT_EQ(sql(), "SELECT A FROM SALES, A:A1..A:C9") << kind;
  }
}

TEST_F(Sql, ABufferTooSmallStopsWithWhatFitted) {
  add("Name");
  // "SELECT " is seven characters and needs an eighth for the end, so nothing at all is written.
  EXPECT_EQ(sql(nullptr, 7), "");
  EXPECT_EQ(answer, kDclFailed);
  EXPECT_EQ(lastCode(), 57347u);
  // Room for "SELECT " and the item but not for its separator.
  EXPECT_EQ(sql(nullptr, 12), "SELECT ");
  EXPECT_EQ(answer, kDclFailed);
  // With two bytes more the item goes in whole, and the text stops before FROM. Pieces are added
  // whole or not at all, so a name is not cut in the middle.
  EXPECT_EQ(sql(nullptr, 14), "SELECT Name");
  EXPECT_EQ(answer, kDclFailed);
}

TEST_F(Sql, AFieldTooLongForItsReferenceEndsTheText) {
  // The code differs from the 57347 of a full buffer: it is the field's own reference that is too
  // long here.
  add(std::string(600, 'x').c_str());
  sql();
  EXPECT_EQ(answer, kDclFailed);
  EXPECT_EQ(lastCode(), 11315u);
}

TEST_F(Sql, WorkBuffersThatCannotBeHadAre11313) {
  add("A");
  // The first work buffer is granted and the next one refused, so the export has to fail with one
  // already in hand.
  Faults().allocsLeft = 1;
  sql();
  EXPECT_EQ(answer, kDclFailed);
  EXPECT_EQ(lastCode(), 11313u);
  Faults().allocsLeft = -1;
}

}  // namespace
