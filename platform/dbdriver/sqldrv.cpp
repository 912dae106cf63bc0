/*
 * Serves the SQLite files of one folder through entry functions and per-object method tables.
 * SqlDrvConnect makes a connection, SqlDrvOpenDatabase opens a file under it, and the caller then
 * uses the slots of the object's method table to browse the catalog, read rows through cursors,
 * run SQL text and change rows. A failure is kept in the error state of the database or
 * connection, where ConnLastError finds it. The first change opens a transaction that lasts until
 * commit or rollback. Closing an object swaps its table for one of stale answers, and its memory
 * stays until SqlDrvShutdown.
 */
#include "sqldrv.h"

#include <dirent.h>
#include <sqlite3.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "datafile.h"
#include "sqlfilter.h"
#include "sqltext.h"

namespace {

constexpr uint16_t kDriverVersion[2] = {1, 0};
constexpr char kDriverName[] = "SQLite";
constexpr char kDatabaseDescription[] = "SQLite database";
// The widest table SQLite builds by default.
constexpr int kMaxColumns = 2000;
// SQLite joins at most 64 tables, so a longer list is refused before any SQL is built.
constexpr int kMaxTables = 64;
// How long SQLite keeps retrying a locked file before the call fails as busy: two seconds.
constexpr int kBusyMillis = 2000;

// The last failure of a connection or database. Success does not clear it, so it tells something
// only right after a call that failed. While `hasText` is false nothing has failed yet, and
// FillInfo hands out a null text.
struct ErrorState {
  DriverResultCode code = 0;
  int native = 0;
  bool hasText = false;
  std::string text;
};

struct Database;

// Owns its open databases through the raw pointers in `databases`, until they move to
// g_closedDatabases. The strings must not change after the connect, because `desc` points into
// them.
struct Connection {
  // Must stay the first member: callers hold its address, and AsConnection casts that address
  // straight back to the Connection.
  DriverObject obj;
  bool open = true;
  std::string name, description, directory;
  DriverDescription desc{};
  ErrorState err;
  std::vector<Database*> databases;
};

struct Cursor;
struct Statement;

struct ColumnInfo {
  std::string name;   // Windows character set
  std::string decl;
  uint8_t type = kTypeText;
  uint16_t width = 0;
  uint16_t decimals = 0;
};

struct TableInfo {
  std::string name;   // as in the file (UTF-8)
  uint16_t kind = kTableKindTable;
};

// A snapshot of the table names with a position in it. `table` and `column` are -1 before the
// first entry and equal to the list's size after the last, so both ends fail the range tests of
// the methods that need a current entry.
struct Catalog {
  Database* db;
  std::vector<TableInfo> tables;
  int table = -1;
  bool columnsLoaded = false;
  std::vector<ColumnInfo> columns;
  int column = -1;
  // A deque, because push_back leaves earlier elements in place. A caller may hold the texts of
  // several attributes of one row, and a growing vector would move the strings under those
  // pointers.
  std::deque<std::string> texts;   // attribute texts of the current row
};

// An open file and what hangs from it. The three sets own their elements and are also the test
// whether a handle is real, so an element must leave its set when it is deleted.
struct Database {
  // First member for the same reason as in Connection: AsDatabase casts its address back.
  DriverObject obj;
  bool open = true;
  Connection* conn = nullptr;
  sqlite3* db = nullptr;
  std::string name;
  // True from the first change until a commit or rollback has succeeded.
  bool txOpen = false;
  bool internal = false;   // our own transaction statements
  ErrorState err;
  std::set<Catalog*> catalogs;
  std::set<Cursor*> cursors;
  std::set<Statement*> statements;
};

// SQL text prepared by DbPrepareSql. It owns `stmt`, while `cursors` merely lists the cursors
// reading from it, so that DbFreeStatement can detach them.
struct Statement {
  Database* db;
  sqlite3_stmt* stmt = nullptr;
  bool hasRows = false;
  std::set<Cursor*> cursors;
};

// A result being read. A cursor from DbPrepareSelect owns its statement; one from DbOpenResult
// borrows the statement of `from` and loses it when that is freed, which is why methods test
// `stmt` for null.
struct Cursor {
  Database* db;
  sqlite3_stmt* stmt = nullptr;
  bool ownsStmt = false;
  Statement* from = nullptr;
  int columns = 0;             // result columns the caller sees
  bool hasRowid = false;       // a hidden last column holds the row id
  std::string table;           // UTF-8 name of the single table selected
  std::vector<SqlBind> binds;
  bool bound = false;
  bool done = false;
  // True only while `rowid` belongs to the row last fetched. Changes to the current row depend on
  // it.
  bool rowValid = false;
  int64_t rowid = 0;
  DriverRowBuffers* rows = nullptr;
  std::vector<DriverColumnBuffer> buffers;
  std::vector<uint8_t> types;
  std::vector<std::string> texts;
  // Indexed by type code, 1 for a type the caller takes. With 256 entries any uint8_t is a valid
  // index.
  uint8_t accepted[256] = {};
};

// Owns the live connections as raw pointers. Closed objects move to the two lists below, so that a
// pointer the caller still holds leads to a stale method table and not to freed memory. No lock
// guards these globals, so calls into the driver must not overlap.
std::set<Connection*> g_connections;
std::vector<std::unique_ptr<Connection>> g_closedConnections;
std::vector<std::unique_ptr<Database>> g_closedDatabases;

Connection* AsConnection(DriverObject* o) { return reinterpret_cast<Connection*>(o); }
Database* AsDatabase(DriverObject* o) { return reinterpret_cast<Database*>(o); }

// Cuts the text to size - 1 characters and adds the NUL: with size 8, "database" becomes
// "databas". A null or zero-size buffer is left alone.
void CopyText(char* out, size_t size, const std::string& text) {
  if (out == nullptr || size == 0) return;
  size_t n = std::min(text.size(), size - 1);
  std::memcpy(out, text.data(), n);
  out[n] = 0;
}

// Returns the code it stores, so that a failing method can record and return in one statement.
DriverResultCode SetError(ErrorState* e, DriverResultCode code, const std::string& text, int native = 0) {
  e->code = code;
  e->native = native;
  e->hasText = true;
  e->text = text;
  return code;
}

DriverResultCode DbFail(Database* d, DriverResultCode code, const char* text) { return SetError(&d->err, code, text); }

// Must run before the next call on the same SQLite handle, finalize included, because a later call
// can replace the error. The low byte is the primary code: 2067, a broken UNIQUE constraint, gives
// 2067 & 0xFF = 19. The full extended code is kept as the native one.
DriverResultCode SqliteFail(Database* d) {
  int ext = sqlite3_extended_errcode(d->db);
  int code = ext & 0xFF;
  DriverResultCode r = (code == SQLITE_NOMEM) ? kDrvNoMemory : kDrvFailed;
  return SetError(&d->err, r, Utf8ToAnsi(sqlite3_errmsg(d->db)), ext);
}

// Declared column types to driver types, widths and decimal places.
ColumnInfo TypeOfDecl(const char* declared) {
  // A null declaration, as an expression column has, becomes an empty string, matches no word
  // below and ends up as text of width 255.
  ColumnInfo c;
  std::string up = declared != nullptr ? declared : "";
  c.decl = up;
  for (auto& ch : up) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  // "(p)" or "(p, s)" after the type name; sizes are capped, not trusted.
  int size1 = 0, size2 = 0;
  bool sized = false;
  if (auto p = up.find('('); p != std::string::npos) {
    const char* q = up.c_str() + p + 1;
    auto number = [&q](int* out) {
      while (*q == ' ') ++q;
      if (*q < '0' || *q > '9') return false;
      long v = 0;
      // The cap is applied after each digit, so a long run of digits cannot overflow: 99999 goes
      // through 9, 99, 999 and 9999 and ends at 65535.
      for (; *q >= '0' && *q <= '9'; ++q) v = std::min(v * 10 + (*q - '0'), 65535L);
      *out = static_cast<int>(v);
      while (*q == ' ') ++q;
      return true;
    };
    // NUMERIC(10, 2) gives size1 10 and size2 2, so width 10 with 2 decimals. Without a first
    // number no size counts; without a second one size2 stays 0.
    sized = number(&size1);
    if (sized && *q == ',') {
      ++q;
      number(&size2);
    }
    // Cutting at the parenthesis lets the whole-word comparisons below match BIT(1) as well as
    // BIT.
    up.resize(p);
  }
  auto has = [&](const char* w) { return up.find(w) != std::string::npos; };
  // The order of the tests matters because they look for substrings: DATETIME contains both DATE
  // and TIME and must be tried before them. Each name from TypeNameOf leads back to its own type
  // here, so a table made by DbCreateTable reads back with the types it was given.
  if (has("BOOL") || up == "LOGICAL" || up == "BIT") {
    c.type = kTypeLogical;
    c.width = 1;
  } else if (has("DATETIME") || has("TIMESTAMP")) {
    c.type = kTypeDateTime;
    c.width = 19;
  } else if (has("DATE")) {
    c.type = kTypeDate;
    c.width = 10;
  } else if (has("TIME")) {
    c.type = kTypeTime;
    c.width = 8;
  } else if (has("BLOB") || has("RAW")) {
    c.type = kTypeRawText;
    c.width = sized && size1 > 0 ? static_cast<uint16_t>(std::min(size1, 65535)) : 255;
  } else if (has("INT") || has("REAL") || has("FLOA") || has("DOUB") || has("NUM") || has("DEC")) {
    c.type = kTypeDouble;
    c.width = sized && size1 > 0 ? static_cast<uint16_t>(std::min(size1, 65535)) : 8;
    c.decimals = sized && size2 > 0 ? static_cast<uint16_t>(std::min(size2, 65535)) : 0;
  } else {
    c.type = kTypeText;
    c.width = sized && size1 > 0 ? static_cast<uint16_t>(std::min(size1, 65535)) : 255;
  }
  return c;
}

// Null means that the driver does not offer the type; callers use that as their test.
const char* TypeNameOf(uint8_t code) {
  switch (code) {
    case kTypeLogical: return "BOOLEAN";
    case kTypeDouble: return "DOUBLE";
    case kTypeText: return "TEXT";
    case kTypeRawText: return "BLOB";
    case kTypeDate: return "DATE";
    case kTypeTime: return "TIME";
    case kTypeDateTime: return "DATETIME";
    default: return nullptr;
  }
}

// Ended by 0, so a type with the code 0 could not be listed.
constexpr char kTypeListText[] = {kTypeLogical, kTypeDouble, kTypeText, kTypeRawText,
                                  kTypeDate,    kTypeTime,   kTypeDateTime, 0};

// ---------------------------------------------------------------------------
// The authorizer: statements handed over as text may read and change
// tables, but neither reach other files nor change the connection's
// settings nor end the transaction the driver keeps.
// ---------------------------------------------------------------------------

bool ReadOnlyPragma(const char* name) {
  static const char* const kReads[] = {"table_info", "table_xinfo", "index_list", "index_info",
                                       "index_xinfo", "foreign_key_list", "integrity_check", "quick_check"};
  for (const char* r : kReads)
    if (name != nullptr && strcasecmp(name, r) == 0) return true;
  return false;
}

// SQLite calls this while it compiles a statement, so a denied action makes the prepare fail and
// nothing has run.
int Authorize(void* context, int action, const char* a1, const char* a2, const char*, const char*) {
  auto* d = static_cast<Database*>(context);
  switch (action) {
    case SQLITE_ATTACH:
    case SQLITE_DETACH: return SQLITE_DENY;
    case SQLITE_PRAGMA: return (a2 == nullptr || ReadOnlyPragma(a1)) ? SQLITE_OK : SQLITE_DENY;
    // A COMMIT or ROLLBACK in the caller's SQL would end the transaction behind the back of
    // `txOpen`. DbCommit and DbRollback go through RunInternal, which raises the flag.
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT: return d->internal ? SQLITE_OK : SQLITE_DENY;
    default: return SQLITE_OK;
  }
}

DriverResultCode RunInternal(Database* d, const char* sql) {
  // The flag is up only around the exec, which compiles and runs the driver's own text in one
  // call, so no statement of the caller is compiled under it.
  d->internal = true;
  int rc = sqlite3_exec(d->db, sql, nullptr, nullptr, nullptr);
  d->internal = false;
  return rc == SQLITE_OK ? kDrvOk : SqliteFail(d);
}

// The first change opens the transaction that methods 54 and 55 end.
DriverResultCode BeginChange(Database* d) {
  if (d->txOpen) return kDrvOk;
  // SQLite refuses a BEGIN inside a transaction, so it is sent only in autocommit mode. If it
  // fails, `txOpen` stays false and the next change tries again.
  if (sqlite3_get_autocommit(d->db)) {
    if (DriverResultCode r = RunInternal(d, "BEGIN"); r != kDrvOk) return r;
  }
  d->txOpen = true;
  return kDrvOk;
}

DriverResultCode EndTransaction(Database* d, bool commit) {
  // With nothing to end the call succeeds without a statement, since SQLite refuses COMMIT and
  // ROLLBACK outside a transaction.
  if (!d->txOpen || sqlite3_get_autocommit(d->db)) {
    d->txOpen = false;
    return kDrvOk;
  }
  // When this fails, for example because another process holds a lock, `txOpen` stays true and the
  // caller can commit again or roll back.
  if (DriverResultCode r = RunInternal(d, commit ? "COMMIT" : "ROLLBACK"); r != kDrvOk) return r;
  d->txOpen = false;
  return kDrvOk;
}

bool BindAll(sqlite3_stmt* stmt, const std::vector<SqlBind>& binds) {
  for (size_t i = 0; i < binds.size(); ++i) {
    const SqlBind& b = binds[i];
    // SQLite numbers parameters from 1, so binds[0] belongs to the first question mark. The vector
    // has to follow the order of the marks in the SQL.
    int n = static_cast<int>(i + 1), rc;
    switch (b.kind) {
      case SqlBind::kNumber: rc = sqlite3_bind_double(stmt, n, b.number); break;
      case SqlBind::kInteger: rc = sqlite3_bind_int64(stmt, n, b.integer); break;
      case SqlBind::kText:
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the vector need not outlive the
        // statement. An empty string is bound as empty text and not as NULL, because data() is not
        // null.
        rc = sqlite3_bind_text(stmt, n, b.text.data(), static_cast<int>(b.text.size()), SQLITE_TRANSIENT);
        break;
      case SqlBind::kBlob:
        rc = sqlite3_bind_blob(stmt, n, b.text.data(), static_cast<int>(b.text.size()), SQLITE_TRANSIENT);
        break;
      default: rc = sqlite3_bind_null(stmt, n); break;
    }
    if (rc != SQLITE_OK) return false;
  }
  return true;
}

// Runs one statement of ours with its parameters to the end.
DriverResultCode RunBound(Database* d, const std::string& sql, const std::vector<SqlBind>& binds) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(d->db, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK)
    return SqliteFail(d);
  DriverResultCode r = kDrvOk;
  if (!BindAll(stmt, binds)) {
    r = SqliteFail(d);
  } else {
    int rc;
    // Rows, if any, are passed over; the statement has finished its work only when SQLITE_DONE
    // comes.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) r = SqliteFail(d);
  }
  sqlite3_finalize(stmt);
  return r;
}

