// A small sheet and a recording device for the print engine's tests: cells,
// widths and heights kept in maps, and every device call written down as a
// line of text.
#pragma once
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "devops.h"
#include "fmtstate.h"
#include "printjob.h"

struct FakeSheet {
  struct Cell {
    PrintCell cell{};
    std::string text;
  };
  std::map<std::tuple<int, int, int>, Cell> cells;  // sheet, column, row
  std::map<std::pair<int, int>, int> widths;          // sheet, column
  std::map<std::pair<int, int>, uint16_t> heights;    // sheet, row
  std::set<int> hidden;
  int sheets = 1;
  int defaultWidth = 9;
  uint16_t defaultHeight = 14;
  uint8_t breakBits[kSheetCount][32] = {};
  const char* zero = nullptr;
  std::vector<int> selected;

  void label(int sheet, int column, int row, char prefix, const std::string& text);
  void number(int sheet, int column, int row, double value, const std::string& text, uint8_t flags = 0);
  void error(int sheet, int column, int row, uint8_t flags);
  PrintCellStyle& style(int sheet, int column, int row);
  void install();
  static FakeSheet* current;
};

// The recording device: the drawing calls as text, and what the page hooks
// answer.
struct LogDevice {
  std::vector<std::string> calls;
  int pageEndAnswer = 0;
  int pageBegins = 0, pageEnds = 0, documentEnds = 0;
  bool logAttributes = true;
  void install();
  void remove();
  std::string joined(const std::string& filter = "") const;
  static LogDevice* current;
};

// A format set with print ranges, made current for the test.
struct PrintFixtureSet {
  FormatSet set{};
  std::vector<RangeDesc> ranges;
  void* list[kPrintRangesMax + 1] = {};
  PrintFixtureSet();
  ~PrintFixtureSet();
  void addRange(int c0, int s0, int r0, int c1, int s1, int r1);
};
