// The SQLite driver's database object, reached as the program reaches it:
// through the manager's entries and the method slots. The catalog, selects
// with filters, text constants that look like SQL, the day numbering,
// changes inside the transaction that commit and roll back end, SQL texts
// under the authorizer, malformed filters and closed handles.
#include <cmath>

#include "dbkit.h"

namespace {

using namespace dbkit;

// Runs the SQLite driver's database object against a prepared shop.db and compares results with
// exact texts. Each test starts from a fresh session, a started manager, one connection and one
// open database; the asserts stop a test early if either object is missing. The helpers go through
// the member db, so a test that wants another database object must swap it in first. Changes stay
// in the driver's transaction until a commit or rollback call, so rows read back through the same
// object include uncommitted ones.
struct DriverTest : Session {
  DriverObject* conn = nullptr;
  Db db;
  void SetUp() override {
    Session::SetUp();
    Start();
    conn = Connect();
    ASSERT_NE(conn, nullptr);
    db = Open(conn);
    ASSERT_NE(db.obj, nullptr);
  }
  std::string DbError(DriverErrorInfo* info = nullptr) { return LastErrorText(conn, db.obj, info); }

  // The catalog's tables as "name:kind".
  std::vector<std::string> Tables() {
    // The handle carries the position: each successful step moves it to another table, and the
    // attribute calls then answer for that table. Name and kind are turned into a string before
    // the next step. The loop ends on the first answer other than kDrvOk, without checking which
    // it was.
    void* h = nullptr;
    EXPECT_EQ(db.Call<CatalogOpenFn>(kCatalogOpen, &h), kDrvOk);
    std::vector<std::string> out;
    // A null table id asks for the next table in order; a filled one looks a table up by name.
    while (db.Call<CatalogNextTableFn>(kCatalogNextTable, h, static_cast<const OutsideTableId*>(nullptr)) ==
           kDrvOk) {
      DriverValue name{}, kind{};
      EXPECT_EQ(db.Call<CatalogAttributeFn>(kCatalogAttribute, h, uint16_t{kAttrTableName}, &name), kDrvOk);
      EXPECT_EQ(db.Call<CatalogAttributeFn>(kCatalogAttribute, h, uint16_t{kAttrTableKind}, &kind), kDrvOk);
      out.push_back(std::string(name.data.t.text) + ":" + std::to_string(static_cast<int>(kind.data.number)));
    }
    EXPECT_EQ(db.Call<CatalogCloseFn>(kCatalogClose, h), kDrvOk);
    return out;
  }

  // Selects the named columns of one table with an optional filter and
  // fetches every row as texts joined by '|'.
  DriverResultCode Select(const char* table, std::vector<const char*> columns, const Filter* filter,
                          std::vector<std::string>* rows, void** keep = nullptr, DriverRowBuffers* keepRows = nullptr) {
    // The filter's field numbers count positions in the columns passed here, not in the table.
    // With columns id, name, city, field 2 is city.
    OutsideTableId id{nullptr, table, nullptr, 0};
    std::vector<DriverFieldEntry> fields;
    for (const char* c : columns) fields.push_back(DriverFieldEntry{0, 1, c});
    // The list starts with its own count and continues with indexes into the entries. Three
    // columns give {3, 0, 1, 2}.
    std::vector<uint16_t> list{static_cast<uint16_t>(fields.size())};
    for (size_t i = 0; i < fields.size(); ++i) list.push_back(static_cast<uint16_t>(i));
    std::vector<DriverValue> nodes;
    if (filter) {
      nodes = filter->nodes;
      // The descriptor passes the nodes as a bare pointer with no count, so the array is filled up
      // to kMaxFilterNodes with zeroed values. Reading anywhere below that limit then stays inside
      // the vector.
      nodes.resize(kMaxFilterNodes);
    }
    OutsideSelectDesc desc{&id, fields.data(), filter ? nodes.data() : nullptr, list.data(), 1,
                           static_cast<uint16_t>(fields.size()), 0};
    void* cursor = nullptr;
    DriverResultCode r = db.Call<DbPrepareSelectFn>(kDbPrepareSelect, &desc, 0u, 0u,
                                                    static_cast<const uint16_t*>(nullptr), &cursor, 0u, 0u, 0u, 0u);
    // A refused prepare returns its code at once, which the tests of malformed filters compare. No
    // cursor is bound or freed on this path.
    if (r != kDrvOk) return r;
    // Calls without keepRows share one buffer set, which is reset before each use. A caller that
    // keeps its cursor should pass its own buffers, or the next Select would overwrite them.
    static DriverRowBuffers shared;
    DriverRowBuffers* buf = keepRows ? keepRows : &shared;
    *buf = DriverRowBuffers{};
    EXPECT_EQ(db.Call<DbBindColumnsFn>(kDbBindColumns, cursor, fields.data(), list.data(), buf,
                                       static_cast<const OutsideTableId*>(&id), DriverTypeList),
              kDrvOk);
    // Rows are fetched one at a time, so the current row's cells are column c of the buffers with
    // no row offset.
    while ((r = db.Call<DbFetchFn>(kDbFetch, cursor, buf, uint16_t{1}, uint16_t{0}, uint16_t{1}, uint16_t{1})) ==
           kDrvOk) {
      std::string row;
      for (uint16_t c = 0; c < buf->count; ++c) row += (c ? "|" : "") + CellText(buf->columns[c]);
      rows->push_back(row);
      // Stopping after the first row leaves the cursor on it, as the update and delete of the
      // current row need.
      if (keep) break;
    }
    if (keep) {
      *keep = cursor;
      // The result is kDrvOk when a first row was found and kDrvEnd when there was none. From here
      // the caller owns the cursor and must free and drop it.
      return r;
    }
    // Only a regular end is accepted, so an error in the middle of the rows fails the test instead
    // of looking like a shorter result.
    EXPECT_EQ(r, kDrvEnd);
    // The column buffers are released while the cursor still exists; dropping it comes second.
    EXPECT_EQ(db.Call<DbFreeCursorFn>(kDbFreeCursor, cursor, buf), kDrvOk);
    EXPECT_EQ(db.Call<DbCursorFn>(kDbDropCursor, cursor), kDrvOk);
    return kDrvOk;
  }