// Skips blanks and comments; true when nothing else is left.
bool OnlyTrailing(const char* p) {
  // After `SELECT 1; -- done` the rest is a comment, which is skipped and gives true. After
  // `SELECT 1; SELECT 2` the S of the second statement gives false.
  while (*p) {
    if (std::isspace(static_cast<unsigned char>(*p)) || *p == ';') {
      ++p;
    } else if (p[0] == '-' && p[1] == '-') {
      while (*p && *p != '\n') ++p;
    } else if (p[0] == '/' && p[1] == '*') {
      const char* e = std::strstr(p + 2, "*/");
      // SQLite too lets an unclosed comment run to the end of the text, so no statement can follow
      // it.
      if (e == nullptr) return true;
      p = e + 2;
    } else {
      return false;
    }
  }
  return true;
}

// One statement of the caller's SQL text (Windows character set).
DriverResultCode PrepareOne(Database* d, const char* text, sqlite3_stmt** out) {
  *out = nullptr;
  if (text == nullptr) return DbFail(d, kDrvBadRequest, "No SQL text was given.");
  std::string utf8 = AnsiToUtf8(text);
  const char* tail = nullptr;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(d->db, utf8.c_str(), static_cast<int>(utf8.size()) + 1, &stmt, &tail) != SQLITE_OK)
    return SqliteFail(d);
  // SQLite reports success with a null statement when the text is empty or holds comments alone.
  if (stmt == nullptr) return DbFail(d, kDrvBadRequest, "The SQL text holds no statement.");
  // SQLite compiles the first statement only and points `tail` behind it. Refusing the rest keeps
  // a second statement from being dropped without a word.
  if (tail != nullptr && !OnlyTrailing(tail)) {
    sqlite3_finalize(stmt);
    return DbFail(d, kDrvBadRequest, "The SQL text may hold one statement only.");
  }
  *out = stmt;
  return kDrvOk;
}

// TableIdValid must have passed, because `id` and its table name are used unchecked. A null or
// empty owner leaves the name unqualified.
std::string TableRef(const OutsideTableId* id) {
  std::string ref;
  if (id->owner != nullptr && id->owner[0] != 0) ref = QuoteIdent(id->owner) + ".";
  return ref + QuoteIdent(id->table);
}

bool TableIdValid(const OutsideTableId* id) { return id != nullptr && id->table != nullptr && id->table[0] != 0; }

// ---------------------------------------------------------------------------
// Closed objects: every method answers that the object is closed.
// ---------------------------------------------------------------------------

DriverResultCode StaleMethod(DriverObject*) { return kDrvStaleObject; }
// Answers kDrvOk although the object is closed, so that a caller who just got kDrvStaleObject can
// still fetch a text. The text is a literal and outlives the objects.
DriverResultCode StaleLastError(DriverObject*, DriverObject*, DriverErrorInfo* info) {
  if (info != nullptr) {
    info->nativeCode = 0;
    info->status1 = kDrvStaleObject;
    info->text = "The connection has been closed.";
  }
  return kDrvOk;
}
DriverResultCode UnsupportedMethod(DriverObject*) { return kDrvUnsupported; }

// ---------------------------------------------------------------------------
// Connection methods
// ---------------------------------------------------------------------------

