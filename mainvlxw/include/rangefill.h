// Range fill: an arithmetic or calendar series written into every cell of a
// range, start, start plus one step and so on, until the range is full or
// the next value would pass the stop value. Start, step, stop and the
// step's unit are settings of the worksheet file; the fill range is the
// fill node's argument (a hidden name of the file).
#pragma once

#include <cstdint>

inline constexpr char kFillRangeName[] = "\x19" "DF0";

// Step units, one bit each.
enum FillUnit : uint16_t {
  kFillUnitNone = 1,
  kFillUnitYears = 2,
  kFillUnitQuarters = 4,
  kFillUnitMonths = 8,
  kFillUnitWeeks = 16,
  kFillUnitDays = 32,
  kFillUnitHours = 64,
  kFillUnitMinutes = 128,
  kFillUnitSeconds = 256,
};
constexpr int kFillUnitKeywords = 8;
// The unit keywords: text kTextFillUnitFirst + k belongs to unit 2 << k.
constexpr uint16_t kTextFillUnitFirst = 1819;

constexpr uint16_t kEventFill = 232;
constexpr int kMsgFillStartNoDate = 9404;  // the date splitter's: no date serial
// The flag of the working copies: the step carries a unit.
constexpr uint8_t kFillStepHasUnit = 3;

// The working copies the fill prompts and the settings service edit: start,
// step and stop, the step's unit and the flag.
struct FillWorking {
  long double values[3];  // start, step, stop
  uint16_t unit;
  uint8_t flag;
};
FillWorking* FillWorkingCopies();
// FillSettingsLoad: the current file's settings into the working copies.
void FillSettingsLoad();

// FillSettingsSet (host service 749): a present range becomes the fill
// range; the file's settings are recorded for undo (kind 52); each present
// value (a 10-byte real) is stored, the step with the unit when one is given
// (non-zero); with run, FillCommand over the fill range. 0 or a message.
int FillSettingsSet(const void* range, const void* start, const void* step, uint16_t unit, const void* stop,
                    bool run);
// FillRangeGet (783): the fill range's value, null when unset.
// FillRangeClear (1068): the fill range unset.
int FillRangeGet(const void** out);
int FillRangeClear();

// FillCommand: RangeFillRun between the before and after hooks of event
// 232, with the working unit. The values are 10-byte reals.
int FillCommand(const void* range, const void* start, const void* step, const void* stop);
// RangeFillRun: the fill itself, with the step's unit (a cell of automatic
// format takes a date format from a calendar or day series, a time format
// from a clock series); 0 or a message
// (9284 for a protected cell before anything changes, the date splitter's
// 9404 for a calendar unit over a start that is no date serial). Cells
// written before a failure stay, inside one range change.
int RangeFillRun(const void* range, long double start, long double step, long double stop, uint16_t unit);

// FillStepParse: the step prompt's text: a number (its whole part) and a
// unit keyword in any case after optional spaces set the step, the unit and
// the flag, leave the number on the value stack and answer 0; else -1 and
// nothing pushed (the entry is taken as a plain value).
int FillStepParse(const char* text);
// FillStepText: the step in general format, with the unit's keyword when
// the step carries one; the length.
int FillStepText(char* out);

// FillValueText: a start (property 257) or stop (259) shown in the form of
// the step's unit, for the fill dialog: dates for the calendar and day
// units, times of day for the clock units. When the unit's class differs
// from the previous unit's the value becomes today (the stop today plus
// 8,191 days) or midnight (the stop 23:59:59); otherwise a text in the
// buffer must read wholly as a date or time, or the value is taken. 1 when
// the buffer was written, else 0 (plain units, or a text that does not read).
constexpr uint16_t kFillPropertyStart = 257;
constexpr uint16_t kFillPropertyStop = 259;
int FillValueText(uint16_t property, char* buffer, const void* value, uint16_t unit, uint16_t previousUnit);

// The services above into the host's table.
void FillServicesRegister();
