// Queries over outside tables through the program's own driver layer (the
// SQLite driver over a folder of fixture databases): extracts compared with
// the same queries over worksheet ranges, the filter handed to the driver,
// values both ways, inserts, replacements, deletes, and driver failures.
#include <cctype>
#include <iterator>

#include "arena.h"
#include "fcode.h"
#include "outside_fixture.h"
#include "outside_query.h"
#include "valstack.h"


namespace {

// Tests lean on the order of these rows as well as their content: an unfiltered cursor is expected
// to give Adams first and the age 25 of Cole third. Four cities begin with B but Boston stands
// twice, so a unique extract of them gives three. The ages are text so that one string serves both
// the SQL insert and std::stold for the sheet.
const char* const kPeople[][3] = {
    {"Adams", "Boston", "30"}, {"Baker", "Bonn", "41"},  {"Cole", "Basel", "25"}, {"Dunn", "Boston", "52"},
    {"Eve", "Paris", "35"},    {"Gray", "50% off", "33"}, {"Hall", "5x off", "47"},
};

// Looks at the file over a connection of its own, so it sees what the program has committed and
// not a change still waiting in an open transaction. The result is -1 when the open, the prepare
// or the step fails, a value COUNT(*) cannot give.
int Count(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return -1;
  sqlite3_stmt* st = nullptr;
  int n = -1;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    n = sqlite3_column_int(st, 0);
  // Finalizing a null statement does nothing, so a failed prepare can come through here too. It
  // has to come before the close, because sqlite3_close refuses a connection that still has
  // statements.
  sqlite3_finalize(st);
  sqlite3_close(db);
  return n;
}

// Flattens a result into one string to compare: columns are parted by "|", a row ends with ";" and
// a null reads NULL. Two rows may give "a|1900-02-28;b|NULL;". SQLite writes a REAL with its
// decimal point, so an age of 99 comes back as "99.0". A failed open gives "?", while a statement
// that does not prepare gives the same empty string as a result without rows.
std::string Text(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return "?";
  sqlite3_stmt* st = nullptr;
  std::string out;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      for (int i = 0; i < sqlite3_column_count(st); ++i) {
        const unsigned char* t = sqlite3_column_text(st, i);
        out += (i ? "|" : "") + std::string(t ? reinterpret_cast<const char*>(t) : "NULL");
      }
      out += ";";
    }
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

class OutsideQuery : public Outside {
 protected:
  // The order matters: the database file has to exist before the connection is opened, and the
  // connection text for a table is set before UseTable takes that table. The range name is the
  // table name in capitals, which is why the tests ask for Item("PEOPLE").
  void SetUp() override {
    Outside::SetUp();
    // The two rows of kinds hold the edge cases between them: a null in the text, the number and
    // the time, a logical of 2, and the days on both sides of the sheet's day 60, which has no
    // counterpart in the driver's calendar.
    std::string sql =
        "CREATE TABLE people (name TEXT, city TEXT, age REAL);"
        "CREATE TABLE kinds (n REAL, t TEXT, flag BOOLEAN, d DATE, tm TIME);"
        "INSERT INTO kinds VALUES (1.5, NULL, 2, '1900-02-28', '12:00:00');"
        "INSERT INTO kinds VALUES (NULL, 'x', 0, '1900-03-01', NULL);"
        "CREATE TABLE dates (name TEXT, d DATE);";
    for (const auto& p : kPeople)
      sql += std::string("INSERT INTO people VALUES ('") + p[0] + "', '" + p[1] + "', " + p[2] + ");";
    MakeDb(data + "/club.db", sql.c_str());
    ASSERT_EQ(Open("SQLite club.db"), 0);
    for (const char* t : {"people", "kinds", "dates"}) {
      ASSERT_EQ(ConnectionTextSet((std::string("SQLite club.db ") + t).c_str()), 0);
      std::string name = t;
      // std::toupper is undefined for a negative value other than EOF, and a plain char may be
      // negative, hence the cast.
      for (char& ch : name) ch = char(std::toupper(static_cast<unsigned char>(ch)));
      ASSERT_EQ(UseTable(name.c_str()), 0) << t;
    }
    // The same records on the sheet, K1:M8.
    const char* heads[] = {"name", "city", "age"};
    for (unsigned c = 0; c < 3; ++c) PutLabel(Cell(10 + c, 0), heads[c]);
    for (unsigned r = 0; r < std::size(kPeople); ++r) {
      PutLabel(Cell(10, r + 1), kPeople[r][0]);
      PutLabel(Cell(11, r + 1), kPeople[r][1]);
      PutNumber(Cell(12, r + 1), std::stold(kPeople[r][2]));
    }
    // Row 0 with the headings belongs to the range, so the seven records end at row index 7.
    sheet_ = Range(10, 0, 12, unsigned(std::size(kPeople)));
  }
  void TearDown() override {
    QueryRangesClear();
    Outside::TearDown();
  }