DriverResultCode ConnCheck(DriverObject*, uint16_t*, uint16_t*, uint32_t* value) {
  if (value == nullptr) return kDrvBadRequest;
  *value = 1;
  return kDrvOk;
}

// The pointer leads into the connection object, so it remains valid after a disconnect, until
// shutdown.
DriverResultCode ConnDescriptionGet(DriverObject* o, const DriverDescription** out) {
  if (out == nullptr) return kDrvBadRequest;
  *out = &AsConnection(o)->desc;
  return kDrvOk;
}

// `text` is the error state's own string and not a copy, so it holds until the next failure
// replaces it. The second status is SQLite's primary code: a native code of 266, a failed read,
// gives 10.
void FillInfo(const ErrorState& e, DriverErrorInfo* info) {
  info->nativeCode = e.native;
  info->status1 = e.code;
  info->status2 = e.native & 0xFF;
  info->text = e.hasText ? e.text.c_str() : nullptr;
}

DriverResultCode ConnLastError(DriverObject* o, DriverObject* dbObject, DriverErrorInfo* info) {
  Connection* c = AsConnection(o);
  if (info == nullptr) return kDrvBadRequest;
  // Without a database the connection's own error is answered. Failed opens are recorded there, as
  // they leave no database object behind.
  if (dbObject == nullptr) {
    FillInfo(c->err, info);
    return kDrvOk;
  }
  // The pointer is compared with the open databases and not followed, so one to a closed database
  // gets the text below.
  for (Database* d : c->databases)
    if (&d->obj == dbObject) {
      FillInfo(d->err, info);
      return kDrvOk;
    }
  info->nativeCode = 0;
  info->status1 = kDrvStaleObject;
  info->text = "The database has been closed.";
  return kDrvOk;
}

// ---------------------------------------------------------------------------
// Catalog
// ---------------------------------------------------------------------------

Catalog* CatalogOf(Database* d, void* h) {
  auto* c = static_cast<Catalog*>(h);
  // Looks the pointer up without following it. A closed handle, or one that belongs to another
  // database, is not in this set and gives null. CursorOf and StatementOf work the same way.
  return d->catalogs.count(c) ? c : nullptr;
}

DriverResultCode CatalogOpen(DriverObject* o, void** handle) {
  Database* d = AsDatabase(o);
  if (handle == nullptr) return DbFail(d, kDrvBadRequest, "No place for the catalog handle was given.");
  sqlite3_stmt* stmt = nullptr;
  // The escape makes the underscore literal. As a wildcard it would also hide a user's table named
  // sqliteX1.
  const char* sql =
      "SELECT name, type FROM sqlite_schema WHERE type IN ('table','view') "
      "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name";
  if (sqlite3_prepare_v2(d->db, sql, -1, &stmt, nullptr) != SQLITE_OK) return SqliteFail(d);
  auto cat = std::make_unique<Catalog>();
  cat->db = d;
  int rc;
  // All names are read now, so no statement stays open while the caller browses. A table created
  // later appears only in a catalog opened after it.
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    TableInfo t;
    t.name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    const unsigned char* kind = sqlite3_column_text(stmt, 1);
    t.kind = (kind != nullptr && std::strcmp(reinterpret_cast<const char*>(kind), "view") == 0) ? kTableKindView
                                                                                                : kTableKindTable;
    cat->tables.push_back(std::move(t));
  }
  DriverResultCode r = rc == SQLITE_DONE ? kDrvOk : SqliteFail(d);
  sqlite3_finalize(stmt);
  if (r != kDrvOk) return r;
  *handle = cat.get();
  // From here the set owns the catalog; CatalogClose or DatabaseRelease deletes it.
  d->catalogs.insert(cat.release());
  return kDrvOk;
}

void CatalogRowReset(Catalog* c) {
  c->columnsLoaded = false;
  c->columns.clear();
  c->column = -1;
  c->texts.clear();
}

// A null `id` steps to the next table, otherwise the named table is sought. With two tables
// `table` goes from -1 to 0, 1 and then 2 with kDrvEnd, and further steps repeat kDrvEnd. After a
// successful search, stepping goes on from the table found.
DriverResultCode CatalogNextTable(DriverObject* o, void* handle, const OutsideTableId* id) {
  Database* d = AsDatabase(o);
  Catalog* c = CatalogOf(d, handle);
  if (c == nullptr) return DbFail(d, kDrvStaleObject, "The catalog handle is not open.");
  CatalogRowReset(c);
  if (id == nullptr) {
    if (c->table + 1 >= static_cast<int>(c->tables.size())) {
      c->table = static_cast<int>(c->tables.size());
      return kDrvEnd;
    }
    ++c->table;
    return kDrvOk;
  }
  if (!TableIdValid(id)) return DbFail(d, kDrvBadRequest, "The table identification names no table.");
  // Stands past the end before the search, so that a failed one leaves no current table and column
  // calls are refused rather than answered from the previous table.
  c->table = static_cast<int>(c->tables.size());
  // SQLite has no owners: an owner other than the main schema names nothing.
  if (id->owner != nullptr && id->owner[0] != 0 && strcasecmp(id->owner, "main") != 0) return kDrvTableNotFound;
  std::string want = AnsiToUtf8(id->table);
  // SQLite ignores ASCII case in table names, and so does this search.
  for (size_t i = 0; i < c->tables.size(); ++i)
    if (sqlite3_stricmp(c->tables[i].name.c_str(), want.c_str()) == 0) {
      c->table = static_cast<int>(i);
      return kDrvOk;
    }
  return kDrvTableNotFound;
}

DriverResultCode LoadColumns(Catalog* c) {
  Database* d = c->db;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(d->db, "SELECT name, type FROM pragma_table_info(?1)", -1, &stmt, nullptr) != SQLITE_OK)
    return SqliteFail(d);
  const std::string& t = c->tables[c->table].name;
  // The name is a bound parameter, so it needs no quoting whatever characters it holds.
  sqlite3_bind_text(stmt, 1, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    ColumnInfo col = TypeOfDecl(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
    const unsigned char* name = sqlite3_column_text(stmt, 0);
    col.name = Utf8ToAnsi(name != nullptr ? reinterpret_cast<const char*>(name) : "");
    c->columns.push_back(std::move(col));
  }
  DriverResultCode r = rc == SQLITE_DONE ? kDrvOk : SqliteFail(d);
  sqlite3_finalize(stmt);
  if (r == kDrvOk) c->columnsLoaded = true;
  return r;
}

DriverResultCode CatalogNextColumn(DriverObject* o, void* handle, uint32_t) {
  Database* d = AsDatabase(o);
  Catalog* c = CatalogOf(d, handle);
  if (c == nullptr) return DbFail(d, kDrvStaleObject, "The catalog handle is not open.");
  if (c->table < 0 || c->table >= static_cast<int>(c->tables.size()))
    return DbFail(d, kDrvBadRequest, "The catalog stands on no table.");
  // Columns are read at their first use, so stepping over tables costs no query for each.
  if (!c->columnsLoaded)
    if (DriverResultCode r = LoadColumns(c); r != kDrvOk) return r;
  // The texts belong to the column being left; pointers handed out for them end here.
  c->texts.clear();
  if (c->column + 1 >= static_cast<int>(c->columns.size())) {
    c->column = static_cast<int>(c->columns.size());
    return kDrvEnd;
  }
  ++c->column;
  return kDrvOk;
}

void TextValue(Catalog* c, DriverValue* v, const std::string& text) {
  // 65534 is the longest text for which `lengthPlus1` still fits 16 bits: 65534 + 1 = 65535. One
  // character more would wrap it to 0.
  c->texts.push_back(text.substr(0, 65534));
  const std::string& kept = c->texts.back();
  v->data.t.length = static_cast<uint16_t>(kept.size());
  v->data.t.lengthPlus1 = static_cast<uint16_t>(kept.size() + 1);
  v->data.t.text = kept.c_str();
  v->dataType = kTypeText;
}

void NumberValue(DriverValue* v, double n) {
  v->data.number = n;
  v->dataType = kTypeDouble;
}

// Table attributes are tried first and need only a current table; the others need a current column
// as well. A text stays valid until the catalog moves or is closed.
DriverResultCode CatalogAttribute(DriverObject* o, void* handle, uint16_t attribute, DriverValue* v) {
  Database* d = AsDatabase(o);
  Catalog* c = CatalogOf(d, handle);
  if (c == nullptr) return DbFail(d, kDrvStaleObject, "The catalog handle is not open.");
  if (v == nullptr) return DbFail(d, kDrvBadRequest, "No place for the attribute was given.");
  if (c->table < 0 || c->table >= static_cast<int>(c->tables.size()))
    return DbFail(d, kDrvBadRequest, "The catalog stands on no table.");
  // Zeroing also clears `isNull`, so the cases below set it only where there is no value.
  std::memset(v, 0, sizeof *v);
  v->cls = kValueClassValue;
  const TableInfo& t = c->tables[c->table];
  bool onColumn = c->column >= 0 && c->column < static_cast<int>(c->columns.size());
  switch (attribute) {
    case kAttrTableName: TextValue(c, v, Utf8ToAnsi(t.name)); return kDrvOk;
    case kAttrRemarks:
    case kAttrOwner:
      v->dataType = kTypeText;
      v->isNull = 1;
      return kDrvOk;
    case kAttrTableKind: NumberValue(v, t.kind); return kDrvOk;
    case kAttrColumnCount:
      // Counting loads the columns but does not move `column`, so it can be asked in the middle of
      // a walk over them.
      if (!c->columnsLoaded)
        if (DriverResultCode r = LoadColumns(c); r != kDrvOk) return r;
      NumberValue(v, static_cast<double>(c->columns.size()));
      return kDrvOk;
    default: break;
  }
  if (!onColumn) return DbFail(d, kDrvBadRequest, "The catalog stands on no column.");
  const ColumnInfo& col = c->columns[c->column];
  switch (attribute) {
    case kAttrDataType:
      // The value is itself a type code, and `dataType` repeats it; width and decimals are tagged
      // kTypeDouble instead.
      v->data.typeByte = col.type;
      v->dataType = col.type;
      return kDrvOk;
    case kAttrWidth: NumberValue(v, col.width); return kDrvOk;
    case kAttrDecimals: NumberValue(v, col.decimals); return kDrvOk;
    case kAttrColumnName: TextValue(c, v, col.name); return kDrvOk;
    case kAttrColumnText9:
    case kAttrColumnText10:
      v->dataType = kTypeText;
      v->isNull = 1;
      return kDrvOk;
    default: return DbFail(d, kDrvBadRequest, "The catalog has no such attribute.");
  }
}

