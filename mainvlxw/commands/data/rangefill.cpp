// Range fill. Plain and clock units step by a multiple of the step taken
// afresh for every cell, so that no rounding accumulates over a long range;
// calendar units step the year and month of the start's date and keep its
// day of month, falling back to the month's last day where it has none.
#include "rangefill.h"

#include <cmath>
#include <cstring>

#include "argref.h"
#include "attrstore.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "dateserial.h"
#include "entryparse.h"
#include "events.h"
#include "hostgate.h"
#include "hs_commands.h"
#include "datestamp.h"
#include "intl.h"
#include "mbcs.h"
#include "msgnum.h"
#include "nodeargs.h"
#include "numfmt.h"
#include "openfile.h"
#include "rangedesc.h"
#include "recalc.h"
#include "ritext.h"
#include "valstack.h"

namespace {

// A handler's answer of 1 before the fill means it has done the work itself; FillCommand then
// returns 0 without filling.
constexpr int kHookDidIt = 1;
// FillCommand's result when the range, start, step or stop is null.
constexpr int kMissing = -1;
constexpr int kNotStep = -1;
constexpr uint16_t kPerCellUndo = 1;
constexpr uint16_t kCalendarUnits = kFillUnitYears | kFillUnitQuarters | kFillUnitMonths;
constexpr int kMonths = 12;
constexpr int kShortestMonthEnd = 28;
constexpr size_t kReal10 = 10;

// Working copies shared by the settings, parse and text functions: values holds start, step and
// stop in that order. Bit 1 of flag decides whether stepUnit reports the unit, and bit 2 whether
// FillStepText appends its keyword.
FillWorking g_fill = {{0, 0, 0}, kFillUnitNone, 0};

// Copies exactly ten bytes, since the source holds no padding, and needs no alignment of p.
// Starting from 0 leaves the padding of the long double cleared.
long double real10(const void* p) {
  long double v = 0;
  std::memcpy(&v, p, kReal10);
  return v;
}

// A NAN compares false both ways and gives 0, which RangeFillRun treats as no step.
int sign(long double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// The unit the step carries: none unless the flag says it has one.
uint16_t stepUnit() { return (g_fill.flag & 1) != 0 ? g_fill.unit : uint16_t(kFillUnitNone); }

// The step's whole-day factor for the clock and week units.
long double dayFactor(uint16_t unit) {
  // Serials count days, so a step of 6 hours becomes 6/24 = 0.25. The default covers days and
  // plain numbers, whose step is used as it is.
  switch (unit) {
    case kFillUnitWeeks: return 7;
    case kFillUnitHours: return 1.0L / 24;
    case kFillUnitMinutes: return 1.0L / 1440;
    case kFillUnitSeconds: return 1.0L / 86400;
    default: return 1;
  }
}

// A calendar series: the date of the next value, its day of month and the
// step in whole years and remaining months.
struct Calendar {
  // months is a magnitude from 0 to 11 whose sign is in direction, while years carries its own
  // sign. day keeps the start's day throughout and is not overwritten by the fallback.
  int year = 0, month = 0, day = 0;
  int years = 0, months = 0;
  int direction = 0;
  long double timeOfDay = 0;

  // The serial of the current date with the start's time of day; false when
  // neither the day nor any day down to the 28th exists.
  bool value(long double* out) const {
    // A monthly series from 31 January gives 28 February in a common year and then 31 March,
    // because d is a local copy and the next value tries the 31st again.
    for (int d = day;; --d) {
      const int32_t serial = DateRecordSerial(DateRecord{int16_t(year), int16_t(month), int16_t(d)});
      if (serial >= 0) {
        *out = serial + timeOfDay;
        return true;
      }
      // Every month has a 28th, so a failure there means the date itself cannot be represented and
      // trying earlier days would not help.
      if (d <= kShortestMonthEnd) return false;
    }
  }
  // One carry is enough because months is below 12. Month 11 plus 3 gives 14, which becomes month
  // 2 of the next year; month 2 less 3 gives -1, which becomes month 11 of the year before.
  void advance() {
    if (direction >= 0) {
      month += months;
      if (month > kMonths) {
        month -= kMonths;
        ++year;
      }
    } else {
      month -= months;
      if (month <= 0) {
        month += kMonths;
        --year;
      }
    }
    year += years;
  }
};

// The unit classes of the fill dialog's values.
enum UnitClass { kClassPlain, kClassDate, kClassTime };
// Compares unit values as numbers, so it depends on the calendar and day units, and likewise the
// clock units, being consecutive in numeric order.
UnitClass classOf(uint16_t unit) {
  if (unit >= kFillUnitYears && unit <= kFillUnitDays) return kClassDate;
  if (unit >= kFillUnitHours && unit <= kFillUnitSeconds) return kClassTime;
  return kClassPlain;
}

constexpr uint16_t kDateMonthYear = 0x12;     // years, quarters, months
constexpr uint16_t kDateDayMonthYear = 0x16;  // weeks, days
constexpr uint16_t kTimeSeconds = 3;
constexpr uint16_t kTimeMinutes = 2;
constexpr int kDateTextMax = 45;
constexpr long double kStopDays = 8191;
// The time 23:59:59 as a fraction of a day, used as the default stop for clock units.
constexpr long double kLastSecond = 86399.0L / 86400;

// A text that reads wholly as a date (or time) leaves its value pushed.
bool readsWholly(const char* text, bool date) {
  uint16_t code = 0;
  const int used = date ? DateTextRead(text, &code) : TimeTextRead(text, &code);
  // A positive count means the reader has pushed a value. That is why the failure for trailing
  // text below has to drop it, while this one does not.
  if (used <= 0) return false;
  const char* rest = text + used;
  while (*rest == ' ') ++rest;
  if (*rest == '\0') return true;
  VsDropOne();
  return false;
}

// The format a cell of automatic format takes from the fill: a date for the
// calendar and day units, a time of day for the clock units; plain numbers
// leave the cell's format as it is.
uint16_t seriesFormat(uint16_t unit) {
  switch (unit) {
    case kFillUnitYears:
    case kFillUnitQuarters:
    case kFillUnitMonths:
    case kFillUnitWeeks:
    case kFillUnitDays: return kNumFmtDateDMY;
    case kFillUnitHours:
    case kFillUnitMinutes: return kNumFmtTimeHM;
    case kFillUnitSeconds: return kNumFmtTimeHMS;
    default: return kNumFmtSheetDefault;
  }
}

int fillSet(const void* range, const void* start, const void* step, uint16_t unit, const void* stop, uint16_t run) {
  return FillSettingsSet(range, start, step, unit, stop, run != 0);
}

}  // namespace

// Hands out the live state, not a copy: what a caller writes through it is what the next fill or
// step text uses.
FillWorking* FillWorkingCopies() { return &g_fill; }

void FillSettingsLoad() {
  const uint16_t unit =
      FileGetRealSettings(CurrentFile(), &g_fill.values[0], &g_fill.values[1], &g_fill.values[2]);
  // A file with no unit recorded returns 0, which is read as "none", and the flag is then derived
  // from the unit so that the two agree.
  g_fill.unit = unit == 0 ? uint16_t(kFillUnitNone) : unit;
  g_fill.flag = g_fill.unit == kFillUnitNone ? 0 : kFillStepHasUnit;
}

int FillSettingsSet(const void* range, const void* start, const void* step, uint16_t unit, const void* stop,
                    bool run) {
  if (range != nullptr) {
    if (const int e = NodeArgStore(kFillRangeName, range)) return e;
  }
  const int16_t file = CurrentFile();
  // The file's values are loaded first so that arguments passed as null keep their saved settings,
  // both in the working copies and in a run started below. The undo record must come before the
  // first FileSet call, or it would hold the new values.
  FillSettingsLoad();
  if (const int e = FillSettingsSaveUndo(file)) return e;
  if (start != nullptr) {
    g_fill.values[0] = real10(start);
    FileSetRealSetting1(file, g_fill.values[0]);
  }
  if (step != nullptr) {
    g_fill.values[1] = real10(step);
    // A unit of 0 keeps the loaded one, so a new step number can be set without naming its unit
    // again. The unit is looked at only when a step is given.
    if (unit != 0) {
      g_fill.unit = unit;
      g_fill.flag = unit == kFillUnitNone ? 0 : kFillStepHasUnit;
    }
    if ((g_fill.flag & 1) == 0) {
      g_fill.unit = kFillUnitNone;
      g_fill.flag = 0;
    }
    FileSetRealSetting2(file, g_fill.values[1], g_fill.unit);
  }
  if (stop != nullptr) {
    g_fill.values[2] = real10(stop);
    FileSetRealSetting3(file, g_fill.values[2]);
  }
  if (!run) return 0;
  // Runs on the stored range and the working copies, so settings left out of this call take part.
  // With no range ever stored, FillCommand gets null and answers kMissing.
  return FillCommand(NodeArgGet(kFillRangeName), &g_fill.values[0], &g_fill.values[1], &g_fill.values[2]);
}

int FillRangeGet(const void** out) {
  if (out != nullptr) *out = NodeArgGet(kFillRangeName);
  return 0;
}

int FillRangeClear() { return NodeArgClear(kFillRangeName); }

// The unit is not an argument: it comes from g_fill through stepUnit, so the working copies must
// be right before the call. An answer from the handler before the fill, other than 0, ends the
// command without the later event; that later event may replace the result.
int FillCommand(const void* range, const void* start, const void* step, const void* stop) {
  struct {
    const void* range;
    const void* start;
    const void* step;
    const void* stop;
  } args{range, start, step, stop};
  if (EventPreHooked(kEventFill)) {
    const int answer = RaiseEvent(kEventFill, &args);
    if (answer == kHookDidIt) return 0;
    if (answer != 0) return answer;
  }
  int result = kMissing;
  if (range != nullptr && start != nullptr && step != nullptr && stop != nullptr)
    result = RangeFillRun(range, real10(start), real10(step), real10(stop), stepUnit());
  if (EventPostHooked(kEventFill)) result = RaiseEventAfter(kEventFill, result, &args);
  return result;
}

int RangeFillRun(const void* range, long double start, long double step, long double stop, uint16_t unit) {
  RangeDesc d{};
  if (range == nullptr || ArgToRange(range, &d, 0) != 0) return kMsgRangeExpected;
  if (const int e = AttrBlockCheckProtected(d.start, d.end)) return e;
  // From here on each path must reach RangeChangeEnd at the bottom, so failures set result and
  // done and do not return.
  if (const int e = RangeChangeBegin(range, kPerCellUndo)) return e;

  // Quarters are months three at a time.
  const bool calendar = (unit & kCalendarUnits) != 0;
  Calendar cal;
  int result = 0;
  if (calendar) {
    DateRecord date{};
    result = DateSerialSplitValue(start, &date);
    if (result == 0) {
      cal.year = date.year;
      cal.month = date.month;
      cal.day = date.day;
      // What is left of the start after its whole day, for example 0.25 for six in the morning;
      // value() adds it back to each date.
      cal.timeOfDay = start - DateRecordSerial(date);
    }
  }
  const int direction = sign(step);
  if (calendar && result == 0) {
    // Calendar steps are whole months or years and the fraction is cut off: 1.5 quarters is 4.5
    // months and counts as 4.
    const int16_t whole = int16_t(unit == kFillUnitQuarters ? step * 3 : step);
    const int magnitude = whole < 0 ? -whole : whole;
    cal.direction = direction;
    if (unit == kFillUnitYears) {
      cal.years = whole;
    } else {
      // A step of -14 months splits into years = -1 and months = 2, so May 2000 moves back to
      // March 1999.
      cal.years = direction < 0 ? -(magnitude / kMonths) : magnitude / kMonths;
      cal.months = magnitude % kMonths;
    }
  } else if (!calendar) {
    step *= dayFactor(unit);
  }

  const unsigned c0 = CellAddrColumn(d.start), c1 = CellAddrColumn(d.end);
  const unsigned r0 = CellAddrRow(d.start), r1 = CellAddrRow(d.end);
  const unsigned s0 = CellAddrSheet(d.start), s1 = CellAddrSheet(d.end);
  const uint16_t format = seriesFormat(unit);
  long double n = 0;
  // A start that is not a valid date skips the loops, writes no cell and still closes the change
  // bracket.
  bool done = result != 0;
  for (unsigned s = s0; s <= s1 && !done; ++s)
    for (unsigned c = c0; c <= c1 && !done; ++c) {
      // The column's rows are made ready before its first cell is written; if that fails, the fill
      // ends with the out of memory code and earlier columns keep their values.
      if (CellStoreRowsReady(MakeCellAddr(c, s, 0), r0, r1) != 0) {
        result = msg::kOutOfMemory;
        done = true;
        break;
      }
      for (unsigned r = r0; r <= r1; ++r) {
        long double v = start;
        // With a step of 0 the start goes into every cell and the stop value is not consulted.
        if (direction != 0) {
          if (!calendar) {
            // n is not reset between columns or sheets, so the series goes on from the foot of one
            // column at the top of the next.
            v = start + n * step;
            n += 1;
          } else {
            // The value is taken before advancing, so the first cell gets the start itself.
            // Running out of valid dates ends the fill with result still 0, like reaching the
            // stop.
            if (!cal.value(&v)) {
              done = true;
              break;
            }
            cal.advance();
          }
          // The stop value itself is included: start 1, step 2, stop 6 writes 1, 3 and 5 and
          // leaves the remaining cells alone. A stop on the wrong side of the start writes
          // nothing.
          if (direction > 0 ? v > stop : v < stop) {
            done = true;
            break;
          }
        }
        VsPushFloat10(&v);
        const CellAddr cell = MakeCellAddr(c, s, r);
        if ((result = CellPutStackNumber(cell)) != 0 || (result = AutoFormatOnEntry(cell, format, 0)) != 0) {
          done = true;
          break;
        }
      }
    }
  RangeChangeEnd();
  return result;
}

// Needs a number followed by a unit keyword and nothing more; a bare number is refused. On a match
// g_fill takes the step and unit and the number is left pushed for the caller. On failure g_fill
// is unchanged and the stack is level.
int FillStepParse(const char* text) {
  if (text == nullptr) return kNotStep;
  const int length = int(std::strlen(text));
  const int used = ParseNumberText(length, text);
  if (used <= 0) return kNotStep;
  long double number = 0;
  VsPopFloat10(&number);
  // Cut towards zero before it is stored, so 2.7 of a unit becomes 2.
  number = std::trunc(number);
  const char* rest = text + used;
  while (*rest == ' ') ++rest;
  for (int k = 0; k < kFillUnitKeywords; ++k) {
    const char* keyword = TextById(uint16_t(kTextFillUnitFirst + k));
    if (keyword == nullptr || keyword[0] == '\0' || StrCompareNoCase(rest, keyword) != 0) continue;
    // The keyword's place in the text list sets the unit bit: k = 0 gives 2 and k = 2 gives 8. The
    // texts must therefore stay in the order of the unit values; FillStepText uses the same
    // mapping in reverse.
    g_fill.unit = uint16_t(2u << k);
    g_fill.values[1] = number;
    g_fill.flag = kFillStepHasUnit;
    VsPushFloat10(&number);
    return 0;
  }
  return kNotStep;
}

// Returns the length without the terminator. The caller's buffer must have room for the number and
// the longest keyword together, as no size is passed in.
int FillStepText(char* out) {
  VsPushFloat10(&g_fill.values[1]);
  int length = VsFormatGeneral(out);
  if (length < 0) length = 0;
  out[length] = '\0';
  if ((g_fill.flag & 2) != 0) {
    for (int k = 0; k < kFillUnitKeywords; ++k) {
      if (g_fill.unit != (2u << k)) continue;
      if (const char* keyword = TextById(uint16_t(kTextFillUnitFirst + k))) {
        std::strcpy(out + length, keyword);
        length += int(std::strlen(keyword));
      }
      break;
    }
  }
  return length;
}

// Returns 1 when buffer has been rewritten. It returns 0 and leaves buffer alone for a plain unit,
// a null buffer, or text that does not read as the wanted class.
int FillValueText(uint16_t property, char* buffer, const void* value, uint16_t unit, uint16_t previousUnit) {
  const UnitClass cls = classOf(unit);
  if (cls == kClassPlain || buffer == nullptr) return 0;
  const bool stop = property == kFillPropertyStop;
  const bool changed = cls != classOf(previousUnit);
  long double v = value != nullptr ? real10(value) : 0;
  // Moving between classes makes the old value meaningless, so defaults replace it: today for a
  // start date and 8191 days later for a stop, or 0 and 23:59:59 for times.
  if (changed) {
    if (cls == kClassDate) v = DateSerialToday() + (stop ? kStopDays : 0);
    else v = stop ? kLastSecond : 0;
    VsPushFloat10(&v);
  } else if (buffer[0] != '\0') {
    // With the class unchanged, text already in the buffer wins over value, and is read again so
    // that it can be rewritten in the new unit's format.
    if (!readsWholly(buffer, cls == kClassDate)) return 0;
  } else {
    VsPushFloat10(&v);
  }
  if (cls == kClassDate) {
    DateRecord d{};
    // The check works on a duplicate, leaving the original on the stack for the formatting below.
    VsDup();
    long double serial = 0;
    VsPopFloat10(&serial);
    if (DateSerialSplitValue(serial, &d) != 0) {
      // No date: today instead.
      VsDropOne();
      long double today = DateSerialToday();
      VsPushFloat10(&today);
    }
    char text[kFormatBufferMax];
    const uint16_t flags = unit <= kFillUnitMonths ? kDateMonthYear : kDateDayMonthYear;
    const int n = DateValueText(flags, '-', text);
    // At most 45 characters are copied, so a date needs a buffer of 46 bytes with its terminator.
    const int length = n < 0 ? 0 : n > kDateTextMax ? kDateTextMax : n;
    std::memcpy(buffer, text, size_t(length));
    buffer[length] = '\0';
    return 1;
  }
  char text[kFormatBufferMax];
  const int n = TimeValueText(unit == kFillUnitSeconds ? kTimeSeconds : kTimeMinutes, g_intl.timeText, text);
  const int length = n < 0 ? 0 : n;
  std::memcpy(buffer, text, size_t(length));
  buffer[length] = '\0';
  return 1;
}

void FillServicesRegister() {
  // Static for the same reason as any table handed to a registrar: its rows stay valid after this
  // returns. fillSet is listed because the service passes its run flag as a word.
  static const HostServiceRow services[] = {
      {hs::kFillSettingsSet, HostService<&fillSet>},
      {hs::kFillRangeGet, HostService<&FillRangeGet>},
      {hs::kFillRangeClear, HostService<&FillRangeClear>},
  };
  HostServicesRegister(services);
}