  // Gives null when the current file has no such range name. The result stands for the outside
  // table wherever a query takes a range: as input, as output or in a table list.
  static NameItemData* Item(const char* name) {
    NameItemData* item = nullptr;
    return RangeNameFind(name, CurrentFile(), &item) ? item : nullptr;
  }
  // The criterion in A1:A2 (a formula when it starts with "="); the output
  // headers in E1:G1 with room to row 20.
  void Criterion(const char* header, const char* value) {
    // A formula names its fields itself, so the tests give it the heading "any", which is no
    // column of the table. The value must not be null, since its first character is looked at.
    PutLabel(Cell(0, 0), header);
    if (value[0] == '=') PutFormula(Cell(0, 1), value + 1);
    else PutLabel(Cell(0, 1), value);
    criteria_ = Range(0, 0, 0, 1);
  }
  // Needs at least one heading, as the last column is 4 + count - 1: three headings give columns 4
  // to 6. Below the heading row there is room for twenty records.
  void Output(const std::vector<const char*>& heads) {
    for (unsigned c = 0; c < heads.size(); ++c) PutLabel(Cell(4 + c, 0), heads[c]);
    output_ = Range(4, 0, 4 + unsigned(heads.size()) - 1, 20);
  }
  // The input list ends with a null entry. criteria_ and output_ must be set before the call,
  // because their addresses go to the query here. The result is the command's status, 0 for
  // success.
  int Extract(const void* input) {
    const void* inputs[2] = {input, nullptr};
    QueryRangesSet(inputs, &criteria_, &output_);
    return QueryExtractCommand();
  }
  // Reads columns 4 to 6, so it needs an Output of three headings in the order name, city, age.
  // The first blank in column 4 ends the list, which means a record without a name would hide the
  // ones below it. %g turns the age 30 into "30", giving rows such as "Adams|Boston|30".
  std::vector<std::string> Rows3() {
    std::vector<std::string> rows;
    for (unsigned r = 1; r <= 20 && !Empty(Cell(4, r)); ++r) {
      char age[32];
      std::snprintf(age, sizeof age, "%g", double(NumberAt(Cell(6, r))));
      rows.push_back(LabelAt(Cell(4, r)) + "|" + LabelAt(Cell(5, r)) + "|" + age);
    }
    return rows;
  }
  // Whether the criteria in A1:A2 go to the driver of the named table.
  bool Pushed(const char* name) {
    // Compiles the criteria against the table and asks about the tree without opening a cursor, so
    // no query runs and the table is not touched. Table and tree live in the local arena and are
    // not used after the return.
    ArenaScope a;
    const void* refs[2] = {Item(name), nullptr};
    QueryTable* t = nullptr;
    EXPECT_EQ(QueryTableListBuild(refs, a.arena, &t), 0);
    int err = 0;
    CriteriaNode* tree = CriteriaRangeCompileEntry(&criteria_, t, a.arena, &err);
    EXPECT_EQ(err, 0);
    return OutsideCriteriaPushable(t, tree) == 1;
  }

  RangeDesc sheet_{}, criteria_{}, output_{};
};

TEST_F(OutsideQuery, TheTableAnswersItsCapabilitiesAndFields) {
  ArenaScope a;
  const void* refs[2] = {Item("PEOPLE"), nullptr};
  QueryTable* t = nullptr;
  ASSERT_EQ(QueryTableListBuild(refs, a.arena, &t), 0);
  ASSERT_EQ(t->kind, kTableOutside);
  EXPECT_STREQ(t->name, "PEOPLE");
  // Outside, criteria to the driver, transactions, delete current and all,
  // replace, insert.
  EXPECT_EQ(QueryTableCapabilities(t), 0x8000 | 0x1000 | 0x100 | 0x20 | 0x80 | 0x10 | 0x08);
  const char* name = nullptr;
  // The fields are numbered from 0 and people has three, so 2 is the last valid index. Both 3 and
  // -1 must be answered with an error and not with a name.
  EXPECT_EQ(QueryTableOpsOf(t)->fieldName(t, 2, &name), 0);
  EXPECT_STREQ(name, "age");
  EXPECT_EQ(QueryTableOpsOf(t)->fieldName(t, 3, &name), kQmFieldNotFound);
  EXPECT_EQ(QueryTableOpsOf(t)->fieldName(t, -1, &name), kQmFieldNotFound);
  QueryField* f = nullptr;
  // The lookup ignores case but hands back the name as the database spells it.
  EXPECT_EQ(QueryFieldFind("CITY", t, &f, nullptr), 0);
  EXPECT_STREQ(f->name, "city");
  EXPECT_EQ(+f->column, 1);
  EXPECT_EQ(QueryFieldFind("country", t, &f, nullptr), kQmFieldNotFound);
}

TEST_F(OutsideQuery, ExtractsAnswerAsTheSameQueryOverTheSheet) {
  struct Case {
    const char* header;
    const char* value;
    bool pushed;
    size_t count;
  };
  // The pushed column tells whether the driver gets the criterion; the count is fixed by hand, so
  // that both extracts going wrong in the same way would still show. With AGE>30 and Boston, Adams
  // at exactly 30 drops out and Dunn remains. AGE+1>42 leaves out Baker, whose 41 + 1 is not above
  // 42, and finds Dunn and Hall. The arithmetic on the field keeps that criterion from the driver.
  const Case cases[] = {
      {"city", "Boston", true, 2},   {"city", "B*", true, 4},
      {"city", "~B*", true, 3},      {"city", "<>Boston", true, 5},
      {"age", ">35", true, 3},       {"age", "<=30", true, 2},
      {"city", "50%*", true, 1},     {"city", "5?off", true, 0},
      {"any", "=AGE>30#AND#CITY=\"Boston\"", true, 1},
      {"any", "=AGE+1>42", false, 2}, {"city", "b?sel", true, 1},
  };
  // "5?off" has no blank where the text has one: nothing matches.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.header) + " " + c.value);
    Criterion(c.header, c.value);
    Output({"name", "city", "age"});
    EXPECT_EQ(Pushed("PEOPLE"), c.pushed);
    ASSERT_EQ(Extract(&sheet_), 0);
    // The sheet's answer must be read now, because the extract from the outside table writes to
    // the same output cells.
    std::vector<std::string> expected = Rows3();
    EXPECT_EQ(expected.size(), c.count);
    ASSERT_EQ(Extract(Item("PEOPLE")), 0);
    EXPECT_EQ(Rows3(), expected);
    EXPECT_EQ(g_query.recordsCounted, int32_t(expected.size()));
    EXPECT_EQ(g_query.openCursors, nullptr);
  }
  // The escaped pattern matched only its own percent sign.
  Criterion("city", "50%*");
  Output({"name"});
  ASSERT_EQ(Extract(Item("PEOPLE")), 0);
  EXPECT_EQ(LabelAt(Cell(4, 1)), "Gray");
  EXPECT_TRUE(Empty(Cell(4, 2)));
}