DriverResultCode CatalogClose(DriverObject* o, void* handle) {
  Database* d = AsDatabase(o);
  Catalog* c = CatalogOf(d, handle);
  if (c == nullptr) return DbFail(d, kDrvStaleObject, "The catalog handle is not open.");
  d->catalogs.erase(c);
  delete c;
  return kDrvOk;
}

// ---------------------------------------------------------------------------
// Tables and types
// ---------------------------------------------------------------------------

DriverResultCode DbCreateTable(DriverObject* o, const OutsideTableId* id, const ColumnDefinition* cols,
                               uint16_t count, const char* creationText) {
  Database* d = AsDatabase(o);
  if (!TableIdValid(id)) return DbFail(d, kDrvBadRequest, "The table identification names no table.");
  if (cols == nullptr || count == 0 || count > kMaxColumns)
    return DbFail(d, kDrvBadRequest, "A table needs 1 to 2,000 columns.");
  if (creationText != nullptr && creationText[0] != 0)
    return DbFail(d, kDrvUnsupported, "The SQLite driver takes no creation text.");
  // The text is finished and each column checked before BeginChange, so a refused definition opens
  // no transaction.
  std::string sql = "CREATE TABLE " + TableRef(id) + " (";
  for (uint16_t i = 0; i < count; ++i) {
    const ColumnDefinition& c = cols[i];
    const char* type = TypeNameOf(c.type);
    if (c.name == nullptr || c.name[0] == 0) return DbFail(d, kDrvBadRequest, "A column has no name.");
    if (type == nullptr) return DbFail(d, kDrvBadRequest, "A column has a data type the driver does not offer.");
    if (i) sql += ", ";
    sql += QuoteIdent(c.name) + " " + type;
    // SQLite does not enforce the width in TEXT(40), but TypeOfDecl reads it back as the column's
    // width. A width of 0 writes no size and reads back as 255.
    if ((c.type == kTypeText || c.type == kTypeRawText) && c.width > 0) sql += "(" + std::to_string(c.width) + ")";
  }
  sql += ")";
  if (DriverResultCode r = BeginChange(d); r != kDrvOk) return r;
  return RunBound(d, sql, {});
}

// `what` enters the SQL unquoted, so it must be a fixed keyword, as both callers pass. SQLite
// drops objects inside the transaction, so a rollback brings them back.
DriverResultCode DropObject(DriverObject* o, const OutsideTableId* id, const char* what) {
  Database* d = AsDatabase(o);
  if (!TableIdValid(id)) return DbFail(d, kDrvBadRequest, "The table identification names no table.");
  if (DriverResultCode r = BeginChange(d); r != kDrvOk) return r;
  return RunBound(d, std::string("DROP ") + what + " " + TableRef(id), {});
}
DriverResultCode DbDropTable(DriverObject* o, const OutsideTableId* id) { return DropObject(o, id, "TABLE"); }
DriverResultCode DbDropView(DriverObject* o, const OutsideTableId* id) { return DropObject(o, id, "VIEW"); }

// Adds bits to the 16-bit word at `offset` and keeps those already set. The low byte goes first:
// bit 15 alone, 0x8000, is stored as 00 80.
void CapSet(uint8_t* block, int offset, uint16_t bits) {
  uint16_t w = CapabilityWordGet(block, offset) | bits;
  block[offset] = static_cast<uint8_t>(w);
  block[offset + 1] = static_cast<uint8_t>(w >> 8);
}

DriverResultCode DbCapabilities(DriverObject* o, uint8_t* block) {
  Database* d = AsDatabase(o);
  if (block == nullptr) return DbFail(d, kDrvBadRequest, "No capabilities block was given.");
  // The caller's block must have kCapabilitiesSize bytes. It is zeroed first because CapSet only
  // adds bits, and a capability not set below has to read as absent.
  std::memset(block, 0, kCapabilitiesSize);
  CapSet(block, kCapOperatorMask, 1u << 7);                 // word 38 is valid
  CapSet(block, kCapDropView, 1u << 14);
  CapSet(block, kCapTableDdl, (1u << 15) | (1u << 13));     // create, drop tables
  CapSet(block, kCapTableOps, (1u << 15) | (1u << 14) | (1u << 13) | (1u << 11));
  CapSet(block, kCapCatalog, 1u << 13);                      // criteria handed over
  CapSet(block, kCapOperands, (1u << 15) | (1u << 14) | (1u << 13));
  // AND, OR, NOT, =, <>, <, >, <=, >=, and patterns.
  CapSet(block, kCapOperators38, 0xFF80 | (1u << 4));
  CapSet(block, kCapSqlText, 1u << 11);
  CapSet(block, kCapTransactions, (1u << 15) | (1u << 14));
  return kDrvOk;
}

DriverResultCode DbTypeList(DriverObject* o, const char** out) {
  if (out == nullptr) return DbFail(AsDatabase(o), kDrvBadRequest, "No place for the type list was given.");
  *out = kTypeListText;
  return kDrvOk;
}

DriverResultCode DbTypeName(DriverObject* o, uint8_t code, const char** out) {
  Database* d = AsDatabase(o);
  if (out == nullptr) return DbFail(d, kDrvBadRequest, "No place for the type name was given.");
  const char* name = TypeNameOf(code);
  if (name == nullptr) return DbFail(d, kDrvBadRequest, "The driver offers no such data type.");
  *out = name;
  return kDrvOk;
}

DriverResultCode DbMapType(DriverObject* o, uint8_t type, uint8_t* out) {
  Database* d = AsDatabase(o);
  if (out == nullptr) return DbFail(d, kDrvBadRequest, "No place for the data type was given.");
  if (TypeNameOf(type) == nullptr) return DbFail(d, kDrvUnsupported, "The driver cannot map that data type.");
  *out = type;
  return kDrvOk;
}

DriverResultCode DbChooseText(DriverObject* o, uint16_t) {
  return DbFail(AsDatabase(o), kDrvBadRequest, "The SQLite driver has no list of texts to choose from.");
}

// ---------------------------------------------------------------------------
// Cursors
// ---------------------------------------------------------------------------

Cursor* CursorOf(Database* d, void* h) {
  auto* c = static_cast<Cursor*>(h);
  return d->cursors.count(c) ? c : nullptr;
}
Statement* StatementOf(Database* d, void* h) {
  auto* s = static_cast<Statement*>(h);
  return d->statements.count(s) ? s : nullptr;
}

void CursorDelete(Database* d, Cursor* c) {
  // A borrowed statement is left to the Statement that owns it.
  if (c->ownsStmt && c->stmt != nullptr) sqlite3_finalize(c->stmt);
  // The cursor has to leave both sets before the delete; otherwise DbFreeStatement or
  // DatabaseRelease would reach it through a dangling pointer.
  if (c->from != nullptr) c->from->cursors.erase(c);
  d->cursors.erase(c);
  delete c;
}

