#include <dqa/z5wdcrit.h>
#include <dqa/z5wdqa.h>
#include <gtest/gtest.h>
#include <win/kernel.h>
#include <win/user.h>

#include "hostmodule.h"

namespace {

template <typename F>
F entry(HINSTANCE m, int ordinal) {
  return reinterpret_cast<F>(GetProcAddress(m, MAKEINTRESOURCE(ordinal)));
}

// The program binds the assistant as a host module by ordinals 1 to 4 and
// its query entries by their ordinals.
TEST(DqaModule, IsAHostModuleOfFourOrdinals) {
  HINSTANCE m = LoadLibrary("Z5WDQA");
  ASSERT_GE(m, 32);
  for (int ordinal : {1, 2, 3, 4, 12, 13, 15, 16, 17, 18, 19, 21, 27, 35, 38, 44, 55, 56, 57, 59, 64, 65, 70, 72, 73, 79, 80, 81, 82, 83,
                      85, 87, 88, 89, 90, 92, 93, 94, 95, 96, 97, 104, 108})
    EXPECT_NE(GetProcAddress(m, MAKEINTRESOURCE(ordinal)), nullptr) << ordinal;
  HostEnvRecord env{};
  auto create = entry<ModuleCreateRecordFn>(m, kDqaCreateRecord);
  HostModuleRec* r = create(&env);
  ASSERT_NE(r, nullptr);
  EXPECT_NE(r->answer, 0) << "a load of the assistant answers 0, not 2";
  EXPECT_EQ(r->blockSize, 0) << "the record is the module's own";
  ModuleInitArgs init{&env};
  EXPECT_EQ(entry<AddinEntry>(m, kDqaInitialise)(&init, sizeof init), 0u);
  EXPECT_EQ(entry<AddinEntry>(m, kDqaInitialise)(nullptr, 0), kModuleNothing);
  // Invoking the tool shows the query's window; terminating closes it.
  ModuleRequestArgs rq{kRequestNotify};
  EXPECT_EQ(entry<AddinEntry>(m, kDqaRequest)(&rq, sizeof rq), 0u);
  EXPECT_NE(FindWindow("Z5WDQAQuery", "Data Query Assistant"), 0);
  ModuleRequestArgs byName{kRequestByName};
  EXPECT_EQ(entry<AddinEntry>(m, kDqaRequest)(&byName, sizeof byName), 0u);
  // A query call binds the data retriever; selecting a table needs the
  // program to read the table's text, which this host cannot, so the
  // retriever answers that the table does not resolve (11317).
  // Terminating frees the retriever.
  auto select = entry<uint16_t (*)(const char*, uint16_t)>(m, 38);
  EXPECT_EQ(select("A:A1..B9", 1), 11317);
  EXPECT_NE(GetModuleHandle("Z5WDCL"), 0);
  EXPECT_EQ(entry<AddinEntry>(m, kDqaTerminate)(nullptr, 0), 0u);
  EXPECT_EQ(GetModuleHandle("Z5WDCL"), 0);
  EXPECT_EQ(FindWindow("Z5WDQAQuery", nullptr), 0);
  FreeLibrary(m);
}

TEST(DqaModule, TheCriteriaLibraryIsBoundByOrdinal) {
  HINSTANCE m = LoadLibrary("Z5WDCRIT");
  ASSERT_GE(m, 32);
  auto create = entry<uint16_t (*)(uint16_t, uint16_t, uint32_t*, uint32_t)>(m, kCritGridCreate);
  auto destroy = entry<uint16_t (*)(uint32_t*)>(m, kCritGridDestroy);
  auto column = entry<uint16_t (*)(uint32_t, uint32_t)>(m, kCritGridAddColumn);
  auto row = entry<uint16_t (*)(uint32_t, uint32_t)>(m, kCritGridAddRow);
  auto size = entry<uint16_t (*)(uint32_t, uint16_t*, uint16_t*, uint16_t*, uint16_t*, uint16_t*)>(m, kCritGridSize);
  for (int ordinal : {1, 2, 3, 5, 7, 11, 12, 13, 14, 15, 18, 19, 20, 22, 24, 25, 27, 28, 29, 30, 32, 33, 34, 40, 41,
                      42, 43, 44, 45, 46, 47, 48, 49, 50, 52})
    EXPECT_NE(GetProcAddress(m, MAKEINTRESOURCE(ordinal)), nullptr) << ordinal;
  uint32_t grid = 0;
  ASSERT_EQ(create(1, 2, &grid, 0), 0);
  ASSERT_EQ(column(grid, 0), 0);
  ASSERT_EQ(column(grid, 0), 0);
  ASSERT_EQ(row(grid, 0), 0);
  uint16_t cells = 9, cols = 0, rows = 0, w4 = 9, w5 = 9;
  ASSERT_EQ(size(grid, &cells, &cols, &rows, &w4, &w5), 0);
  EXPECT_EQ(cols, 2);
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(destroy(&grid), 0);
  EXPECT_EQ(grid, 0u);
  FreeLibrary(m);
}

}  // namespace