TEST_F(OutsideQuery, AUniqueExtractCopiesTheMatchesThroughAWorkTable) {
  Criterion("city", "B*");
  Output({"city"});
  // The sheet runs first and sets the order to expect, as the rows are compared in sequence.
  // Boston, Bonn, Basel and Boston match "B*", and the second Boston is dropped.
  const void* inputs[2] = {&sheet_, nullptr};
  QueryRangesSet(inputs, &criteria_, &output_);
  ASSERT_EQ(QueryUniqueCommand(), 0);
  std::vector<std::string> expected;
  for (unsigned r = 1; r <= 20 && !Empty(Cell(4, r)); ++r) expected.push_back(LabelAt(Cell(4, r)));
  EXPECT_EQ(expected.size(), 3u);
  inputs[0] = Item("PEOPLE");
  QueryRangesSet(inputs, &criteria_, &output_);
  ASSERT_EQ(QueryUniqueCommand(), 0);
  std::vector<std::string> got;
  for (unsigned r = 1; r <= 20 && !Empty(Cell(4, r)); ++r) got.push_back(LabelAt(Cell(4, r)));
  EXPECT_EQ(got, expected);
  EXPECT_EQ(g_query.openCursors, nullptr);
}

TEST_F(OutsideQuery, NullsDatesAndLogicalsAreFetchedAsTheSheetHasThem) {
  // The cell under this heading stays blank, and a blank criterion matches every record, so both
  // rows of kinds arrive. The output columns run from 4 for n to 8 for tm.
  PutLabel(Cell(0, 0), "n");
  criteria_ = Range(0, 0, 0, 1);
  Output({"n", "t", "flag", "d", "tm"});
  ASSERT_EQ(Extract(Item("KINDS")), 0);
  EXPECT_EQ(NumberAt(Cell(8, 1)), 0.5L) << "a time of day has no day to move";
  EXPECT_TRUE(Empty(Cell(8, 2)));
  EXPECT_EQ(NumberAt(Cell(4, 1)), 1.5L);
  EXPECT_TRUE(Empty(Cell(5, 1))) << "a null text is a blank";
  EXPECT_EQ(NumberAt(Cell(6, 1)), 1) << "a logical 2 is true";
  EXPECT_EQ(NumberAt(Cell(7, 1)), 59) << "the driver's 28 February 1900 is the sheet's day 59";
  EXPECT_TRUE(Empty(Cell(4, 2)));
  EXPECT_EQ(LabelAt(Cell(5, 2)), "x");
  EXPECT_EQ(NumberAt(Cell(6, 2)), 0);
  EXPECT_EQ(NumberAt(Cell(7, 2)), 61);
}

TEST_F(OutsideQuery, AnExtractIntoAnOutsideTableInsertsItsRows) {
  // Sheet records: dates 59, 60 and 61 in a date format.
  PutLabel(Cell(10, 10), "name");
  PutLabel(Cell(11, 10), "d");
  const char* names[] = {"a", "b", "c", "e"};
  for (unsigned i = 0; i < 4; ++i) {
    PutLabel(Cell(10, 11 + i), names[i]);
    // The fourth record gets 0.5, a time without a day. It shows that the date format lets a plain
    // time of day through to the driver as 12:00:00.
    PutNumber(Cell(11, 11 + i), i < 3 ? 59 + i : 0.5L);
    FormatCell(Cell(11, 11 + i), 0x72);
  }
  RangeDesc input = Range(10, 10, 11, 14);
  PutLabel(Cell(0, 0), "name");
  criteria_ = Range(0, 0, 0, 1);
  const void* inputs[2] = {&input, nullptr};
  // A table's item in place of an output range makes the extract insert its rows into that table.
  // The blank criterion under "name" lets the four records through.
  QueryRangesSet(inputs, &criteria_, Item("DATES"));
  ASSERT_EQ(QueryExtractCommand(), 0);
  EXPECT_EQ(Text(data + "/club.db", "SELECT name, d FROM dates"), "a|1900-02-28;b|NULL;c|1900-03-01;e|12:00:00;")
      << "day 59 is the driver's 28 February, day 60 has no driver day";
  // An ERR is not written; nothing of the query stays.
  PutFormula(Cell(11, 12), "@ERR");
  ASSERT_EQ(QueryExtractCommand(), 9328);
  EXPECT_EQ(Count(data + "/club.db", "SELECT COUNT(*) FROM dates"), 4);
}

TEST_F(OutsideQuery, DeletesGoToTheDriverOrRowByRowWhenTheCriteriaStayHere) {
  // This criterion can go to the driver and removes Adams and Dunn, leaving five of seven. The
  // next one cannot, and is tested row by row: of those left, Baker (41 + 1) and Hall (47 + 1) are
  // above 40 and go.
  Criterion("city", "Boston");
  ASSERT_TRUE(Pushed("PEOPLE"));
  const void* inputs[2] = {Item("PEOPLE"), nullptr};
  QueryRangesSet(inputs, &criteria_, nullptr);
  ASSERT_EQ(QueryDeleteCommand(), 0);
  EXPECT_EQ(QueryAffectedCountGet(), -1) << "the driver deleted them: no count";
  EXPECT_EQ(Count(data + "/club.db", "SELECT COUNT(*) FROM people"), 5);
  EXPECT_EQ(Count(data + "/club.db", "SELECT COUNT(*) FROM people WHERE city = 'Boston'"), 0);
  // A criterion the driver cannot take: only its matches go.
  Criterion("any", "=AGE+1>40");
  ASSERT_FALSE(Pushed("PEOPLE"));
  QueryRangesSet(inputs, &criteria_, nullptr);
  ASSERT_EQ(QueryDeleteCommand(), 0);
  EXPECT_EQ(Text(data + "/club.db", "SELECT name FROM people ORDER BY name"), "Cole;Eve;Gray;");
}

