// The outside table commands and the macro commands of outside databases,
// against the SQLite driver over fixture databases: tables made from a
// definition range or from another table or a worksheet range, the
// definitions, table lists and command texts into and out of ranges, drops,
// and the macro commands run from macro cells with the login they ask for.
#include "outside_fixture.h"

#include <win/dialogs.h>
#include <win/dos.h>
#include <win/user.h>

#include "argref.h"
#include "cellwrite.h"
#include "outsidetable.h"
#include "recorder.h"

namespace {

// The columns of a table as "name TYPE" joined by commas, as SQLite keeps
// them; empty when the table is not there.
std::string Columns(const std::string& path, const char* table) {
  // The check goes through a connection of its own, so it sees only what the code under test has
  // committed. A failed open gives "?", which cannot be mistaken for the empty result of a missing
  // table.
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return "?";
  sqlite3_stmt* st = nullptr;
  std::string out;
  if (sqlite3_prepare_v2(db, "SELECT name, type FROM pragma_table_info(?1)", -1, &st, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(st, 1, table, -1, SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW) {
      if (!out.empty()) out += ",";
      // The type is the text of the column's declaration, so a width stays visible, as in "label
      // TEXT(20)".
      out += std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + " " +
             reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    }
  }
  // The statement has to go first, since sqlite3_close refuses to close a connection that still
  // has one. Finalizing the null left by a failed prepare does nothing.
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

// Gives the first column of the first row only. The other outcomes stay apart: "?" when the file
// does not open, "(none)" when the statement fails or has no row, "NULL" for a null value.
std::string Scalar(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return "?";
  sqlite3_stmt* st = nullptr;
  std::string out = "(none)";
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    out = sqlite3_column_text(st, 0) != nullptr ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : "NULL";
  // SQLite owns the text that sqlite3_column_text returns and frees it here, so the result has to
  // be copied into the string before this.
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

// The tests expect this where a list has no value to give, such as a table's owner or remarks, and
// Empty where a cell was cleared or left unwritten.
bool IsNa(CellAddr a) { return CellContentClass(a) == 5; }

class OutsideTables : public Outside {
 protected:
  // The full path is for Columns and Scalar, which open the file themselves. The code under test
  // finds the same file through the connection text "SQLite shop.db".
  std::string Shop() const { return data + "/shop.db"; }
  // One definition row at row `row` from column A.
  void DefinitionRow(unsigned row, const char* name, const char* type, const char* widthText, double width) {
    // The width goes in as a label when widthText is given, and width is then ignored; a null
    // widthText writes the number. The last three of the six definition columns are not touched.
    PutLabel(Cell(0, row), name);
    PutLabel(Cell(1, row), type);
    if (widthText != nullptr) PutLabel(Cell(2, row), widthText);
    else PutNumber(Cell(2, row), width);
  }
  // This one-cell range stands for the pending list instead of a place on the worksheet.
  // TableDefinitionFillTo given it keeps the definition in memory, and CreateTableFrom given it
  // makes the table from there.
  RangeDesc Marker() const { return Range(255, 8191, 255, 8191); }
};

TEST_F(OutsideTables, ATableIsMadeFromADefinitionRangeAndItsNameBound) {
  MakeShop();
  ASSERT_EQ(ConnectionTextSet("SQLite shop.db items"), 0);
  // The two names come from different places: the connection text names the new table, items, and
  // this call gives the range name, ITEMS, that is bound to it. Both must be set before
  // CreateTableFrom.
  ASSERT_EQ(CreateTablePrepare("ITEMS", ""), 0);
  // Only the text type carries its width into the declaration: the 8 given here is dropped and
  // leaves "id DOUBLE", while the 20 of the next row gives "label TEXT(20)".
  DefinitionRow(0, "id", "DOUBLE", nullptr, 8);
  DefinitionRow(1, "label", "text", nullptr, 20);   // type names compare without case
  DefinitionRow(2, "born", "DATE", nullptr, 0);
  PutLabel(Cell(3, 1), "a remark");
  // The arguments are first column, first row, last column, last row, so this is A1..F3: six
  // columns wide, with one row for each column of the table.
  RangeDesc def = Range(0, 0, 5, 2);
  ASSERT_EQ(CreateTableFrom(&def), 0);
  EXPECT_EQ(Columns(Shop(), "items"), "id DOUBLE,label TEXT(20),born DATE");
  OutsideTableRec* t = OutsideTableOfReference(NameValue("ITEMS"));
  ASSERT_NE(t, nullptr) << "the range name stands for the new table";
  EXPECT_STREQ(t->id->table, "items");
  EXPECT_EQ(CreateTableFrom(&def), kMsgNoCreation) << "the creation was done with";
}

TEST_F(OutsideTables, DefinitionsThatCannotBeReadCreateNothing) {
  MakeShop();
  ASSERT_EQ(ConnectionTextSet("SQLite shop.db items"), 0);
  RangeDesc def = Range(0, 0, 5, 0);
  // Nothing has been prepared yet, and that is the answer given, although the range is empty as
  // well.
  EXPECT_EQ(CreateTableFrom(&def), kMsgNoCreation);
  struct Case {
    const char* name;
    const char* type;
    const char* widthText;
    RangeDesc range;
    int result;
  };
  const Case cases[] = {
      {"id", "MONEY", nullptr, Range(0, 0, 5, 0), kMsgBadDefinitionRow},       // not one of the database's types
      {"id", "DOUBLE", "8,2", Range(0, 0, 5, 0), kMsgBadDefinitionRow},        // a text width for a type but 7
      {"", "DOUBLE", nullptr, Range(0, 0, 5, 0), kMsgBadDefinitionRow},        // no column name
      {"id", "DOUBLE", nullptr, Range(0, 0, 4, 0), kMsgDefinitionShape},       // five columns
      {"id", "DOUBLE", nullptr, Range(0, 0, 0, 0), kMsgNoDefinition},          // one cell, no pending list
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Each case prepares its own creation, so its result speaks of the definition and not of a
    // missing creation.
    ASSERT_EQ(CreateTablePrepare("ITEMS", ""), 0);
    // All cases share row 0, so the full width of a definition row is cleared first.
    for (unsigned col = 0; col < 6; ++col) CellErase(Cell(col, 0));
    DefinitionRow(0, c.name, c.type, c.widthText, 8);
    RangeDesc r = c.range;
    EXPECT_EQ(CreateTableFrom(&r), c.result);
    // A refused definition must leave both sides alone: no table in the file and no range name on
    // the worksheet.
    EXPECT_EQ(Columns(Shop(), "items"), "");
    EXPECT_EQ(NameValue("ITEMS"), 0u);
  }
  // No range at all gets the same answer as a single cell without a pending list.
  EXPECT_EQ(CreateTableFrom(nullptr), kMsgNoDefinition);
  // The creation prepared in the last pass was never carried out, so it is dropped here.
  CreateTableReset();
}

TEST_F(OutsideTables, TheColumnListWritesSixCellsAColumnAndClearsTheRest) {
  MakeShop();
  ASSERT_EQ(ConnectionTextSet("SQLite shop.db customers"), 0);
  ASSERT_EQ(UseTable("CUST"), 0);
  // The table has three columns, so the list fills rows 0 to 2. These old labels lie below it, one
  // in the first column and one in the last corner of the range, to show that the whole remainder
  // is cleared.
  PutLabel(Cell(0, 5), "old");
  PutLabel(Cell(5, 9), "old");
  PutLabel(Cell(6, 0), "beside");
  RangeDesc out = Range(0, 0, 5, 9);
  // Binding a table with UseTable does not make it the remembered one; that takes the
  // RememberedTableSet call that follows.
  EXPECT_EQ(ColumnListToRange(&out), kOdNotOutsideTable) << "no table remembered";
  ASSERT_EQ(RememberedTableSet(NameValue("CUST")), 0);
  ASSERT_EQ(ColumnListToRange(&out), 0);
  const char* names[] = {"id", "name", "city"};
  const char* types[] = {"DOUBLE", "TEXT", "TEXT"};
  // These widths return when the list serves as a definition: the copy made of this table in a
  // later test gets TEXT(255) for its text columns and plain DOUBLE for id.
  const double widths[] = {8, 255, 255};
  for (unsigned row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(LabelAt(Cell(0, row)), names[row]);
    EXPECT_EQ(LabelAt(Cell(1, row)), types[row]);
    EXPECT_EQ(NumberAt(Cell(2, row)), widths[row]);
    for (unsigned col = 3; col < 6; ++col) EXPECT_TRUE(IsNa(Cell(col, row))) << col;
  }
  EXPECT_TRUE(Empty(Cell(0, 5)));
  EXPECT_TRUE(Empty(Cell(5, 9)));
  EXPECT_EQ(LabelAt(Cell(6, 0)), "beside") << "only the range is written";
  OutsideTableRec* t = OutsideTableOfReference(NameValue("CUST"));
  ASSERT_EQ(OutsideColumnCount(t), 3) << "the cached names were made anew";
  EXPECT_STREQ(OutsideColumnName(t, 2), "city");
  // Too small a range: full; too near the last column: not usable.
  RangeDesc two = Range(0, 20, 5, 21);
  // Rows 20 and 21 have room for two of the three columns.
  EXPECT_EQ(ColumnListToRange(&two), kMsgRangeOpen);
  // A definition is six cells wide, and from column 251 the sixth would be column 256, one past
  // the last.
  RangeDesc edge = Range(251, 0, 255, 5);
  EXPECT_EQ(ColumnListToRange(&edge), kMsgRangeOpen);
}

TEST_F(OutsideTables, TheTableListGivesNameOwnerAndRemarks) {
  MakeShop();
  PutLabel(Cell(1, 4), "old");
  // Four rows for two tables: rows 1 and 2 take the names, and rows 3 and 4 must come out empty,
  // the old label included.
  RangeDesc out = Range(1, 1, 3, 4);
  ASSERT_EQ(TableListToRange(&out), 0);
  EXPECT_EQ(LabelAt(Cell(1, 1)), "customers");
  EXPECT_TRUE(IsNa(Cell(2, 1)));
  EXPECT_TRUE(IsNa(Cell(3, 1)));
  EXPECT_EQ(LabelAt(Cell(1, 2)), "orders");
  EXPECT_TRUE(Empty(Cell(1, 3)));
  EXPECT_TRUE(Empty(Cell(1, 4)));
  RangeDesc one = Range(1, 10, 3, 10);
  EXPECT_EQ(TableListToRange(&one), kMsgRangeOpen) << "two tables, one row";
  // A single cell runs down as far as the tables go.
  RangeDesc cell = Range(7, 0, 7, 0);
  ASSERT_EQ(TableListToRange(&cell), 0);
  EXPECT_EQ(LabelAt(Cell(7, 1)), "orders");
  DatabaseClose();
  EXPECT_EQ(TableListToRange(&out), kOdNoDatabase);
}

TEST_F(OutsideTables, ADropRemovesEveryNameOfTheTable) {
  MakeShop();
  ASSERT_EQ(ConnectionTextSet("SQLite shop.db orders"), 0);
  ASSERT_EQ(UseTable("ORD1"), 0);
  ASSERT_EQ(UseTable("ORD2"), 0);
  ASSERT_EQ(ConnectionTextSet("SQLite shop.db customers"), 0);
  ASSERT_EQ(UseTable("CUST"), 0);
  // The drop takes its table from the connection text, not from a range name. The capitals show
  // that orders, and the names bound to it, are found without regard to case.
  ASSERT_EQ(ConnectionTextSet("SQLite shop.db ORDERS"), 0);
  ASSERT_EQ(DropTable(), 0);
  EXPECT_EQ(Columns(Shop(), "orders"), "");
  EXPECT_EQ(NameValue("ORD1"), 0u);
  EXPECT_EQ(NameValue("ORD2"), 0u);
  EXPECT_NE(OutsideTableOfReference(NameValue("CUST")), nullptr) << "the other table keeps its name";
  // A view goes by the driver's own call for views, and its name with it.
  ASSERT_EQ(DatabaseCommandSend("CREATE VIEW towns AS SELECT city FROM customers"), 0);
  ASSERT_EQ(ConnectionTextSet("SQLite shop.db towns"), 0);
  ASSERT_EQ(UseTable("TOWNS"), 0);
  ASSERT_EQ(DropTable(), 0);
  EXPECT_EQ(Scalar(Shop(), "SELECT COUNT(*) FROM sqlite_schema WHERE name = 'towns'"), "0");
  EXPECT_EQ(NameValue("TOWNS"), 0u);
  // A table the database does not have and a text that names no table at all are told apart by
  // their results.
  ASSERT_EQ(ConnectionTextSet("SQLite shop.db nothere"), 0);
  EXPECT_EQ(DropTable(), kOdTableNotFound);
  ASSERT_EQ(ConnectionTextSet("SQLite shop.db"), 0);
  EXPECT_EQ(DropTable(), kOdTextTwoWords);
}

TEST_F(OutsideTables, ACommandTextGoesToTheCurrentDatabase) {
  EXPECT_EQ(DatabaseCommandSend("DELETE FROM customers"), kOdNoDatabase);
  MakeShop();
  // Outside a macro the change is committed at once: Scalar sees it through its own connection
  // without a call of OutsideChangesEnd.
  ASSERT_EQ(DatabaseCommandSend("UPDATE customers SET city = 'Rome'"), 0);
  EXPECT_EQ(Scalar(Shop(), "SELECT city FROM customers"), "Rome");
  EXPECT_NE(DatabaseCommandSend("NOT A STATEMENT"), 0) << "the driver's refusal is a message";
  EXPECT_NE(DatabaseCommandSend(""), 0) << "an empty text reaches the driver, which refuses it";
}

TEST_F(OutsideTables, AWorksheetRangeGivesItsColumnsTypesAndWidths) {
  MakeShop();
  ASSERT_EQ(ConnectionTextSet("SQLite shop.db people"), 0);
  PutLabel(Cell(0, 0), "Name");
  PutLabel(Cell(1, 0), "Born");
  PutLabel(Cell(2, 0), "Amount");
  PutNumber(Cell(3, 0), 7);   // not a text: no column
  // The width is that of the column or of the longest text, whichever is greater. Short texts such
  // as "Ann" end as TEXT(9) in the macro tests; thirty letters give TEXT(30).
  const std::string longName(30, 'n');
  PutLabel(Cell(0, 1), "Ann");
  PutLabel(Cell(0, 2), longName.c_str());
  PutNumber(Cell(1, 1), 36000);
  // The cell's format decides the type here: 36000 becomes a DATE, while 12.5, left without a
  // format, becomes a DOUBLE.
  FormatCell(Cell(1, 1), 0x72);
  PutNumber(Cell(2, 1), 12.5);
  RangeDesc source = Range(0, 0, 3, 2);
  // The output is a single cell, and the definition spreads from it to three rows of six columns,
  // K1..P3.
  RangeDesc out = Range(10, 0, 10, 0);
  // Even a definition written to the worksheet needs a prepared creation.
  EXPECT_EQ(TableDefinitionFillTo(&source, &out), kMsgNoCreation);
  ASSERT_EQ(CreateTablePrepare("PEOPLE", ""), 0);
  ASSERT_EQ(TableDefinitionFillTo(&source, &out), 0);
  EXPECT_EQ(LabelAt(Cell(10, 0)), "Name");
  EXPECT_EQ(LabelAt(Cell(11, 0)), "TEXT");
  EXPECT_EQ(NumberAt(Cell(12, 0)), 30) << "the longest text is wider than the column";
  EXPECT_EQ(LabelAt(Cell(10, 1)), "Born");
  EXPECT_EQ(LabelAt(Cell(11, 1)), "DATE") << "a date format takes the date type";
  EXPECT_TRUE(Empty(Cell(12, 1)));
  EXPECT_EQ(LabelAt(Cell(11, 2)), "DOUBLE");
  EXPECT_TRUE(IsNa(Cell(13, 2)));
  EXPECT_TRUE(Empty(Cell(10, 3))) << "the number heading is skipped";
  // The range written is a definition the creation takes.
  RangeDesc def = Range(10, 0, 15, 2);
  ASSERT_EQ(CreateTableFrom(&def), 0);
  EXPECT_EQ(Columns(Shop(), "people"), "Name TEXT(30),Born DATE,Amount DOUBLE");

  // One row is no database range.
  ASSERT_EQ(ConnectionTextSet("SQLite shop.db people2"), 0);
  // The creation above used up its preparation, so the second table needs its own.
  ASSERT_EQ(CreateTablePrepare("P2", ""), 0);
  // The first row gives the column names and the rows below give types and widths, so a heading
  // row alone defines nothing.
  RangeDesc row = Range(0, 0, 3, 0);
  EXPECT_EQ(TableDefinitionFillTo(&row, &out), kMsgBadSource);
  // Into the pending list, and the table made from it.
  RangeDesc marker = Marker();
  // The refused source did not cancel the creation: this fill works without another
  // CreateTablePrepare.
  ASSERT_EQ(TableDefinitionFillTo(&source, &marker), 0);
  ASSERT_EQ(CreateTableFrom(&marker), 0);
  EXPECT_EQ(Columns(Shop(), "people2"), "Name TEXT(30),Born DATE,Amount DOUBLE");
  EXPECT_NE(OutsideTableOfReference(NameValue("P2")), nullptr);
}

TEST_F(OutsideTables, AnotherTablesDefinitionMakesACopyOfItsStructure) {
  MakeShop();
  ASSERT_EQ(ConnectionTextSet("SQLite shop.db customers"), 0);
  ASSERT_EQ(UseTable("CUST"), 0);
  ASSERT_EQ(ConnectionTextSet("SQLite shop.db clients"), 0);
  ASSERT_EQ(CreateTablePrepare("", ""), 0);
  NameItemData* item = nullptr;
  ASSERT_TRUE(RangeNameFind("CUST", CurrentFile(), &item));
  RangeDesc marker = Marker();
  // The source is given here as a range name's item instead of a range. Because CUST is bound to
  // an outside table, the definition comes from that table's columns and not from cells.
  ASSERT_EQ(TableDefinitionFillTo(item, &marker), 0);
  ASSERT_EQ(CreateTableFrom(&marker), 0);
  EXPECT_EQ(Columns(Shop(), "clients"), "id DOUBLE,name TEXT(255),city TEXT(255)");
  EXPECT_EQ(NameValue("clients"), 0u) << "without a range name nothing is bound";

  // Into a range name of one cell: the name grows to the rows written, and
  // the creation takes the definition by that name.
  PutLabel(Cell(0, 20), "x");
  // DEF starts as the one cell A21. Three rows of six columns written from there make it A21..F23,
  // which is why the end is checked as column 5 and row 22, counted from 0.
  ASSERT_EQ(RangeNameDefine(CurrentFile(), "DEF", Cell(0, 20), Cell(0, 20), 0, nullptr), 0);
  NameItemData* def = nullptr;
  ASSERT_TRUE(RangeNameFind("DEF", CurrentFile(), &def));
  ASSERT_EQ(ConnectionTextSet("SQLite shop.db clients2"), 0);
  ASSERT_EQ(CreateTablePrepare("", ""), 0);
  ASSERT_EQ(TableDefinitionFillTo(item, def), 0);
  RangeDesc grown{};
  NameRecordRange(def->record, &grown);
  EXPECT_EQ(CellAddrColumn(grown.end), 5u);
  EXPECT_EQ(CellAddrRow(grown.end), 22u);
  ASSERT_EQ(CreateTableFrom(def), 0);
  EXPECT_EQ(Columns(Shop(), "clients2"), "id DOUBLE,name TEXT(255),city TEXT(255)");
}

// ---------------------------------------------------------------------------
// The macro commands
// ---------------------------------------------------------------------------

TEST_F(OutsideTables, TheUseCommandBindsATableUnderItsRangeName) {
  // The places are fixed: the driver first, then user and password, the database fifth, the table
  // ninth and the range name tenth. An empty text and a place left blank count the same, as the
  // next macro shows.
  EXPECT_EQ(RunMacro("{DATABASE-USE \"SQLite\";\"\";\"\";\"\";\"shop.db\";\"\";\"\";\"\";\"customers\";\"CUST\"}"), 0);
  OutsideTableRec* t = OutsideTableOfReference(NameValue("CUST"));
  ASSERT_NE(t, nullptr);
  EXPECT_STREQ(t->id->table, "customers");
  // Without a range name the table's own name is taken.
  EXPECT_EQ(RunMacro("{DATABASE-USE \"SQLite\";;;;\"shop.db\";;;;\"orders\"}"), 0);
  EXPECT_NE(OutsideTableOfReference(NameValue("orders")), nullptr);
  EXPECT_EQ(g_login.calls, 0) << "SQLite asks no login";
  struct Case {
    const char* macro;
    int result;
  };
  // A required place that is missing or empty gives 9297: the first case has no table, the second
  // no database. "A1" comes without a range name, so it would have to serve as one, which a cell
  // address cannot.
  const Case cases[] = {
      {"{DATABASE-USE \"SQLite\";;;;\"shop.db\"}", 9297},
      {"{DATABASE-USE \"SQLite\";;;;\"\";;;;\"orders\";\"O2\"}", 9297},
      {"{DATABASE-USE \"SQLite\";;;;\"shop.db\";;;;\"nothere\";\"NT\"}", kOdTableNotFound},
      {"{DATABASE-USE \"SQLite\";;;;\"shop.db\";;;;\"A1\"}", kOdNameInvalid},
      {"{DATABASE-USE \"SQLite\";;;;\"nothere.db\";;;;\"orders\";\"O3\"}", kOdUnknownDatabase},
  };
  for (const Case& c : cases) EXPECT_EQ(RunMacro(c.macro), c.result) << c.macro;
}

TEST_F(OutsideTables, TheUseCommandAsksForTheMissingPasswordOnly) {
  struct Case {
    const char* args;   // driver user and password places
    int calls;
    // Tells which form of the dialog was asked for; -1 is the value a fresh LoginAsked holds when
    // no dialog came up.
    int askUser;
  };
  const Case cases[] = {
      {";", 1, 1},                      // both missing: the dialog that asks both
      {"\"ann\";", 1, 0},               // the user given: the password-only dialog
      {";\"sesame\"", 0, -1},           // the password given: no dialog
      {"\"ann\";\"sesame\"", 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // Open connections are closed so that each case has to log in anew.
    DbConnectionsClose();
    // A user name is already stored, yet the first case still expects the dialog that asks both:
    // only what the macro itself gives counts as given.
    DriverUserSet("ann");
    g_login = LoginAsked{};
    // For the second case this builds {DATABASE-USE "Guarded";"ann";;;"shop.db";;;;"orders";"G"}:
    // the user is in the second place and the password place is blank.
    const std::string macro = std::string("{DATABASE-USE \"Guarded\";") + c.args + ";;\"shop.db\";;;;\"orders\";\"G\"}";
    EXPECT_EQ(RunMacro(macro.c_str()), 0);
    EXPECT_EQ(g_login.calls, c.calls);
    EXPECT_EQ(g_login.askUser, c.askUser);
    if (c.calls) {
      EXPECT_EQ(g_login.context, "Guarded shop.db orders G") << "the dialog names the connection";
    }
    EXPECT_NE(OutsideTableOfReference(NameValue("G")), nullptr);
    EXPECT_STREQ(OutsideSettings().driverPassword, "") << "the password is wiped once tried";
    EXPECT_STREQ(OutsideSettings().driverUser, "ann");
    EXPECT_EQ(DataSourceText, nullptr) << "the context line is restored";
    // Frees the name G for the next case.
    RunMacro("{DATABASE-RELEASE \"G\"}");
  }
}

TEST_F(OutsideTables, TheCreateCommandMakesATableFromARangeOrAnotherTable) {
  PutLabel(Cell(0, 0), "Name");
  PutLabel(Cell(1, 0), "Amount");
  PutLabel(Cell(0, 1), "Ann");
  PutNumber(Cell(1, 1), 3);
  // This command has one place fewer before the database than DATABASE-USE: the database is
  // fourth, the owner seventh, the table eighth, the range name ninth, and the source of the
  // definition eleventh.
  EXPECT_EQ(RunMacro("{DATABASE-CREATE-TABLE \"SQLite\";;;\"shop.db\";;;;\"sales\";\"SALES\";\"\";\"A1..B2\"}"), 0);
  ASSERT_EQ(OutsideChangesEnd(1), 0) << "under a macro the creation waits for the commit";
  // "Ann" has three letters, but the worksheet column is wider and sets the width of 9.
  EXPECT_EQ(Columns(Shop(), "sales"), "Name TEXT(9),Amount DOUBLE");
  EXPECT_NE(OutsideTableOfReference(NameValue("SALES")), nullptr);
  // The source place also takes the range name of an outside table, whose structure is then
  // copied.
  EXPECT_EQ(RunMacro("{DATABASE-CREATE-TABLE \"SQLite\";;;\"shop.db\";;;;\"sales2\";\"S2\";\"\";\"SALES\"}"), 0);
  ASSERT_EQ(OutsideChangesEnd(1), 0);
  EXPECT_EQ(Columns(Shop(), "sales2"), "Name TEXT(9),Amount DOUBLE");
  EXPECT_EQ(RunMacro("{DATABASE-CREATE-TABLE \"SQLite\";;;\"shop.db\";;;;\"sales\";\"S3\";\"\";\"A1..B2\"}"),
            kOdTableExists)
      << "a table that exists already";
  EXPECT_EQ(NameValue("S3"), 0u);
  EXPECT_EQ(RunMacro("{DATABASE-CREATE-TABLE \"SQLite\";;;\"shop.db\"}"), 9297);
  EXPECT_EQ(RunMacro("{DATABASE-CREATE-TABLE \"SQLite\";;;\"shop.db\";;;;\"t3\";\"T3\";\"\";\"A1..B1\"}"),
            kMsgBadSource);
}

TEST_F(OutsideTables, TheCreateCommandWorksOnTheDatabaseThatIsCurrent) {
  ASSERT_EQ(Open("SQLite empty.db"), 0);
  PutLabel(Cell(0, 0), "Name");
  PutLabel(Cell(0, 1), "Ann");
  // The database place says shop.db while empty.db is current, and both files are looked at
  // afterwards to see where the table went.
  EXPECT_EQ(RunMacro("{DATABASE-CREATE-TABLE \"SQLite\";;;\"shop.db\";;;;\"late\";\"LATE\";\"\";\"A1..A2\"}"), 0);
  ASSERT_EQ(OutsideChangesEnd(1), 0);
  EXPECT_EQ(Columns(data + "/empty.db", "late"), "Name TEXT(9)") << "made where the current database is";
  EXPECT_EQ(Columns(Shop(), "late"), "");
  // An owner the database knows is kept in the table's identification.
  EXPECT_EQ(RunMacro("{DATABASE-CREATE-TABLE \"SQLite\";;;\"empty.db\";;;\"main\";\"owned\";\"OWNED\";\"\";\"A1..A2\"}"), 0);
  ASSERT_EQ(OutsideChangesEnd(1), 0);
  EXPECT_EQ(Columns(data + "/empty.db", "owned"), "Name TEXT(9)");
  OutsideTableRec* t = OutsideTableOfReference(NameValue("OWNED"));
  ASSERT_NE(t, nullptr);
  // The owner can be null, so this is checked before the text is compared.
  ASSERT_NE(t->id->owner, nullptr);
  EXPECT_STREQ(t->id->owner, "main");
}

TEST_F(OutsideTables, UnderTheAssistantACreationFromTheListIsRecorded) {
  MakeShop();
  ASSERT_EQ(ConnectionTextSet("SQLite shop.db customers"), 0);
  ASSERT_EQ(UseTable("CUST"), 0);
  ASSERT_EQ(ConnectionTextSet("SQLite shop.db copy"), 0);
  ASSERT_EQ(CreateTablePrepare("COPY", ""), 0);
  NameItemData* item = nullptr;
  ASSERT_TRUE(RangeNameFind("CUST", CurrentFile(), &item));
  RangeDesc marker = Marker();
  ASSERT_EQ(TableDefinitionFillTo(item, &marker), 0);
  // The setup is cleared from the transcript, so that what is found below comes from the creation
  // alone.
  TranscriptClearAll();
  AssistantBusyFlag = 1;
  ASSERT_EQ(CreateTableFrom(&marker), 0);
  EXPECT_EQ(AssistantBusyFlag, 0) << "the recording ends the assistant's command";
  const std::string recorded = TranscriptText();
  // The recorded source is CUST, the name the pending list was filled from, although the call was
  // given only the marker.
  EXPECT_NE(recorded.find("{DATABASE-CREATE-TABLE \"SQLite\";\"\";\"\";\"shop.db\";\"\";\"\";\"\";\"copy\";"
                          "\"COPY\";\"\";CUST}"),
            std::string::npos)
      << recorded;
  EXPECT_EQ(recorded.find("DATABASE-USE"), std::string::npos) << "the binding is not recorded apart";
}

TEST_F(OutsideTables, TheReleaseCommandTakesOnlyAnOutsideTablesName) {
  ASSERT_EQ(RunMacro("{DATABASE-USE \"SQLite\";;;;\"shop.db\";;;;\"customers\";\"CUST\"}"), 0);
  PutLabel(Cell(0, 0), "x");
  ASSERT_EQ(RangeNameDefine(CurrentFile(), "PLAIN", Cell(0, 0), Cell(0, 0), 0, nullptr), 0);
  EXPECT_EQ(RunMacro("{DATABASE-RELEASE \"PLAIN\"}"), kOdNotOutsideTable);
  NameItemData* item = nullptr;
  EXPECT_TRUE(RangeNameFind("PLAIN", CurrentFile(), &item)) << "a plain range keeps its name";
  // A command without a name gets the same answer as one with a plain range's name.
  EXPECT_EQ(RunMacro("{DATABASE-RELEASE}"), kOdNotOutsideTable);
  EXPECT_EQ(RunMacro("{DATABASE-RELEASE \"CUST\"}"), 0);
  EXPECT_EQ(NameValue("CUST"), 0u);
  EXPECT_EQ(OutsideCurrentDatabase(), nullptr) << "its last table gone, the database was closed";
}

TEST_F(OutsideTables, TheSendCommandHandsItsTextToTheDatabase) {
  // The command text stands in the eighth place, where DATABASE-USE has the one before its table.
  EXPECT_EQ(RunMacro("{DATABASE-SEND-COMMAND \"SQLite\";;;;\"shop.db\";;;\"UPDATE customers SET city = 'Oslo'\"}"), 0);
  ASSERT_EQ(OutsideChangesEnd(1), 0);
  EXPECT_EQ(Scalar(Shop(), "SELECT city FROM customers"), "Oslo");
  EXPECT_EQ(RunMacro("{DATABASE-SEND-COMMAND \"SQLite\";;;;\"shop.db\"}"), 9297);
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------
// The login dialog
// ---------------------------------------------------------------------------

void Press(BYTE vk) {
  UserInjectKey(vk, TRUE);
  UserInjectKey(vk, FALSE);
}
void Type(const char* s) {
  for (; *s; ++s) UserInjectChar(static_cast<BYTE>(*s));
}

// What the timer does inside the dialog's modal loop: a picture of the
// dialog, its context line, and then the keys that answer it.
struct LoginRun {
  // picture is a path without its extension, and when empty no pictures are taken; the two key
  // texts are what gets typed. The run is a global because a timer callback has no argument to
  // carry it.
  std::string picture, context, keysId, keysPassword;
  bool cancel = false;
  bool seen = false;
  std::string caption;
} g_run;

// The first tick looks at the dialog and types; the next keeps a picture
// of what was typed (the password shown as asterisks) and answers.
void CALLBACK AnswerDialog(HWND, UINT, UINT, DWORD) {
  HWND w = GetActiveWindow();
  // A tick can come before the dialog is up, or while another window is active. It is then passed
  // over, and the timer's next tick tries again.
  if (w == 0 || GetDlgItem(w, 102) == 0) return;
  // Typing and answering take separate ticks because the dialog handles the injected keys in its
  // own loop, after this callback has returned. A picture taken in the same tick could miss them.
  if (g_run.seen) {
    if (!g_run.picture.empty()) UserCaptureWindowPng(w, (g_run.picture + "-typed.png").c_str());
    Press(g_run.cancel ? VK_ESCAPE : VK_RETURN);
    return;
  }
  g_run.seen = true;
  char text[200] = "";
  GetDlgItemText(w, 104, text, sizeof text);
  g_run.context = text;
  GetWindowText(w, text, sizeof text);
  g_run.caption = text;
  if (!g_run.picture.empty()) UserCaptureWindowPng(w, (g_run.picture + ".png").c_str());
  // Control 100 is there only when the dialog asks the id too. Its text comes first, and the tab
  // then moves on to the password.
  if (GetDlgItem(w, 100) != 0) {
    Type(g_run.keysId.c_str());
    Press(VK_TAB);
  }
  Type(g_run.keysPassword.c_str());
}

int RunLogin(char* password, char* user, int askUser) {
  // The timer has to be running before the dialog opens, since DataLoginDialog returns only once
  // it is answered. Without a window the system chooses the timer's number, which KillTimer needs.
  const UINT timer = SetTimer(0, 0, 10, AnswerDialog);
  const int r = DataLoginDialog(password, user, askUser);
  KillTimer(0, timer);
  return r;
}

TEST_F(OutsideTables, TheLoginDialogAsksTheIdAndPasswordOrThePasswordAlone) {
  WinLayerTestSetTicks(1000, 5);
  const std::string shots = std::string(VLX_TEST_TMP) + "/login";
  std::filesystem::create_directories(shots);
  DataSourceText = "SQLite shop.db orders";
  g_run = LoginRun{};
  g_run.picture = shots + "/both";
  g_run.keysId = "bob";
  g_run.keysPassword = "pw";
  // The old text shows that the typed password replaces what was in the buffer instead of being
  // added to it.
  char password[kSettingLogin] = "old";
  char user[kSettingLogin] = "";
  ASSERT_EQ(RunLogin(password, user, 1), 0);
  ASSERT_TRUE(g_run.seen);
  EXPECT_EQ(g_run.caption, "Database Login");
  EXPECT_EQ(g_run.context, "SQLite shop.db orders");
  EXPECT_STREQ(user, "bob");
  EXPECT_STREQ(password, "pw");

  g_run = LoginRun{};
  g_run.picture = shots + "/password";
  g_run.keysPassword = "secret";
  std::strcpy(user, "kept");
  ASSERT_EQ(RunLogin(password, user, 0), 0);
  EXPECT_EQ(g_run.caption, "Database Password");
  EXPECT_STREQ(password, "secret");
  EXPECT_STREQ(user, "kept") << "the password-only dialog leaves the user name alone";

  g_run = LoginRun{};
  // No picture path is set for this run, so the dialog is only typed into and then left with
  // Escape.
  g_run.cancel = true;
  g_run.keysPassword = "typed";
  DataSourceText = nullptr;
  // A cancelled dialog returns 300, where an accepted one returns 0. The buffer still holds
  // "secret" from the run before, so the empty password checked below means it was wiped.
  EXPECT_EQ(RunLogin(password, user, 1), 300);
  EXPECT_EQ(g_run.context, "");
  EXPECT_STREQ(password, "") << "a cancelled login gives no password";
  WinLayerTestRealClock();
}

}  // namespace