  // The database is a parameter here, unlike in Select. Values pair with columns by position, and
  // no count of values is passed, so both lists must have the same length. Columns left out of the
  // list are not set: a row inserted with id and seen has a NULL born.
  DriverResultCode Insert(Db target, const char* table, std::vector<const char*> columns,
                          std::vector<DriverValue> values) {
    OutsideTableId id{nullptr, table, nullptr, 0};
    std::vector<DriverFieldEntry> fields;
    for (const char* c : columns) fields.push_back(DriverFieldEntry{0, 1, c});
    std::vector<uint16_t> list{static_cast<uint16_t>(fields.size())};
    for (size_t i = 0; i < fields.size(); ++i) list.push_back(static_cast<uint16_t>(i));
    return target.Call<DbInsertRowFn>(kDbInsertRow, static_cast<const OutsideTableId*>(&id),
                                      static_cast<const DriverFieldEntry*>(fields.data()),
                                      static_cast<const uint16_t*>(list.data()),
                                      static_cast<const DriverValue*>(values.data()), 0u, 0u, 0u, 0u, 0u, 0u);
  }
};

// Builds a constant for inserts. Dates use the same number member as plain numbers, so only the
// type byte tells day 60 from the number 60.
DriverValue Number(double d, uint8_t type = kTypeDouble) {
  DriverValue v{};
  v.cls = kValueClassValue;
  v.dataType = type;
  v.data.number = d;
  return v;
}

TEST_F(DriverTest, TheCatalogListsTablesAViewAndColumnsWithTypesAndWidths) {
  // The tables come sorted by name. Kind 2 is the view and kind 1 an ordinary table.
  EXPECT_EQ(Tables(), (std::vector<std::string>{"boston:2", "customers:1", "orders:1"}));

  void* h = nullptr;
  ASSERT_EQ(db.Call<CatalogOpenFn>(kCatalogOpen, &h), kDrvOk);
  // The upper-case name must find the table customers, so the lookup ignores case. It also places
  // the handle on that table, and the column steps below start from there.
  OutsideTableId id{nullptr, "CUSTOMERS", nullptr, 0};
  ASSERT_EQ(db.Call<CatalogNextTableFn>(kCatalogNextTable, h, static_cast<const OutsideTableId*>(&id)), kDrvOk);
  DriverValue v{};
  ASSERT_EQ(db.Call<CatalogAttributeFn>(kCatalogAttribute, h, uint16_t{kAttrColumnCount}, &v), kDrvOk);
  EXPECT_EQ(v.data.number, 8);
  struct Col {
    const char* name;
    uint8_t type;
    int width, decimals;
  };
  // The order is that of the columns in the table. The date widths are the lengths of the stored
  // texts: 1900-03-01 has 10 characters, 1900-03-01 18:00:00 has 19. Only price has decimals.
  const Col expected[] = {{"id", kTypeDouble, 8, 0},    {"name", kTypeText, 30, 0},   {"city", kTypeText, 255, 0},
                          {"born", kTypeDate, 10, 0},   {"active", kTypeLogical, 1, 0}, {"price", kTypeDouble, 8, 2},
                          {"photo", kTypeRawText, 255, 0}, {"seen", kTypeDateTime, 19, 0}};
  for (const Col& c : expected) {
    SCOPED_TRACE(c.name);
    // Each step moves to one more column, and the attribute calls that follow describe that
    // column. Skipping a step would compare the wrong column with c.
    ASSERT_EQ(db.Call<CatalogNextColumnFn>(kCatalogNextColumn, h, 0u), kDrvOk);
    DriverValue name{}, type{}, width{}, decimals{}, text9{};
    ASSERT_EQ(db.Call<CatalogAttributeFn>(kCatalogAttribute, h, uint16_t{kAttrColumnName}, &name), kDrvOk);
    ASSERT_EQ(db.Call<CatalogAttributeFn>(kCatalogAttribute, h, uint16_t{kAttrDataType}, &type), kDrvOk);
    ASSERT_EQ(db.Call<CatalogAttributeFn>(kCatalogAttribute, h, uint16_t{kAttrWidth}, &width), kDrvOk);
    ASSERT_EQ(db.Call<CatalogAttributeFn>(kCatalogAttribute, h, uint16_t{kAttrDecimals}, &decimals), kDrvOk);
    ASSERT_EQ(db.Call<CatalogAttributeFn>(kCatalogAttribute, h, uint16_t{kAttrColumnText9}, &text9), kDrvOk);
    EXPECT_STREQ(name.data.t.text, c.name);
    // The second length counts the closing zero: id has length 2 and lengthPlus1 3. A filter text
    // that breaks this rule is refused in a later test.
    EXPECT_EQ(name.data.t.lengthPlus1, name.data.t.length + 1);
    EXPECT_EQ(type.data.typeByte, c.type);
    EXPECT_EQ(type.data.typeByte & kTypeAsksMapping, 0);
    EXPECT_EQ(width.data.number, c.width);
    EXPECT_EQ(decimals.data.number, c.decimals);
    EXPECT_EQ(text9.isNull, 1);
  }
  // After the eighth column the answer is the regular end, not an error.
  EXPECT_EQ(db.Call<CatalogNextColumnFn>(kCatalogNextColumn, h, 0u), kDrvEnd);

  // A name that is not there has its own code, distinct from the kDrvEnd of a finished walk, and
  // the handle stays usable for the next lookup.
  OutsideTableId missing{nullptr, "suppliers", nullptr, 0};
  EXPECT_EQ(db.Call<CatalogNextTableFn>(kCatalogNextTable, h, static_cast<const OutsideTableId*>(&missing)),
            kDrvTableNotFound);
  // The table customers exists, but the id also fills its first member. The driver must not ignore
  // that member and return the table anyway.
  OutsideTableId owned{"sales", "customers", nullptr, 0};
  EXPECT_EQ(db.Call<CatalogNextTableFn>(kCatalogNextTable, h, static_cast<const OutsideTableId*>(&owned)),
            kDrvTableNotFound);
  EXPECT_EQ(db.Call<CatalogCloseFn>(kCatalogClose, h), kDrvOk);
  // A closed catalog handle is refused with a text.
  EXPECT_EQ(db.Call<CatalogNextColumnFn>(kCatalogNextColumn, h, 0u), kDrvStaleObject);
  EXPECT_FALSE(DbError().empty());
}

TEST_F(DriverTest, CapabilitiesClaimWhatTheDriverDoes) {
  uint8_t caps[kCapabilitiesSize];
  // A word the driver leaves untouched reads 0xEEEE, so the comparisons with 0 and with 1 << 7
  // below pass only if the driver wrote those words itself.
  std::memset(caps, 0xEE, sizeof caps);
  ASSERT_EQ(db.Call<DbCapabilitiesFn>(kDbCapabilities, caps), kDrvOk);
  EXPECT_EQ(CapabilityWordGet(caps, kCapTransactions) & 0xC000, 0xC000);
  EXPECT_EQ(CapabilityWordGet(caps, kCapOperands) & 0xE000, 0xE000);
  EXPECT_NE(CapabilityWordGet(caps, kCapCatalog) & (1 << 13), 0);
  EXPECT_EQ(CapabilityWordGet(caps, kCapOperatorMask), 1 << 7);   // only word 38 is valid
  uint16_t ops = CapabilityWordGet(caps, kCapOperators38);
  // These are the operator bits that must be set; the remaining bits of the word are left
  // unchecked.
  for (int bit : {15, 14, 13, 12, 11, 10, 9, 8, 7, 4}) EXPECT_NE(ops & (1 << bit), 0) << bit;
  EXPECT_EQ(CapabilityWordGet(caps, kCapOperators42), 0);
  EXPECT_EQ(CapabilityWordGet(caps, kCapDistinctWord), 0);
  const char* types = nullptr;
  ASSERT_EQ(db.Call<DbTypeListFn>(kDbTypeList, &types), kDrvOk);
  // The list is a zero-terminated string with one type code per byte. Both its order and its
  // length are compared, so adding a type to the driver means changing this line too.
  EXPECT_EQ(std::string(types), std::string("\x01\x02\x11\x21\x41\x42\x43"));
  const char* name = nullptr;
  ASSERT_EQ(db.Call<DbTypeNameFn>(kDbTypeName, uint8_t{kTypeDate}, &name), kDrvOk);
  EXPECT_STREQ(name, "DATE");
  // Code 7 is not in the list above. The same code serves below for the type mapping and later for
  // a refused table definition.
  EXPECT_NE(db.Call<DbTypeNameFn>(kDbTypeName, uint8_t{7}, &name), kDrvOk);
  // A type it holds maps to itself; one it does not, and the choice of texts
  // it has none of, are refused.
  uint8_t mapped = 0;
  ASSERT_EQ(db.Call<DbMapTypeFn>(kDbMapType, uint8_t{kTypeText}, &mapped), kDrvOk);
  EXPECT_EQ(mapped, kTypeText);
  EXPECT_NE(db.Call<DbMapTypeFn>(kDbMapType, uint8_t{7}, &mapped), kDrvOk);
  EXPECT_NE(db.Call<DbChooseTextFn>(kDbChooseText, uint16_t{0}), kDrvOk);
  // Both ends of a table pair take a named table only.
  const OutsideTableId table{nullptr, "customers", nullptr, 0}, unnamed{nullptr, "", nullptr, 0};
  for (int method : {kDbTablePairBegin, kDbTablePairEnd}) {
    SCOPED_TRACE(method);
    EXPECT_EQ(db.Call<DbTablePairFn>(method, &table), kDrvOk);
    EXPECT_NE(db.Call<DbTablePairFn>(method, &unnamed), kDrvOk);
    EXPECT_NE(db.Call<DbTablePairFn>(method, static_cast<const OutsideTableId*>(nullptr)), kDrvOk);
  }
}

TEST_F(DriverTest, AFilterOfAComparisonAndAPatternFetchesTheExpectedRows) {
  // city = "Boston" AND name LIKE "B%"
  Filter f;
  // The root is made first because evaluation starts at node 0. Its operands get their indexes
  // only when they are added, so SetOperands links them afterwards.
  int root = f.Op(kFilterAnd);
  int eq = f.Cmp(kFilterEq, 2, "Boston");
  int like = f.Cmp(kFilterLike, 1, "B%");
  f.SetOperands(root, eq, like);
  std::vector<std::string> rows;
  ASSERT_EQ(Select("customers", {"id", "name", "city"}, &f, &rows), kDrvOk) << DbError();
  // Two rows have the city Boston, but only Bates also has a name starting with B. An OR in place
  // of the AND would return more rows.
  EXPECT_EQ(rows, std::vector<std::string>{"3|Bates|Boston"});

  // NOT over the pattern, OR a number comparison.
  Filter g;
  // The condition is NOT (name LIKE '%a%') OR id >= 6. Row 4 passes because O'Brien has no a; rows
  // 6 and 7 contain one and pass by their id. Row 5 holds the DROP TABLE text, whose only A is a
  // capital, and it stays out because SQLite's LIKE ignores the case of ASCII letters.
  int orNode = g.Op(kFilterOr);
  int notNode = g.Op(kFilterNot);
  int like2 = g.Cmp(kFilterLike, 1, "%a%");
  g.SetOperands(notNode, like2);
  int ge = g.Cmp(kFilterGe, 0, Filter::NumberValue(6));
  g.SetOperands(orNode, notNode, ge);
  rows.clear();
  ASSERT_EQ(Select("customers", {"id", "name"}, &g, &rows), kDrvOk) << DbError();
  EXPECT_EQ(rows, (std::vector<std::string>{"4|O'Brien", "6|a -- b", "7|Caf\xe9"}));
}

TEST_F(DriverTest, TextConstantsThatLookLikeSqlMatchOnlyThemselves) {
  const char* texts[] = {"O'Brien", "x; DROP TABLE customers", "a -- b", "Caf\xe9"};
  for (const char* t : texts) {
    SCOPED_TRACE(t);
    Filter f;
    f.Cmp(kFilterEq, 0, t);
    std::vector<std::string> rows;
    ASSERT_EQ(Select("customers", {"name", "id"}, &f, &rows), kDrvOk) << DbError();
    ASSERT_EQ(rows.size(), 1u);
    // The name is the first column, so the part before the first bar is compared with the
    // constant. The last text must come back as the single byte E9, the form in which it was
    // passed in.
    EXPECT_EQ(rows[0].substr(0, rows[0].find('|')), t);
  }
  Filter quoteOnly;
  // Pasted into the statement between plain quotes, this text would make the condition true for
  // all rows. As a constant it equals no name, so the result must be empty.
  quoteOnly.Cmp(kFilterEq, 0, "' OR '1'='1");
  std::vector<std::string> rows;
  ASSERT_EQ(Select("customers", {"name"}, &quoteOnly, &rows), kDrvOk);
  EXPECT_TRUE(rows.empty());
  // The count is still three after the text with DROP TABLE was used as a constant.
  EXPECT_EQ(Tables().size(), 3u);
}

TEST_F(DriverTest, OddTableAndColumnNamesAreQuoted) {
  // Doubled quotes inside a quoted SQL name stand for one quote, so the table is we"ird; x and the
  // first column col"1. The second column is an SQL keyword. The table is added to shop.db while
  // the driver already has it open, so the driver must notice the changed schema.
  MakeDb(dbFolder + "/shop.db", "CREATE TABLE \"we\"\"ird; x\" (\"col\"\"1\" TEXT, \"select\" INTEGER);"
                                "INSERT INTO \"we\"\"ird; x\" VALUES ('v', 4);");
  std::vector<std::string> rows;
  ASSERT_EQ(Select("we\"ird; x", {"col\"1", "select"}, nullptr, &rows), kDrvOk) << DbError();
  EXPECT_EQ(rows, std::vector<std::string>{"v|4"});
}

TEST_F(DriverTest, ValuesFetchByTheirTypesAndNullsByStatus) {
  std::vector<std::string> rows;
  ASSERT_EQ(Select("customers", {"born", "active", "price", "seen"}, nullptr, &rows), kDrvOk) << DbError();
  ASSERT_EQ(rows.size(), 7u);
  // 1970-05-01 is day 25689; a logical 2 fetches as 1.
  EXPECT_EQ(rows[0], "25689|L1|10.5|36925.5");
  // NULL shows up as a status of the cell, so it stays distinct from the 0 of a logical false.
  EXPECT_EQ(rows[1], "60|L0|20|NULL");
  EXPECT_EQ(rows[2], "61|L1|NULL|NULL");
  EXPECT_EQ(rows[3], "NULL|NULL|7|NULL");
}

TEST_F(DriverTest, RawTextAndHugeDeclaredSizesAreTakenAsTheyCome) {
  // SQLite accepts the declared size although it does not fit 64 bits. The driver has to read it
  // from the type text without overflowing.
  MakeDb(dbFolder + "/shop.db", "CREATE TABLE raw (b BLOB, t VARCHAR(99999999999999999999), n NUMERIC(7, 3));"
                                "INSERT INTO raw VALUES (x'C3A94142', 'Caf\xc3\xa9', 1.25);");
  std::vector<std::string> rows;
  ASSERT_EQ(Select("raw", {"b", "t", "n"}, nullptr, &rows), kDrvOk) << DbError();
  // The blob's bytes unchanged; the text in the Windows character set.
  EXPECT_EQ(rows, std::vector<std::string>{"\xc3\xa9" "AB|Caf\xe9|1.25"});
  void* h = nullptr;
  ASSERT_EQ(db.Call<CatalogOpenFn>(kCatalogOpen, &h), kDrvOk);
  OutsideTableId id{nullptr, "raw", nullptr, 0};
  ASSERT_EQ(db.Call<CatalogNextTableFn>(kCatalogNextTable, h, static_cast<const OutsideTableId*>(&id)), kDrvOk);
  // One pair of width and decimals per column, in table order. A BLOB without a size gives 255,
  // the huge VARCHAR is capped at 65535, and NUMERIC(7, 3) gives both its numbers.
  const double widths[][2] = {{255, 0}, {65535, 0}, {7, 3}};
  for (const auto& w : widths) {
    ASSERT_EQ(db.Call<CatalogNextColumnFn>(kCatalogNextColumn, h, 0u), kDrvOk);
    DriverValue width{}, decimals{};
    ASSERT_EQ(db.Call<CatalogAttributeFn>(kCatalogAttribute, h, uint16_t{kAttrWidth}, &width), kDrvOk);
    ASSERT_EQ(db.Call<CatalogAttributeFn>(kCatalogAttribute, h, uint16_t{kAttrDecimals}, &decimals), kDrvOk);
    EXPECT_EQ(width.data.number, w[0]);
    EXPECT_EQ(decimals.data.number, w[1]);
  }
  EXPECT_EQ(db.Call<CatalogCloseFn>(kCatalogClose, h), kDrvOk);
}

TEST_F(DriverTest, TheDaysAroundTheFirstOfMarch1900RoundTrip) {
  // Written as driver days 60 and 61, stored as ISO texts, read back.
  ASSERT_EQ(Insert(db, "customers", {"id", "born"}, {Number(8), Number(60, kTypeDate)}), kDrvOk) << DbError();
  ASSERT_EQ(Insert(db, "customers", {"id", "born"}, {Number(9), Number(61, kTypeDate)}), kDrvOk) << DbError();
  // The fraction is the time of day: 0.75 of 24 hours is 18:00, so 61.75 is stored as 1900-03-01
  // 18:00:00.
  ASSERT_EQ(Insert(db, "customers", {"id", "seen"}, {Number(10), Number(61.75, kTypeDate)}), kDrvOk) << DbError();
  // Without the commit the separate connection below would not see the new rows.
  ASSERT_EQ(db.Call<DbTransactionFn>(kDbCommit), kDrvOk);
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open((dbFolder + "/shop.db").c_str(), &raw), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  // Rows 8 and 9 fill born and row 10 fills seen, so coalesce picks the column that was written.
  // Reading with SQLite directly shows the stored text without the driver's conversion back to day
  // numbers.
  ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT coalesce(born, seen) FROM customers WHERE id >= 8 ORDER BY id", -1, &st,
                               nullptr),
            SQLITE_OK);
  std::vector<std::string> stored;
  while (sqlite3_step(st) == SQLITE_ROW) stored.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  // The statement is finalized first, since sqlite3_close refuses a connection that still has one.
  sqlite3_finalize(st);
  sqlite3_close(raw);
  EXPECT_EQ(stored, (std::vector<std::string>{"1900-02-28", "1900-03-01", "1900-03-01 18:00:00"}));

  Filter f;
  // Field 1 is born. Rows 2 and 8 hold day 60 and fall just below the limit; rows without a date,
  // such as row 10, never satisfy the comparison.
  f.Cmp(kFilterGe, 1, Filter::NumberValue(61, kTypeDate));
  std::vector<std::string> rows;
  ASSERT_EQ(Select("customers", {"id", "born"}, &f, &rows), kDrvOk) << DbError();
  EXPECT_EQ(rows, (std::vector<std::string>{"1|25689", "3|61", "9|61"}));
}

