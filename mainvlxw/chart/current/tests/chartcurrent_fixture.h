// A worksheet file with its default chart record made current, the undo
// journal recording, a font table, and helpers to give the chart's slots
// ranges and to compare the record with a copy taken before a change.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "chartrec.h"
#include "fmtstate.h"

namespace charttest {

// What Undo must give back: the settings image, the record's own fields,
// every series entry and the attached blocks, byte for byte.
struct RecordImage {
  std::vector<uint8_t> record, series, fonts, parts, values, points;
  std::vector<uint16_t> watches;
};
RecordImage Snapshot(const ChartSettings* c);
::testing::AssertionResult SameImage(const RecordImage& a, const RecordImage& b);

class ChartFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A range of the sheet (column, rows) named as slot n of the current chart.
  void DefineSlot(int slot, int column = 1, int firstRow = 0, int lastRow = 9);
  // The journal recording a new command.
  void BeginCommand();
  ChartSettings* chart = nullptr;
  FormatSet formats{};
};

// Events raised since the fixture began (before-hooks only).
std::vector<uint16_t>& RaisedEvents();

}  // namespace charttest