TEST_F(OutsideQuery, ACursorReplacesItsRowAndRefusesPositioning) {
  ArenaScope a;
  const void* refs[2] = {Item("PEOPLE"), nullptr};
  QueryTable* t = nullptr;
  ASSERT_EQ(QueryTableListBuild(refs, a.arena, &t), 0);
  FieldValueList* fields = FieldValueListNew(a.arena);
  ASSERT_NE(fields, nullptr);
  QueryField* f = nullptr;
  for (const char* n : {"name", "age"}) {
    ASSERT_EQ(QueryFieldFind(n, t, &f, nullptr), 0);
    // The bound flag marks a field that the replacement writes back.
    f->flags |= kFieldBound;
    ASSERT_NE(FieldValueAppend(fields, f), nullptr);
  }
  // The kind of query is set before the cursor is opened and put back to 0 at the end, because
  // g_query is global and outlives the test.
  g_query.kind = kQueryModifyReplace;
  QueryCursor* c = nullptr;
  ASSERT_EQ(QueryCursorOpen(t, fields, nullptr, 0, &c), 0);
  ASSERT_EQ(c->ops->begin(c), 0);
  EXPECT_EQ(c->ops->position(c, 1), kQmUnsupported);
  EXPECT_EQ(c->ops->moveBy(c, 1), kQmUnsupported);
  ASSERT_EQ(c->ops->next(c), 0);
  FieldValue* age = &fields->first->next->v;
  ASSERT_EQ(age->type, kVsNumber);
  long double x = 99;
  // The slot holds the ten bytes of an x87 extended number. sizeof(long double) is larger with its
  // padding, so copying that many would write past the number.
  std::memcpy(age->value, &x, 10);
  ASSERT_EQ(c->ops->replace(c), 0);
  EXPECT_EQ(c->ops->close(c), 0);
  EXPECT_EQ(c->ops->destroy(c), 0);
  EXPECT_EQ(g_query.openCursors, nullptr);
  // The change must be ended before Text looks, since that reads over a separate connection.
  EXPECT_EQ(OutsideChangesEnd(1), 0);
  g_query.kind = 0;
  EXPECT_EQ(Text(data + "/club.db", "SELECT age FROM people WHERE name = 'Adams'"), "99.0;");
}

TEST_F(OutsideQuery, AReplacementWritesOnlyTheBoundFieldsToTheirOwnColumns) {
  ArenaScope a;
  const void* refs[2] = {Item("PEOPLE"), nullptr};
  QueryTable* t = nullptr;
  ASSERT_EQ(QueryTableListBuild(refs, a.arena, &t), 0);
  FieldValueList* fields = FieldValueListNew(a.arena);
  ASSERT_NE(fields, nullptr);
  // name is read and not written; city and age are written.
  for (const char* n : {"name", "city", "age"}) {
    QueryField* f = nullptr;
    ASSERT_EQ(QueryFieldFind(n, t, &f, nullptr), 0);
    // All three fields are in the list, so the list position and the set of written columns
    // differ: city is second in the list but first among the written ones. A write that counted
    // only the bound fields would put a value in the wrong column.
    if (std::strcmp(n, "name") != 0) f->flags |= kFieldBound;
    FieldValue* v = FieldValueAppend(fields, f);
    ASSERT_NE(v, nullptr);
    v->flags = f->flags;
  }
  g_query.kind = kQueryModifyReplace;
  QueryCursor* c = nullptr;
  ASSERT_EQ(QueryCursorOpen(t, fields, nullptr, 0, &c), 0);
  ASSERT_EQ(c->ops->begin(c), 0);
  ASSERT_EQ(c->ops->next(c), 0);
  FieldValue* city = &fields->first->next->v;
  FieldValue* age = &fields->first->next->next->v;
  static const char kRome[] = "Rome";
  const char* text = kRome;
  // The slot of a string reference holds the pointer and not the characters, so the pointer's own
  // bytes are copied. The text is static and therefore still there when replace reads it.
  std::memcpy(city->value, &text, sizeof text);
  city->type = kVsStringRef;
  long double x = 77;
  std::memcpy(age->value, &x, 10);
  ASSERT_EQ(c->ops->replace(c), 0);
  // A value no driver takes stops the write.
  age->type = kVsErr;
  // The refused write leaves the earlier one in place: the row still ends as Adams, Rome, 77.
  EXPECT_EQ(c->ops->replace(c), 9328);
  EXPECT_EQ(c->ops->destroy(c), 0);
  EXPECT_EQ(OutsideChangesEnd(1), 0);
  g_query.kind = 0;
  EXPECT_EQ(Text(data + "/club.db", "SELECT name, city, age FROM people WHERE age = 77"), "Adams|Rome|77.0;");
}

TEST_F(OutsideQuery, ADriverFailureIsAMessageAndTheQueryLeavesNothingOpen) {
  // The table goes behind the program's back: the select fails with the
  // driver's own text, which is shown.
  DatabaseConnectionRec* db = OutsideCurrentDatabase();
  ASSERT_NE(db, nullptr);
  PutLabel(Cell(0, 0), "n");
  criteria_ = Range(0, 0, 0, 1);
  Output({"n"});
  // This extract succeeds, so the failure of the same extract further down can come only from the
  // dropped table.
  ASSERT_EQ(Extract(Item("KINDS")), 0);
  // The method is fetched by its slot, cast to its function type and given the object as first
  // argument. The statement goes over the program's own connection, and DatabaseChangeDone then
  // deals with the change it made.
  ASSERT_EQ(DriverMethodAt<DbCommandFn>(db->object, kDbCommand)(db->object, "DROP TABLE kinds"), kDrvOk);
  ASSERT_EQ(DatabaseChangeDone(db, 0), 0);
  EXPECT_EQ(Extract(Item("KINDS")), kOdReported);
  EXPECT_NE(QueryErrorTextGet(), nullptr);
  EXPECT_EQ(g_query.openCursors, nullptr);
  // The failing query has given up its arena as well as its cursors, so a later query does not
  // start on leftovers.
  EXPECT_EQ(g_query.arena, kArenaNone);
  // The status the @functions read, and its clearing.
  QueryErrorTextSet("first");
  QueryErrorTextSet("second");
  EXPECT_STREQ(QueryErrorTextGet(), "second");
  QueryErrorTextSet(nullptr);
  EXPECT_EQ(QueryErrorTextGet(), nullptr);
  // Number, text and count are set to values other than their cleared ones, 17, "third" and -1, so
  // the checks show that one call resets the three of them.
  QueryErrorNumberSet(17);
  QueryErrorTextSet("third");
  QueryAffectedCountSet(-1);
  QueryStatusClear();
  EXPECT_EQ(QueryErrorNumberGet(), 0);
  EXPECT_EQ(QueryErrorTextGet(), nullptr);
  EXPECT_EQ(QueryAffectedCountGet(), 0);
}