TEST_F(DriverTest, RollBackUndoesAnInsertAndACommitIsSeenByASecondConnection) {
  ASSERT_EQ(Insert(db, "orders", {"no", "customer", "amount"}, {Number(200), Number(1), Number(2.5)}), kDrvOk)
      << DbError();
  std::vector<std::string> rows;
  ASSERT_EQ(Select("orders", {"no"}, nullptr, &rows), kDrvOk);
  // The two rows of the fixture and the uncommitted 200, which the same connection sees inside its
  // own transaction.
  EXPECT_EQ(rows.size(), 3u);
  ASSERT_EQ(db.Call<DbTransactionFn>(kDbRollback), kDrvOk) << DbError();
  rows.clear();
  ASSERT_EQ(Select("orders", {"no"}, nullptr, &rows), kDrvOk);
  EXPECT_EQ(rows, (std::vector<std::string>{"100", "101"}));

  ASSERT_EQ(Insert(db, "orders", {"no"}, {Number(300)}), kDrvOk) << DbError();
  ASSERT_EQ(db.Call<DbTransactionFn>(kDbCommit), kDrvOk) << DbError();
  DriverObject* conn2 = Connect();
  Db db2 = Open(conn2);
  // Select reads the member db, so the second database object is swapped in for one call. The
  // check inside is an EXPECT because a failed ASSERT would leave the test before the swap back.
  std::swap(db, db2);
  rows.clear();
  EXPECT_EQ(Select("orders", {"no"}, nullptr, &rows), kDrvOk);
  std::swap(db, db2);
  EXPECT_EQ(rows, (std::vector<std::string>{"100", "101", "300"}));
  // Without a change there is nothing to end.
  EXPECT_EQ(db.Call<DbTransactionFn>(kDbCommit), kDrvOk);
  EXPECT_EQ(db.Call<DbTransactionFn>(kDbRollback), kDrvOk);
}

