// Outside databases through the program's own driver layer: the driver
// manager VLXDBMGR with the SQLite driver and a driver that asks for a
// login, over a folder of fixture databases. The connection steps and
// their messages, the connect sequence, the lists, the binding of range
// names to tables and their release, the refresh countdown, and the data
// query window's connection of a table.
#include "outside_fixture.h"

namespace {

// With three words the third is the table; with four the third is the owner and the fourth the
// table. Runs of spaces separate like a single one and come back as one in the rebuilt text.
TEST_F(Outside, TheConnectionTextSplitsIntoTheSettings) {
  struct Case {
    const char* text;
    int result;
    const char *driver, *database, *owner, *table, *rebuilt;
  };
  const std::string eighty(77, 'x');
  const std::string tooLong = "SQLite shop.db " + eighty;   // 92 characters
  const Case cases[] = {
      {"SQLite shop.db customers", 0, "SQLite", "shop.db", "", "customers", "SQLite shop.db customers"},
      {"  SQLite   shop.db  dbo  customers", 0, "SQLite", "shop.db", "dbo", "customers", "SQLite shop.db dbo customers"},
      {"SQLite shop.db", 0, "SQLite", "shop.db", "", "", "SQLite shop.db"},
      {"SQLite", 0, "SQLite", "", "", "", "SQLite"},
      {"", 0, "", "", "", "", ""},
      {tooLong.c_str(), kOdTooLong, "", "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The settings are emptied before each case. The text that is too long must leave them empty,
    // which could not be told apart from a former case's words otherwise.
    ASSERT_EQ(ConnectionTextSet(""), 0);
    EXPECT_EQ(ConnectionTextSet(c.text), c.result);
    const ConnectionSettings& s = OutsideSettings();
    EXPECT_STREQ(s.driver, c.driver);
    EXPECT_STREQ(s.database, c.database);
    EXPECT_STREQ(s.owner, c.owner);
    EXPECT_STREQ(s.table, c.table);
    EXPECT_STREQ(ConnectionText(), c.rebuilt);
  }
  // Too short a text for a table: one word 9261, two (or none) 9262.
  ConnectionParts parts;
  EXPECT_EQ(ConnectionTextSplit("SQLite", &parts), kOdTextOneWord);
  EXPECT_EQ(ConnectionTextSplit("SQLite shop.db", &parts), kOdTextTwoWords);
  EXPECT_EQ(ConnectionTextSplit("", &parts), kOdTextTwoWords);
  // The owner appears here as in the settings, but this split is meant for a complete text: it
  // refuses one that names no table, while the settings accept any beginning.
  ASSERT_EQ(ConnectionTextSplit("SQLite shop.db dbo t", &parts), 0);
  EXPECT_EQ(parts.owner, "dbo");
  EXPECT_EQ(parts.table, "t");
}

TEST_F(Outside, ConnectsOpensAndClosingTheLastDatabaseDisconnects) {
  ASSERT_EQ(Open("SQLite shop.db"), 0);
  DriverConnectionRec* d = OutsideCurrentDriver();
  // The records form a tree: the database hangs under its driver, and the driver under the root. A
  // driver lives as long as it has a database, which the child count keeps track of.
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(d->name, "SQLite");
  EXPECT_STREQ(d->second, "SQLite files");
  EXPECT_EQ(d->charset, kDriverCharsetWindows);
  DatabaseConnectionRec* db = OutsideCurrentDatabase();
  ASSERT_NE(db, nullptr);
  EXPECT_STREQ(db->name, "shop.db");
  EXPECT_NE(db->capabilities, nullptr);
  EXPECT_EQ(db->parent, d);
  EXPECT_EQ(LiveDrivers(), 1);
  // A second open of the same names finds them current.
  EXPECT_EQ(Open("SQLite shop.db"), 0);
  // The same record and an unchanged child count show that the second open added nothing, so a
  // single close below is enough to empty the driver.
  EXPECT_EQ(OutsideCurrentDatabase(), db);
  EXPECT_EQ(d->childCount, 1);

  DatabaseClose();
  EXPECT_EQ(OutsideCurrentDatabase(), nullptr);
  EXPECT_EQ(OutsideCurrentDriver(), nullptr);
  EXPECT_EQ(LiveDrivers(), 0) << "its last database closed, the driver was disconnected";
  // The free slot is taken again by the next driver connection.
  ASSERT_EQ(Open("SQLite shop.db"), 0);
  // The root still has one child after the reconnect: the slot was reused and not added to.
  EXPECT_EQ(OutsideChildCount(OutsideRootGet()), 1);
}

TEST_F(Outside, AnUnknownDriverOrDatabaseIsRefusedWithItsMessage) {
  // The steps are called one by one here, because the refusal is expected at a certain one: the
  // setting can be selected, and the check against the list of drivers is the first to object.
  ASSERT_EQ(ConnectionTextSet("Nope shop.db"), 0);
  ASSERT_EQ(DriverListCheck(), 0);
  ASSERT_EQ(DriverSettingSelect(), 0);
  EXPECT_EQ(DriverCheck(), kOdNoDriver);
  EXPECT_EQ(DriverConnect(), kOdNoDriver);
  EXPECT_EQ(LiveDrivers(), 0);

  // The driver step succeeds before the database step fails, and the earlier connection is not
  // taken back. The next open starts from that current driver.
  EXPECT_EQ(Open("SQLite nothere.db"), kOdUnknownDatabase);
  EXPECT_NE(OutsideCurrentDriver(), nullptr) << "a failing step leaves the connection made before it";
  EXPECT_EQ(OutsideCurrentDatabase(), nullptr);
  // A database name that would leave the driver's folder is not one of its
  // databases either.
  EXPECT_EQ(Open("SQLite ../data/shop.db"), kOdUnknownDatabase);
}

TEST_F(Outside, ABadLoginIsRefusedAndThePasswordIsNotKept) {
  ASSERT_EQ(ConnectionTextSet("Guarded shop.db"), 0);
  ASSERT_EQ(DriverListCheck(), 0);
  ASSERT_EQ(DriverSettingSelect(), 0);
  ASSERT_EQ(DriverCheck(), 0);
  // kStepOpen means that the step still wants an answer. Both the user and the password are open
  // until they are set.
  EXPECT_EQ(DriverNeedsUser(), kStepOpen);
  EXPECT_EQ(DriverNeedsPassword(), kStepOpen);
  DriverUserSet("ann");
  DriverPasswordSet("wrong");
  EXPECT_EQ(DriverConnect(), kOdBadLogin);
  EXPECT_EQ(LiveDrivers(), 0);
  // The password is wiped after a failed attempt as well as after a successful one, while the user
  // name stays. Each new attempt therefore has to set the password again, but not the user.
  EXPECT_STREQ(OutsideSettings().driverPassword, "") << "the password was wiped after it was tried";
  EXPECT_STREQ(OutsideSettings().driverUser, "ann");

  DriverPasswordSet("sesame");
  ASSERT_EQ(DriverConnect(), 0);
  EXPECT_STREQ(OutsideSettings().driverPassword, "");
  EXPECT_EQ(DriverNeedsPassword(), 0) << "a current connection needs nothing more";
}

TEST_F(Outside, TheSequenceAsksForWhatTheDriverNeedsAndThenConnects) {
  // The sequence writes its progress back into this buffer, so it has to be writable and roomy,
  // and it is filled again before each run. The record is reset too, since it also carries results
  // from the last run.
  char text[257] = "Guarded";
  ConnectSequenceRecord rec{};
  rec.text = text;
  // Neither user nor password is given, so the sequence stops at step 0 and reports what is
  // needed, without having connected.
  EXPECT_EQ(ConnectSequence(&rec), kNeedBoth);
  EXPECT_EQ(rec.stepReached, 0);
  EXPECT_EQ(LiveDrivers(), 0);
  // The pick list belongs to the caller once the sequence returns, so it is destroyed here and
  // after each run that offers one.
  if (rec.pickList) ChainDestroy(rec.pickList, kSlotScratch0);

  std::strcpy(text, "Guarded");
  rec = ConnectSequenceRecord{};
  rec.text = text;
  rec.user = "ann";
  EXPECT_EQ(ConnectSequence(&rec), kNeedPassword) << "the user name alone is not enough";
  EXPECT_STREQ(text, "") << "at step 0 the text keeps no settled words";
  ASSERT_NE(rec.pickList, nullptr) << "the drivers are offered";
  EXPECT_EQ(ChainCount(rec.pickList, kSlotScratch0), 2);
  ChainDestroy(rec.pickList, kSlotScratch0);

  std::strcpy(text, "Guarded");
  rec = ConnectSequenceRecord{};
  rec.text = text;
  rec.user = "ann";
  rec.password = "sesame";
  ASSERT_EQ(ConnectSequence(&rec), 0);
  // The driver is connected and the text names no database, so step 1 is reached. The settled word
  // comes back with a space behind it, ready for the next one.
  EXPECT_EQ(rec.stepReached, 1);
  EXPECT_STREQ(text, "Guarded ");
  ASSERT_NE(rec.pickList, nullptr) << "the driver's databases are offered";
  std::vector<std::string> names;
  ChainIter it;
  // An iterator has to be set up for its list and rewound before the first ChainNext, which
  // answers null at the end.
  ChainIterInit(kSlotScratch0, &it, rec.pickList);
  ChainRewind(&it);
  while (auto* item = static_cast<const char*>(ChainNext(&it))) names.push_back(item);
  ChainDestroy(rec.pickList, kSlotScratch0);
  // The folder may hold other databases too, so the check looks for one name and does not compare
  // the whole list.
  EXPECT_NE(std::find(names.begin(), names.end(), "shop.db"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "LOGIN"), names.end()) << "only database files are offered";
  EXPECT_STREQ(OutsideSettings().driverPassword, "");
}

TEST_F(Outside, TheSequenceRunsToTheRangeNameAndStopsWhereAsked) {
  MakeShop();
  // The fixture's connection is closed, so that the sequence has to go through each step from the
  // driver on.
  DatabaseClose();
  char text[257] = "SQLite shop.db customers";
  char name[32] = "";
  ConnectSequenceRecord rec{};
  rec.text = text;
  rec.rangeName = name;
  // The text is complete, but the range name is empty. The sequence therefore gets as far as step
  // 3 and asks for the name.
  EXPECT_EQ(ConnectSequence(&rec), kNeedRangeName);
  EXPECT_EQ(rec.stepReached, 3);

  std::strcpy(text, "SQLite shop.db customers");
  rec = ConnectSequenceRecord{};
  rec.text = text;
  rec.rangeName = name;
  // With a stop step the sequence ends early and answers 0, although the name is still missing. It
  // sets stopped, and stepReached then carries the report step, 7, and not the step it stopped at.
  rec.stopStep = 2;
  rec.reportStep = 7;
  EXPECT_EQ(ConnectSequence(&rec), 0);
  EXPECT_EQ(rec.stopped, 1);
  EXPECT_EQ(rec.stepReached, 7);

  std::strcpy(text, "SQLite shop.db customers");
  std::strcpy(name, "CUST");
  rec = ConnectSequenceRecord{};
  rec.text = text;
  rec.rangeName = name;
  ASSERT_EQ(ConnectSequence(&rec), 0);
  // With text and name complete it runs through to step 4, and the name's value leads to the
  // table's record.
  EXPECT_EQ(rec.stepReached, 4);
  EXPECT_NE(OutsideTableOfReference(NameValue("CUST")), nullptr);

  // A table that must not exist yet is refused.
  std::strcpy(text, "SQLite shop.db orders");
  std::strcpy(name, "ORD");
  rec = ConnectSequenceRecord{};
  rec.text = text;
  rec.rangeName = name;
  // This suits a caller that wants to create the table: orders is already there, so the answer is
  // an error where the run above succeeded.
  rec.tableMustNotExist = 1;
  EXPECT_EQ(ConnectSequence(&rec), kOdTableExists);
}

TEST_F(Outside, TheListsOfEachStep) {
  ASSERT_EQ(ConnectionTextSet(""), 0);
  ASSERT_EQ(DriverListCheck(), 0);
  // The number is the step the list is for: 0 the drivers, 1 the databases of the current driver
  // and 2 the tables of the current database. Steps 1 and 2 therefore need the connection before
  // them.
  ASSERT_EQ(PickListBuild(0), 0);
  ASSERT_EQ(PickListCount(), 2);
  EXPECT_STREQ(PickListText(0), "SQLite");
  // An item holds two texts one after the other, each with its own ending zero, so the description
  // is found one past the end of the name. PickListItemText copies the name alone.
  EXPECT_STREQ(PickListText(0) + std::strlen(PickListText(0)) + 1, "SQLite files") << "the description follows";
  char out[kPickItemSize];
  PickListItemText(out, 1);
  EXPECT_STREQ(out, "Guarded");
  // The list has two entries, so index 2 is the first past the end and gives null.
  EXPECT_EQ(PickListText(2), nullptr);
  EXPECT_EQ(PickListBuild(1), kOdNoDriver) << "no driver connection is current";

  MakeShop();
  ASSERT_EQ(PickListBuild(2), 0);
  std::vector<std::string> tables;
  for (int i = 0; i < PickListCount(); ++i) tables.push_back(PickListText(i));
  EXPECT_EQ(tables, (std::vector<std::string>{"customers", "orders"}));
  DatabaseClose();
  ASSERT_EQ(Open("SQLite empty.db"), 0);
  // A database without tables is an error of its own and not an empty list.
  EXPECT_EQ(PickListBuild(2), kOdNoTables);

  // The records already open: drivers at step 0, databases at step 1.
  ChainList* list = nullptr;
  ASSERT_EQ(DriverSettingSelect(), 0);
  // This list follows the step the settings stand at, so each step call below changes what it
  // returns. At the table step it answers 1, as there are no open records to offer there.
  EXPECT_EQ(OpenConnectionList(&list), 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(ChainCount(list, kSlotScratch0), 1);
  EXPECT_STREQ(static_cast<const char*>(ChainFirst(list, kSlotScratch0)), "SQLite");
  ASSERT_EQ(DatabaseSettingStep(), 0);
  EXPECT_EQ(OpenConnectionList(&list), 0);
  EXPECT_STREQ(static_cast<const char*>(ChainFirst(list, kSlotScratch0)), "empty.db");
  TableSettingStep();
  EXPECT_EQ(OpenConnectionList(&list), 1);
}

TEST_F(Outside, RangeNamesForTablesFollowTheNameRules) {
  PutLabel(Cell(0, 0), "x");
  // The name is defined in capitals and tried below in small letters: names count as equal
  // regardless of case.
  ASSERT_EQ(RangeNameDefine(CurrentFile(), "TAKEN", Cell(0, 0), Cell(0, 0), 0, nullptr), 0);
  struct Case {
    const char* name;
    int result;
  };
  // Fifteen characters are accepted and sixteen are too long. A1 is refused because it reads as a
  // cell address, and a name with a file part gets its own message.
  const Case cases[] = {
      {"CUSTOMERS", 0},         {"ABCDEFGHIJKLMNO", 0},   {"ABCDEFGHIJKLMNOP", kOdTooLong},
      {"A1", kOdNameInvalid},    {"A1..B2", kOdNameInvalid}, {"MY.NAME", kOdNameInvalid},
      {"!NAME", kOdNameInvalid}, {"$NAME", kOdNameInvalid}, {"", kOdNameInvalid},
      {"<<OTHER.WK4>>N", kOdNameFilePart}, {"taken", kOdNameInUse},
  };
  for (const Case& c : cases) EXPECT_EQ(RangeNameCheck(c.name), c.result) << c.name;
  // The same through the host service the assistant calls.
  EXPECT_EQ(uint16_t(HostCall(&HostServiceDirect, 771, "A1")), kOdNameInvalid);
  ASSERT_EQ(ConnectionTextSet("SQLite shop.db Customers"), 0);
  char out[kSettingText];
  // The table's name is offered as it is written when it could serve as a range name; otherwise
  // the text is left empty.
  TableNameAsRangeName(out);
  EXPECT_STREQ(out, "Customers");
  ASSERT_EQ(ConnectionTextSet("SQLite shop.db B2"), 0);
  TableNameAsRangeName(out);
  EXPECT_STREQ(out, "") << "a table name that reads as an address is not offered";
}

TEST_F(Outside, UsingTablesAndReleasingTheirNames) {
  MakeShop();
  ASSERT_EQ(ConnectionTextSet("SQLite shop.db nothere"), 0);
  // UseTable takes the table from the settings and binds the given name to it. The table is looked
  // up first, so a missing one leaves no name behind.
  EXPECT_EQ(UseTable("NOPE"), kOdTableNotFound);
  ASSERT_EQ(ConnectionTextSet("SQLite shop.db customers"), 0);
  ASSERT_EQ(UseTable("CUST"), 0);
  ASSERT_EQ(ConnectionTextSet("SQLite shop.db orders"), 0);
  ASSERT_EQ(UseTable("ORD"), 0);
  EXPECT_EQ(UseTable("ORD"), kOdNameInUse) << "a name in use is not taken over";
  OutsideTableRec* cust = OutsideTableOfReference(NameValue("CUST"));
  ASSERT_NE(cust, nullptr);
  EXPECT_STREQ(cust->id->table, "customers");
  EXPECT_EQ(cust->id->owner, nullptr);
  char text[80];
  // The answer is the length of the text without its ending zero.
  EXPECT_EQ(OutsideTableRefText(NameValue("CUST"), text), int(std::strlen("SQLite shop.db customers")));
  EXPECT_STREQ(text, "SQLite shop.db customers");
  ASSERT_EQ(OutsideColumnsLoad(cust), 0);
  ASSERT_EQ(OutsideColumnCount(cust), 3);
  EXPECT_STREQ(OutsideColumnName(cust, 1), "name");
  // The refresh drops the loaded columns, so the count falls from 3 to 0 until they are loaded
  // again.
  EXPECT_EQ(OutsideColumnsRefresh(NameValue("CUST")), 0);
  EXPECT_EQ(OutsideColumnCount(cust), 0);
  EXPECT_EQ(OutsideColumnsRefresh(12345), kOdNotOutsideTable);

  // The remembered table's name removed: its database stays for the other.
  char name[257] = "CUST";
  // The check also remembers the table it found, and RememberedTableRelease acts on that one, so
  // the two calls belong together in this order.
  EXPECT_EQ(OutsideNameCheck(name), 0);
  ASSERT_EQ(RememberedTableRelease(), 0);
  EXPECT_EQ(NameValue("CUST"), 0u);
  DatabaseConnectionRec* db = OutsideCurrentDatabase();
  ASSERT_NE(db, nullptr);
  // ORD still uses the database, so one child remains and the driver stays connected. The last
  // name to go takes both with it.
  EXPECT_EQ(db->childCount, 1);
  EXPECT_EQ(LiveDrivers(), 1);
  // The second one's name deleted the ordinary way closes the database and
  // with it the driver.
  NameItemData* item = nullptr;
  ASSERT_TRUE(RangeNameFind("ORD", CurrentFile(), &item));
  ASSERT_EQ(NameItemUndefine(item), 0);
  EXPECT_EQ(LiveDrivers(), 0);
  EXPECT_EQ(OutsideCurrentDatabase(), nullptr);

  // A name that does not stand for an outside table.
  ASSERT_EQ(RangeNameDefine(CurrentFile(), "PLAIN", Cell(0, 0), Cell(0, 0), 0, nullptr), 0);
  std::strcpy(name, "PLAIN");
  EXPECT_EQ(OutsideNameCheck(name), kOdNotOutsideTable);
  name[0] = 0;
  // An empty name is not an error but a question still open, the same answer the login steps give.
  EXPECT_EQ(OutsideNameCheck(name), kStepOpen);
}

TEST_F(Outside, DriverResultsMapToMessages) {
  // Four of the codes mean no error and become 0. The codes 3 and 11354 pass through unchanged.
  const std::pair<int, int> cases[] = {{0, 0},      {25, 0},         {26, 0},     {71, 0},     {1, 9373},
                                       {10, 9218},  {14, 10265},     {43, 9260},  {97, 10279}, {999, 10252},
                                       {3, 3},      {11354, 11354}};
  for (auto [code, message] : cases) EXPECT_EQ(DriverResultCodeMessage(code), message) << code;

  // A driver text of 300 characters goes to the message line cut to 254.
  std::string long300(300, 'e');
  DriverErrorInfo info{};
  info.text = long300.c_str();
  // The flag decides where a driver's text goes: with 0 to the message line, with 1 to an error
  // box, as a later test shows. A text of its own needs no driver object, so null is enough.
  AssistantBusyFlag = 0;
  DriverErrorShow(nullptr, &info);
  const MessageSlot* slot = MessageSlotGet(1);
  ASSERT_NE(slot, nullptr);
  ASSERT_NE(slot->text, nullptr);
  EXPECT_EQ(std::strlen(slot->text), 254u);
  // The slot is shared by the whole program, so it is emptied for the tests that follow.
  MessageSlotClear(1);
}

TEST_F(Outside, TheRefreshRunsEveryIntervalOnceStarted) {
  // The refresh cannot start while undo is recording, as the end of this test shows, so undo is
  // switched off first.
  UndoStateExchange(kUndoOff);
  ASSERT_EQ(RefreshIntervalSet(5), 0);
  ASSERT_EQ(RefreshTicksSet(), 0);
  // Setting the interval and working out the ticks does not start anything; -1 stands for a
  // stopped countdown.
  EXPECT_EQ(*DbRefreshCountdown(), -1) << "off until started";
  ASSERT_EQ(RefreshStart(), 0);
  // The countdown runs in ticks, 18 to the second, so 5 seconds are 5 * 18 = 90. Each ClockTask
  // call here takes off one second: after four, 90 - 72 = 18 are left.
  EXPECT_EQ(*DbRefreshCountdown(), 90);
  for (int s = 1; s <= 4; ++s) ClockTask();
  EXPECT_EQ(*DbRefreshCountdown(), 18) << "four seconds in";
  ClockTask();
  EXPECT_EQ(*DbRefreshCountdown(), 90) << "the fifth second ran the refresh, which started the count again";
  for (int s = 1; s <= 5; ++s) ClockTask();
  EXPECT_EQ(*DbRefreshCountdown(), 90);
  RefreshStop();
  EXPECT_EQ(*DbRefreshCountdown(), -1);
  UndoStateExchange(kUndoRecording);
  EXPECT_EQ(RefreshStart(), kOdUndoOn);
}

TEST_F(Outside, TheQueryWindowConnectsATableAskingTheLogin) {
  MakeShop();
  DatabaseClose();
  // Without a table name the call is refused before any login is asked for.
  EXPECT_EQ(OutsideTableConnect("SQLite", "shop.db", nullptr, "CUST"), 9297);
  ASSERT_EQ(OutsideTableConnect("Guarded", "shop.db", "customers", "CUST"), 0);
  // The fixture's login dialog counts its calls and notes what it was asked, so one call proves
  // that the database step did not ask again.
  EXPECT_EQ(g_login.calls, 1) << "the driver's login was asked once; the database asks none";
  EXPECT_EQ(g_login.askUser, 1);
  EXPECT_EQ(g_login.context, "Guarded shop.db customers CUST");
  EXPECT_EQ(DataSourceText, nullptr) << "the context line is not left behind";
  OutsideTableRec* t = OutsideTableOfReference(NameValue("CUST"));
  ASSERT_NE(t, nullptr) << "the range name holds the table";
  EXPECT_STREQ(OutsideDatabaseDriver(OutsideTableDatabase(t))->name, "Guarded");
  EXPECT_STREQ(OutsideSettings().driverPassword, "");
  EXPECT_STREQ(OutsideSettings().driverUser, "ann");

  // A login the driver refuses reaches the caller as its message.
  g_login.password = "wrong";
  EXPECT_EQ(OutsideTableConnect("Guarded", "shop.db", "orders", "ORD"), 0)
      << "the driver connection is current: nothing is asked again";
  DbConnectionsClose();
  EXPECT_EQ(OutsideTableConnect("Guarded", "shop.db", "orders", "ORD2"), kOdBadLogin);
  // A refused connection must not leave a range name without a table.
  EXPECT_EQ(NameValue("ORD2"), 0u);
}

TEST_F(Outside, TheRequestsOfTheSheetViewService) {
  MakeShop();
  DatabaseClose();
  char text[257] = "SQLite shop.db customers";
  char name[32] = "CUST";
  ConnectSequenceRecord rec{};
  rec.text = text;
  rec.rangeName = name;
  // Request 11 takes the same record as the connect sequence and binds the name; request 12 lists
  // the names that stand for outside tables.
  ASSERT_EQ(OutsideDatabaseService(11, &rec), 0);
  ASSERT_NE(NameValue("CUST"), 0u);
  ChainList* list = nullptr;
  EXPECT_EQ(OutsideDatabaseService(12, &list), 0);
  ASSERT_NE(list, nullptr);
  EXPECT_STREQ(static_cast<const char*>(ChainFirst(list, kSlotScratch0)), "CUST");
  ChainDestroy(list, kSlotScratch0);
  // Request 17 releases the table a name stands for.
  std::strcpy(text, "CUST");
  rec = ConnectSequenceRecord{};
  // For request 17 the text field holds a range name and not a connection text.
  rec.text = text;
  ASSERT_EQ(OutsideDatabaseService(17, &rec), 0);
  EXPECT_EQ(NameValue("CUST"), 0u);
  EXPECT_EQ(LiveDrivers(), 0);
}

TEST_F(Outside, AChangeCommitsAtOnceAndAFailedOneRollsBack) {
  ASSERT_EQ(Open("SQLite shop.db"), 0);
  DatabaseConnectionRec* db = OutsideCurrentDatabase();
  auto command = DriverMethodAt<DbCommandFn>(db->object, kDbCommand);
  // The command goes straight to the driver, past the program's own bookkeeping, so
  // DatabaseChangeDone has to be told afterwards how the change went.
  ASSERT_EQ(command(db->object, "INSERT INTO customers VALUES (2, 'Baker', 'Bonn')"), kDrvOk);
  // An error code given in comes back unchanged and rolls the change back; 0 commits it.
  EXPECT_EQ(DatabaseChangeDone(db, kOdUnsupported), kOdUnsupported);
  EXPECT_EQ(Rows(data + "/shop.db"), 1) << "the failed change was rolled back";
  ASSERT_EQ(command(db->object, "INSERT INTO customers VALUES (3, 'Bates', 'Bern')"), kDrvOk);
  EXPECT_EQ(DatabaseChangeDone(db, 0), 0);
  EXPECT_EQ(db->transactionOpen, 0);
  EXPECT_EQ(Rows(data + "/shop.db"), 2) << "outside a macro a change is committed at once";
  // A transaction left open (a macro's, or a query cursor's) ends with the
  // walk over every database at the end of a query.
  ASSERT_EQ(command(db->object, "INSERT INTO customers VALUES (4, 'Cole', 'Basel')"), kDrvOk);
  // Since the command bypassed the program, the transaction is marked open by hand. The walk then
  // has something to end.
  db->transactionOpen = 1;
  EXPECT_EQ(OutsideChangesEnd(0), 0);
  EXPECT_EQ(db->transactionOpen, 0);
  // The count stays at 2, so ending the changes with 0 here rolled the third insert back.
  EXPECT_EQ(Rows(data + "/shop.db"), 2);
}

TEST_F(Outside, UndoingAStopStartsTheCountdownAgain) {
  UndoStateExchange(kUndoOff);
  // The start comes before undo is switched on, since it would be refused afterwards. No interval
  // was set, and the countdown begins at 18, one second.
  ASSERT_EQ(RefreshStart(), 0);
  EXPECT_EQ(*DbRefreshCountdown(), 18);
  UndoStateExchange(kUndoRecording);
  UndoBeginCommand();
  // The stop is recorded as part of the command, so undoing it brings the countdown back to 18
  // from -1.
  RefreshStop();
  EXPECT_EQ(*DbRefreshCountdown(), -1);
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(*DbRefreshCountdown(), 18);
}

TEST_F(Outside, ADriverErrorWithoutTextShowsTheDriverAndItsStatus) {
  ASSERT_EQ(Open("SQLite shop.db"), 0);
  DriverErrorInfo info{};
  info.nativeCode = -5;
  info.status1 = 43;
  // 70000 does not fit in 16 bits: 70000 - 65536 = 4464, the number expected in the last line.
  info.status2 = 70000;   // its low half as a signed number
  // Without a text no message is shown yet. The driver's details are kept and attached to the next
  // message set, which is why one is set by hand below.
  DriverErrorShow(OutsideCurrentDriver()->object, &info);
  MessageSlotSetId(kOdUnlisted, 2);   // the context goes with the next message
  const MessageSlot* slot = MessageSlotGet(2);
  ASSERT_NE(slot, nullptr);
  ASSERT_NE(slot->helpList, nullptr);
  std::vector<std::string> lines;
  // The list of lines has no count and ends with a null pointer.
  for (char** p = slot->helpList; *p; ++p) lines.push_back(*p);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "Database driver:");
  // The line is laid out in columns: the driver's name starts at 0, its description at 10 and its
  // version at 34. The numbers in the last line are padded to ten places in the same way.
  EXPECT_EQ(lines[3].substr(0, 6), "SQLite");
  EXPECT_EQ(lines[3].substr(10, 12), "SQLite files");
  EXPECT_EQ(lines[3].substr(34, 3), "1.0");
  EXPECT_EQ(lines[7], "-5        43        4464   ");
  MessageSlotClear(2);
}

std::string g_boxText;
uint16_t g_boxMessage = 0;
// Takes the place of the error box and notes what it would have shown. A request may carry no
// text, and a string must not be built from null.
int RecordBox(const ErrorShowRequest* request) {
  g_boxText = request->text != nullptr ? request->text : "";
  g_boxMessage = request->message;
  return 0;
}
// Just the box routine is supplied; the other entries stay null, so this table serves for a test
// that does nothing but show a box.
const ErrorUi kRecordingUi = {RecordBox, nullptr, nullptr, nullptr, nullptr};

TEST_F(Outside, UnderTheAssistantADriverTextIsShownInAnErrorBox) {
  const ErrorUi* saved = ErrorUiSet(&kRecordingUi);
  std::string long300(300, 'e');
  DriverErrorInfo info{};
  info.text = long300.c_str();
  AssistantBusyFlag = 1;
  DriverErrorShow(nullptr, &info);
  // The flag and the former error routines are put back before the checks, so a failure cannot
  // pass them on to other tests.
  AssistantBusyFlag = 0;
  ErrorUiSet(saved);
  EXPECT_EQ(g_boxMessage, kOdShownInBox);
  // The box takes the whole text of 300 characters, where the message line cuts it to 254.
  EXPECT_NE(g_boxText.find("The database driver reports: " + long300), std::string::npos) << g_boxText;
}

TEST_F(Outside, AnUndoneUseLeavesTheTableWithoutAName) {
  MakeShop();
  ASSERT_EQ(ConnectionTextSet("SQLite shop.db customers"), 0);
  // The use has to fall within a command, so that the undo has a beginning to go back to.
  UndoBeginCommand();
  ASSERT_EQ(UseTable("CUST"), 0);
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(NameValue("CUST"), 0u);
  // The undo takes the name away but not the table: its record is still the first child of the
  // database. Its link to the name item has to be cleared with the name, or the release at the end
  // would follow a link to an item that is gone.
  auto* t = static_cast<OutsideTableRec*>(OutsideChildAt(OutsideCurrentDatabase(), 0));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(OutsideTableNameItem(t), nullptr) << "the name that was undone is not the table's any more";
  // The exit releases the table without reaching for the name (teardown).
}

}  // namespace