TEST_F(OutsideQuery, AConditionGivenAsSqlTextRunsThroughTheDriver) {
  ArenaScope a;
  const void* refs[2] = {Item("PEOPLE"), nullptr};
  QueryTable* t = nullptr;
  ASSERT_EQ(QueryTableListBuild(refs, a.arena, &t), 0);
  FieldValueList* fields = FieldValueListNew(a.arena);
  QueryField* f = nullptr;
  ASSERT_EQ(QueryFieldFind("name", t, &f, nullptr), 0);
  f->flags |= kFieldBound;
  FieldValue* v = FieldValueAppend(fields, f);
  ASSERT_NE(v, nullptr);
  CriteriaNode sql{};
  // For this kind of node the code pointer leads to SQL text and not to compiled criteria. The
  // statement brings its own condition and order, and its result column fills the one field in the
  // list.
  sql.kind = 5;
  const char select[] = "SELECT name FROM people WHERE age > 40 ORDER BY name";
  sql.code = reinterpret_cast<const uint8_t*>(select);
  g_query.kind = kQueryExtract;
  QueryCursor* c = nullptr;
  ASSERT_EQ(QueryCursorOpen(t, fields, &sql, 0, &c), 0);
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->ops->begin(c), 0);
  std::string names;
  while (c->ops->next(c) == 0) {
    const char* s = nullptr;
    // The slot is raw bytes, so the pointer is copied out of it. It is read after each successful
    // next, and the text is taken into names before the following fetch.
    std::memcpy(&s, v->value, sizeof s);
    names += std::string(s ? s : "?") + ";";
  }
  EXPECT_EQ(names, "Baker;Dunn;Hall;");
  EXPECT_EQ(c->ops->next(c), kQmEndOfRecords);
  EXPECT_EQ(c->ops->destroy(c), 0);
  // A statement without rows runs at the open and leaves no cursor; its
  // change waits for the end of the query.
  const char update[] = "UPDATE people SET age = 0 WHERE name = 'Eve'";
  sql.code = reinterpret_cast<const uint8_t*>(update);
  // A pointer that is not null goes in, so the null found afterwards proves that the open itself
  // cleared it.
  c = reinterpret_cast<QueryCursor*>(1);
  ASSERT_EQ(QueryCursorOpen(t, fields, &sql, 0, &c), 0);
  EXPECT_EQ(c, nullptr);
  EXPECT_EQ(OutsideCurrentDatabase()->transactionOpen, 1);
  EXPECT_EQ(OutsideChangesEnd(1), 0);
  EXPECT_EQ(g_query.openCursors, nullptr);
  g_query.kind = 0;
  EXPECT_EQ(Text(data + "/club.db", "SELECT age FROM people WHERE name = 'Eve'"), "0.0;");
}

// Returns void because ASSERT_EQ leaves the function with a plain return, which Count and Text
// with their results could not use. A failed assertion ends this helper and not the calling test.
// Freeing a null error text does nothing.
void Exec(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(db);
}

