// What the tests share: a folder of SQLite fixtures with the manager's data
// file, the manager bound by ordinal as the program binds it, and small
// builders for filters, selects and fetches.
#pragma once

#include <dbdriver.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <win/kernel.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace dbkit {

// One folder per test, named after suite and test, so tests do not share files. It must be called
// while a test runs, because current_test_info is null otherwise.
inline std::string TestFolder() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  // Parameterised tests have "/" in their names, which would make nested folders.
  for (auto& c : name)
    if (c == '/') c = '_';
  return std::string(VLX_TEST_TMP) + "/" + name;
}

// Runs SQL on a fixture file directly, as its maker would.
inline void MakeDb(const std::string& path, const char* sql) {
  // The ASSERTs end only this helper, not the calling test. sqlite3_open creates the file when it
  // does not exist.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  sqlite3_close(db);
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  // Binary mode keeps line ends as given, and trunc replaces an earlier file.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The manager's entry points as typed pointers, null until Load has bound them. The caller frees
// the module; Session does so in TearDown.
struct Manager {
  HINSTANCE module = 0;
  DmOpenFn open = nullptr;
  DmCloseFn close = nullptr;
  DmDriverEnumOpenFn driverEnum = nullptr, driverEnumNamed = nullptr;
  DmEnumNextFn driverNext = nullptr, databaseNext = nullptr;
  DmEnumCloseFn driverClose = nullptr, databaseClose = nullptr;
  DmConnectFn connect = nullptr;
  DmDisconnectFn disconnect = nullptr;
  DmDatabaseEnumOpenFn databaseEnum = nullptr, databaseEnumNamed = nullptr;
  DmDatabaseOpenFn openDb = nullptr;
  DmDatabaseCloseFn closeDb = nullptr;
  DmReservedFn reserved15 = nullptr, reserved16 = nullptr;

  // F comes from the member passed in, so the type of that member alone decides how the entry is
  // called. A missing ordinal fails the test, but Load still goes on to the next one.
  template <typename F>
  void Bind(int ordinal, F* out) {
    *out = reinterpret_cast<F>(GetProcAddress(module, MAKEINTRESOURCE(ordinal)));
    ASSERT_NE(*out, nullptr) << ordinal;
  }
  void Load() {
    module = LoadLibrary("VLXDBMGR.DLL");
    // LoadLibrary reports an error as a value below 32, so a null test would not do. On failure
    // Load ends here and the pointers stay null.
    ASSERT_GE(module, HINSTANCE(32));
    Bind(kDmOpen, &open);
    Bind(kDmClose, &close);
    Bind(kDmDriverEnumOpen, &driverEnum);
    Bind(kDmDriverEnumOpenNamed, &driverEnumNamed);
    Bind(kDmDriverEnumNext, &driverNext);
    Bind(kDmDriverEnumClose, &driverClose);
    Bind(kDmConnect, &connect);
    Bind(kDmDisconnect, &disconnect);
    Bind(kDmDatabaseEnumOpen, &databaseEnum);
    Bind(kDmDatabaseEnumOpenNamed, &databaseEnumNamed);
    Bind(kDmDatabaseEnumNext, &databaseNext);
    Bind(kDmDatabaseEnumClose, &databaseClose);
    Bind(kDmDatabaseOpen, &openDb);
    Bind(kDmDatabaseClose, &closeDb);
    Bind(15, &reserved15);
    Bind(16, &reserved16);
  }
};

// The host record as the program fills it before entry 1.
inline GabHostRecord HostRecord(const std::string& dataFile) {
  // Fields not set below are zero. The record borrows dataFile's characters, so that string must
  // outlive the record and stay unchanged; an empty name becomes a null pointer.
  GabHostRecord r{};
  r.signature = kGabHostSignature;
  r.version = 4;
  r.eight = 8;
  r.modeWord = 0x8000;
  r.blockLimit = 0xFFF0;
  r.releaseText = kGabReleaseText;
  r.dataFilePath = dataFile.empty() ? nullptr : dataFile.c_str();
  r.two = 2;
  return r;
}

// Filter nodes, numbered in the order they are added.
struct Filter {
  // Nodes point into these strings. A deque leaves its elements in place when it grows at the end;
  // a vector would move them, and short texts are stored inside the string object itself.
  std::deque<std::string> texts;
  // FilterToSql takes node 0 as the root, so the outermost operator has to be added first.
  // Operands are indices and survive growth, but a pointer to the array should be taken only after
  // the last node is added.
  std::vector<DriverValue> nodes;
  // Since the operands of a root do not exist yet when it is added, they can be left at -1 and
  // filled in with SetOperands.
  int Op(int16_t code, int a = -1, int b = -1, int c = -1) {
    DriverValue v{};
    v.cls = kValueClassOperator;
    v.data.op.code = code;
    v.data.op.operand[0] = static_cast<int16_t>(a);
    v.data.op.operand[1] = static_cast<int16_t>(b);
    v.data.op.operand[2] = static_cast<int16_t>(c);
    nodes.push_back(v);
    return static_cast<int>(nodes.size() - 1);
  }
  void SetOperands(int node, int a, int b = -1) {
    nodes[node].data.op.operand[0] = static_cast<int16_t>(a);
    nodes[node].data.op.operand[1] = static_cast<int16_t>(b);
  }
  // An operator over a field and a constant, made in that order.
  int Cmp(int16_t code, int16_t entry, const DriverValue& constant) {
    // On an empty filter this gives operator 0, field 1 and constant 2, and returns 0. To join two
    // comparisons, add the AND as 0, get 1 and 4 from two Cmp calls, then call SetOperands(0, 1,
    // 4).
    int op = Op(code);
    int a = Field(entry);
    nodes.push_back(constant);
    SetOperands(op, a, static_cast<int>(nodes.size() - 1));
    return op;
  }
  int Cmp(int16_t code, int16_t entry, const std::string& text) {
    // The text is copied first so that the node points at the filter's own copy, not at the
    // caller's argument.
    texts.push_back(text);
    return Cmp(code, entry, TextValue(texts.back()));
  }
  // Gives a value for Cmp without adding a node, whereas Number adds one. Dates and times use the
  // same number field: 60 with kTypeDate is 1900-02-28.
  static DriverValue NumberValue(double d, uint8_t type = kTypeDouble) {
    DriverValue v{};
    v.cls = kValueClassValue;
    v.dataType = type;
    v.data.number = d;
    return v;
  }
  // entry is the number handed to FilterToSql's column callback, not the index of a node.
  int Field(int16_t entry) {
    DriverValue v{};
    v.cls = kValueClassField;
    v.data.field = entry;
    nodes.push_back(v);
    return static_cast<int>(nodes.size() - 1);
  }
  int Text(const std::string& s) {
    texts.push_back(s);
    nodes.push_back(TextValue(texts.back()));
    return static_cast<int>(nodes.size() - 1);
  }
  int Number(double d, uint8_t type = kTypeDouble) {
    DriverValue v{};
    v.cls = kValueClassValue;
    v.dataType = type;
    v.data.number = d;
    nodes.push_back(v);
    return static_cast<int>(nodes.size() - 1);
  }
  static DriverValue TextValue(std::string&&) = delete;  // the value would point into a temporary
  // The value borrows s, which must outlive it unchanged. Both lengths are 16 bits wide, so s must
  // be shorter than 65535 bytes for them to agree with it.
  static DriverValue TextValue(const std::string& s) {
    DriverValue v{};
    v.cls = kValueClassValue;
    v.dataType = kTypeText;
    v.data.t.length = static_cast<uint16_t>(s.size());
    v.data.t.lengthPlus1 = static_cast<uint16_t>(s.size() + 1);
    v.data.t.text = s.c_str();
    return v;
  }
};

// A database object's methods, called as the program calls them.
struct Db {
  DriverObject* obj = nullptr;
  template <typename Fn, typename... A>
  DriverResultCode Call(int slot, A... args) const {
    // Fn has to be the function type that belongs to the slot. The object is used twice: to find
    // the method and as its first argument.
    return DriverMethodAt<Fn>(obj, slot)(obj, args...);
  }
};

// One row of a fetch, each column as text: "NULL", a number, or the text.
inline std::string CellText(const DriverColumnBuffer& b) {
  // The status comes first, because a null column is shown as "NULL" whatever its type.
  if (b.status == kColumnNull) return "NULL";
  switch (b.dataType) {
    // The prefix tells a logical from a number: 1 is shown as "L1", not "1".
    case kTypeLogical: return "L" + std::to_string(b.data.integer);
    case kTypeText:
    case kTypeRawText: return b.data.text;
    default: {
      char buf[64];
      // Dates also land here and show as day numbers. %g keeps six significant digits: 10.5 stays
      // "10.5", but 1234567 becomes "1.23457e+06".
      std::snprintf(buf, sizeof buf, "%g", b.data.number);
      return buf;
    }
  }
}


// The rows hold edge cases. 1900-02-28 and 1900-03-01 are days 60 and 61, as 1900 had no leap day;
// the active value 2 is a true value other than 1; names with a quote, a semicolon or "--" would
// break SQL that pasted them in; and the bytes C3 A9 are one character, E9 in Windows-1252. The
// view boston yields rows 1 and 3. Tests may count on these values, so a change here can reach
// many of them.
constexpr char kShopSql[] =
    "CREATE TABLE customers (id INTEGER PRIMARY KEY, name VARCHAR(30), city TEXT, born DATE, active BOOLEAN,"
    " price DECIMAL(8,2), photo BLOB, seen DATETIME);"
    "INSERT INTO customers VALUES (1, 'Adams', 'Boston', '1970-05-01', 1, 10.5, NULL, '2001-02-03 12:00:00');"
    "INSERT INTO customers VALUES (2, 'Baker', 'Berlin', '1900-02-28', 0, 20, NULL, NULL);"
    "INSERT INTO customers VALUES (3, 'Bates', 'Boston', '1900-03-01', 2, NULL, NULL, NULL);"
    "INSERT INTO customers VALUES (4, 'O''Brien', 'Bonn', NULL, NULL, 7, NULL, NULL);"
    "INSERT INTO customers VALUES (5, 'x; DROP TABLE customers', 'Bern', NULL, NULL, NULL, NULL, NULL);"
    "INSERT INTO customers VALUES (6, 'a -- b', 'Basel', NULL, NULL, NULL, NULL, NULL);"
    "INSERT INTO customers VALUES (7, 'Caf\xc3\xa9', 'Paris', NULL, NULL, NULL, NULL, NULL);"
    "CREATE TABLE orders (no INTEGER, customer INTEGER, amount REAL);"
    "INSERT INTO orders VALUES (100, 1, 5.25), (101, 3, 7);"
    "CREATE VIEW boston AS SELECT id, name FROM customers WHERE city = 'Boston';";

// A started manager over a folder of fixtures: shop.db and other.db are
// SQLite files; notes.txt is not.
struct Session : ::testing::Test {
  // host keeps a pointer into dataFile, so dataFile is a member and must not be reassigned after
  // SetUp without rebuilding host.
  std::string folder, dbFolder, dataFile;
  Manager dm;
  GabHostRecord host{};
  char error[kGabErrorBufferSize] = {};

  void SetUp() override {
    folder = TestFolder();
    // Files left by an earlier run would make the CREATE TABLE statements fail.
    std::filesystem::remove_all(folder);
    dbFolder = folder + "/data";
    std::filesystem::create_directories(dbFolder);
    MakeDb(dbFolder + "/shop.db", kShopSql);
    MakeDb(dbFolder + "/other.db", "CREATE TABLE t (a TEXT);");
    WriteFile(dbFolder + "/notes.txt", "not a database");
    dataFile = folder + "/VLXDBMGR.INI";
    WriteFile(dataFile, "; outside databases\n[Driver SQLite]\nModule=VLXSQL3\nDescription=SQLite database files\n"
                        "Databases=" + dbFolder + "\n");
    dm.Load();
    host = HostRecord(dataFile);
  }
  void TearDown() override {
    // Runs even when SetUp failed, hence the tests. The manager is closed before its module is
    // freed, because close points into that module.
    if (dm.close != nullptr) dm.close(&host);
    if (dm.module >= HINSTANCE(32)) FreeLibrary(dm.module);
  }
  // Separate from SetUp, so a test can change the data file or host before the manager opens.
  void Start() { ASSERT_EQ(dm.open(&host, error), kDrvOk) << error; }
  DriverObject* Connect() {
    // Stays null if connect leaves it unset: EXPECT records the failure and goes on, as ASSERT
    // cannot be used in a function that returns a value.
    DriverObject* conn = nullptr;
    char err[kDriverConnectErrorSize] = {};
    EXPECT_EQ(dm.connect(0, "SQLite", "", "", 1, &conn, err, sizeof err, &host), kDrvOk) << err;
    return conn;
  }
  Db Open(DriverObject* conn, const char* name = "shop.db") {
    Db db;
    // The error text is fetched only when the open fails. TearDown does not close the database or
    // the connection itself.
    EXPECT_EQ(dm.openDb(conn, 0, name, "", "", 1, &db.obj), kDrvOk) << LastErrorText(conn, nullptr);
    return db;
  }
  static std::string LastErrorText(DriverObject* conn, DriverObject* db, DriverErrorInfo* out = nullptr) {
    DriverErrorInfo info{};
    EXPECT_EQ(DriverMethodAt<ConnLastErrorFn>(conn, kConnLastError)(conn, db, &info), kDrvOk);
    if (out) *out = info;
    // The text is copied into the result, while out receives the driver's own pointer.
    return info.text ? info.text : "";
  }
};

}  // namespace dbkit
