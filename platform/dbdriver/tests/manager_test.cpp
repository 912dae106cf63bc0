// The driver manager by its ordinals, as the program binds it: the start
// with a host record and a data file, the driver and database
// enumerations, connecting and opening, closed handles, and the close.
#include <win/dos.h>

#include "dbkit.h"

namespace {

using namespace dbkit;

using ManagerTest = Session;

// Walks an enumeration to its end and closes it, so the handle must not be used afterwards. The
// handle itself points to the current list entry, which each step refills; name and flags are
// therefore copied before the next one. The walk has to finish with kDrvEnd, so an error cannot
// pass for a short list. Flags are appended to the caller's vector, not replaced.
std::vector<std::string> Names(Manager& dm, DmEnumNextFn next, DmEnumCloseFn close, void* handle,
                               std::vector<uint16_t>* flags = nullptr) {
  std::vector<std::string> names;
  DriverResultCode r;
  while ((r = next(handle)) == kDrvOk) {
    const auto* e = static_cast<const DriverListEntry*>(handle);
    names.push_back(e->name);
    if (flags) flags->push_back(e->flags);
  }
  EXPECT_EQ(r, kDrvEnd);
  EXPECT_EQ(close(handle), kDrvOk);
  (void)dm;
  return names;
}

TEST_F(ManagerTest, StartRefusesWhatItCannotUseWithATextInTheBuffer) {
  struct Case {
    const char* what;
    uint16_t signature;
    std::string dataFileBytes;   // empty: no file written
    bool path;
  };
  const Case cases[] = {
      {"wrong signature", 0x0045, "[Driver SQLite]\nModule=VLXSQL3\nDatabases=/tmp\n", true},
      {"no data file path", kGabHostSignature, "", false},
      {"missing data file", kGabHostSignature, "", true},
      {"data file is a folder", kGabHostSignature, "", true},
      {"key before a section", kGabHostSignature, "Module=VLXSQL3\n", true},
      {"driver name with a blank", kGabHostSignature, "[Driver My SQL]\nModule=X\nDatabases=/tmp\n", true},
      {"driver without module", kGabHostSignature, "[Driver SQLite]\nDatabases=/tmp\n", true},
      {"unknown key", kGabHostSignature, "[Driver SQLite]\nModule=VLXSQL3\nColour=red\n", true},
      {"unknown login", kGabHostSignature, "[Driver SQLite]\nModule=VLXSQL3\nDatabases=/tmp\nLogin=Maybe\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = folder + "/case.ini";
    // Cases share one path, so what the previous one left is removed first. A case without bytes
    // therefore starts with no file, and the folder case creates its folder below.
    std::filesystem::remove_all(path);
    if (!c.dataFileBytes.empty()) WriteFile(path, c.dataFileBytes);
    if (std::string(c.what) == "data file is a folder") std::filesystem::create_directories(path);
    const std::string file = c.path ? path : "";  // the record keeps a pointer into it
    GabHostRecord r = HostRecord(file);
    r.signature = c.signature;
    // The buffer is filled without a closing zero. If the manager wrote no terminated text,
    // strnlen would return the full size and the first length check would fail.
    std::memset(error, 'x', sizeof error);
    EXPECT_NE(dm.open(&r, error), kDrvOk);
    size_t len = strnlen(error, sizeof error);
    EXPECT_LT(len, sizeof error);
    EXPECT_GT(len, 0u);
  }
  // None of them left a session behind; a started manager refuses a second
  // start, and connections from another record than its own.
  Start();
  // The running session is bound to the record it was started with, so this second one fails both
  // for a start and for a connect.
  GabHostRecord second = HostRecord(dataFile);
  EXPECT_NE(dm.open(&second, error), kDrvOk);
  EXPECT_NE(error[0], 0);
  DriverObject* conn = nullptr;
  char err[kDriverConnectErrorSize] = {};
  EXPECT_NE(dm.connect(0, "SQLite", "", "", 1, &conn, err, sizeof err, &second), kDrvOk);
  EXPECT_NE(dm.connect(0, "SQLite", "", "", 0, &conn, err, sizeof err, &host), kDrvOk);   // no mode 0
  EXPECT_EQ(conn, nullptr);
}

TEST_F(ManagerTest, EnumeratesItsDriverAndTheDatabasesOfItsFolder) {
  Start();
  void* h = nullptr;
  ASSERT_EQ(dm.driverEnum(0, nullptr, &h, &host), kDrvOk);
  std::vector<uint16_t> flags;
  EXPECT_EQ(Names(dm, dm.driverNext, dm.driverClose, h, &flags), std::vector<std::string>{"SQLite"});
  EXPECT_EQ(flags, std::vector<uint16_t>{kListFlagMode1});   // no user name, no password

  // The driver name is matched without regard to case, and the entry returns the spelling of the
  // data file.
  ASSERT_EQ(dm.driverEnumNamed(0, "sqlite", &h, &host), kDrvOk);
  EXPECT_EQ(Names(dm, dm.driverNext, dm.driverClose, h), std::vector<std::string>{"SQLite"});
  // An unknown name is not an error when the enumeration opens; it yields an empty list.
  ASSERT_EQ(dm.driverEnumNamed(0, "Oracle", &h, &host), kDrvOk);
  EXPECT_TRUE(Names(dm, dm.driverNext, dm.driverClose, h).empty());

  // Another record than the one it was started with is refused.
  GabHostRecord other = host;
  // The copy has the same contents as host, so the manager must compare the record's address and
  // not its fields.
  EXPECT_NE(dm.driverEnum(0, nullptr, &h, &other), kDrvOk);

  DriverObject* conn = Connect();
  ASSERT_NE(conn, nullptr);
  // This name contains a blank, and the file must not show up in the list below.
  WriteFile(dbFolder + "/two words.db", "SQLite format 3");
  ASSERT_EQ(dm.databaseEnum(conn, 0, nullptr, &h), kDrvOk);
  EXPECT_EQ(Names(dm, dm.databaseNext, dm.databaseClose, h), (std::vector<std::string>{"other.db", "shop.db"}));
  // The lookup ignores case and returns the name as the folder has it.
  ASSERT_EQ(dm.databaseEnumNamed(conn, 0, "SHOP.DB", &h), kDrvOk);
  EXPECT_EQ(Names(dm, dm.databaseNext, dm.databaseClose, h), std::vector<std::string>{"shop.db"});
}

// What a driver's connection asks for comes from its Login key.
TEST_F(ManagerTest, TheLoginKeyGivesTheNeedsOfTheDriverEntry) {
  // The values are read without regard to case. Password sets one flag, while USER sets the
  // password flag as well, because a user name is asked for together with a password.
  WriteFile(dataFile, "[Driver A]\nModule=VLXSQL3\nDatabases=" + dbFolder + "\nLogin=none\n"
                      "[Driver B]\nModule=VLXSQL3\nDatabases=" + dbFolder + "\nLogin=Password\n"
                      "[Driver C]\nModule=VLXSQL3\nDatabases=" + dbFolder + "\nLogin=USER\n");
  Start();
  void* h = nullptr;
  ASSERT_EQ(dm.driverEnum(0, nullptr, &h, &host), kDrvOk);
  std::vector<uint16_t> flags;
  EXPECT_EQ(Names(dm, dm.driverNext, dm.driverClose, h, &flags), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(flags, (std::vector<uint16_t>{kListFlagMode1, uint16_t(kListFlagMode1 | kListFlagNeedsPassword),
                                          uint16_t(kListFlagMode1 | kListFlagNeedsPassword | kListFlagNeedsUser)}));
}

TEST_F(ManagerTest, ConnectsChecksDescribesAndOpens) {
  Start();
  DriverObject* conn = Connect();
  ASSERT_NE(conn, nullptr);
  uint16_t a = 1, b = 1;
  uint32_t value = 0;
  EXPECT_EQ(DriverMethodAt<ConnCheckFn>(conn, kConnCheck)(conn, &a, &b, &value), kDrvOk);
  EXPECT_NE(value, 0u);
  const DriverDescription* desc = nullptr;
  ASSERT_EQ(DriverMethodAt<ConnDescriptionFn>(conn, kConnDescription)(conn, &desc), kDrvOk);
  EXPECT_STREQ(desc->name, "SQLite");
  EXPECT_STREQ(desc->secondText, "SQLite database files");
  EXPECT_LE(std::strlen(desc->shortText), 9u);
  EXPECT_EQ(desc->version[0], 1);
  EXPECT_EQ(desc->textCount, 0);

  Db db = Open(conn);
  ASSERT_NE(db.obj, nullptr);
  EXPECT_EQ(dm.closeDb(db.obj), kDrvOk);
  // A second close of the same object must be recognised from the handle alone and answered with a
  // code; the same holds for the connection below.
  EXPECT_EQ(dm.closeDb(db.obj), kDrvStaleObject);
  EXPECT_EQ(dm.disconnect(conn), kDrvOk);
  EXPECT_EQ(dm.disconnect(conn), kDrvStaleObject);
  EXPECT_NE(dm.reserved15(), kDrvOk);
  EXPECT_NE(dm.reserved16(), kDrvOk);

  char err[kDriverConnectErrorSize] = {};
  DriverObject* none = nullptr;
  EXPECT_NE(dm.connect(0, "Oracle", "", "", 1, &none, err, sizeof err, &host), kDrvOk);
  EXPECT_NE(err[0], 0);
  // A failed connect must leave the caller's pointer null, besides putting a text into the buffer.
  EXPECT_EQ(none, nullptr);
}

TEST_F(ManagerTest, DatabaseNamesOutsideTheFolderAreRefused) {
  Start();
  std::filesystem::create_directories(dbFolder + "/sub");
  MakeDb(dbFolder + "/sub/inner.db", "CREATE TABLE t (a);");
  MakeDb(folder + "/outside.db", "CREATE TABLE t (a);");
  // The link lies inside the folder but its target does not, so checking the name alone would let
  // it through.
  std::filesystem::create_symlink(folder + "/outside.db", dbFolder + "/link.db");
  DriverObject* conn = Connect();
  // The files behind several of these names exist, so a refusal cannot come from a failed open
  // alone. They cover the parent folder, a subfolder with either slash, a drive prefix, a blank,
  // an empty name, the link and a file that is not there.
  const char* names[] = {"../outside.db", "sub/inner.db", "sub\\inner.db", "C:shop.db", "..", "two words",
                         "",              "link.db",      "missing.db"};
  for (const char* n : names) {
    SCOPED_TRACE(n);
    DriverObject* db = nullptr;
    EXPECT_NE(dm.openDb(conn, 0, n, "", "", 1, &db), kDrvOk);
    EXPECT_EQ(db, nullptr);
    // No database object exists after a refused open, so the text is asked from the connection
    // with a null database.
    EXPECT_FALSE(LastErrorText(conn, nullptr).empty());
  }
}

TEST_F(ManagerTest, ADamagedFileFailsWithItsTextThroughMethod13) {
  Start();
  // Fifteen characters and a zero byte form the 16-byte SQLite header. With 4080 filler bytes the
  // file is 4096 bytes long, so it is recognised at first and fails only when its contents are
  // read.
  std::string bytes = "SQLite format 3";
  bytes.push_back('\0');
  bytes += std::string(4080, '\x5A');
  WriteFile(dbFolder + "/bad.db", bytes);
  DriverObject* conn = Connect();
  DriverObject* db = nullptr;
  EXPECT_EQ(dm.openDb(conn, 0, "bad.db", "", "", 1, &db), kDrvFailed);
  DriverErrorInfo info{};
  std::string text = LastErrorText(conn, nullptr, &info);
  EXPECT_FALSE(text.empty());
  // Which of the two codes comes depends on where SQLite notices the damage. The mask drops the
  // extended part of a result code and keeps the primary one.
  EXPECT_TRUE(info.nativeCode == SQLITE_NOTADB || (info.nativeCode & 0xFF) == SQLITE_CORRUPT) << info.nativeCode;
  EXPECT_EQ(info.status1, kDrvFailed);
}

TEST_F(ManagerTest, ClosedHandlesAnswerAnErrorAndTheCloseFreesEverything) {
  Start();
  void* h = nullptr;
  ASSERT_EQ(dm.driverEnum(0, nullptr, &h, &host), kDrvOk);
  ASSERT_EQ(dm.driverClose(h), kDrvOk);
  EXPECT_EQ(dm.driverNext(h), kDrvStaleObject);
  EXPECT_EQ(dm.driverClose(h), kDrvStaleObject);

  DriverObject* conn = Connect();
  Db db = Open(conn);
  // Only the connection is closed here, while db is still open. The disconnect has to close the
  // database objects that belong to it.
  ASSERT_EQ(dm.disconnect(conn), kDrvOk);
  // The closed connection's database object answers as closed.
  void* cat = nullptr;
  EXPECT_EQ(db.Call<CatalogOpenFn>(kCatalogOpen, &cat), kDrvStaleObject);
  DriverErrorInfo info{};
  // The error method still answers on the closed connection, so a caller can get the text for a
  // stale handle.
  EXPECT_EQ(DriverMethodAt<ConnLastErrorFn>(conn, kConnLastError)(conn, nullptr, &info), kDrvOk);
  EXPECT_NE(info.text, nullptr);

  // Open handles at the close are the manager's to free; a new session starts.
  ASSERT_EQ(dm.driverEnum(0, nullptr, &h, &host), kDrvOk);
  conn = Connect();
  Open(conn);
  // An enumeration, a connection and a database are still open at this point. The second close
  // finds no session and is refused, and the Start after it must work from a clean state.
  EXPECT_EQ(dm.close(&host), kDrvOk);
  EXPECT_NE(dm.close(&host), kDrvOk);
  Start();
  conn = Connect();
  EXPECT_NE(Open(conn).obj, nullptr);
}

TEST_F(ManagerTest, TheDataFileAndTheFolderMayBeDosPaths) {
  // The drive W: used below stands for this host folder, so the files are written by host path and
  // read back by DOS path.
  char windows[1024];
  ASSERT_GT(DosWindowsDirectoryHost(windows, sizeof windows), 0u);
  std::filesystem::remove_all(std::string(windows) + "/dbs");
  std::filesystem::create_directories(std::string(windows) + "/dbs");
  MakeDb(std::string(windows) + "/dbs/w.db", "CREATE TABLE t (a);");
  WriteFile(std::string(windows) + "/VLXDBMGR.INI", "[Driver SQLite]\nModule=VLXSQL3\nDatabases=W:\\DBS\n");
  // The host record keeps only a pointer, so this string has to live as long as the record is
  // used. It must also be set before Start, which reads the data file.
  std::string dos = "W:\\VLXDBMGR.INI";
  host.dataFilePath = dos.c_str();
  Start();
  DriverObject* conn = Connect();
  void* h = nullptr;
  ASSERT_EQ(dm.databaseEnum(conn, 0, nullptr, &h), kDrvOk);
  EXPECT_EQ(Names(dm, dm.databaseNext, dm.databaseClose, h), std::vector<std::string>{"w.db"});
}

TEST_F(ManagerTest, ADriverWhoseFolderIsMissingIsMarkedUnusable) {
  // The two entries fail in different ways: the first has a module but no folder, the second a
  // folder but no module.
  WriteFile(dataFile, "[Driver SQLite]\nModule=VLXSQL3\nDatabases=" + folder + "/nowhere\n"
                      "[Driver Gone]\nModule=NOSUCHM\nDatabases=" + dbFolder + "\n");
  Start();
  void* h = nullptr;
  ASSERT_EQ(dm.driverEnum(0, nullptr, &h, &host), kDrvOk);
  ASSERT_EQ(dm.driverNext(h), kDrvOk);
  EXPECT_EQ(static_cast<const DriverListEntry*>(h)->word0 & kListEntryUnusable, kListEntryUnusable);
  ASSERT_EQ(dm.driverNext(h), kDrvOk);
  // The missing module is not noticed while listing, because the entry has a valid folder and
  // carries no mark. It shows only at the connect below, with its own code and a text that names
  // the module.
  EXPECT_EQ(static_cast<const DriverListEntry*>(h)->word0, 0);
  dm.driverClose(h);
  char err[kDriverConnectErrorSize] = {};
  DriverObject* conn = nullptr;
  EXPECT_EQ(dm.connect(0, "Gone", "", "", 1, &conn, err, sizeof err, &host), kDrvNoLibrary);
  EXPECT_NE(std::string(err).find("NOSUCHM"), std::string::npos);
  // The entry marked unusable in the list is refused by connect as well.
  EXPECT_NE(dm.connect(0, "SQLite", "", "", 1, &conn, err, sizeof err, &host), kDrvOk);
}

}  // namespace
