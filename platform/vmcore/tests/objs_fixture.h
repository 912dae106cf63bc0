// Binds the object store by its ordinals, with a sheet of cells behind it
// that the tests can read and change.
#pragma once
#include <gtest/gtest.h>
#include <vmcore/q7wobjs.h>
#include <win/kernel.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace objstest {

// The sheet: cells by file, row, sheet, column; named ranges by file and name.
struct Sheet {
  // Rows, sheets and columns count from zero, and an absent key is an empty cell: HostRead skips
  // it and Cell gives back an empty string.
  std::map<std::tuple<std::string, WORD, BYTE, BYTE>, std::string> cells;
  std::map<std::pair<std::string, std::string>, ObjsAddress> names;
  std::vector<std::string> undo;
  DWORD clock = 1000;
};
// The host callbacks have no parameter for a test object, so they reach the sheet through this
// pointer. They use it unchecked, so they may run only between SetUp and the end of TearDown.
inline Sheet* g_sheet = nullptr;

inline DWORD HostAddress(const char* file, const char* range, ObjsAddress* out) {
  auto it = g_sheet->names.find({file, range});
  // An unknown name gives 7 and leaves the caller's address as it was.
  if (it == g_sheet->names.end()) return 7;
  *out = it->second;
  return 0;
}
// Appends the filled cells of the range to the caller's list, which is not emptied first. Both
// ends of each bound are included, and the unnamed WORD plays no part.
inline DWORD HostRead(const char* file, const ObjsAddress* a, WORD, std::vector<ObjsCell>* out) {
  for (WORD r = a->firstRow; r <= a->lastRow; ++r)
    for (BYTE s = a->firstSheet; s <= a->lastSheet; ++s)
      for (BYTE c = a->firstCol; c <= a->lastCol; ++c) {
        auto it = g_sheet->cells.find({file, r, s, c});
        if (it == g_sheet->cells.end()) continue;
        ObjsCell cell{};
        // Positions are relative to the range's first corner: in a range starting at row 5, a cell
        // of row 7 is reported as row 2.
        cell.row = WORD(r - a->firstRow), cell.sheet = BYTE(s - a->firstSheet), cell.col = BYTE(c - a->firstCol);
        cell.kind = 6;
        cell.value = it->second;
        out->push_back(cell);
      }
  return 0;
}
inline DWORD HostWrite(const char* file, const ObjsAddress* a, const std::vector<ObjsCell>* cells) {
  // The whole range is emptied first, so cells missing from the list end up empty. Writing only
  // row 0 to A1..A3 clears A2 and A3.
  for (WORD r = a->firstRow; r <= a->lastRow; ++r)
    for (BYTE s = a->firstSheet; s <= a->lastSheet; ++s)
      for (BYTE c = a->firstCol; c <= a->lastCol; ++c) g_sheet->cells.erase({file, r, s, c});
  // Adds the corner back, the reverse of HostRead, so cells read from one range land at the same
  // offsets in another.
  for (const ObjsCell& c : *cells)
    g_sheet->cells[{file, WORD(a->firstRow + c.row), BYTE(a->firstSheet + c.sheet), BYTE(a->firstCol + c.col)}] =
        c.value;
  return 0;
}
// Keeps a copy by length, so zero bytes inside a record survive and the caller's buffer may change
// afterwards.
inline DWORD HostUndo(const void* record, WORD size) {
  g_sheet->undo.emplace_back(static_cast<const char*>(record), size);
  return 0;
}
// Each call moves the clock on by one, so no two calls in a test get the same time; the first
// gives 1001.
inline DWORD HostNow() { return ++g_sheet->clock; }
// The initializers go by position, so their order must match the members of ObjsSheetHost. The
// table lasts as long as the program, so its address stays good while the store holds it.
inline const ObjsSheetHost kHost{HostAddress, HostRead, HostWrite, HostUndo, HostNow};

struct Store : ::testing::Test {
  HINSTANCE module = 0;
  Sheet sheet;
  template <typename F>
  F Bind(WORD ordinal) {
    auto f = reinterpret_cast<F>(GetProcAddress(module, MAKEINTRESOURCE(ordinal)));
    // ASSERT works only in a void function, and this one returns the pointer, so a missing ordinal
    // is recorded as a failure and comes back as null.
    EXPECT_NE(f, nullptr) << ordinal;
    return f;
  }
  ObjsCreateFileFn createFile{};
  ObjsFindFileFn findFile{};
  ObjsDestroyFileFn destroyFile{};
  ObjsFindRangeFn findRange{};
  ObjsFindRangeByNameFn findRangeByName{};
  ObjsCreateRangeVersionFn createRangeVersion{};
  ObjsCreateVersionFn createVersion{};
  ObjsFindVersionFn findVersion{};
  ObjsFindVersionByNameFn findVersionByName{};
  ObjsShowVersionFn showVersion{};
  ObjsDeleteVersionFn deleteVersion{};
  ObjsUpdateVersionFn updateVersion{};
  ObjsCreateScenarioFn createScenario{};
  ObjsAddReferenceFn addReference{};
  ObjsShowScenarioFn showScenario{};
  ObjsFindScenarioFn findScenario{};
  ObjsFindUserFn findUser{};
  ObjsSetCurrentUserFn setCurrentUser{};
  ObjsUserNameFn userName{};
  ObjsSaveFileFn saveFile{};
  ObjsLoadFileFn loadFile{};
  ObjsCompareFilesFn compareFiles{};
  ObjsResetFn reset{};
  ObjsSetSheetHostFn setHost{};