TEST_F(DriverTest, TheCurrentRowIsUpdatedAndDeletedAndMatchingRowsDeleted) {
  void* cursor = nullptr;
  DriverRowBuffers rows{};
  std::vector<std::string> got;
  Filter f;
  // The condition picks one row, so the cursor kept by Select stands on row 2 when it returns.
  f.Cmp(kFilterEq, 0, Filter::NumberValue(2));
  ASSERT_EQ(Select("customers", {"id", "name"}, &f, &got, &cursor, &rows), kDrvOk) << DbError();
  EXPECT_EQ(got, std::vector<std::string>{"2|Baker"});
  OutsideTableId id{nullptr, "customers", nullptr, 0};
  DriverFieldEntry field{0, 1, "name"};
  // One column, at entry 0: the count comes first, as in the lists that Select builds.
  uint16_t list[] = {1, 0};
  const std::string valueText = "Barker";  // the value keeps a pointer into it
  DriverValue value = Filter::TextValue(valueText);
  // No filter is passed. The row to change is the one the cursor fetched last, so the fetch in
  // Select has to come first.
  ASSERT_EQ(db.Call<DbUpdateCurrentFn>(kDbUpdateCurrent, static_cast<const OutsideTableId*>(&id), cursor,
                                       static_cast<const DriverFieldEntry*>(&field), static_cast<const uint16_t*>(list),
                                       static_cast<const DriverValue*>(&value), 0u, 0u),
            kDrvOk)
      << DbError();
  // The update must leave the cursor on its row, because the delete addresses the same current row
  // without another fetch.
  ASSERT_EQ(db.Call<DbDeleteCurrentFn>(kDbDeleteCurrent, static_cast<const OutsideTableId*>(&id), cursor, 0u),
            kDrvOk)
      << DbError();
  // The row is gone: no current row is left to change.
  EXPECT_NE(db.Call<DbDeleteCurrentFn>(kDbDeleteCurrent, static_cast<const OutsideTableId*>(&id), cursor, 0u),
            kDrvOk);
  EXPECT_EQ(db.Call<DbFreeCursorFn>(kDbFreeCursor, cursor, &rows), kDrvOk);
  EXPECT_EQ(db.Call<DbCursorFn>(kDbDropCursor, cursor), kDrvOk);

  Filter city;
  // The underscore stands for exactly one character, so B_s% takes both Boston and Basel. Field 0
  // refers to cityField, the only entry passed with this call.
  city.Cmp(kFilterLike, 0, "B_s%");
  std::vector<DriverValue> nodes = city.nodes;
  // This call also gets the nodes without a count, so they are filled up as in Select.
  nodes.resize(kMaxFilterNodes);
  DriverFieldEntry cityField{0, 1, "city"};
  ASSERT_EQ(db.Call<DbDeleteMatchingFn>(kDbDeleteMatching, static_cast<const OutsideTableId*>(&id),
                                        static_cast<const DriverValue*>(nodes.data()),
                                        static_cast<const DriverFieldEntry*>(&cityField), 0u, 0u, 0u),
            kDrvOk)
      << DbError();
  got.clear();
  ASSERT_EQ(Select("customers", {"id"}, nullptr, &got), kDrvOk);
  EXPECT_EQ(got, (std::vector<std::string>{"4", "5", "7"}));   // the two Bostons and Basel are gone
}

