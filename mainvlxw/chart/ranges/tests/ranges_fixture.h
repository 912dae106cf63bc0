// The set-up the chart range tests share: message texts, an empty cell
// store and name dictionary, one open file with a default chart record made
// current, the undo journal, and small sheets built in code.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "celltypes.h"
#include "chartrec.h"
#include "rangedesc.h"

// The cell pointer, the graph orientation setting and the multiple
// selection the tests give the range layer.
extern CellAddr g_testPointer;
extern uint16_t g_testGraphOrientation;
extern std::vector<RangeDesc> g_testSelection;

class RangesTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A sheet from rows of text: one string per row, cells separated by '|';
  // a number, "=formula", a label ("'text", "\\-" rule, or any other
  // text), or empty. The first row goes to `top`, the first cell to `left`.
  static void Sheet(const std::vector<std::string>& rows, int top = 0, int left = 0);
  static void Put(int row, int col, const std::string& cell);
  // ClearCells: an empty cell store again.
  static void ClearCells();
  static void DateFormat(int r0, int c0, int r1, int c1);
  static RangeDesc Box(int r0, int c0, int r1, int c1);
  // The range a slot of the current chart holds, as "r0,c0:r1,c1", or
  // "unset".
  static std::string Slot(int slot);
  static std::string Corners(const RangeDesc* d);
  static std::string Corners(int r0, int c0, int r1, int c1);
  ChartSettings rec{};
};
