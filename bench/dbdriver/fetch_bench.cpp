// 100,000 rows of a number, a text and a date fetched through the select
// and fetch methods, as the program's outside-table cursor reads them.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "sqldrv.h"

namespace {

constexpr int kRows = 100000;

struct Fixture {
  std::string folder;
  DriverObject* db = nullptr;
  Fixture() {
    // The process id keeps runs side by side out of each other's folder.
    folder = (std::filesystem::temp_directory_path() / ("dbdriver_fetch_bench_" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
    sqlite3* raw = nullptr;
    sqlite3_open((folder + "/big.db").c_str(), &raw);
    // The 100000 in the SQL must equal kRows, or the row count check below fails. Dates repeat
    // every 3,650 rows; row 1 gets 2000-01-02.
    sqlite3_exec(raw,
                 "CREATE TABLE big (n INTEGER, name TEXT, born DATE);"
                 "WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < 100000)"
                 " INSERT INTO big SELECT i, 'name ' || i, date('2000-01-01', '+' || (i % 3650) || ' days') FROM r;",
                 nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    DrvConfig cfg{"SQLite", "bench", folder.c_str()};
    DriverObject* conn = nullptr;
    char err[256];
    if (SqlDrvConnect(&cfg, "", "", 1, &conn, err, sizeof err) != kDrvOk ||
        SqlDrvOpenDatabase(conn, "big.db", "", "", 1, &db) != kDrvOk)
      std::abort();
  }
  ~Fixture() {
    // The driver shuts down before the folder holding its database is removed. The error_code form
    // keeps a failed removal from throwing out of the destructor.
    SqlDrvShutdown();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

void BM_Fetch100kRows(benchmark::State& state) {
  // Static, because the library may call this function several times while it settles the
  // iteration count; the table is built once.
  static Fixture fx;
  DriverObject* db = fx.db;
  OutsideTableId id{nullptr, "big", nullptr, 0};
  DriverFieldEntry fields[] = {{0, 1, "n"}, {0, 1, "name"}, {0, 1, "born"}};
  // The count comes first, then that many indexes into fields.
  uint16_t list[] = {3, 0, 1, 2};
  OutsideSelectDesc desc{&id, fields, nullptr, list, 1, 3, 0};
  for (auto _ : state) {
    void* cursor = nullptr;
    DriverMethodAt<DbPrepareSelectFn>(db, kDbPrepareSelect)(db, &desc, 0, 0, nullptr, &cursor, 0, 0, 0, 0);
    DriverRowBuffers rows{};
    DriverMethodAt<DbBindColumnsFn>(db, kDbBindColumns)(db, cursor, fields, list, &rows, &id, DriverTypeList);
    auto fetch = DriverMethodAt<DbFetchFn>(db, kDbFetch);
    int n = 0;
    double sum = 0;
    // Any status but kDrvOk ends the loop, an error as well as the end of the rows; the count
    // below tells a short read from a full one.
    while (fetch(db, cursor, &rows, 1, 0, 1, 1) == kDrvOk) {
      sum += rows.columns[0].data.number + rows.columns[2].data.number;
      ++n;
    }
    // SkipWithError does not return, so the cursor is still freed and dropped in this pass.
    if (n != kRows) state.SkipWithError("wrong row count");
    benchmark::DoNotOptimize(sum);
    DriverMethodAt<DbFreeCursorFn>(db, kDbFreeCursor)(db, cursor, &rows);
    DriverMethodAt<DbCursorFn>(db, kDbDropCursor)(db, cursor);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Fetch100kRows)->Unit(benchmark::kMillisecond);

}  // namespace
