// Queries over outside tables together with other tables: an outside table
// joined with a worksheet range, two tables of one connection joined here
// or, when the connection can join them itself, by the connection.
#include <algorithm>
#include <cctype>

#include "arena.h"
#include "argref.h"
#include "formula.h"
#include "outside_fixture.h"
#include "outside_query.h"
#include "query_work.h"

namespace {

// The same records exist twice, in a database and on the sheet. Queries run over the sheet copy
// first, and its answer is what the outside tables are measured against.
class OutsidePlan : public Outside {
 protected:
  void SetUp() override {
    Outside::SetUp();
    // The data has a person without visits (bob), a visitor who is not among the people (dan) and
    // a person with two visits (ann), so a plain join on the name gives three records.
    MakeDb(data + "/club.db",
           "CREATE TABLE people (name TEXT, age REAL);"
           "INSERT INTO people VALUES ('ann', 30), ('bob', 41), ('cy', 25);"
           "CREATE TABLE visits (who TEXT, place TEXT);"
           "INSERT INTO visits VALUES ('ann', 'York'), ('ann', 'Hull'), ('cy', 'Ely'), ('dan', 'Bath');");
    ASSERT_EQ(Open("SQLite club.db"), 0);
    for (const char* t : {"people", "visits"}) {
      ASSERT_EQ(ConnectionTextSet((std::string("SQLite club.db ") + t).c_str()), 0);
      std::string name = t;
      // The tables are taken into use under upper-case names, which is how Item looks them up
      // later.
      for (char& ch : name) ch = char(std::toupper(static_cast<unsigned char>(ch)));
      ASSERT_EQ(UseTable(name.c_str()), 0) << t;
    }
    // The same records on the sheet: people in A1:B4, visits in D1:E5.
    PutLabel(Cell(0, 0), "name");
    PutLabel(Cell(1, 0), "age");
    const char* names[] = {"ann", "bob", "cy"};
    const int ages[] = {30, 41, 25};
    for (unsigned r = 0; r < 3; ++r) {
      PutLabel(Cell(0, r + 1), names[r]);
      PutNumber(Cell(1, r + 1), ages[r]);
    }
    PutLabel(Cell(3, 0), "who");
    PutLabel(Cell(4, 0), "place");
    const char* visits[][2] = {{"ann", "York"}, {"ann", "Hull"}, {"cy", "Ely"}, {"dan", "Bath"}};
    for (unsigned r = 0; r < 4; ++r) {
      PutLabel(Cell(3, r + 1), visits[r][0]);
      PutLabel(Cell(4, r + 1), visits[r][1]);
    }
    // Corners are given as column and row from 0, header row included: columns 0 to 1 and rows 0
    // to 3 are A1:B4.
    people_ = Range(0, 0, 1, 3);
    visits_ = Range(3, 0, 4, 4);
  }
  void TearDown() override {
    QueryRangesClear();
    Outside::TearDown();
  }
  static NameItemData* Item(const char* name) {
    NameItemData* item = nullptr;
    // A name that is not found gives null, which is also the end mark of the input lists the tests
    // build from it.
    return RangeNameFind(name, CurrentFile(), &item) ? item : nullptr;
  }
  // The extract's records (name/place/age), sorted.
  std::vector<std::string> Extract(const void* a, const void* b, const char* criterion) {
    PutLabel(Cell(10, 0), "any");
    PutFormula(Cell(10, 1), criterion);
    RangeDesc criteria = Range(10, 0, 10, 1);
    const char* heads[] = {"name", "place", "age"};
    for (unsigned c = 0; c < 3; ++c) PutLabel(Cell(12 + c, 0), heads[c]);
    // The output range is just the row of headings M1:O1; the records appear in the rows below it.
    RangeDesc output = Range(12, 0, 14, 0);
    const void* inputs[] = {a, b, nullptr};
    QueryRangesSet(inputs, &criteria, &output);
    // The rows are the return value, so the command's result is kept aside and the caller must
    // check it before the next Extract overwrites it.
    error_ = QueryExtractCommand();
    std::vector<std::string> rows;
    for (unsigned r = 1; r < 20 && !Empty(Cell(12, r)); ++r)
      rows.push_back(LabelAt(Cell(12, r)) + "/" + LabelAt(Cell(13, r)) + "/" +
                     std::to_string(int(NumberAt(Cell(14, r)))));
    // The output is erased after reading, or a later query with fewer records would be read
    // together with leftovers of this one.
    EXPECT_EQ(RangeEraseBox(Cell(12, 1), Cell(14, 19)), 0);
    // The order of joined records depends on which table drives the join, so only the sorted sets
    // can be compared.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(g_query.openCursors, nullptr);
    return rows;
  }
  RangeDesc people_{}, visits_{};
  int error_ = 0;
};

TEST_F(OutsidePlan, AnOutsideTableJoinsAWorksheetRange) {
  // The last criterion compares a number with a text. No fixed result is written down for it; the
  // outside tables only have to agree with the sheet.
  const char* criteria[] = {"name=who", "name=who#AND#age<40", "name=who#AND#place<>\"Hull\"", "age>place"};
  for (const char* c : criteria) {
    SCOPED_TRACE(c);
    std::vector<std::string> sheet = Extract(&people_, &visits_, c);
    ASSERT_EQ(error_, 0);
    EXPECT_EQ(Extract(Item("PEOPLE"), &visits_, c), sheet);
    EXPECT_EQ(error_, 0);
    EXPECT_EQ(Extract(&people_, Item("VISITS"), c), sheet);
    EXPECT_EQ(error_, 0);
  }
  // A fixed answer as well, since agreement alone would not show a mistake common to both ways:
  // ann is 30 with two visits, cy is 25 with one, and bob is 41.
  EXPECT_EQ(Extract(&people_, &visits_, "name=who#AND#age<40"),
            (std::vector<std::string>{"ann/Hull/30", "ann/York/30", "cy/Ely/25"}));
}

TEST_F(OutsidePlan, TwoTablesOfOneConnectionJoinHereOrInTheConnection) {
  const char* criteria[] = {"name=who", "name=who#AND#age>26", "name=who#AND#place=\"Ely\""};
  for (const char* c : criteria) {
    SCOPED_TRACE(c);
    std::vector<std::string> sheet = Extract(&people_, &visits_, c);
    ASSERT_EQ(error_, 0);
    // Two empty results would agree without proving anything.
    ASSERT_FALSE(sheet.empty());
    // The driver does not join: the tables are joined here.
    EXPECT_EQ(Extract(Item("PEOPLE"), Item("VISITS"), c), sheet);
    EXPECT_EQ(error_, 0);
  }
  // A connection that says it joins its tables is given both with the
  // criteria it evaluates; the records are the same.
  ArenaScope a;
  const void* refs[2] = {Item("PEOPLE"), nullptr};
  QueryTable* t = nullptr;
  ASSERT_EQ(QueryTableListBuild(refs, a.arena, &t), 0);
  DatabaseConnectionRec* db = OutsideTableDatabase(OutsideTableOf(t));
  ASSERT_NE(db, nullptr);
  const uint16_t word = CapabilityWordGet(db->capabilities, kCapCatalog);
  // The word is stored low byte first, so bit 14 lies in its second byte and only that byte is
  // written. The change is made in the connection's record, through which the queries below come
  // to see it.
  db->capabilities[kCapCatalog + 1] = uint8_t((word | 0x4000) >> 8);
  ASSERT_TRUE(QueryTableCapabilities(t) & kCapJoinCriteria);
  for (const char* c : criteria) {
    SCOPED_TRACE(c);
    std::vector<std::string> sheet = Extract(&people_, &visits_, c);
    EXPECT_EQ(Extract(Item("PEOPLE"), Item("VISITS"), c), sheet);
    EXPECT_EQ(error_, 0);
  }
}

// The plan itself over the two outside tables: which tables the
// connection took over, and the records of the join.
TEST_F(OutsidePlan, AConnectionThatJoinsTakesItsTablesOver) {
  for (bool joins : {false, true}) {
    SCOPED_TRACE(joins ? "the connection joins" : "the connection does not join");
    ArenaScope a;
    const void* refs[3] = {Item("PEOPLE"), Item("VISITS"), nullptr};
    QueryTable* tables = nullptr;
    ASSERT_EQ(QueryTableListBuild(refs, a.arena, &tables), 0);
    DatabaseConnectionRec* db = OutsideTableDatabase(OutsideTableOf(tables));
    ASSERT_NE(db, nullptr);
    const uint16_t word = CapabilityWordGet(db->capabilities, kCapCatalog);
    // The bit is set or cleared explicitly in each round, so the result does not depend on what
    // the connection reported or what the round before left.
    db->capabilities[kCapCatalog + 1] = uint8_t((joins ? word | 0x4000 : word & ~0x4000) >> 8);
    uint8_t code[kFormulaCodeMax];
    uint16_t read = 0, length = 0;
    ASSERT_EQ(FormulaCompile("name=who#AND#age>26", Cell(40, 0), code, &read, &length, 0), 0);
    int err = 0;
    CriteriaNode* tree = CriteriaFormulaCompileEntry(code, tables, a.arena, &err);
    // The operands are released before the error is checked, so a failed compile does not skip the
    // release.
    FormulaFreeOperands(0, code);
    ASSERT_EQ(err, 0);
    FieldValueList* output = FieldValueListNew(a.arena);
    for (const char* name : {"name", "place"}) {
      QueryField* f = nullptr;
      ASSERT_EQ(QueryFieldFind(name, tables, &f, nullptr), 0);
      // Both the field and its entry in the output list are marked as bound.
      f->flags |= kFieldBound;
      FieldValueAppend(output, f)->flags = kFieldBound;
    }
    ASSERT_GT(LargeBuffersAdd(8), 0);
    g_query.kind = kQueryExtract;
    QueryPlan plan;
    plan.arena = a.arena;
    int records = 0;
    // An error is turned into a test failure here, so the releases below still run and the next
    // round starts clean.
    try {
      QueryCursor* c = PlanJoinRun(plan, tables, output, tree);
      while (c->ops->next(c) == 0) ++records;
    } catch (const QueryError& e) {
      ADD_FAILURE() << e.code;
    }
    // Everything is released while the arena is still alive: cursors first, then the work buffers
    // made in it, then the large buffers.
    QueryCursorsRelease();
    WorkBuffersReleaseIn(a.arena);
    LargeBuffersRelease();
    // Only ann passes: cy is 25, bob has no visits and dan is not among the people.
    EXPECT_EQ(records, 2) << "ann's two visits";
    // Either the connection takes both tables and no join is left to do here, or it takes none and
    // one join is made. In both cases no clause may remain with a kind other than 0.
    EXPECT_EQ(plan.taken.size(), joins ? 2u : 0u);
    EXPECT_EQ(plan.joins, joins ? 0 : 1);
    for (uint16_t i = 0; i < plan.clauses->count; ++i) EXPECT_EQ(plan.clauses->items[i]->kind, 0);
  }
}

}  // namespace