  void SetUp() override {
    g_sheet = &sheet;
    module = LoadLibrary("Q7WOBJS");
    // A LoadLibrary result below 32 is an error code, not a handle. Failing here skips the test
    // body, but TearDown still runs, which is why it checks the handle again.
    ASSERT_GE(module, 32);
    createFile = Bind<ObjsCreateFileFn>(kObjsOrdCreateFile);
    findFile = Bind<ObjsFindFileFn>(kObjsOrdFindFile);
    destroyFile = Bind<ObjsDestroyFileFn>(kObjsOrdDestroyFile);
    findRange = Bind<ObjsFindRangeFn>(kObjsOrdFindRange);
    findRangeByName = Bind<ObjsFindRangeByNameFn>(kObjsOrdFindRangeByName);
    createRangeVersion = Bind<ObjsCreateRangeVersionFn>(kObjsOrdCreateRangeVersion);
    createVersion = Bind<ObjsCreateVersionFn>(kObjsOrdCreateVersion);
    findVersion = Bind<ObjsFindVersionFn>(kObjsOrdFindVersion);
    findVersionByName = Bind<ObjsFindVersionByNameFn>(kObjsOrdFindVersionByName);
    showVersion = Bind<ObjsShowVersionFn>(kObjsOrdShowVersion);
    deleteVersion = Bind<ObjsDeleteVersionFn>(kObjsOrdDeleteVersion);
    updateVersion = Bind<ObjsUpdateVersionFn>(kObjsOrdUpdateVersion);
    createScenario = Bind<ObjsCreateScenarioFn>(kObjsOrdCreateScenario);
    addReference = Bind<ObjsAddReferenceFn>(kObjsOrdAddReference);
    showScenario = Bind<ObjsShowScenarioFn>(kObjsOrdShowScenario);
    findScenario = Bind<ObjsFindScenarioFn>(kObjsOrdFindScenario);
    findUser = Bind<ObjsFindUserFn>(kObjsOrdFindUser);
    setCurrentUser = Bind<ObjsSetCurrentUserFn>(kObjsOrdSetCurrentUser);
    userName = Bind<ObjsUserNameFn>(kObjsOrdUserName);
    saveFile = Bind<ObjsSaveFileFn>(kObjsOrdSaveFile);
    loadFile = Bind<ObjsLoadFileFn>(kObjsOrdLoadFile);
    compareFiles = Bind<ObjsCompareFilesFn>(kObjsOrdCompareFiles);
    reset = Bind<ObjsResetFn>(kObjsOrdReset);
    setHost = Bind<ObjsSetSheetHostFn>(kObjsOrdSetSheetHost);
    setHost(&kHost);
    setCurrentUser("ANNA");
  }
  void TearDown() override {
    if (module >= 32) {
      // The order matters: these two pointers lead into the module, so both calls come before
      // FreeLibrary. The sheet is let go last, so a callback made during the reset would still
      // find it.
      reset();
      setHost(nullptr);
      FreeLibrary(module);
    }
    g_sheet = nullptr;
  }

  // A file with range SALES over A1..A3 of sheet 0 holding "1", "2", "3".
  ObjsFile* SalesFile(const char* name = "C:\\BUDGET.WK4") {
    // Names and cells are keyed by file, so calls with two different names give two independent
    // sets of data.
    sheet.names[{name, "SALES"}] = ObjsAddress{0, 0, 0, 2, 0, 0, 0};
    for (WORD r = 0; r < 3; ++r) sheet.cells[{name, r, 0, 0}] = std::to_string(r + 1);
    ObjsFile* f = nullptr;
    EXPECT_EQ(createFile(name, &f, kObjsFileMake), 0u);
    return f;
  }
  // Looks only at column 0 of sheet 0. Row 2 of a fresh SalesFile gives "3".
  std::string Cell(const char* file, WORD row) {
    auto it = sheet.cells.find({file, row, 0, 0});
    return it == sheet.cells.end() ? "" : it->second;
  }
};

}  // namespace objstest