DriverResultCode DbPrepareSelect(DriverObject* o, const OutsideSelectDesc* desc, uint32_t, uint32_t,
                                 const uint16_t*, void** out, uint32_t, uint32_t, uint32_t, uint32_t) {
  // Builds one SELECT with the tables named t0, t1 and so on and the filter's values as
  // parameters. Apart from quoting, column a of table t gives `SELECT t0.a, t0.rowid FROM t AS
  // t0`, followed by the filter's WHERE.
  Database* d = AsDatabase(o);
  if (out == nullptr) return DbFail(d, kDrvBadRequest, "No place for the cursor was given.");
  *out = nullptr;
  if (desc == nullptr || desc->tables == nullptr || desc->tableCount == 0 || desc->tableCount > kMaxTables)
    return DbFail(d, kDrvBadRequest, "The select names no tables, or too many.");
  if (desc->fieldCount > kMaxColumns || (desc->fieldCount > 0 && desc->fields == nullptr))
    return DbFail(d, kDrvBadRequest, "The select's field entries are malformed.");
  for (uint16_t t = 0; t < desc->tableCount; ++t)
    if (!TableIdValid(&desc->tables[t])) return DbFail(d, kDrvBadRequest, "A table identification names no table.");
  // Turns a field index into a column with its table alias. FilterToSql receives it too, so that
  // filter fields resolve by the same range checks as output fields.
  auto fieldSql = [&](int16_t index, std::string* sql) {
    if (index < 0 || index >= desc->fieldCount) return false;
    const DriverFieldEntry& f = desc->fields[index];
    if (f.table < 0 || f.table >= desc->tableCount || f.column == nullptr || f.column[0] == 0) return false;
    *sql = "t" + std::to_string(f.table) + "." + QuoteIdent(f.column);
    return true;
  };
  // The list starts with its count: {2, 1, 0} puts out field entry 1 and then entry 0. Without a
  // list the fields come out in their own order.
  int outCount = desc->indexList != nullptr ? desc->indexList[0] : desc->fieldCount;
  // The list's count is held to fieldCount before the entries behind it are read.
  if (outCount == 0 || outCount > desc->fieldCount) return DbFail(d, kDrvBadRequest, "The select has no output fields.");
  std::string columns;
  for (int k = 0; k < outCount; ++k) {
    int index = desc->indexList != nullptr ? desc->indexList[1 + k] : k;
    std::string col;
    // The range test comes before the cast, which would turn 40000 into -25536. fieldCount is at
    // most 2,000, so an index that passes fits int16_t.
    if (index >= desc->fieldCount || !fieldSql(static_cast<int16_t>(index), &col))
      return DbFail(d, kDrvBadRequest, "An output field refers to no table of the select.");
    if (k) columns += ", ";
    columns += col;
  }
  std::string from;
  for (uint16_t t = 0; t < desc->tableCount; ++t) {
    if (t) from += ", ";
    from += TableRef(&desc->tables[t]) + " AS t" + std::to_string(t);
  }
  std::string where;
  std::vector<SqlBind> binds;
  if (desc->filter != nullptr) {
    std::string error;
    DriverResultCode code = kDrvBadRequest;
    if (!FilterToSql(desc->filter, fieldSql, &where, &binds, &error, &code)) return DbFail(d, code, error.c_str());
  }
  auto build = [&](bool rowid) {
    std::string sql = std::string("SELECT ") + (desc->distinct ? "DISTINCT " : "") + columns;
    if (rowid) sql += ", t0.rowid";
    sql += " FROM " + from;
    if (!where.empty()) sql += " WHERE " + where;
    return sql;
  };
  // A single table's rows carry their row id, so that the current row can
  // be changed; views and tables without row ids are read only.
  bool rowid = desc->tableCount == 1 && !desc->distinct;
  sqlite3_stmt* stmt = nullptr;
  std::string sql = build(rowid);
  // The row id is tried first and given up when the statement does not compile, as with a table
  // made WITHOUT ROWID. If the cause lies elsewhere, such as a missing column, the second prepare
  // fails too and its error is the one reported.
  if (sqlite3_prepare_v2(d->db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK && rowid) {
    rowid = false;
    sql = build(false);
    stmt = nullptr;
    if (sqlite3_prepare_v2(d->db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return SqliteFail(d);
  } else if (stmt == nullptr) {
    // Reached when the select was built without the row id from the start and its prepare failed.
    return SqliteFail(d);
  }
  if (!BindAll(stmt, binds)) {
    DriverResultCode r = SqliteFail(d);
    sqlite3_finalize(stmt);
    return r;
  }
  auto c = std::make_unique<Cursor>();
  c->db = d;
  c->stmt = stmt;
  c->ownsStmt = true;
  // Counts only what the caller asked for. With two output fields the row id is result column 2,
  // which DbFetch reads but does not deliver.
  c->columns = outCount;
  c->hasRowid = rowid;
  // CurrentRowOf compares this name with the table a change is meant for.
  if (desc->tableCount == 1) c->table = AnsiToUtf8(desc->tables[0].table);
  c->binds = std::move(binds);
  *out = c.get();
  d->cursors.insert(c.release());
  return kDrvOk;
}

DriverResultCode DbPrepareSql(DriverObject* o, const char* text, void** out, uint32_t, uint32_t, uint16_t* hasRows,
                              uint32_t, uint32_t) {
  Database* d = AsDatabase(o);
  if (out == nullptr) return DbFail(d, kDrvBadRequest, "No place for the statement was given.");
  *out = nullptr;
  sqlite3_stmt* stmt = nullptr;
  if (DriverResultCode r = PrepareOne(d, text, &stmt); r != kDrvOk) return r;
  auto s = std::make_unique<Statement>();
  s->db = d;
  s->stmt = stmt;
  // A statement without result columns, such as a plain UPDATE, reports 0, and DbOpenResult
  // refuses it. Nothing has run yet.
  s->hasRows = sqlite3_column_count(stmt) > 0;
  if (hasRows != nullptr) *hasRows = s->hasRows ? 1 : 0;
  *out = s.get();
  d->statements.insert(s.release());
  return kDrvOk;
}

DriverResultCode DbOpenResult(DriverObject* o, void* statement, void** out) {
  Database* d = AsDatabase(o);
  Statement* s = StatementOf(d, statement);
  if (s == nullptr) return DbFail(d, kDrvStaleObject, "The statement is not open.");
  if (out == nullptr) return DbFail(d, kDrvBadRequest, "No place for the cursor was given.");
  if (!s->hasRows) return DbFail(d, kDrvBadRequest, "The statement returns no rows.");
  // A statement has a single position, so opening a result starts the rows anew for any other
  // cursor on it as well.
  sqlite3_reset(s->stmt);
  auto c = std::make_unique<Cursor>();
  c->db = d;
  c->stmt = s->stmt;
  c->from = s;
  c->columns = sqlite3_column_count(s->stmt);
  // Listed with the statement so that DbFreeStatement can detach it. `ownsStmt` and `hasRowid`
  // keep their false defaults, so this cursor does not finalize the statement and its rows cannot
  // be changed.
  s->cursors.insert(c.get());
  *out = c.get();
  d->cursors.insert(c.release());
  return kDrvOk;
}

DriverResultCode DbBindColumns(DriverObject* o, void* cursor, const DriverFieldEntry*, const uint16_t*,
                               DriverRowBuffers* rows, const OutsideTableId*, const uint8_t* typeList) {
  Database* d = AsDatabase(o);
  Cursor* c = CursorOf(d, cursor);
  if (c == nullptr || c->stmt == nullptr) return DbFail(d, kDrvStaleObject, "The cursor is not open.");
  if (rows == nullptr) return DbFail(d, kDrvBadRequest, "No row buffers were given.");
  std::memset(c->accepted, 0, sizeof c->accepted);
  const uint8_t* list = typeList != nullptr ? typeList : DriverTypeList;
  // The list ends at the first 0 or after eight codes, whichever comes first.
  for (int i = 0; i < 8 && list[i] != 0; ++i) c->accepted[list[i]] = 1;
  // `rows->columns` will point into this vector, so it must keep its size until the next bind or
  // DbFreeCursor.
  c->buffers.assign(c->columns, DriverColumnBuffer{});
  c->texts.assign(c->columns, std::string());
  c->types.resize(c->columns);
  // The type comes from the declaration of the source column. An expression such as count(*) has
  // none and is noted as text; FillColumn still delivers its number if the caller takes
  // kTypeDouble.
  for (int i = 0; i < c->columns; ++i) c->types[i] = TypeOfDecl(sqlite3_column_decltype(c->stmt, i)).type;
  rows->columns = c->buffers.data();
  rows->count = static_cast<uint16_t>(c->columns);
  c->rows = rows;
  c->bound = true;
  return kDrvOk;
}

DriverResultCode DbReexecute(DriverObject* o, void* cursor, uint32_t, uint32_t, uint32_t) {
  Database* d = AsDatabase(o);
  Cursor* c = CursorOf(d, cursor);
  if (c == nullptr || c->stmt == nullptr) return DbFail(d, kDrvStaleObject, "The cursor is not open.");
  // A reset keeps the bound parameters, so the select runs again with the same filter values. The
  // column buffers stay bound too.
  sqlite3_reset(c->stmt);
  c->done = false;
  c->rowValid = false;
  return kDrvOk;
}

// The driver type a value is delivered as, among the types the caller takes.
uint8_t Deliverable(const Cursor* c, uint8_t want) {
  // For a DATE column, a caller that takes numbers but not kTypeDate gets kTypeDouble, holding the
  // day number. Text is the last resort and is returned even if the caller did not list it.
  if (c->accepted[want]) return want;
  if ((want == kTypeDate || want == kTypeTime || want == kTypeDateTime || want == kTypeLogical) &&
      c->accepted[kTypeDouble])
    return kTypeDouble;
  return kTypeText;
}

void FillText(Cursor* c, int i, const std::string& text, uint8_t type) {
  // The text is stored first, because the buffer points into the cursor's own string. It holds
  // until the column is filled again or the buffers are freed.
  c->texts[i] = text;
  c->buffers[i].data.text = c->texts[i].c_str();
  c->buffers[i].dataType = type;
}

void FillColumn(Cursor* c, int i) {
  DriverColumnBuffer& b = c->buffers[i];
  b = DriverColumnBuffer{};
  b.status = kColumnValue;
  // SQLite types each value and not each column, so the stored class counts beside the declared
  // type. It is asked first, since reading a value in another form may convert it.
  int storage = sqlite3_column_type(c->stmt, i);
  uint8_t declared = c->types[i];
  if (storage == SQLITE_NULL) {
    b.status = kColumnNull;
    b.dataType = declared;
    return;
  }
  // Used where no case delivers the value in another form. Raw text keeps its stored bytes, while
  // other text is converted to the Windows character set.
  auto asText = [&](uint8_t type) {
    const unsigned char* t = sqlite3_column_text(c->stmt, i);
    std::string s = t != nullptr ? reinterpret_cast<const char*>(t) : "";
    FillText(c, i, type == kTypeRawText ? s : Utf8ToAnsi(s), type);
  };
  if (storage == SQLITE_BLOB) {
    const void* p = sqlite3_column_blob(c->stmt, i);
    int n = sqlite3_column_bytes(c->stmt, i);
    // SQLite returns a null pointer for an empty blob, which becomes an empty string.
    std::string s(static_cast<const char*>(p ? p : ""), p ? static_cast<size_t>(n) : 0);
    // A blob goes out as NUL-ended text, so it ends at its first zero byte: 41 00 42 becomes "A".
    s.resize(std::strlen(s.c_str()));
    FillText(c, i, s, c->accepted[kTypeRawText] ? kTypeRawText : kTypeText);
    return;
  }
  bool numeric = storage == SQLITE_INTEGER || storage == SQLITE_FLOAT;
  switch (declared) {
    case kTypeLogical:
      // Text in a boolean column is not read as a truth value but delivered as text.
      if (!numeric) break;
      if (Deliverable(c, kTypeLogical) == kTypeLogical) {
        b.data.integer = sqlite3_column_int64(c->stmt, i) != 0 ? 1 : 0;
        b.dataType = kTypeLogical;
      } else {
        b.data.number = sqlite3_column_int64(c->stmt, i) != 0 ? 1 : 0;
        b.dataType = kTypeDouble;
      }
      return;
    case kTypeDate:
    case kTypeTime:
    case kTypeDateTime: {
      double day = 0;
      if (numeric) {
        // A stored number is taken as the day number as it stands. Text has to be readable by
        // IsoToDay; a word like 'soon' leaves the switch and is delivered as text.
        day = sqlite3_column_double(c->stmt, i);
      } else {
        const unsigned char* t = sqlite3_column_text(c->stmt, i);
        if (t == nullptr || !IsoToDay(reinterpret_cast<const char*>(t), &day)) break;
      }
      uint8_t type = Deliverable(c, declared);
      // The caller takes neither this type nor numbers, so it gets the stored value in its text
      // form.
      if (type == kTypeText) break;
      b.data.number = day;
      b.dataType = type;
      return;
    }
    default:
      // The count(*) case lands here, with text as its type and an integer stored: it goes out as
      // a number if the caller takes kTypeDouble, otherwise as digits. A column declared as a
      // number is delivered as one without asking.
      if (numeric && declared != kTypeRawText && (declared == kTypeDouble || c->accepted[kTypeDouble])) {
        b.data.number = sqlite3_column_double(c->stmt, i);
        b.dataType = kTypeDouble;
        return;
      }
      break;
  }
  asText(declared == kTypeRawText && c->accepted[kTypeRawText] ? kTypeRawText : kTypeText);
}

DriverResultCode DbFetch(DriverObject* o, void* cursor, DriverRowBuffers* rows, uint16_t, uint16_t, uint16_t,
                         uint16_t) {
  Database* d = AsDatabase(o);
  Cursor* c = CursorOf(d, cursor);
  if (c == nullptr || c->stmt == nullptr) return DbFail(d, kDrvStaleObject, "The cursor is not open.");
  // FillColumn writes to the cursor's own buffers, so the caller's structure must point at them.
  // That fails before the first bind, after DbFreeCursor and with the buffers of another cursor.
  if (!c->bound || rows == nullptr || rows->columns != c->buffers.data())
    return DbFail(d, kDrvBadRequest, "The cursor's columns are not bound to these row buffers.");
  // Cleared first, so that an end or a failure does not leave the previous row open to change.
  c->rowValid = false;
  // Another step on a finished statement would run it again from the start, so the end is
  // remembered.
  if (c->done) return kDrvEnd;
  int rc = sqlite3_step(c->stmt);
  if (rc == SQLITE_DONE) {
    c->done = true;
    return kDrvEnd;
  }
  if (rc != SQLITE_ROW) return SqliteFail(d);
  for (int i = 0; i < c->columns; ++i) FillColumn(c, i);
  if (c->hasRowid) {
    c->rowid = sqlite3_column_int64(c->stmt, c->columns);
    c->rowValid = true;
  }
  return kDrvOk;
}

DriverResultCode DbCloseResult(DriverObject* o, void* cursor) {
  Database* d = AsDatabase(o);
  Cursor* c = CursorOf(d, cursor);
  if (c == nullptr) return DbFail(d, kDrvStaleObject, "The cursor is not open.");
  // Ends the read but keeps the cursor, its parameters and its buffers; the next fetch starts at
  // the first row. The statement may already be gone, and the call still succeeds.
  if (c->stmt != nullptr) sqlite3_reset(c->stmt);
  c->done = false;
  c->rowValid = false;
  return kDrvOk;
}

DriverResultCode DbFreeCursor(DriverObject* o, void* cursor, DriverRowBuffers* rows) {
  Database* d = AsDatabase(o);
  Cursor* c = CursorOf(d, cursor);
  if (c == nullptr) return DbFail(d, kDrvStaleObject, "The cursor is not open.");
  // The caller's structure is cleared only if it points at this cursor's buffers, and before they
  // are emptied. The cursor itself lives on until DbDropCursor and can be bound again.
  if (rows != nullptr && rows->columns == c->buffers.data()) {
    rows->columns = nullptr;
    rows->count = 0;
  }
  c->buffers.clear();
  c->texts.clear();
  c->bound = false;
  c->rows = nullptr;
  return kDrvOk;
}

DriverResultCode DbDropCursor(DriverObject* o, void* cursor) {
  Database* d = AsDatabase(o);
  Cursor* c = CursorOf(d, cursor);
  if (c == nullptr) return DbFail(d, kDrvStaleObject, "The cursor is not open.");
  // The caller's row buffers are not reset here and their pointer dies with the cursor, so
  // DbFreeCursor belongs before this call.
  CursorDelete(d, c);
  return kDrvOk;
}

// ---------------------------------------------------------------------------
// Changes
// ---------------------------------------------------------------------------

DriverResultCode CurrentRowOf(Database* d, const OutsideTableId* id, void* cursor, Cursor** out) {
  Cursor* c = CursorOf(d, cursor);
  if (c == nullptr) return DbFail(d, kDrvStaleObject, "The cursor is not open.");
  if (!TableIdValid(id)) return DbFail(d, kDrvBadRequest, "The table identification names no table.");
  // `hasRowid` is false for joins, DISTINCT selects and results of SQL text. The table must be the
  // one selected, because the same row id in another table is an unrelated row.
  if (!c->hasRowid || sqlite3_stricmp(c->table.c_str(), AnsiToUtf8(id->table).c_str()) != 0)
    return DbFail(d, kDrvUnsupported, "The rows of this cursor cannot be changed.");
  if (!c->rowValid) return DbFail(d, kDrvBadRequest, "The cursor stands on no row.");
  *out = c;
  return kDrvOk;
}

DriverResultCode DbDeleteCurrent(DriverObject* o, const OutsideTableId* id, void* cursor, uint32_t) {
  Database* d = AsDatabase(o);
  Cursor* c = nullptr;
  if (DriverResultCode r = CurrentRowOf(d, id, cursor, &c); r != kDrvOk) return r;
  if (DriverResultCode r = BeginChange(d); r != kDrvOk) return r;
  SqlBind row;
  row.kind = SqlBind::kInteger;
  row.integer = c->rowid;
  DriverResultCode r = RunBound(d, "DELETE FROM " + TableRef(id) + " WHERE rowid = ?", {row});
  // Until the next fetch a further change through this cursor is refused. SQLite may give the
  // freed row id to a new row.
  if (r == kDrvOk) c->rowValid = false;
  return r;
}

DriverResultCode DbDeleteMatching(DriverObject* o, const OutsideTableId* id, const DriverValue* filter,
                                  const DriverFieldEntry* fields, uint32_t, uint32_t, uint32_t) {
  Database* d = AsDatabase(o);
  if (!TableIdValid(id)) return DbFail(d, kDrvBadRequest, "The table identification names no table.");
  std::string sql = "DELETE FROM " + TableRef(id);
  std::vector<SqlBind> binds;
  // Without a filter there is no WHERE, and the statement empties the table.
  if (filter != nullptr) {
    auto fieldSql = [&](int16_t index, std::string* s) {
      // The caller passes no count of field entries, so the bound is kMaxFilterNodes; an index
      // below it has to lie inside the caller's array.
      if (fields == nullptr || index < 0 || index >= kMaxFilterNodes) return false;
      const DriverFieldEntry& f = fields[index];
      // There is one table, so its index must be 0, and the column is named without an alias.
      if (f.table != 0 || f.column == nullptr || f.column[0] == 0) return false;
      *s = QuoteIdent(f.column);
      return true;
    };
    std::string where, error;
    DriverResultCode code = kDrvBadRequest;
    if (!FilterToSql(filter, fieldSql, &where, &binds, &error, &code)) return DbFail(d, code, error.c_str());
    sql += " WHERE " + where;
  }
  if (DriverResultCode r = BeginChange(d); r != kDrvOk) return r;
  return RunBound(d, sql, binds);
}

// The written fields: `count` entries picked by the index list.
DriverResultCode WrittenFields(Database* d, const DriverFieldEntry* fields, const uint16_t* list,
                               const DriverValue* values, std::vector<std::string>* names,
                               std::vector<SqlBind>* binds) {
  if (fields == nullptr || list == nullptr || values == nullptr)
    return DbFail(d, kDrvBadRequest, "The written fields are not given.");
  // The count comes first, and `fields` and `values` share the indexes after it: {2, 1, 0} writes
  // field 1 with value 1, then field 0 with value 0.
  uint16_t count = list[0];
  if (count == 0 || count > kMaxColumns) return DbFail(d, kDrvBadRequest, "A row needs 1 to 2,000 fields.");
  for (uint16_t k = 0; k < count; ++k) {
    uint16_t i = list[1 + k];
    // The count also bounds the indexes, as no other size is given: with two fields, index 2 is
    // refused.
    if (i >= count) return DbFail(d, kDrvBadRequest, "The field index list refers past its fields.");
    if (fields[i].column == nullptr || fields[i].column[0] == 0)
      return DbFail(d, kDrvBadRequest, "A written field has no column name.");
    SqlBind b;
    std::string error;
    if (!ValueToBind(values[i], &b, &error)) return DbFail(d, kDrvBadRequest, error.c_str());
    // Names and values grow together, so the k-th name and the k-th question mark belong to each
    // other.
    names->push_back(QuoteIdent(fields[i].column));
    binds->push_back(std::move(b));
  }
  return kDrvOk;
}

DriverResultCode DbUpdateCurrent(DriverObject* o, const OutsideTableId* id, void* cursor,
                                 const DriverFieldEntry* fields, const uint16_t* list, const DriverValue* values,
                                 uint32_t, uint32_t) {
  Database* d = AsDatabase(o);
  Cursor* c = nullptr;
  if (DriverResultCode r = CurrentRowOf(d, id, cursor, &c); r != kDrvOk) return r;
  std::vector<std::string> names;
  std::vector<SqlBind> binds;
  if (DriverResultCode r = WrittenFields(d, fields, list, values, &names, &binds); r != kDrvOk) return r;
  std::string sql = "UPDATE " + TableRef(id) + " SET ";
  for (size_t k = 0; k < names.size(); ++k) sql += (k ? ", " : "") + names[k] + " = ?";
  sql += " WHERE rowid = ?";
  SqlBind row;
  row.kind = SqlBind::kInteger;
  row.integer = c->rowid;
  // The row id goes last because its question mark comes last: with two fields SET uses parameters
  // 1 and 2, and WHERE uses 3.
  binds.push_back(row);
  if (DriverResultCode r = BeginChange(d); r != kDrvOk) return r;
  return RunBound(d, sql, binds);
}

DriverResultCode DbInsertRow(DriverObject* o, const OutsideTableId* id, const DriverFieldEntry* fields,
                             const uint16_t* list, const DriverValue* values, uint32_t, uint32_t, uint32_t,
                             uint32_t, uint32_t, uint32_t) {
  Database* d = AsDatabase(o);
  if (!TableIdValid(id)) return DbFail(d, kDrvBadRequest, "The table identification names no table.");
  std::vector<std::string> names;
  std::vector<SqlBind> binds;
  if (DriverResultCode r = WrittenFields(d, fields, list, values, &names, &binds); r != kDrvOk) return r;
  std::string sql = "INSERT INTO " + TableRef(id) + " (";
  std::string marks;
  for (size_t k = 0; k < names.size(); ++k) {
    sql += (k ? ", " : "") + names[k];
    // One mark for each name: two fields give `(a, b) VALUES (?, ?)`, apart from quoting.
    marks += k ? ", ?" : "?";
  }
  sql += ") VALUES (" + marks + ")";
  if (DriverResultCode r = BeginChange(d); r != kDrvOk) return r;
  return RunBound(d, sql, binds);
}

// The table-level pair needs nothing of SQLite.
DriverResultCode DbTablePair(DriverObject* o, const OutsideTableId* id) {
  if (!TableIdValid(id)) return DbFail(AsDatabase(o), kDrvBadRequest, "The table identification names no table.");
  return kDrvOk;
}

DriverResultCode DbCommit(DriverObject* o) { return EndTransaction(AsDatabase(o), true); }
DriverResultCode DbRollback(DriverObject* o) { return EndTransaction(AsDatabase(o), false); }

DriverResultCode RunStatement(Database* d, sqlite3_stmt* stmt) {
  // In autocommit mode a change would be final at once, so the transaction must be open before the
  // first step. Reading statements open none and leave nothing to commit.
  if (!sqlite3_stmt_readonly(stmt))
    if (DriverResultCode r = BeginChange(d); r != kDrvOk) return r;
  // A cursor may have left the statement partway through its rows.
  sqlite3_reset(stmt);
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
  }
  DriverResultCode r = rc == SQLITE_DONE ? kDrvOk : SqliteFail(d);
  // Frees the statement for another run and ends its activity, which could otherwise stand in the
  // way of a later DROP. The error has been recorded by now.
  sqlite3_reset(stmt);
  return r;
}

DriverResultCode DbExecute(DriverObject* o, void* statement, uint32_t, uint32_t, uint32_t) {
  Database* d = AsDatabase(o);
  Statement* s = StatementOf(d, statement);
  if (s == nullptr) return DbFail(d, kDrvStaleObject, "The statement is not open.");
  return RunStatement(d, s->stmt);
}

DriverResultCode DbFreeStatement(DriverObject* o, void* statement, uint32_t, uint32_t, uint32_t, uint32_t) {
  Database* d = AsDatabase(o);
  Statement* s = StatementOf(d, statement);
  if (s == nullptr) return DbFail(d, kDrvStaleObject, "The statement is not open.");
  // Cursors still open on it lose their rows.
  for (Cursor* c : s->cursors) {
    // The cursors stay in the database's set and still have to be dropped. A null `from` keeps
    // CursorDelete off the deleted statement, and a null `stmt` makes DbFetch answer
    // kDrvStaleObject.
    c->stmt = nullptr;
    c->from = nullptr;
  }
  sqlite3_finalize(s->stmt);
  d->statements.erase(s);
  delete s;
  return kDrvOk;
}

DriverResultCode DbCommand(DriverObject* o, const char* text) {
  Database* d = AsDatabase(o);
  sqlite3_stmt* stmt = nullptr;
  if (DriverResultCode r = PrepareOne(d, text, &stmt); r != kDrvOk) return r;
  // Rows of a SELECT are passed over here; DbPrepareSql with DbOpenResult is the way to read them.
  DriverResultCode r = RunStatement(d, stmt);
  sqlite3_finalize(stmt);
  return r;
}

// ---------------------------------------------------------------------------
// Method tables
// ---------------------------------------------------------------------------

template <typename Fn>
DriverMethod M(Fn fn) {
  // The tables hold one pointer type for methods of many signatures, so a slot must be called
  // through the function type that belongs to its number.
  return reinterpret_cast<DriverMethod>(fn);
}

struct Tables {
  DriverMethod conn[kDriverMethodSlots];
  DriverMethod db[kDriverMethodSlots];
  DriverMethod stale[kDriverMethodSlots];
  Tables() {
    // Each slot gets a default first, so a method the driver lacks answers kDrvUnsupported instead
    // of being a call through null.
    for (int i = 0; i < kDriverMethodSlots; ++i) {
      conn[i] = db[i] = M(&UnsupportedMethod);
      stale[i] = M(&StaleMethod);
    }
    stale[kConnLastError] = M(&StaleLastError);
    conn[kConnCheck] = M(&ConnCheck);
    conn[kConnDescription] = M(&ConnDescriptionGet);
    conn[kConnLastError] = M(&ConnLastError);
    db[kCatalogOpen] = M(&CatalogOpen);
    db[kCatalogNextTable] = M(&CatalogNextTable);
    db[kCatalogNextColumn] = M(&CatalogNextColumn);
    db[kCatalogAttribute] = M(&CatalogAttribute);
    db[kCatalogClose] = M(&CatalogClose);
    db[kDbCreateTable] = M(&DbCreateTable);
    db[kDbDropTable] = M(&DbDropTable);
    db[kDbDropView] = M(&DbDropView);
    db[kDbCapabilities] = M(&DbCapabilities);
    db[kDbTypeList] = M(&DbTypeList);
    db[kDbTypeName] = M(&DbTypeName);
    db[kDbMapType] = M(&DbMapType);
    db[kDbChooseText] = M(&DbChooseText);
    db[kDbPrepareSelect] = M(&DbPrepareSelect);
    db[kDbPrepareSql] = M(&DbPrepareSql);
    db[kDbOpenResult] = M(&DbOpenResult);
    db[kDbBindColumns] = M(&DbBindColumns);
    db[kDbReexecute] = M(&DbReexecute);
    db[kDbFetch] = M(&DbFetch);
    db[kDbCloseResult] = M(&DbCloseResult);
    db[kDbFreeCursor] = M(&DbFreeCursor);
    db[kDbDropCursor] = M(&DbDropCursor);
    db[kDbDeleteCurrent] = M(&DbDeleteCurrent);
    db[kDbDeleteMatching] = M(&DbDeleteMatching);
    db[kDbUpdateCurrent] = M(&DbUpdateCurrent);
    db[kDbInsertRow] = M(&DbInsertRow);
    db[kDbTablePairBegin] = M(&DbTablePair);
    db[kDbTablePairEnd] = M(&DbTablePair);
    db[kDbCommit] = M(&DbCommit);
    db[kDbRollback] = M(&DbRollback);
    db[kDbExecute] = M(&DbExecute);
    db[kDbFreeStatement] = M(&DbFreeStatement);
    db[kDbCommand] = M(&DbCommand);
  }
};

const Tables& MethodTables() {
  // Built once, at the first use. Objects hold pointers into it, so it must live as long as they
  // do.
  static const Tables t;
  return t;
}

Connection* LiveConnection(DriverObject* o) {
  auto* c = AsConnection(o);
  // The pointer is looked up and not followed, so null or the pointer of a closed connection gives
  // null.
  return o != nullptr && g_connections.count(c) ? c : nullptr;
}

// The order counts. Cursors go first, because CursorDelete reaches into the statement they read
// from; it also erases from the set, hence the loop over the first element. SQLite's handle goes
// last, after its statements are finalized. The object itself is not deleted: callers move it to
// g_closedDatabases.
void DatabaseRelease(Database* d) {
  while (!d->cursors.empty()) CursorDelete(d, *d->cursors.begin());
  for (Statement* s : d->statements) {
    sqlite3_finalize(s->stmt);
    delete s;
  }
  d->statements.clear();
  for (Catalog* c : d->catalogs) delete c;
  d->catalogs.clear();
  // An open transaction that nobody committed is given up.
  if (d->db != nullptr) sqlite3_close_v2(d->db);
  d->db = nullptr;
  d->open = false;
  d->obj.methods = MethodTables().stale;
}

bool IsSqliteFile(const std::string& path) {
  struct stat st;
  // lstat does not follow symbolic links, so a link in the folder is not listed.
  if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  char head[16];
  size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  // The header is 15 characters and a NUL. A shorter file is not listed, not even an empty one,
  // which SQLite itself would open as an empty database.
  return n == sizeof head && std::memcmp(head, "SQLite format 3\0", 16) == 0;
}

}  // namespace

bool SqlDrvNameValid(const char* name) {
  if (name == nullptr || !DataNameValid(name)) return false;
  std::string_view n(name);
  // Without separators, a colon or "..", folder + "/" + name cannot lead out of the folder. A
  // harmless name like `a..b.db` is refused too.
  return n.find_first_of("\\/:") == std::string_view::npos && n.find("..") == std::string_view::npos;
}

// Takes no account of user and password and opens no file; it checks the folder and makes the
// object. There is no object yet to hold an error, so failures go to the caller's buffer.
DriverResultCode SqlDrvConnect(const DrvConfig* config, const char*, const char*, uint16_t mode,
                               DriverObject** connection, char* error, uint16_t size) {
  if (connection == nullptr || config == nullptr || config->directory == nullptr) {
    CopyText(error, size, "The SQLite driver was not given its configuration.");
    return kDrvBadRequest;
  }
  *connection = nullptr;
  if (mode < 1 || mode > 4) {
    CopyText(error, size, "The connection mode must be 1 to 4.");
    return kDrvBadRequest;
  }
  struct stat st;
  if (stat(config->directory, &st) != 0 || !S_ISDIR(st.st_mode)) {
    CopyText(error, size, "The folder of the SQLite databases does not exist.");
    return kDrvFailed;
  }
  auto c = std::make_unique<Connection>();
  c->obj.methods = MethodTables().conn;
  c->name = config->name != nullptr ? config->name : kDriverName;
  c->description = config->description != nullptr ? config->description : "";
  c->directory = config->directory;
  // The description borrows these strings, so they are set before this point. The Connection stays
  // at its heap address, and the pointers with it.
  c->desc.name = c->name.c_str();
  c->desc.secondText = c->description.c_str();
  c->desc.version = kDriverVersion;
  c->desc.shortText = kDriverName;
  c->desc.texts = nullptr;
  c->desc.textCount = 0;
  c->desc.charset = kDriverCharsetWindows;
  *connection = &c->obj;
  g_connections.insert(c.release());
  return kDrvOk;
}

DriverResultCode SqlDrvDisconnect(DriverObject* connection) {
  Connection* c = LiveConnection(connection);
  if (c == nullptr) return kDrvStaleObject;
  for (Database* d : c->databases) {
    DatabaseRelease(d);
    d->conn = nullptr;
    // Kept as a closed object, since the caller may still hold its pointer.
    g_closedDatabases.emplace_back(d);
  }
  c->databases.clear();
  c->open = false;
  c->obj.methods = MethodTables().stale;
  g_connections.erase(c);
  g_closedConnections.emplace_back(c);
  return kDrvOk;
}

DriverResultCode SqlDrvDatabases(DriverObject* connection, const char* name, DrvNameSink sink, void* context) {
  Connection* c = LiveConnection(connection);
  if (c == nullptr) return kDrvStaleObject;
  if (sink == nullptr) return kDrvBadRequest;
  DIR* dir = opendir(c->directory.c_str());
  if (dir == nullptr) return SetError(&c->err, kDrvFailed, "The folder of the SQLite databases cannot be read.");
  std::vector<std::string> names;
  while (dirent* e = readdir(dir)) {
    if (!SqlDrvNameValid(e->d_name)) continue;
    if (name != nullptr && strcasecmp(name, e->d_name) != 0) continue;
    if (IsSqliteFile(c->directory + "/" + e->d_name)) names.emplace_back(e->d_name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  // readdir gives no fixed order, hence the sort. The folder is closed and the list complete
  // before the first call, so the sink may call the driver again.
  for (const auto& n : names) sink(context, n.c_str(), kDatabaseDescription);
  return kDrvOk;
}

DriverResultCode SqlDrvOpenDatabase(DriverObject* connection, const char* name, const char*, const char*,
                                    uint16_t mode, DriverObject** database) {
  Connection* c = LiveConnection(connection);
  if (c == nullptr) return kDrvStaleObject;
  if (database == nullptr) return SetError(&c->err, kDrvBadRequest, "No place for the database was given.");
  *database = nullptr;
  if (mode < 1 || mode > 4) return SetError(&c->err, kDrvBadRequest, "The connection mode must be 1 to 4.");
  if (!SqlDrvNameValid(name))
    return SetError(&c->err, kDrvBadRequest, "A database name must be one file name inside the database folder.");
  std::string path = c->directory + "/" + name;
  struct stat st;
  // A symbolic link does not count as a regular file here and is refused, even if it leads to a
  // database.
  if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return SetError(&c->err, kDrvFailed, std::string("There is no database named ") + name + ".");
  auto d = std::make_unique<Database>();
  d->obj.methods = MethodTables().db;
  d->conn = c;
  d->name = name;
  sqlite3* db = nullptr;
  // Without SQLITE_OPEN_CREATE a missing file is not created, and SQLITE_OPEN_NOFOLLOW refuses
  // symbolic links as the test above does.
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite usually hands back a handle even when the open fails. It holds the error text, so it
    // is read first and closed after.
    std::string text = db != nullptr ? Utf8ToAnsi(sqlite3_errmsg(db)) : "The database cannot be opened.";
    int ext = db != nullptr ? sqlite3_extended_errcode(db) : rc;
    sqlite3_close_v2(db);
    return SetError(&c->err, kDrvFailed, text, ext);
  }
  d->db = db;
  sqlite3_extended_result_codes(db, 1);
  // In defensive mode SQL cannot write to the schema table directly. The next line switches off
  // extension loading, both by SQL and by function call.
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
  sqlite3_busy_timeout(db, kBusyMillis);
  // SQLite keeps this address for each later compile. It survives the release() below, because the
  // Database stays where it is on the heap.
  sqlite3_set_authorizer(db, &Authorize, d.get());
  // Reading the schema now finds a damaged file at the open, not at the
  // first query.
  rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    std::string text = Utf8ToAnsi(sqlite3_errmsg(db));
    int ext = sqlite3_extended_errcode(db);
    sqlite3_close_v2(db);
    return SetError(&c->err, kDrvFailed, text, ext);
  }
  *database = &d->obj;
  c->databases.push_back(d.release());
  return kDrvOk;
}

DriverResultCode SqlDrvCloseDatabase(DriverObject* database) {
  if (database == nullptr) return kDrvStaleObject;
  for (Connection* c : g_connections) {
    // Compares the pointer with the open databases and does not follow it, so a second close ends
    // in kDrvStaleObject.
    auto it = std::find(c->databases.begin(), c->databases.end(), AsDatabase(database));
    if (it == c->databases.end()) continue;
    Database* d = *it;
    c->databases.erase(it);
    DatabaseRelease(d);
    d->conn = nullptr;
    g_closedDatabases.emplace_back(d);
    return kDrvOk;
  }
  return kDrvStaleObject;
}

// Each disconnect moves a connection and its databases to the closed lists, which are then freed.
// After this no object pointer handed out before may be used, not even for a stale answer.
void SqlDrvShutdown() {
  while (!g_connections.empty()) SqlDrvDisconnect(&(*g_connections.begin())->obj);
  g_closedDatabases.clear();
  g_closedConnections.clear();
}