TEST_F(DriverTest, MalformedFiltersAreRefusedWithADriverText) {
  struct Case {
    const char* what;
    std::vector<DriverValue> nodes;
    DriverResultCode code;
  };
  // Builds a raw operator node, so that shapes the Filter helper would not produce can be tested.
  // An operand of -1 means that there is none; the third is left empty in every case.
  auto op = [](int16_t code, int16_t a, int16_t b = -1) {
    DriverValue v{};
    v.cls = kValueClassOperator;
    v.data.op.code = code;
    v.data.op.operand[0] = a;
    v.data.op.operand[1] = b;
    v.data.op.operand[2] = -1;
    return v;
  };
  auto field = [](int16_t i) {
    DriverValue v{};
    v.cls = kValueClassField;
    v.data.field = i;
    return v;
  };
  const std::string badTextText = "abc";  // the value keeps a pointer into it
  DriverValue badText = Filter::TextValue(badTextText);
  // The text has 3 characters, so the matching value would be 4. A reader trusting 9 would run
  // past the end of the string.
  badText.data.t.lengthPlus1 = 9;
  const std::string nullTextText = "abc";  // the value keeps a pointer into it
  DriverValue nullText = Filter::TextValue(nullTextText);
  nullText.data.t.text = nullptr;
  DriverValue unknownClass{};
  unknownClass.cls = 9;
  // Node 0 is the root in each case and operands are indexes into the same list. In the cycle,
  // node 1 points back to node 0. Only an operation the driver does not offer gives
  // kDrvUnsupported; broken structure gives kDrvBadRequest.
  const Case cases[] = {
      {"operand out of range", {op(kFilterEq, 1, 5000), field(0)}, kDrvBadRequest},
      {"negative operand", {op(kFilterEq, 1, -7), field(0)}, kDrvBadRequest},
      {"cycle", {op(kFilterAnd, 1, 2), op(kFilterEq, 2, 0), field(0)}, kDrvBadRequest},
      {"node reached twice", {op(kFilterAnd, 1, 1), op(kFilterEq, 2, 3), field(0), field(0)}, kDrvBadRequest},
      {"missing operand", {op(kFilterEq, 1), field(0)}, kDrvBadRequest},
      {"unknown class", {unknownClass}, kDrvBadRequest},
      {"operation not offered", {op(19, 1, 2), field(0), field(0)}, kDrvUnsupported},
      {"field beyond the entries", {op(kFilterEq, 1, 2), field(0), field(3)}, kDrvBadRequest},
      {"text length wrong", {op(kFilterEq, 1, 2), field(0), badText}, kDrvBadRequest},
      {"text without pointer", {op(kFilterEq, 1, 2), field(0), nullText}, kDrvBadRequest},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Filter f;
    f.nodes = c.nodes;
    std::vector<std::string> rows;
    // Only id is selected, so field 0 is the one valid field and field 3 lies beyond the entries.
    EXPECT_EQ(Select("customers", {"id"}, &f, &rows), c.code);
    DriverErrorInfo info{};
    EXPECT_FALSE(DbError(&info).empty());
    // The error record must carry the same code as the call, so each refusal has to replace the
    // error of the case before.
    EXPECT_EQ(info.status1, c.code);
  }
  // Nesting within the depth limit is built, far beyond it refused.
  for (int depth : {30, 1000}) {
    Filter f;
    // Node i points to node i + 1, and the comparison added after the loop takes the last index.
    // With depth 30 the NOTs are nodes 0 to 29 and the comparison is node 30.
    for (int i = 0; i < depth; ++i) f.Op(kFilterNot, i + 1);
    f.Cmp(kFilterEq, 0, Filter::NumberValue(1));
    std::vector<std::string> rows;
    DriverResultCode r = Select("customers", {"id"}, &f, &rows);
    if (depth == 30) {
      EXPECT_EQ(r, kDrvOk) << DbError();
      EXPECT_EQ(rows, std::vector<std::string>{"1"});   // an even number of NOTs
    } else {
      EXPECT_EQ(r, kDrvBadRequest);
    }
  }
  // A long chain of OR, as many criteria rows make, is not nesting.
  Filter chain;
  // The chain leans to the right: each OR holds one comparison and the next OR, and the last one
  // holds two comparisons. That makes 300 ORs and 301 comparisons.
  int top = chain.Op(kFilterOr);
  for (int i = 0; i < 300; ++i) {
    // The comparison with 1 occurs 100 times and the rest ask for 99, which no row has. Row 1 must
    // still come back once, and row 4 shows that the far end of the chain was reached.
    int eq = chain.Cmp(kFilterEq, 0, Filter::NumberValue(i % 3 == 0 ? 1 : 99));
    int next = i == 299 ? chain.Cmp(kFilterEq, 0, Filter::NumberValue(4)) : chain.Op(kFilterOr);
    chain.SetOperands(top, eq, next);
    top = next;
  }
  std::vector<std::string> rows;
  ASSERT_EQ(Select("customers", {"id"}, &chain, &rows), kDrvOk) << DbError();
  EXPECT_EQ(rows, (std::vector<std::string>{"1", "4"}));
}