TEST_F(OutsideQuery, QuotesInValuesReachTheDriverAsValues) {
  Exec(data + "/club.db",
       "INSERT INTO people VALUES ('O''Hara', 'St. John''s', 60);"
       "INSERT INTO people VALUES ('x'' OR ''1''=''1', 'Nowhere', 61);");
  struct Case {
    const char* header;
    const char* value;
    std::vector<std::string> rows;
  };
  // The third value would match every row if it were pasted into the SQL between quotes; taken as
  // a value it equals no name and gives no rows. The fourth is the exact name of a stored row and
  // finds that one.
  const Case cases[] = {
      {"city", "St. John's", {"O'Hara|St. John's|60"}},
      {"name", "O'*", {"O'Hara|St. John's|60"}},
      {"name", "' OR '1'='1", {}},
      {"name", "x' OR '1'='1", {"x' OR '1'='1|Nowhere|61"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.value);
    Criterion(k.header, k.value);
    Output({"name", "city", "age"});
    ASSERT_TRUE(Pushed("PEOPLE"));
    ASSERT_EQ(Extract(Item("PEOPLE")), 0);
    EXPECT_EQ(Rows3(), k.rows);
  }
  // Deleted by the driver with the quote in its filter: that row alone.
  Criterion("city", "St. John's");
  const void* inputs[2] = {Item("PEOPLE"), nullptr};
  QueryRangesSet(inputs, &criteria_, nullptr);
  ASSERT_EQ(QueryDeleteCommand(), 0);
  // Seven people and two added rows less the one deleted make eight.
  EXPECT_EQ(Count(data + "/club.db", "SELECT COUNT(*) FROM people"), int(std::size(kPeople)) + 1);
  EXPECT_EQ(Count(data + "/club.db", "SELECT COUNT(*) FROM people WHERE name = 'O''Hara'"), 0);
  // Inserted with its quote as it is.
  PutLabel(Cell(10, 10), "name");
  PutLabel(Cell(10, 11), "it's; DROP TABLE people");
  RangeDesc input = Range(10, 10, 10, 11);
  PutLabel(Cell(2, 0), "name");
  // The criteria move to column C, with a blank under the heading, because A1:A2 still hold the
  // city of the delete and the input here has no such field.
  criteria_ = Range(2, 0, 2, 1);
  const void* sheetInput[2] = {&input, nullptr};
  QueryRangesSet(sheetInput, &criteria_, Item("DATES"));
  ASSERT_EQ(QueryExtractCommand(), 0);
  EXPECT_EQ(Text(data + "/club.db", "SELECT name FROM dates"), "it's; DROP TABLE people;");
  EXPECT_EQ(Count(data + "/club.db", "SELECT COUNT(*) FROM people"), int(std::size(kPeople)) + 1);
}

// The database object's methods seen through a table of the test's own:
// the calls counted, and the fetched rows' statuses rewritten.
struct DriverSpy {
  // The members are static because the driver calls plain function pointers, which have no place
  // for a spy object. Two spies at one time would therefore share the table, the saved methods and
  // the counts.
  static inline DriverMethod table[kDriverMethodSlots];
  static inline const DriverMethod* real = nullptr;
  static inline int calls[kDriverMethodSlots];
  static inline std::vector<std::vector<int16_t>> statuses;   // per fetched row
  static inline size_t row = 0;

  // Counts the call under its slot and passes it on unchanged to the real method. The parameter
  // types are spelled out where it is used, as a reinterpret_cast gives the compiler nothing to
  // deduce them from.
  template <int Slot, typename Fn, typename... A>
  static DriverResultCode Counted(DriverObject* o, A... a) {
    ++calls[Slot];
    return reinterpret_cast<Fn>(real[Slot])(o, a...);
  }
  static DriverResultCode Fetch(DriverObject* o, void* cursor, DriverRowBuffers* rows, uint16_t a, uint16_t b,
                                uint16_t c, uint16_t d) {
    ++calls[kDbFetch];
    DriverResultCode r = reinterpret_cast<DbFetchFn>(real[kDbFetch])(o, cursor, rows, a, b, c, d);
    // A row of statuses is used up by a successful fetch alone, so the end of the records does not
    // shift the list. Rows beyond the list keep what the driver gave them, and so does a column
    // marked kColumnValue.
    if (r == kDrvOk && row < statuses.size()) {
      const std::vector<int16_t>& s = statuses[row++];
      for (size_t k = 0; k < s.size() && k < rows->count; ++k)
        if (s[k] != kColumnValue) rows->columns[k].status = s[k];
    }
    return r;
  }

  static DriverResultCode PrepareSelect(DriverObject* o, const OutsideSelectDesc* desc, uint32_t a, uint32_t b,
                                        const uint16_t* list, void** cursor, uint32_t c, uint32_t d, uint32_t e,
                                        uint32_t f) {
    ++calls[kDbPrepareSelect];
    filtered += desc->filter != nullptr;
    return reinterpret_cast<DbPrepareSelectFn>(real[kDbPrepareSelect])(o, desc, a, b, list, cursor, c, d, e, f);
  }
  static inline int filtered = 0;

  DriverObject* object;
  // Clears what an earlier spy left in the static members, so statuses can be filled only after
  // the spy is made. The whole table is copied before single slots are replaced, which keeps the
  // other methods working, and the object is switched over last, when the table is complete.
  explicit DriverSpy(DriverObject* o) : object(o) {
    filtered = 0;
    real = o->methods;
    std::memcpy(table, real, sizeof table);
    std::memset(calls, 0, sizeof calls);
    statuses.clear();
    row = 0;
    table[kDbFetch] = reinterpret_cast<DriverMethod>(&Fetch);
    table[kDbPrepareSelect] = reinterpret_cast<DriverMethod>(&PrepareSelect);
    table[kDbDeleteMatching] = reinterpret_cast<DriverMethod>(
        &Counted<kDbDeleteMatching, DbDeleteMatchingFn, const OutsideTableId*, const DriverValue*,
                 const DriverFieldEntry*, uint32_t, uint32_t, uint32_t>);
    table[kDbTablePairBegin] =
        reinterpret_cast<DriverMethod>(&Counted<kDbTablePairBegin, DbTablePairFn, const OutsideTableId*>);
    table[kDbTablePairEnd] =
        reinterpret_cast<DriverMethod>(&Counted<kDbTablePairEnd, DbTablePairFn, const OutsideTableId*>);
    o->methods = table;
  }
  // Runs when the test body is left, also after a failed assertion, so the base fixture takes the
  // connection down through the real methods.
  ~DriverSpy() { object->methods = real; }
  DriverSpy(const DriverSpy&) = delete;
  DriverSpy& operator=(const DriverSpy&) = delete;
};

TEST_F(OutsideQuery, ColumnStatusesFetchAsBlankNaAndErrAndComputedValuesKeepTheirs) {
  DatabaseConnectionRec* db = OutsideCurrentDatabase();
  ASSERT_NE(db, nullptr);
  DriverSpy spy(db->object);
  // One entry per fetched row, one status per row buffer. There are two buffers for three fields,
  // as the computed one has none: in the second row -5 falls on name and 3 on age.
  DriverSpy::statuses = {{kColumnValue, kColumnValue}, {-5, 3}, {kColumnNull, kColumnValue}};
  ArenaScope a;
  const void* refs[2] = {Item("PEOPLE"), nullptr};
  QueryTable* t = nullptr;
  ASSERT_EQ(QueryTableListBuild(refs, a.arena, &t), 0);
  FieldValueList* fields = FieldValueListNew(a.arena);
  QueryField* f = nullptr;
  ASSERT_EQ(QueryFieldFind("name", t, &f, nullptr), 0);
  FieldValue* name = FieldValueAppend(fields, f);
  // A computed column between the plain ones takes no row buffer.
  FieldValue* computed = FieldValueAppend(fields, f);
  ASSERT_EQ(QueryFieldFind("age", t, &f, nullptr), 0);
  FieldValue* age = FieldValueAppend(fields, f);
  ASSERT_TRUE(name && computed && age);
  computed->flags = kFieldComputed;
  computed->type = kVsNumber;
  long double seven = 7;
  std::memcpy(computed->value, &seven, 10);
  g_query.kind = kQueryExtract;
  QueryCursor* c = nullptr;
  ASSERT_EQ(QueryCursorOpen(t, fields, nullptr, 0, &c), 0);
  ASSERT_EQ(DriverSpy::calls[kDbPrepareSelect], 1);
  ASSERT_EQ(c->ops->begin(c), 0);
  // Ten bytes are copied over a zeroed long double, the reverse of how the numbers are stored.
  auto number = [](const FieldValue* v) {
    long double x = 0;
    std::memcpy(&x, v->value, 10);
    return x;
  };
  ASSERT_EQ(c->ops->next(c), 0);
  EXPECT_EQ(name->type, kVsStringRef);
  EXPECT_EQ(name->attr, 0x7Du | 0x80u);
  ASSERT_EQ(age->type, kVsNumber);
  EXPECT_EQ(number(age), 30);
  EXPECT_EQ(age->attr, 0x71u | 0x80u);
  EXPECT_EQ(number(computed), 7);
  ASSERT_EQ(c->ops->next(c), 0);
  EXPECT_EQ(name->type, kVsNa) << "a negative status other than null";
  EXPECT_EQ(age->type, kVsErr) << "a positive status";
  EXPECT_EQ(age->attr, 0x71u | 0x80u);
  ASSERT_EQ(c->ops->next(c), 0);
  EXPECT_EQ(name->type, kVsBlank);
  // The null of the third row touches name alone; the age beside it is still Cole's.
  EXPECT_EQ(number(age), 25);
  EXPECT_EQ(computed->type, kVsNumber);
  EXPECT_EQ(number(computed), 7);
  // Without bit 9 of word 18 the bracket asks nothing of the driver.
  EXPECT_EQ(c->ops->bracket(c, 0), 0);
  EXPECT_EQ(c->ops->bracket(c, 1), 0);
  EXPECT_EQ(DriverSpy::calls[kDbTablePairBegin] + DriverSpy::calls[kDbTablePairEnd], 0);
  uint16_t w18 = CapabilityWordGet(db->capabilities, kCapTableOps);
  // The capability word is stored low byte first, so its bit 9 is bit 1 of the second byte: 0x0200
  // >> 8 is 0x02. The original byte is put back below, before the cursor is destroyed.
  db->capabilities[kCapTableOps + 1] = uint8_t((w18 | 0x0200) >> 8);
  EXPECT_EQ(c->ops->bracket(c, 0), 0);
  EXPECT_EQ(c->ops->bracket(c, 1), 0);
  EXPECT_EQ(DriverSpy::calls[kDbTablePairBegin], 1);
  EXPECT_EQ(DriverSpy::calls[kDbTablePairEnd], 1);
  db->capabilities[kCapTableOps + 1] = uint8_t(w18 >> 8);
  EXPECT_EQ(c->ops->destroy(c), 0);
  g_query.kind = 0;
}

TEST_F(OutsideQuery, ADeleteTheDriverCanTakeWholePreparesNoSelect) {
  DatabaseConnectionRec* db = OutsideCurrentDatabase();
  ASSERT_NE(db, nullptr);
  DriverSpy spy(db->object);
  Criterion("age", ">40");
  ASSERT_TRUE(Pushed("PEOPLE"));
  const void* inputs[2] = {Item("PEOPLE"), nullptr};
  QueryRangesSet(inputs, &criteria_, nullptr);
  // Baker, Dunn and Hall are over 40 and go in one call to the driver.
  ASSERT_EQ(QueryDeleteCommand(), 0);
  EXPECT_EQ(DriverSpy::calls[kDbPrepareSelect], 0);
  EXPECT_EQ(DriverSpy::calls[kDbDeleteMatching], 1);
  EXPECT_EQ(Text(data + "/club.db", "SELECT name FROM people ORDER BY name"), "Adams;Cole;Eve;Gray;");
  // Without searched deletion the rows go one by one through a select.
  uint16_t w18 = CapabilityWordGet(db->capabilities, kCapTableOps);
  // Clears bit 14 of the word through its high byte, where it is 0x40. Cole at 25 is then the one
  // match, found through a prepared select, which is why the count of selects rises from 0 to 1.
  db->capabilities[kCapTableOps + 1] = uint8_t((w18 & ~0x4000) >> 8);
  Criterion("age", "<30");
  QueryRangesSet(inputs, &criteria_, nullptr);
  ASSERT_EQ(QueryDeleteCommand(), 0);
  db->capabilities[kCapTableOps + 1] = uint8_t(w18 >> 8);
  EXPECT_EQ(DriverSpy::calls[kDbPrepareSelect], 1);
  EXPECT_EQ(Text(data + "/club.db", "SELECT name FROM people ORDER BY name"), "Adams;Eve;Gray;");
}

TEST_F(OutsideQuery, ADatabaseWithoutOperandSupportIsNeverGivenAFilter) {
  DatabaseConnectionRec* db = OutsideCurrentDatabase();
  ASSERT_NE(db, nullptr);
  DriverSpy spy(db->object);
  Criterion("city", "B*");
  Output({"name", "city", "age"});
  ASSERT_EQ(Extract(Item("PEOPLE")), 0);
  const std::vector<std::string> pushed = Rows3();
  EXPECT_EQ(pushed.size(), 4u);
  EXPECT_EQ(DriverSpy::filtered, 1);
  const uint8_t saved = db->capabilities[kCapOperands + 1];
  // Masking the high byte with 0x7F clears bit 15 of the operand word. The byte is restored before
  // the checks, so a failing one cannot leave the database changed.
  db->capabilities[kCapOperands + 1] = uint8_t(saved & 0x7F);
  EXPECT_FALSE(Pushed("PEOPLE"));
  ASSERT_EQ(Extract(Item("PEOPLE")), 0);
  db->capabilities[kCapOperands + 1] = saved;
  EXPECT_EQ(DriverSpy::filtered, 1) << "the second select came without a filter";
  EXPECT_EQ(DriverSpy::calls[kDbPrepareSelect], 2);
  EXPECT_EQ(Rows3(), pushed) << "the criteria were tested here instead";
}

// The filter of a criterion: the node kinds and codes in the order made.
std::string Nodes(const OutsideCursorRec* c) {
  std::string s;
  for (const DriverValue& n : c->filter) {
    if (!s.empty()) s += " ";
    if (n.cls == kValueClassOperator) {
      s += "op" + std::to_string(n.data.op.code) + "(" + std::to_string(n.data.op.operand[0]) + "," +
           std::to_string(n.data.op.operand[1]) + ")";
    } else if (n.cls == kValueClassField) {
      s += "f" + std::to_string(n.data.field);
    } else if (n.dataType == kTypeText) {
      s += "'" + std::string(n.data.t.text, n.data.t.length) + "'";
    } else {
      char b[40];
      std::snprintf(b, sizeof b, "%s%g", n.dataType == kTypeDate ? "d" : "", n.data.number);
      s += b;
    }
  }
  return s;
}

TEST_F(OutsideQuery, CriteriaBecomeFilterNodes) {
  struct Case {
    const char* header;
    const char* value;
    const char* nodes;
  };
  // Wildcards become the driver's, * to % and ? to _, and a percent sign of the text itself gets a
  // backslash, so "50%?" goes out as 50\%_. In the negated case op3 at node 0 points to op14 at
  // node 2, whose operands lie on both sides of it. Sheet day 59 goes out as the driver's number
  // 60.
  const Case cases[] = {
      {"city", "Boston", "op4(1,2) f1 'Boston'"},
      {"city", "B*", "op14(1,2) f1 'B%'"},
      {"city", "~B*", "op3(2,-1) f1 op14(1,3) 'B%'"},
      {"city", "50%?", "op14(1,2) f1 '50\\%_'"},
      {"age", ">35", "op7(1,2) f2 35"},
      {"any", "=AGE>30#AND#CITY=\"Boston\"", "op1(1,4) op7(2,3) f2 30 op4(5,6) f1 'Boston'"},
      {"d", "59", "op4(1,2) f3 d60"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.header) + " " + k.value);
    Criterion(k.header, k.value);
    if (std::strcmp(k.header, "d") == 0) {
      // Criterion has put "59" there as a label; a number in a date format takes its place so that
      // the criterion is read as a date.
      PutNumber(Cell(0, 1), 59);
      FormatCell(Cell(0, 1), 0x72);
    }
    ArenaScope a;
    const void* refs[2] = {Item("PEOPLE"), nullptr};
    QueryTable* t = nullptr;
    ASSERT_EQ(QueryTableListBuild(refs, a.arena, &t), 0);
    // The date column lives in "dates"; its criterion is read against it.
    if (std::strcmp(k.header, "d") == 0) {
      refs[0] = Item("KINDS");
      ASSERT_EQ(QueryTableListBuild(refs, a.arena, &t), 0);
    }
    FieldValueList* fields = FieldValueListNew(a.arena);
    for (int i = 0; i < 5; ++i) {
      const char* n = nullptr;
      // The loop ends at the first index without a field, so it serves the three columns of people
      // and the five of kinds.
      if (QueryTableOpsOf(t)->fieldName(t, i, &n)) break;
      QueryField* f = nullptr;
      ASSERT_EQ(QueryFieldFind(n, t, &f, nullptr), 0);
      f->flags |= kFieldBound;
      FieldValueAppend(fields, f);
    }
    int err = 0;
    CriteriaNode* tree = CriteriaRangeCompileEntry(&criteria_, t, a.arena, &err);
    ASSERT_EQ(err, 0);
    g_query.kind = kQueryExtract;
    QueryCursor* c = QueryPlanBuildEntry(t, fields, tree, 0, nullptr, a.arena, &err);
    ASSERT_EQ(err, 0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->test, nullptr) << "the driver tests these criteria";
    EXPECT_EQ(Nodes(static_cast<OutsideCursorRec*>(c)), k.nodes);
    // The cursor was built in this pass's arena, so it is released before the arena goes at the
    // end of the pass.
    EXPECT_EQ(QueryCursorsRelease(), 0);
    g_query.kind = 0;
  }
}

