// The range fill in the started program: plain, negative and zero steps,
// the stop, the order of the cells, calendar and clock units, the step
// prompt's text, the settings of the file with their undo, the refusals and
// the undo of a fill.
#include <gtest/gtest.h>

#include <cstring>

#include "attrstore.h"
#include "dateserial.h"
#include "events.h"
#include "datestamp.h"
#include "intl.h"
#include "numfmt.h"
#include "datacmd_fixture.h"
#include "hostgate.h"
#include "hs_commands.h"
#include "openfile.h"
#include "rangefill.h"
#include "undo.h"

using namespace datacmd;

namespace {

class RangeFill : public DataCommandTest {};

long double Serial(int year, int month, int day) {
  return DateRecordSerial(DateRecord{int16_t(year - 1900), int16_t(month), int16_t(day)});
}

std::string SerialText(int year, int month, int day) {
  char text[40];
  std::snprintf(text, sizeof text, "%.10Lg", Serial(year, month, day));
  return text;
}

int Fill(CellAddr start, CellAddr end, long double from, long double step, long double stop,
         uint16_t unit = kFillUnitNone) {
  return RangeFillRun(Hidden(kFillRangeName, start, end), from, step, stop, unit);
}

struct PlainCase {
  const char* what;
  long double start, step, stop;
  std::vector<std::string> column;  // A1:A6 after the fill
};

TEST_F(RangeFill, PlainSeriesStopAtTheStopValue) {
  const PlainCase cases[] = {
      {"up to the stop, the rest untouched", 1, 1, 5, {"1", "2", "3", "4", "5", "x"}},
      {"a negative step", 10, -3, 0, {"10", "7", "4", "1", "x", "x"}},
      {"the stop itself is written", 0, 0.5, 2, {"0", "0.5", "1", "1.5", "2", "x"}},
      {"a zero step fills every cell with the start", 7, 0, -100, {"7", "7", "7", "7", "7", "7"}},
      {"a start past the stop writes nothing", 9, 1, 5, {"x", "x", "x", "x", "x", "x"}},
      {"a stop far away fills the range", 1, 2, 1e6, {"1", "3", "5", "7", "9", "11"}},
  };
  for (const PlainCase& c : cases) {
    for (unsigned r = 0; r < 6; ++r) Put(At(0, r), "x");
    EXPECT_EQ(Fill(At(0, 0), At(0, 5), c.start, c.step, c.stop), 0) << c.what;
    EXPECT_EQ(Column(0, 0, 5), c.column) << c.what;
  }
}

TEST_F(RangeFill, CellsAreFilledDownEachColumnThenAcrossThenThroughTheSheets) {
  ASSERT_EQ(SheetRunInsert(1, 1), 0);
  EXPECT_EQ(Fill(At(0, 0, 0), At(1, 1, 1), 1, 1, 100), 0);
  EXPECT_EQ(Column(0, 0, 1, 0), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(Column(1, 0, 1, 0), (std::vector<std::string>{"3", "4"}));
  EXPECT_EQ(Column(0, 0, 1, 1), (std::vector<std::string>{"5", "6"}));
  EXPECT_EQ(Column(1, 0, 1, 1), (std::vector<std::string>{"7", "8"}));
}

TEST_F(RangeFill, ARangeAtTheSheetsEndIsFilledToItsLastRow) {
  EXPECT_EQ(Fill(At(255, 8189), At(255, 8191), 1, 1, 10), 0);
  EXPECT_EQ(Column(255, 8189, 8191), (std::vector<std::string>{"1", "2", "3"}));
}

struct CalendarCase {
  const char* what;
  long double start, step;
  uint16_t unit;
  std::vector<std::string> column;
};

TEST_F(RangeFill, CalendarUnitsKeepTheDayOfMonthWhereTheMonthHasIt) {
  const CalendarCase cases[] = {
      {"months from 31 January of a leap year", Serial(2024, 1, 31), 1, kFillUnitMonths,
       {SerialText(2024, 1, 31), SerialText(2024, 2, 29), SerialText(2024, 3, 31), SerialText(2024, 4, 30)}},
      {"months from 31 January", Serial(2023, 1, 31), 1, kFillUnitMonths,
       {SerialText(2023, 1, 31), SerialText(2023, 2, 28), SerialText(2023, 3, 31), SerialText(2023, 4, 30)}},
      {"a quarter from November reaches February of the next year", Serial(2023, 11, 15), 1, kFillUnitQuarters,
       {SerialText(2023, 11, 15), SerialText(2024, 2, 15), SerialText(2024, 5, 15), SerialText(2024, 8, 15)}},
      {"back a month at a time over the year's start", Serial(2024, 3, 31), -1, kFillUnitMonths,
       {SerialText(2024, 3, 31), SerialText(2024, 2, 29), SerialText(2024, 1, 31), SerialText(2023, 12, 31)}},
      {"fourteen months are a year and two", Serial(2023, 11, 30), 14, kFillUnitMonths,
       {SerialText(2023, 11, 30), SerialText(2025, 1, 30), SerialText(2026, 3, 30), SerialText(2027, 5, 30)}},
      {"back fourteen months", Serial(2024, 1, 10), -14, kFillUnitMonths,
       {SerialText(2024, 1, 10), SerialText(2022, 11, 10), SerialText(2021, 9, 10), SerialText(2020, 7, 10)}},
      {"years from 29 February", Serial(2024, 2, 29), 1, kFillUnitYears,
       {SerialText(2024, 2, 29), SerialText(2025, 2, 28), SerialText(2026, 2, 28), SerialText(2027, 2, 28)}},
      {"a fractional step counts its whole months", Serial(2024, 1, 5), 2.9L, kFillUnitMonths,
       {SerialText(2024, 1, 5), SerialText(2024, 3, 5), SerialText(2024, 5, 5), SerialText(2024, 7, 5)}},
      {"weeks", Serial(2024, 1, 1), 1, kFillUnitWeeks,
       {SerialText(2024, 1, 1), SerialText(2024, 1, 8), SerialText(2024, 1, 15), SerialText(2024, 1, 22)}},
      {"days", Serial(2024, 2, 28), 1, kFillUnitDays,
       {SerialText(2024, 2, 28), SerialText(2024, 2, 29), SerialText(2024, 3, 1), SerialText(2024, 3, 2)}},
  };
  for (const CalendarCase& c : cases) {
    const long double stop = c.step < 0 ? 0 : 80000;
    EXPECT_EQ(Fill(At(0, 0), At(0, 3), c.start, c.step, stop, c.unit), 0) << c.what;
    EXPECT_EQ(Column(0, 0, 3), c.column) << c.what;
  }
}

TEST_F(RangeFill, ACalendarSeriesKeepsTheStartsTimeOfDayAndStopsAtTheStop) {
  const long double start = Serial(2024, 1, 15) + 0.75L;
  EXPECT_EQ(Fill(At(0, 0), At(0, 4), start, 1, Serial(2024, 3, 15) + 0.75L, kFillUnitMonths), 0);
  EXPECT_DOUBLE_EQ(double(Value(At(0, 1))), double(Serial(2024, 2, 15) + 0.75L));
  EXPECT_DOUBLE_EQ(double(Value(At(0, 2))), double(Serial(2024, 3, 15) + 0.75L)) << "equal to the stop";
  EXPECT_EQ(Get(At(0, 3)), "");
}

TEST_F(RangeFill, ASeriesThatWouldPassTheCalendarsEndStopsThere) {
  EXPECT_EQ(Fill(At(0, 0), At(0, 4), Serial(2098, 6, 1), 1, 1e9, kFillUnitYears), 0);
  EXPECT_EQ(Column(0, 0, 4), (std::vector<std::string>{SerialText(2098, 6, 1), SerialText(2099, 6, 1), "", "", ""}));
}

TEST_F(RangeFill, ClockUnitsStepByTheirPartOfADay) {
  EXPECT_EQ(Fill(At(0, 0), At(0, 3), 0.25L, 30, 1, kFillUnitMinutes), 0);
  for (unsigned r = 0; r < 4; ++r)
    EXPECT_NEAR(double(Value(At(0, r))), double(0.25L + r * 30.0L / 1440), 1e-12) << r;
  EXPECT_EQ(Fill(At(1, 0), At(1, 2), 0, 6, 1, kFillUnitHours), 0);
  EXPECT_NEAR(double(Value(At(1, 2))), 0.5, 1e-12);
  EXPECT_EQ(Fill(At(2, 0), At(2, 2), 0, 90, 1, kFillUnitSeconds), 0);
  EXPECT_NEAR(double(Value(At(2, 2))), 180.0 / 86400, 1e-12);
}

uint32_t Format(CellAddr a) {
  uint32_t w = 0;
  CellAttrWordsRead(a, 1, &w);
  return w & kAttrFormatMask;
}

TEST_F(RangeFill, CellsOfAutomaticFormatTakeTheFormOfTheSeries) {
  RangeDesc r{};
  MakeRangeDesc(&r, At(0, 0), At(2, 1));
  ASSERT_EQ(RangeChangeAttrs(&r, kAttrFormatMask, kAttrDefaultAuto), 0);
  MakeRangeDesc(&r, At(0, 1), At(0, 1));
  ASSERT_EQ(RangeChangeAttrs(&r, kAttrFormatMask, 0x02), 0);  // fixed, two places
  ASSERT_EQ(Fill(At(0, 0), At(0, 1), Serial(2024, 1, 1), 1, 1e6, kFillUnitDays), 0);
  EXPECT_EQ(Format(At(0, 0)), kNumFmtDateDMY);
  EXPECT_EQ(Format(At(0, 1)), 0x02u) << "a format of its own stays";
  ASSERT_EQ(Fill(At(1, 0), At(1, 1), 0, 1, 1, kFillUnitMinutes), 0);
  EXPECT_EQ(Format(At(1, 0)), kNumFmtTimeHM);
  ASSERT_EQ(Fill(At(2, 0), At(2, 1), 1, 1, 10), 0);
  EXPECT_EQ(Format(At(2, 0)), kAttrDefaultAuto) << "plain numbers leave it";
}

TEST_F(RangeFill, RefusalsChangeNothing) {
  Put(At(0, 0), "x");
  EXPECT_EQ(RangeFillRun(nullptr, 1, 1, 5, kFillUnitNone), kMsgRangeExpected);
  EXPECT_EQ(Fill(At(0, 0), At(0, 3), 0, 1, 100, kFillUnitMonths), kMsgFillStartNoDate)
      << "a calendar unit over a start that is no date serial";
  EXPECT_EQ(Get(At(0, 0)), "x");
  ASSERT_EQ(SheetSetProtection(0, 1), 0);
  EXPECT_EQ(Fill(At(0, 0), At(0, 3), 1, 1, 5), kMsgCellProtected);
  EXPECT_EQ(Column(0, 0, 1), (std::vector<std::string>{"x", ""}));
  ASSERT_EQ(SheetSetProtection(0, 0), 0);
}

TEST_F(RangeFill, UndoPutsTheFilledCellsBack) {
  PutColumn(0, 0, {"a", "", "+B9"});
  const auto before = Column(0, 0, 3);
  ASSERT_EQ(UndoEnable(), 0);
  UndoBeginCommand();
  ASSERT_EQ(Fill(At(0, 0), At(0, 3), 1, 1, 10), 0);
  EXPECT_EQ(Column(0, 0, 3), (std::vector<std::string>{"1", "2", "3", "4"}));
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(Column(0, 0, 3), before);
}

struct StepCase {
  const char* text;
  int result;
  long double step;
  uint16_t unit;
};

TEST_F(RangeFill, TheStepPromptTakesANumberAndAUnitKeywordInAnyCase) {
  const StepCase cases[] = {
      {"2 M", 0, 2, kFillUnitMonths},     {"3y", 0, 3, kFillUnitYears},   {"1 Q", 0, 1, kFillUnitQuarters},
      {"2.9d", 0, 2, kFillUnitDays},      {"1w", 0, 1, kFillUnitWeeks},   {"4  h", 0, 4, kFillUnitHours},
      {"30MIN", 0, 30, kFillUnitMinutes}, {"5s", 0, 5, kFillUnitSeconds}, {"-2m", 0, -2, kFillUnitMonths},
      {"3", -1, 0, 0},                    {"3 weeks", -1, 0, 0},          {"m", -1, 0, 0},
  };
  for (const StepCase& c : cases) {
    FillWorking* w = FillWorkingCopies();
    *w = FillWorking{{0, 0, 0}, kFillUnitNone, 0};
    const int depthBefore = VsDepth();
    EXPECT_EQ(FillStepParse(c.text), c.result) << c.text;
    if (c.result != 0) {
      EXPECT_EQ(VsDepth(), depthBefore) << c.text << ": nothing left on the stack";
      EXPECT_EQ(w->flag, 0) << c.text;
      continue;
    }
    ASSERT_EQ(VsDepth(), depthBefore + 1) << c.text << ": the number stays on the stack";
    long double kept = 0;
    VsPopFloat10(&kept);
    EXPECT_EQ(kept, c.step) << c.text;
    EXPECT_EQ(w->values[1], c.step) << c.text;
    EXPECT_EQ(w->unit, c.unit) << c.text;
    EXPECT_EQ(w->flag, kFillStepHasUnit) << c.text;
  }
}

TEST_F(RangeFill, TheStepIsShownWithItsUnitsKeyword) {
  FillWorking* w = FillWorkingCopies();
  *w = FillWorking{{0, 2, 0}, kFillUnitMonths, kFillStepHasUnit};
  char text[64];
  EXPECT_EQ(FillStepText(text), 2);
  EXPECT_STREQ(text, "2m");
  *w = FillWorking{{0, 1.5L, 0}, kFillUnitNone, 0};
  FillStepText(text);
  EXPECT_STREQ(text, "1.5");
}

// The file's settings through the service as an add-in calls it: 10-byte
// reals by pointer, the unit as a word.
struct Real10 {
  uint8_t bytes[10];
};
Real10 R(long double v) {
  Real10 r;
  std::memcpy(r.bytes, &v, sizeof r.bytes);
  return r;
}

TEST_F(RangeFill, TheSettingsServiceStoresTheFilesSettingsAndRunsTheFill) {
  const void* range = Hidden("\x19" "R1", At(0, 0), At(0, 3));
  const Real10 start = R(Serial(2024, 1, 31)), step = R(1), stop = R(Serial(2024, 12, 31));
  EXPECT_EQ(int(HostCall(&HostServiceDirect, hs::kFillSettingsSet, range, &start, &step, uint16_t(kFillUnitMonths),
                         &stop, uint16_t(1))),
            0);
  EXPECT_EQ(Column(0, 0, 3),
            (std::vector<std::string>{SerialText(2024, 1, 31), SerialText(2024, 2, 29), SerialText(2024, 3, 31),
                                      SerialText(2024, 4, 30)}));
  long double s = 0, p = 0, e = 0;
  EXPECT_EQ(FileGetRealSettings(kFile, &s, &p, &e), kFillUnitMonths);
  EXPECT_EQ(s, Serial(2024, 1, 31));
  EXPECT_EQ(p, 1);
  EXPECT_EQ(e, Serial(2024, 12, 31));
  const void* got = nullptr;
  EXPECT_EQ(int(HostCall(&HostServiceDirect, hs::kFillRangeGet, &got)), 0);
  EXPECT_EQ(Corners(got), std::make_pair(At(0, 0), At(0, 3)));

  // A step without a unit word keeps the unit; unit 1 drops it.
  const Real10 two = R(2);
  EXPECT_EQ(FillSettingsSet(nullptr, nullptr, &two, 0, nullptr, false), 0);
  EXPECT_EQ(FileGetRealSettings(kFile, nullptr, &p, nullptr), kFillUnitMonths);
  EXPECT_EQ(p, 2);
  EXPECT_EQ(FillSettingsSet(nullptr, nullptr, &two, kFillUnitNone, nullptr, false), 0);
  EXPECT_EQ(FileGetRealSettings(kFile, nullptr, nullptr, nullptr), kFillUnitNone);

  EXPECT_EQ(int(HostCall(&HostServiceDirect, hs::kFillRangeClear)), 0);
  EXPECT_EQ(int(HostCall(&HostServiceDirect, hs::kFillRangeGet, &got)), 0);
  EXPECT_EQ(got, nullptr);
  EXPECT_EQ(FillSettingsSet(nullptr, nullptr, nullptr, 0, nullptr, true), -1) << "no fill range";
}

TEST_F(RangeFill, UndoGivesTheFileItsFormerSettings) {
  const Real10 start = R(3), step = R(4), stop = R(50);
  ASSERT_EQ(FillSettingsSet(nullptr, &start, &step, kFillUnitDays, &stop, false), 0);
  ASSERT_EQ(UndoEnable(), 0);
  UndoBeginCommand();
  const Real10 other = R(9);
  ASSERT_EQ(FillSettingsSet(nullptr, &other, &other, kFillUnitWeeks, &other, false), 0);
  long double s = 0, p = 0, e = 0;
  EXPECT_EQ(FileGetRealSettings(kFile, &s, &p, &e), kFillUnitWeeks);
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(FileGetRealSettings(kFile, &s, &p, &e), kFillUnitDays);
  EXPECT_EQ(s, 3);
  EXPECT_EQ(p, 4);
  EXPECT_EQ(e, 50);
}

int g_answer = 0;
int Dispatch(EventRecord* record) { return record->block->phase == 0 ? g_answer : int(record->block->value); }

TEST_F(RangeFill, TheFillCommandRunsBetweenItsEventsHooks) {
  const HookDispatcher previous = HookDispatcherSet(&Dispatch);
  ASSERT_EQ(HookBitsOr(kEventFill, 3), 1);
  FillWorkingCopies()->flag = 0;
  const void* range = Hidden(kFillRangeName, At(0, 0), At(0, 1));
  const Real10 one = R(1), stop = R(9);
  g_answer = 1;
  EXPECT_EQ(FillCommand(range, &one, &one, &stop), 0);
  EXPECT_EQ(Get(At(0, 0)), "") << "the hook did it";
  g_answer = 9284;
  EXPECT_EQ(FillCommand(range, &one, &one, &stop), 9284);
  g_answer = 0;
  EXPECT_EQ(FillCommand(range, &one, &one, &stop), 0);
  EXPECT_EQ(Column(0, 0, 1), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(FillCommand(nullptr, &one, &one, &stop), -1) << "no range";
  HookBitsClear(kEventFill, 3);
  HookDispatcherSet(previous);
}

// The texts the formatter gives a value: a date by its flags, a time of day.
std::string DateShown(long double v, uint16_t flags) {
  VsPushFloat10(&v);
  char text[kFormatBufferMax];
  const int n = DateValueText(flags, '-', text);
  return std::string(text, size_t(n < 0 ? 0 : n));
}
std::string TimeShown(long double v, uint16_t flags) {
  VsPushFloat10(&v);
  char text[kFormatBufferMax];
  const int n = TimeValueText(flags, g_intl.timeText, text);
  return std::string(text, size_t(n < 0 ? 0 : n));
}

TEST_F(RangeFill, TheDialogsValuesAreShownInTheFormOfTheStepsUnit) {
  char buffer[kFormatBufferMax] = "";
  const Real10 start = R(Serial(2024, 3, 5)), stop = R(Serial(2024, 9, 5));
  // Into the date class from plain numbers: today, and today plus 8,191 days.
  const long double today = DateSerialToday();
  EXPECT_EQ(FillValueText(kFillPropertyStart, buffer, &start, kFillUnitDays, kFillUnitNone), 1);
  EXPECT_EQ(buffer, DateShown(today, 0x16));
  EXPECT_EQ(FillValueText(kFillPropertyStop, buffer, &stop, kFillUnitMonths, kFillUnitNone), 1);
  EXPECT_EQ(buffer, DateShown(today + 8191, 0x12));
  // Within the class: the value (an empty field) or the field's own date.
  buffer[0] = '\0';
  EXPECT_EQ(FillValueText(kFillPropertyStart, buffer, &start, kFillUnitWeeks, kFillUnitMonths), 1);
  EXPECT_EQ(buffer, DateShown(Serial(2024, 3, 5), 0x16));
  EXPECT_EQ(FillValueText(kFillPropertyStart, buffer, &start, kFillUnitYears, kFillUnitDays), 1);
  EXPECT_EQ(buffer, DateShown(Serial(2024, 3, 5), 0x12)) << "the field's date in the months' form";
  std::strcpy(buffer, "no date");
  EXPECT_EQ(FillValueText(kFillPropertyStart, buffer, &start, kFillUnitDays, kFillUnitDays), 0);
  EXPECT_STREQ(buffer, "no date");
  // A value that is no date serial shows today.
  buffer[0] = '\0';
  const Real10 zero = R(0);
  EXPECT_EQ(FillValueText(kFillPropertyStart, buffer, &zero, kFillUnitDays, kFillUnitDays), 1);
  EXPECT_EQ(buffer, DateShown(today, 0x16));
  // Times: midnight and the day's last second when the class changes.
  EXPECT_EQ(FillValueText(kFillPropertyStart, buffer, &start, kFillUnitSeconds, kFillUnitDays), 1);
  EXPECT_EQ(buffer, TimeShown(0, 3));
  EXPECT_EQ(FillValueText(kFillPropertyStop, buffer, &stop, kFillUnitHours, kFillUnitNone), 1);
  EXPECT_EQ(buffer, TimeShown(86399.0L / 86400, 2));
  buffer[0] = '\0';
  const Real10 noon = R(0.5L);
  EXPECT_EQ(FillValueText(kFillPropertyStart, buffer, &noon, kFillUnitMinutes, kFillUnitHours), 1);
  EXPECT_EQ(buffer, TimeShown(0.5L, 2));
  // Plain numbers are left to the dialog.
  std::strcpy(buffer, "12");
  EXPECT_EQ(FillValueText(kFillPropertyStart, buffer, &start, kFillUnitNone, kFillUnitDays), 0);
  EXPECT_STREQ(buffer, "12");
}

}  // namespace