TEST_F(DriverTest, SqlTextRunsOneStatementUnderTheAuthorizer) {
  struct Case {
    const char* sql;
    bool ok;
  };
  const Case cases[] = {
      {"SELECT name FROM customers WHERE id = 1 -- a comment", true},
      {"SELECT 1; ", true},
      {"SELECT 1; DROP TABLE customers", false},
      {"ATTACH DATABASE 'x.db' AS x", false},
      {"DETACH DATABASE main", false},
      {"PRAGMA journal_mode = OFF", false},
      {"PRAGMA writable_schema = 1", false},
      {"PRAGMA table_info(customers)", true},
      {"COMMIT", false},
      {"SELECT load_extension('x')", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    void* stmt = nullptr;
    uint16_t hasRows = 7;
    DriverResultCode r = db.Call<DbPrepareSqlFn>(kDbPrepareSql, c.sql, &stmt, 0u, 0u, &hasRows, 0u, 0u);
    if (r == kDrvOk) {
      // A text may be refused while it is prepared or when it runs. The result of the run replaces
      // r, so either stage counts, and a prepared statement is freed in both outcomes.
      r = db.Call<DbExecuteFn>(kDbExecute, stmt, 0u, 0u, 0u);
      EXPECT_EQ(db.Call<DbFreeStatementFn>(kDbFreeStatement, stmt, 0u, 0u, 0u, 0u), kDrvOk);
    }
    EXPECT_EQ(r == kDrvOk, c.ok) << DbError();
    if (!c.ok) {
      EXPECT_FALSE(DbError().empty());
    }
  }
  EXPECT_EQ(Tables().size(), 3u);

  // A statement with rows is read through a result cursor.
  void* stmt = nullptr;
  uint16_t hasRows = 0;
  ASSERT_EQ(db.Call<DbPrepareSqlFn>(kDbPrepareSql, "SELECT name FROM customers WHERE id < 3 ORDER BY id", &stmt, 0u,
                                    0u, &hasRows, 0u, 0u),
            kDrvOk);
  EXPECT_EQ(hasRows, 1);
  void* cursor = nullptr;
  // The cursor is a handle of its own on the statement's rows, so both have to be released at the
  // end, the cursor first.
  ASSERT_EQ(db.Call<DbOpenResultFn>(kDbOpenResult, stmt, &cursor), kDrvOk);
  DriverRowBuffers rows{};
  // Entries, list and table id are null because the statement itself determines the columns.
  ASSERT_EQ(db.Call<DbBindColumnsFn>(kDbBindColumns, cursor, static_cast<const DriverFieldEntry*>(nullptr),
                                     static_cast<const uint16_t*>(nullptr), &rows,
                                     static_cast<const OutsideTableId*>(nullptr), DriverTypeList),
            kDrvOk);
  std::vector<std::string> names;
  while (db.Call<DbFetchFn>(kDbFetch, cursor, &rows, uint16_t{1}, uint16_t{0}, uint16_t{1}, uint16_t{1}) == kDrvOk)
    names.push_back(CellText(rows.columns[0]));
  EXPECT_EQ(names, (std::vector<std::string>{"Adams", "Baker"}));
  // Executed again, the cursor starts over.
  ASSERT_EQ(db.Call<DbReexecuteFn>(kDbReexecute, cursor, 0u, 0u, 0u), kDrvOk);
  ASSERT_EQ(db.Call<DbFetchFn>(kDbFetch, cursor, &rows, uint16_t{1}, uint16_t{0}, uint16_t{1}, uint16_t{1}), kDrvOk);
  EXPECT_EQ(CellText(rows.columns[0]), "Adams");
  EXPECT_EQ(db.Call<DbFreeCursorFn>(kDbFreeCursor, cursor, &rows), kDrvOk);
  EXPECT_EQ(db.Call<DbCursorFn>(kDbDropCursor, cursor), kDrvOk);
  EXPECT_EQ(db.Call<DbFreeStatementFn>(kDbFreeStatement, stmt, 0u, 0u, 0u, 0u), kDrvOk);
  // Closed handles answer with a text.
  EXPECT_EQ(db.Call<DbFetchFn>(kDbFetch, cursor, &rows, uint16_t{1}, uint16_t{0}, uint16_t{1}, uint16_t{1}),
            kDrvStaleObject);
  EXPECT_FALSE(DbError().empty());
  // The driver must recognise a handle value that it has already released and answer with a code
  // rather than use the memory behind it.
  EXPECT_EQ(db.Call<DbExecuteFn>(kDbExecute, stmt, 0u, 0u, 0u), kDrvStaleObject);
}

TEST_F(DriverTest, ACommandTextChangeIsUndoneByRollBack) {
  // The change goes through SQL text instead of the row methods, yet it must belong to the same
  // transaction for the rollback to reach it.
  ASSERT_EQ(db.Call<DbCommandFn>(kDbCommand, "UPDATE customers SET city = 'Rome'"), kDrvOk) << DbError();
  ASSERT_EQ(db.Call<DbTransactionFn>(kDbRollback), kDrvOk);
  std::vector<std::string> rows;
  Filter f;
  f.Cmp(kFilterEq, 0, "Rome");
  ASSERT_EQ(Select("customers", {"city"}, &f, &rows), kDrvOk);
  EXPECT_TRUE(rows.empty());
  // As with prepared texts, a command holds one statement only.
  EXPECT_NE(db.Call<DbCommandFn>(kDbCommand, "DELETE FROM orders; DELETE FROM customers"), kDrvOk);
}

TEST_F(DriverTest, TablesAreCreatedAndDropped) {
  OutsideTableId id{nullptr, "new table", nullptr, 0};
  // The table name has a blank and the column when is an SQL keyword, so creating them works only
  // with quoted names. The count passed with the call must match this array.
  ColumnDefinition cols[] = {{"label", nullptr, nullptr, nullptr, 20, 0, kTypeText, 0},
                             {"when", nullptr, nullptr, nullptr, 0, 0, kTypeDate, 0},
                             {"ok", nullptr, nullptr, nullptr, 0, 0, kTypeLogical, 0}};
  ASSERT_EQ(db.Call<DbCreateTableFn>(kDbCreateTable, static_cast<const OutsideTableId*>(&id),
                                     static_cast<const ColumnDefinition*>(cols), uint16_t{3}, ""),
            kDrvOk)
      << DbError();
  ASSERT_EQ(db.Call<DbTransactionFn>(kDbCommit), kDrvOk);
  EXPECT_EQ(Tables(), (std::vector<std::string>{"boston:2", "customers:1", "new table:1", "orders:1"}));
  ColumnDefinition bad[] = {{"x", nullptr, nullptr, nullptr, 0, 0, 7, 0}};
  OutsideTableId id2{nullptr, "other", nullptr, 0};
  EXPECT_EQ(db.Call<DbCreateTableFn>(kDbCreateTable, static_cast<const OutsideTableId*>(&id2),
                                     static_cast<const ColumnDefinition*>(bad), uint16_t{1}, ""),
            kDrvBadRequest);
  EXPECT_EQ(db.Call<DbDropFn>(kDbDropTable, static_cast<const OutsideTableId*>(&id)), kDrvOk) << DbError();
  OutsideTableId view{nullptr, "boston", nullptr, 0};
  // A view is not dropped through the table method. The refusal must leave it in place, since the
  // next call drops it as a view.
  EXPECT_NE(db.Call<DbDropFn>(kDbDropTable, static_cast<const OutsideTableId*>(&view)), kDrvOk);
  EXPECT_EQ(db.Call<DbDropFn>(kDbDropView, static_cast<const OutsideTableId*>(&view)), kDrvOk) << DbError();
  ASSERT_EQ(db.Call<DbTransactionFn>(kDbCommit), kDrvOk);
  EXPECT_EQ(Tables(), (std::vector<std::string>{"customers:1", "orders:1"}));
}

}  // namespace