// A balanced OR of leaves "field > 1" (three nodes each), `wide` of them
// NOT over the comparison (four).
CriteriaNode* Ors(std::vector<std::vector<uint8_t>>& codes, int leaves, int wide, int* made) {
  if (leaves == 1) {
    auto* n = new CriteriaNode{};
    std::vector<uint8_t> code = {kFcTyped, 0, 0, 0, 0, kFcNumber};
    uint8_t real[10];
    CodePutReal(real, 1);
    code.insert(code.end(), real, real + 10);
    code.push_back(kFcGt);
    if ((*made)++ < wide) code.push_back(kFcNot);
    code.push_back(kFcEnd);
    codes.push_back(code);
    // The node points into the copy held by codes, not the local vector that ends here, so codes
    // has to outlive the tree.
    n->code = codes.back().data();
    n->codeLength = uint16_t(code.size());
    n->kind = kLeafOneTable;
    return n;
  }
  auto* n = new CriteriaNode{};
  n->kind = kNodeOr;
  n->left = Ors(codes, leaves / 2, wide, made);
  n->right = Ors(codes, leaves - leaves / 2, wide, made);
  return n;
}

void TreeFree(CriteriaNode* n) {
  if (!n) return;
  TreeFree(n->left);
  TreeFree(n->right);
  delete n;
}

