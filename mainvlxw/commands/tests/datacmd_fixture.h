// The data commands' tests run in the started program over an untitled
// file 0: cells put and read back as text, hidden node arguments defined,
// and the value stack checked to be left as it was found.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "argref.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "cell_typed.h"
#include "nameitem.h"
#include "openfile.h"
#include "program_start.h"
#include "rangedesc.h"
#include "refrecord.h"
#include "shell.h"
#include "shell_fixture.h"
#include "valstack.h"

namespace datacmd {

constexpr int16_t kFile = 0;

inline CellAddr At(unsigned col, unsigned row, unsigned sheet = 0) { return MakeCellAddr(col, sheet, row); }

inline void Put(CellAddr a, const std::string& v) { CellPutTyped(a, v); }

// A column of cells from row r0 down.
inline void PutColumn(unsigned col, unsigned r0, const std::vector<std::string>& values, unsigned sheet = 0) {
  for (size_t i = 0; i < values.size(); ++i) Put(At(col, r0 + unsigned(i), sheet), values[i]);
}

inline std::string Get(CellAddr a) { return CellTyped(a); }

inline std::vector<std::string> Column(unsigned col, unsigned r0, unsigned r1, unsigned sheet = 0) {
  std::vector<std::string> out;
  for (unsigned r = r0; r <= r1; ++r) out.push_back(Get(At(col, r, sheet)));
  return out;
}

// A cell's value (a formula's result).
inline long double Value(CellAddr a) {
  CellPushValueAt(a);
  long double v = NAN;
  VsPopFloat10(&v);
  return v;
}

// A hidden name of file 0 over a range; its item, the form the commands
// take their arguments in.
inline NameItemData* Hidden(const char* name, CellAddr start, CellAddr end) {
  NameItemData* item = nullptr;
  if (RangeNameFind(name, kFile, &item)) NameItemDrop(item);
  RangeDesc d;
  MakeRangeDesc(&d, start, end);
  item = NameItemCreateRange(kRefRangeName, name, kFile, &d);
  EXPECT_NE(item, nullptr);
  return item;
}
inline NameItemData* Hidden(const char* name, CellAddr cell) { return Hidden(name, cell, cell); }

inline NameItemData* Found(const char* name) {
  NameItemData* item = nullptr;
  return RangeNameFind(name, kFile, &item) ? item : nullptr;
}

// The corners of a value's range.
inline std::pair<CellAddr, CellAddr> Corners(const void* value) {
  RangeDesc d{};
  EXPECT_EQ(ArgToRange(value, &d, 0), 0);
  return {CellAddr(d.start), CellAddr(d.end)};
}

class DataCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ProgramStartWithFile());
    ASSERT_EQ(CurrentFile(), kFile);
    depth = VsDepth();
  }
  void TearDown() override {
    EXPECT_EQ(VsDepth(), depth) << "the command leaves the value stack as it found it";
    ShutdownByStage();
  }
  int depth = 0;
};

}  // namespace datacmd
