// Select descriptions and filter-node arrays from a caller, fed to the
// driver's select (method 28) and searched delete (method 47) over a small
// database; whatever the bytes, the driver answers a code and never reads
// past what it was given.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "sqldrv.h"

namespace {

// Columns a to d are those of table t; the others are absent, need quoting, are empty, or name the
// hidden row id.
const char* const kColumns[] = {"a", "b", "c", "d", "missing", "a\"b", "", "rowid"};
const char* const kTables[] = {"t", "u", "nosuch", "t\"x", "v"};
const char* const kTexts[] = {"x", "%", "a_b", "O'Brien", "; DROP TABLE t", "--", "\\", ""};

// Hands out the input byte by byte and gives 0 once it is used up, so any input length, even none,
// describes a whole select.
struct Reader {
  const uint8_t* p;
  size_t n;
  uint8_t U8() {
    if (n == 0) return 0;
    --n;
    return *p++;
  }
  int16_t I16() { return static_cast<int16_t>(U8() | (U8() << 8)); }
};

DriverObject* g_db = nullptr;
std::string g_folder;

// The driver closes its database first, so the files are no longer open when the folder is
// removed.
void Cleanup() {
  SqlDrvShutdown();
  std::error_code ec;
  std::filesystem::remove_all(g_folder, ec);
}

DriverObject* Database() {
  // One database serves all inputs of the process, so an input must leave it as it found it. The
  // process id in the folder name keeps parallel runs apart.
  if (g_db != nullptr) return g_db;
  g_folder = (std::filesystem::temp_directory_path() / ("dbdriver_select_fuzz_" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(g_folder);
  sqlite3* db = nullptr;
  sqlite3_open((g_folder + "/f.db").c_str(), &db);
  sqlite3_exec(db,
               "CREATE TABLE t (a INTEGER, b TEXT, c DATE, d BOOLEAN);"
               "INSERT INTO t VALUES (1,'x','1900-02-28',1),(2,'O''Brien','1900-03-01',0),(3,NULL,NULL,NULL);"
               "CREATE TABLE u (a REAL, b BLOB); INSERT INTO u VALUES (1.5, x'41'), (NULL, NULL);"
               "CREATE TABLE \"t\"\"x\" (a); CREATE VIEW v AS SELECT a, b FROM t;",
               nullptr, nullptr, nullptr);
  sqlite3_close(db);
  DrvConfig cfg{"SQLite", "fuzz", g_folder.c_str()};
  DriverObject* conn = nullptr;
  char err[256];
  if (SqlDrvConnect(&cfg, "", "", 1, &conn, err, sizeof err) != kDrvOk) std::abort();
  if (SqlDrvOpenDatabase(conn, "f.db", "", "", 1, &g_db) != kDrvOk) std::abort();
  std::atexit(&Cleanup);
  return g_db;
}

}  // namespace

// The first byte steers the run: bits 0 and 1 give 0 to 3 tables, bit 2 leaves out the index list
// and bit 3 adds the searched delete.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DriverObject* db = Database();
  Reader in{data, size};
  uint8_t head = in.U8();
  uint16_t tableCount = head & 3;
  uint16_t fieldCount = in.U8() & 7;
  uint8_t listByte = in.U8();
  bool distinct = (listByte & 0x80) != 0;

  std::vector<OutsideTableId> tables(4);
  for (auto& t : tables) {
    uint8_t b = in.U8();
    t.table = (b & 0x80) ? nullptr : kTables[b % 5];
    t.owner = (b & 0x40) ? "main" : nullptr;
  }
  // Room for every field entry a filter node may name.
  std::vector<DriverFieldEntry> fields(kMaxFilterNodes);
  for (size_t i = 0; i < 8; ++i) {
    DriverFieldEntry& f = fields[i];
    // The signed remainder runs from -4 to 4, so entries also name tables below zero and past the
    // table count.
    f.table = static_cast<int16_t>(static_cast<int8_t>(in.U8()) % 5);
    f.one = 1;
    uint8_t c = in.U8();
    f.column = (c & 0x80) ? nullptr : kColumns[c % 8];
  }
  std::vector<uint16_t> list(1 + 8);
  // The count can be 0 to 15 while the list has room for eight entries and fieldCount is at most
  // 7. The driver must therefore refuse a count above fieldCount before it reads the entries.
  list[0] = listByte & 0x0F;
  for (int i = 1; i <= 8; ++i) list[i] = static_cast<uint16_t>(in.U8() % 10);

  // The whole node range the driver may reach, so that any index it
  // accepts lies inside what it was given.
  std::vector<DriverValue> nodes(kMaxFilterNodes);
  size_t count = 0;
  while (in.n > 0 && count < nodes.size()) {
    DriverValue& v = nodes[count++];
    v.cls = in.U8() % 5;
    v.dataType = in.U8();
    v.isNull = in.U8() & 1;
    switch (v.cls) {
      case kValueClassOperator:
        v.data.op.code = static_cast<int16_t>(in.U8() % 20);
        for (auto& o : v.data.op.operand) o = in.I16();
        break;
      case kValueClassField: v.data.field = in.I16(); break;
      default: {
        uint8_t k = in.U8();
        const char* s = kTexts[k % 8];
        uint16_t len = static_cast<uint16_t>(std::strlen(s));
        if (v.dataType & 1) {
          v.data.t.length = len;
          // With the top bit set the two lengths disagree, which a well-formed text value would
          // not do.
          v.data.t.lengthPlus1 = static_cast<uint16_t>((k & 0x80) ? len : len + 1);
          v.data.t.text = (k & 0x40) ? nullptr : s;
        } else {
          double d = in.I16() * 1.5;
          v.data.number = d;
        }
        break;
      }
    }
  }
  OutsideSelectDesc desc{tables.data(), fields.data(), count > 0 ? nodes.data() : nullptr,
                         (head & 4) ? nullptr : list.data(), tableCount, fieldCount,
                         static_cast<uint16_t>(distinct)};

  void* cursor = nullptr;
  auto prepare = DriverMethodAt<DbPrepareSelectFn>(db, kDbPrepareSelect);
  if (prepare(db, &desc, 0, 0, nullptr, &cursor, 0, 0, 0, 0) == kDrvOk) {
    DriverRowBuffers rows{};
    if (DriverMethodAt<DbBindColumnsFn>(db, kDbBindColumns)(db, cursor, fields.data(), list.data(), &rows,
                                                              tables.data(), DriverTypeList) == kDrvOk) {
      auto fetch = DriverMethodAt<DbFetchFn>(db, kDbFetch);
      // Reading every delivered text to its end checks that it is NUL-ended within its memory.
      // Twenty rows bound the work when a join yields more.
      for (int i = 0; i < 20 && fetch(db, cursor, &rows, 1, 0, 1, 1) == kDrvOk; ++i)
        for (uint16_t c = 0; c < rows.count; ++c)
          if (rows.columns[c].status == 0 && (rows.columns[c].dataType == kTypeText ||
                                              rows.columns[c].dataType == kTypeRawText))
            (void)std::strlen(rows.columns[c].data.text);
      DriverMethodAt<DbFreeCursorFn>(db, kDbFreeCursor)(db, cursor, &rows);
    }
    DriverMethodAt<DbCursorFn>(db, kDbDropCursor)(db, cursor);
  }
  if (head & 8) {
    // This method gets no count of field entries, which is why `fields` was given kMaxFilterNodes
    // of them.
    DriverMethodAt<DbDeleteMatchingFn>(db, kDbDeleteMatching)(db, &tables[0], desc.filter, fields.data(), 0, 0, 0);
    // Undoes the delete, so the next input finds the same rows again.
    DriverMethodAt<DbTransactionFn>(db, kDbRollback)(db);
  }
  return 0;
}