TEST_F(OutsideQuery, AFilterOfMoreThan1322NodesIsRefused) {
  DatabaseConnectionRec* db = OutsideCurrentDatabase();
  ASSERT_NE(db, nullptr);
  struct Case {
    int wide;
    size_t nodes;
    int result;
  };
  // 330 leaves and 329 ORs make 1,319 nodes; each NOT adds one.
  for (const Case& k : {Case{3, 1322, 0}, Case{4, 0, kQmTooDeep}}) {
    std::vector<std::vector<uint8_t>> codes;
    codes.reserve(400);
    int made = 0;
    CriteriaNode* tree = Ors(codes, 330, k.wide, &made);
    auto* c = new OutsideCursorRec{};
    OutsideSelectDesc desc{};
    c->desc = &desc;
    c->database = db;
    c->tree = tree;
    EXPECT_EQ(OutsideFilterBuild(c), k.result);
    EXPECT_EQ(c->filter.size(), k.nodes);
    EXPECT_EQ(desc.filter != nullptr, k.result == 0);
    // The texts made for the filter are freed one by one with std::free before the cursor that
    // lists them is deleted.
    for (char* p : c->filterTexts) std::free(p);
    delete c;
    TreeFree(tree);
  }
  // An array and not a literal, because WildcardsToDriver rewrites the text in place.
  char text[] = "a*b?c";
  EXPECT_EQ(TextHasWildcard(text), 1);
  EXPECT_EQ(WildcardsToDriver(text), 1);
  EXPECT_STREQ(text, "a%b_c");
  EXPECT_EQ(TextHasWildcard("plain"), 0);
}

}  // namespace
