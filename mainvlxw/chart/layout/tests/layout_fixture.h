// What the layout's tests share: a chart record with series in cells, the
// engine run over it, and the picture's elements read back as text.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "chartengine.h"
#include "chartlayout.h"
#include "chart_record_test.h"
#include "chartrec.h"
#include "drawobj.h"

namespace laytest {

// One record of an element: its opcode, parameter byte and data words;
// a text record also carries its text.
struct Rec {
  uint8_t op;
  uint8_t param;
  std::vector<uint16_t> words;
  std::string text;
};
// The records of an element after its chart-part code record, up to its
// closing link.
std::vector<Rec> ElementRecords(int slot);
// The records as lines: "op param w0 w1 ..." (texts quoted).
std::string Stream(const std::vector<Rec>& records);
// Only the records of one opcode.
std::vector<Rec> Only(const std::vector<Rec>& records, uint8_t op);
// SlotsInUse: the slots that hold an element and the plot, for messages.
std::string SlotsInUse();

// A golden stream: the text equals tests/golden/NAME.txt (VLX_UPDATE_GOLDEN=1
// rewrites it; a mismatch leaves NAME.actual.txt beside it).
::testing::AssertionResult MatchesGoldenStream(const std::string& text, const char* name);

// The chart record test's stores and current record, with an output area
// of 640 by 480.
class ChartFixture : public ChartRecordTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Series s in column s + 1 of sheet 0, one value a row; nullptr values
  // (NaN) leave the cell blank, and labels() puts texts.
  void Series(int s, const std::vector<double>& values);
  void SeriesLabels(int s, const std::vector<const char*>& texts);
  // A sub-range of series s (colours, hatches) of numbers in a column of
  // its own.
  void SubRange(int s, int sub, unsigned column, const std::vector<double>& values);
  // The X range in column 0.
  void XRange(const std::vector<const char*>& labels);
  void XValues(const std::vector<double>& values);
  // A record text stored in the record (title 12, subtitle 13, ...).
  void Text(int n, const char* text);
  // The engine run over the record; answers whether a picture was made.
  bool Draw();
  void UserLimits(int axis, double minimum, double maximum);

  ChartOutputArea output_;
};

// A line shape's points into its object box, which the object has room
// for: their count, the ends and smoothing word, then each point.
void LinePointsPut(DrawObject* o, const std::vector<std::pair<int16_t, int16_t>>& points, uint8_t ends,
                   uint8_t smoothing);

}  // namespace laytest
