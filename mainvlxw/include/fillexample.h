// Fill by example: a series continued from the first cells of a range.
// Numbers step by their difference, dates by days, months or years, labels
// that are items of a known list (month and weekday names, quarter names,
// single letters, the user lists of a settings file) by their distance in
// the list, and labels with a number in them by the number's difference.
// Anything else is copied over the range.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "celltypes.h"

struct RangeDesc;

enum FillSeriesType : uint16_t {
  kFillEmpty = 1,
  kFillNumber = 2,
  kFillLetter = 3,      // a single character of the letter list
  kFillNameList = 4,    // an item of a built-in name list
  kFillQuarter = 5,     // a label with a number 1 to 4 beside a quarter word
  kFillDate = 6,        // a date or time number
  kFillPlainLabel = 7,
  kFillUserList = 8,    // an item of a list of the user lists file
  kFillTextNumber = 9,  // a label with a number
  kFillOther = 10,
};

enum FillCaseStyle : uint16_t { kFillCaseAsTyped = 0, kFillCaseUpper = 1, kFillCaseLower = 2 };
enum FillDateMode : uint16_t { kFillDateByValue = 0, kFillDateByYears = 1, kFillDateByMonths = 2 };

// The settings file of the user lists, its sections, item keys and the key
// (with its value) that keeps a list's own case.
constexpr uint16_t kTextFillListsFile = 11776;
constexpr uint16_t kTextFillListSection = 11777;
constexpr uint16_t kTextFillListItemKey = 11778;
constexpr uint16_t kTextFillListCaseKey = 11779;
constexpr uint16_t kTextFillListCaseKeep = 11780;
constexpr int kFillListsMax = 100;
constexpr int kFillListItemsMax = 100;
constexpr int kFillTextMax = 512;

// The analysis of one strip's example.
struct FillExample {
  uint16_t type = kFillEmpty;
  uint32_t attrWord = 0;       // the first cell's attribute word
  uint16_t caseStyle = kFillCaseAsTyped;
  char prefix = 0;             // the first cell's label prefix
  int32_t index = 0;           // current list index, or the label's number
  int32_t step = 1;            // list and label-number types
  int32_t count = 0;           // list items
  std::vector<std::string> items;
  long double first = 0, numberStep = 1;
  uint16_t dateMode = kFillDateByValue;
  int32_t dateStep = 0;        // years or months
  int day = 0, month = 0, year = 0;   // year counted from 1900; day 31 the month's last
  bool stepFound = false;
  std::string before, after;   // the label's text around its item or number
};

// FillExampleAnalyze: the cell's series type and what it continues from; 0
// or 9218 (the user list's items could not be kept).
int FillExampleAnalyze(CellAddr cell, FillExample* e);
// FillListsRead: the user list holding the text (ASCII case folded), its
// items and case key; 1 when one holds it, 0 when none, or 9218.
int FillListsRead(const std::string& text, FillExample* e);
// FillTextNumber: a text beginning with 1 to 5 digits before a blank or the
// end, or ending in 1 to 5 digits (below 65,536): type 5 beside a quarter
// word for 1 to 4, else 9. False when the text holds no such number.
bool FillTextNumber(const std::string& text, FillExample* e);
// FillNameLists: a single letter of the letter list (type 3) or an item of
// the built-in name lists, searched in order (type 4).
bool FillNameLists(const std::string& text, FillExample* e);
// FillStepFind: the step from the example cells after the first (count of
// them all); false when a later cell does not continue the found step. A
// second cell that is no item of the same series leaves the step 1.
bool FillStepFind(FillExample* e, const CellAddr* cells, int count);
// FillSeriesByType: the series over the range, cells visited down each
// column, then across, then through the sheets; the first `skip` cells
// (the examples) are not written. With copyAttrs the first cell's formats
// go over the range after a series. The fill handle gives a plain label an
// apostrophe when the example had no prefix. 0 or the failing store's message.
int FillSeriesByType(const RangeDesc* range, FillExample* e, bool copyAttrs, int skip, bool fromHandle);

// FillByExampleRange: the range filled from its first cell (and the step
// from its second when that is not empty); 0 or a message.
int FillByExampleRange(const RangeDesc* range);
// FillByExampleCommand: every range of the selection (null) or the one
// range checked for protected cells, then each filled whose start and end
// differ. 0 or a message.
int FillByExampleCommand(const RangeDesc* range);
// FillStripByExample: one row or column strip of a fill-handle drag: the
// source part is the example; a series goes over the strip and the
// source's formats over the added part, else the source part repeats.
int FillStripByExample(const RangeDesc* strip, int exampleCells);
// FillHandleDrag: the fill handle's drag of the source block to the target
// block (one sheet): rows or columns added are filled strip by strip, cells
// given up are cleared. 0 or a message.
int FillHandleDrag(const RangeDesc* source, const RangeDesc* target);
