// Date and time functions: the serial calendar with its leap 1900, the
// time fraction, 360-day counts in both forms, differences by unit, date
// properties, day counts by basis, month steps and working days, and
// dates and times read from texts and written as texts.
#include <limits>

#include "atfunc_lib1.h"
#include "intl.h"
#include "lib1_fixture.h"
#include "ritext.h"
#include "win/dos.h"

namespace {
// Expected dates in these tests are built with Serial, which uses the library's own
// DateRecordSerial. The loop over the whole calendar and the literal serials (60, 61, 73050) are
// therefore the anchors: if the calendar shifted, many later checks would shift with it and still
// agree.
class DateTest : public Lib1TextsTest {
 protected:
  // DateRecord holds the year as an offset from 1900, so 2001 goes in as 101. The casts are needed
  // because brace initialization refuses to narrow an int to int16_t.
  static long double Serial(int y, int m, int d) { return DateRecordSerial(DateRecord{int16_t(y - 1900), int16_t(m), int16_t(d)}); }
};

TEST_F(DateTest, SerialsSplitBackToTheirDates) {
  // Serial 1 is 1 January 1900 and 73050 is 31 December 2099: 200 years of 365 days plus 50 leap
  // days, with 1900 counted as a leap year. ASSERT stops at the first break, so a shift of one day
  // doesn't print thousands of failures.
  for (int32_t s = 1; s <= 73050; ++s) {
    DateRecord d;
    ASSERT_EQ(DateSerialSplitValue(s, &d), 0);
    ASSERT_EQ(DateRecordSerial(d), s) << s;
  }
  DateRecord d;
  // 0.5 has a whole part of 0, just below the first day, and 73051 is just past the last. Both
  // limits give the same non-zero status.
  EXPECT_EQ(DateSerialSplitValue(0.5, &d), 9404);
  EXPECT_EQ(DateSerialSplitValue(73051, &d), 9404);
}

TEST_F(DateTest, BuildingAndSplitting) {
  // A year may be given in full or as an offset: 1900 and 0 mean the same year, and 100 means
  // 2000. Serial 60 is the 29 February that only this calendar gives to 1900, so 1 March 1900 is
  // 61.
  EXPECT_NUM(Call(DATE, {1900, 2, 29}), 60);
  EXPECT_NUM(Call(DATE, {0, 3, 1}), 61);
  EXPECT_NUM(Call(DATE, {100, 2, 29}), Serial(2000, 2, 29));
  EXPECT_NUM(Call(DATE, {2000, 2, 29}), Serial(2000, 2, 29));
  EXPECT_ERR(Call(DATE, {2100, 1, 1}));
  EXPECT_ERR(Call(DATE, {99999, 1, 1}));
  // Days and months don't roll over: 29 February 2001 is refused, not turned into 1 March, and so
  // is month 13.
  EXPECT_ERR(Call(DATE, {2001, 2, 29}));
  EXPECT_ERR(Call(DATE, {2001, 13, 1}));
  EXPECT_NA(Call(DATE, {2001, Arg::Na(), 1}));
  EXPECT_NUM(Call(DAY, {60}), 29);
  EXPECT_NUM(Call(MONTH, {60}), 2);
  EXPECT_NUM(Call(YEAR, {73050}), 199);
  EXPECT_NUM(Call(DAY, {73050}), 31);
  EXPECT_ERR(Call(DAY, {73051}));
  EXPECT_ERR(Call(DAY, {0.5}));
  // Serial 61 is 1 March 1900, a Thursday. The answer 3 shows that weekdays count from Monday as
  // 0.
  EXPECT_NUM(Call(AtFnWeekday, {61}), 3);
  EXPECT_ERR(Call(AtFnWeekday, {0}));
  // TODAY and NOW read the clock one after the other, and midnight may pass between them. The
  // upper bound is therefore today + 2, not today + 1, while the order of the calls keeps now from
  // falling below today.
  Result today = Call(TODAY, {});
  ASSERT_EQ(today.type, 1);
  Result now = Call(NOW, {});
  ASSERT_EQ(now.type, 1);
  EXPECT_GE(now.number, today.number);
  EXPECT_LT(now.number, today.number + 2);
}

TEST_F(DateTest, Times) {
  EXPECT_NUM(Call(TIME, {12, 0, 0}), 0.5);
  EXPECT_NUM(Call(TIME, {6, 30, 30}), (6 * 3600 + 30 * 60 + 30) / 86400.0L);
  EXPECT_ERR(Call(TIME, {24, 0, 0}));
  EXPECT_ERR(Call(TIME, {1, 60, 0}));
  EXPECT_ERR(Call(TIME, {1, 0, -1}));
  // 0.99999999 of a day is 86399.9991 seconds, which rounds to a full day and so wraps to hour 0,
  // not 23. The fraction of a negative number is taken upwards: -0.25 counts as 0.75, which is
  // 18:00.
  EXPECT_NUM(Call(HOUR, {0.99999999}), 0);
  EXPECT_NUM(Call(HOUR, {-0.25}), 18);
  EXPECT_NUM(Call(MINUTE, {36000.5 + 61 / 1440.0}), 1);
  EXPECT_NUM(Call(SECOND, {(3600 + 62) / 86400.0}), 2);
  // A number without a fraction to split (read damaged from a file).
  const long double inf = std::numeric_limits<long double>::infinity();
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  // Infinity and NaN have to be caught before the number becomes an integer, since C++ leaves that
  // conversion undefined. Each body is tried because each takes its argument apart for itself.
  for (long double bad : {inf, -inf, nan}) {
    EXPECT_ERR(Call(HOUR, {bad}));
    EXPECT_ERR(Call(MINUTE, {bad}));
    EXPECT_ERR(Call(SECOND, {bad}));
    EXPECT_ERR(Call(TIME, {bad, 0, 0}));
    EXPECT_ERR(Call(DATE, {100, 1, bad}));
    EXPECT_ERR(Call(DAYS360, {Serial(2001, 2, 28), bad}));
  }
}

TEST_F(DateTest, ThreeSixtyDayYears) {
  long double a = Serial(2001, 2, 28), b = Serial(2001, 3, 31);
  // DAYS360 moves a start on the last day of February to day 30, and the end on the 31st follows:
  // 30 + (30 - 30) = 30. D360 keeps the 28th and only cuts 31 to 30: 30 + (30 - 28) = 32.
  EXPECT_NUM(Call(DAYS360, {a, b}), 30);
  EXPECT_NUM(Call(D360, {a, b}), 32);
  EXPECT_NUM(Call(DAYS360, {Serial(2000, 2, 29), Serial(2000, 3, 31)}), 30);
  // In a leap year the 28th is not the month's end, so the start stays 28 and the end keeps its
  // 31: 30 + (31 - 28) = 33.
  EXPECT_NUM(Call(DAYS360, {Serial(2000, 2, 28), Serial(2000, 3, 31)}), 33);
  EXPECT_NUM(Call(DAYS360, {Serial(2001, 1, 31), Serial(2001, 3, 31)}), 60);
  EXPECT_NUM(Call(D360, {Serial(2001, 1, 30), Serial(2001, 3, 31)}), 60);
  EXPECT_NUM(Call(DAYS360, {Serial(2001, 3, 5), Serial(2001, 1, 5)}), -60);
  EXPECT_ERR(Call(DAYS360, {0, 10}));
  EXPECT_ERR(Call(DAYS360, {1, 10, 3}));
  // The table starts zeroed, so a slot that the binding misses stays null and fails the
  // comparison. The slot is looked up once by its plain index and once through AtFunctionEntry,
  // which have to agree.
  AtFnBody table[kAtFunctionTableSize] = {};
  AtFnBindLibrary1(table);
  EXPECT_EQ(table[214 + 95], DAYS360);
  EXPECT_EQ(table[AtFunctionEntry(214)], DAYS360);
}

TEST_F(DateTest, DifferencesByUnit) {
  // From 31 January 2000 to 15 March 2001 there are 13 whole months, the thirteenth ending on 28
  // February because that month has no 31st. "md" counts from there, 15 days; "ym" is 13 - 12 = 1;
  // "YD" counts 43 days from 31 January 2001.
  long double a = Serial(2000, 1, 31), b = Serial(2001, 3, 15);
  struct {
    const char* unit;
    long double value;
  } cases[] = {{"d", b - a}, {"M", 13}, {"y", 1}, {"md", Serial(2001, 3, 15) - Serial(2001, 2, 28)}, {"ym", 1},
               {"YD", Serial(2001, 3, 15) - Serial(2001, 1, 31)}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.unit);
    EXPECT_NUM(Call(AtFnDateDiff, {a, b, c.unit}), c.value);
    EXPECT_NUM(Call(AtFnDateDiff, {b, a, c.unit}), -c.value);
  }
  // The later date at a month's end counts the month whole.
  EXPECT_NUM(Call(AtFnDateDiff, {Serial(2001, 1, 31), Serial(2001, 2, 28), "m"}), 1);
  // The month just counted whole ends on 28 February itself, so no days are left over.
  EXPECT_NUM(Call(AtFnDateDiff, {Serial(2001, 1, 31), Serial(2001, 2, 28), "md"}), 0);
  // The whole unit text must match: "dd" fails although "d" is a unit. Case doesn't matter, as "M"
  // and "YD" above show.
  EXPECT_ERR(Call(AtFnDateDiff, {a, b, "dd"}));
  EXPECT_ERR(Call(AtFnDateDiff, {a, b, "w"}));
  EXPECT_ERR(Call(AtFnDateDiff, {0, b, "d"}));
}

TEST_F(DateTest, DateInfo) {
  long double s = Serial(2001, 3, 1);  // a Thursday
  EXPECT_TEXT(Call(AtFnDateInfo, {s, 1}), "Thursday");
  EXPECT_TEXT(Call(AtFnDateInfo, {s, 2}), "Thu");
  EXPECT_NUM(Call(AtFnDateInfo, {s, 3}), 3);
  EXPECT_NUM(Call(AtFnDateInfo, {Serial(2001, 1, 8), 4}), 2);  // 1 January 2001 is a Monday
  EXPECT_TEXT(Call(AtFnDateInfo, {s, 6}), "Mar");
  EXPECT_NUM(Call(AtFnDateInfo, {60, 7}), 29);
  // Kind 8 gives the days left in the month, 28 - 10 = 18, and kind 9 the serial of its last day.
  EXPECT_NUM(Call(AtFnDateInfo, {Serial(2001, 2, 10), 8}), 18);
  EXPECT_NUM(Call(AtFnDateInfo, {Serial(2001, 2, 10), 9}), Serial(2001, 2, 28));
  EXPECT_NUM(Call(AtFnDateInfo, {s, 10}), 1);
  EXPECT_NUM(Call(AtFnDateInfo, {Serial(2001, 4, 1), 10}), 2);
  // Kind 11 answers whether the year is leap, and 1900 is one here. Kinds 12 and 13 split the year
  // at the date: 1 March 2001 is day 31 + 28 + 1 = 60, which leaves 365 - 60 = 305.
  EXPECT_NUM(Call(AtFnDateInfo, {60, 11}), 1);
  EXPECT_NUM(Call(AtFnDateInfo, {s, 12}), 60);
  EXPECT_NUM(Call(AtFnDateInfo, {s, 13}), 305);
  EXPECT_ERR(Call(AtFnDateInfo, {s, 14}));
  EXPECT_ERR(Call(AtFnDateInfo, {0, 3}));
}

TEST_F(DateTest, DayCountsAndMonthSteps) {
  long double a = Serial(2001, 2, 28), b = Serial(2001, 3, 31);
  EXPECT_NUM(Call(AtFnDayCount, {a, b}), 30);
  EXPECT_NUM(Call(AtFnDayCount, {a, b, 1}), b - a);
  long double c = Serial(2003, 3, 10);
  // Bases 2 and 3 count whole years at a fixed length and add the real days of the rest. From 28
  // February 2001 to 10 March 2003 that is two years and 10 days: 730 with years of 360 days, 740
  // with years of 365.
  EXPECT_NUM(Call(AtFnDayCount, {a, c, 2}), 2 * 360 + (c - Serial(2003, 2, 28)));
  EXPECT_NUM(Call(AtFnDayCount, {a, c, 3}), 2 * 365 + (c - Serial(2003, 2, 28)));
  EXPECT_NUM(Call(AtFnDayCount, {a, a, 3}), 0);
  EXPECT_NUM(Call(AtFnDayCount, {b, b - 1, 1}), -1);
  EXPECT_NUM(Call(AtFnDayCount, {c, a, 3}), -(2 * 365 + (c - Serial(2003, 2, 28))));
  EXPECT_ERR(Call(AtFnDayCount, {a, b, 4}));
  EXPECT_ERR(Call(AtFnDayCount, {0, b}));

  EXPECT_NUM(Call(AtFnAddMonths, {Serial(2001, 1, 31), 1}), Serial(2001, 2, 28));
  // With a fourth argument of 0 the months have 30 days, so even a step of 0 moves the 31st to the
  // 30th.
  EXPECT_NUM(Call(AtFnAddMonths, {Serial(2001, 3, 31), 0, 0, 0}), Serial(2001, 3, 30));
  EXPECT_NUM(Call(AtFnAddMonths, {Serial(2001, 3, 15), -3}), Serial(2000, 12, 15));
  // Month 3 - 15 = -12 has to borrow two years, not one, to land in December 1999.
  EXPECT_NUM(Call(AtFnAddMonths, {Serial(2001, 3, 15), -15}), Serial(1999, 12, 15));
  // The third argument picks the day in the month reached: 1 its first day, 2 its last, which for
  // February 2000 is the 29th. Larger values are refused.
  EXPECT_NUM(Call(AtFnAddMonths, {Serial(2001, 3, 15), 1, 1}), Serial(2001, 4, 1));
  EXPECT_NUM(Call(AtFnAddMonths, {Serial(2001, 3, 15), 1, 2}), Serial(2001, 4, 30));
  EXPECT_NUM(Call(AtFnAddMonths, {Serial(2000, 1, 15), 1, 2}), Serial(2000, 2, 29));
  EXPECT_ERR(Call(AtFnAddMonths, {Serial(2099, 12, 1), 1}));
  EXPECT_ERR(Call(AtFnAddMonths, {Serial(2001, 1, 1), 1, 3}));
  EXPECT_ERR(Call(AtFnAddMonths, {0, 1}));
}

TEST_F(DateTest, WorkingDays) {
  long double fri = Serial(2001, 3, 2), mon = Serial(2001, 3, 5);
  EXPECT_NUM(Call(AtFnWorkday, {fri, 1}), mon);
  EXPECT_NUM(Call(AtFnWorkday, {fri, 1, mon}), mon + 1);
  EXPECT_NUM(Call(AtFnWorkday, {mon, -1}), fri);
  EXPECT_NUM(Call(AtFnWorkday, {fri, 0}), fri);
  EXPECT_NUM(Call(AtFnWorkday, {fri, 1, "", ""}), fri + 1);   // no weekend
  EXPECT_NUM(Call(AtFnWorkday, {fri, 1, "", "4"}), fri + 1);  // Friday only... the next day is Saturday
  // With all seven days as weekend there is no working day to step to, so the search could never
  // end; the body answers ERR instead.
  EXPECT_ERR(Call(AtFnWorkday, {fri, 1, "", "0123456"}));
  EXPECT_ERR(Call(AtFnWorkday, {fri, 1, "", "8"}));
  EXPECT_ERR(Call(AtFnWorkday, {0, 1}));
  PutNumber(0, 0, mon);
  PutNumber(0, 1, mon + 1);
  RangeDesc* hol = Range(0, 0, 0, 1);
  EXPECT_NUM(Call(AtFnWorkday, {fri, 1, hol}), mon + 2);
  long double fri2 = mon + 4;
  // Both end dates count, so Monday to Friday is 5, and -5 when they are swapped. The two holidays
  // in the range then leave 3.
  EXPECT_NUM(Call(AtFnNetWorkdays, {mon, fri2}), 5);
  EXPECT_NUM(Call(AtFnNetWorkdays, {fri2, mon}), -5);
  EXPECT_NUM(Call(AtFnNetWorkdays, {mon, fri2, hol}), 3);
  PutNa(1, 0);
  EXPECT_NA(Call(AtFnNetWorkdays, {mon, fri2, Range(1, 0, 1, 0)}));
  // 80000 lies past the last serial, 73050. A holiday that is no date fails the call instead of
  // being passed over.
  PutNumber(2, 0, 80000);
  EXPECT_ERR(Call(AtFnNetWorkdays, {mon, fri2, Range(2, 0, 2, 0)}));
  EXPECT_ERR(Call(AtFnWorkday, {Serial(2099, 12, 30), 5}));
}
TEST_F(DateTest, DateValueReadsAWholeDate) {
  struct Row {
    const char* text;
    long double serial;
  } rows[] = {
      {"1-Jan-2000", Serial(2000, 1, 1)},
      {"  1-Jan-2000  ", Serial(2000, 1, 1)},
      {"29-feb-00", 60},
      {"3/4/2001", Serial(2001, 3, 4)},  // the settings' month-first form
      {"12/31/2099", 73050},
      {"Jan-2001", Serial(2001, 1, 1)},
  };
  // The two-digit year "00" reads as 1900, which makes "29-feb-00" a valid date, serial 60.
  for (const Row& r : rows) EXPECT_NUM(Call(DATEVALUE, {r.text}), r.serial);
  // Nothing read, something left, a time or a plain number: ERR.
  for (const char* bad : {"", "   ", "x", "1-Jan-2000x", "1-Jan-2000 5", "29-Feb-2001", "13/1/2001", "12:30", "12",
                          "1.5"})
    EXPECT_ERR(Call(DATEVALUE, {bad})) << bad;
  // A non-text is the result unchanged.
  EXPECT_NUM(Call(DATEVALUE, {36526.5}), 36526.5);
  EXPECT_ERR(Call(DATEVALUE, {Arg::Err()}));
  EXPECT_NA(Call(DATEVALUE, {Arg::Na()}));
  EXPECT_ERR(Call(DATEVALUE, {"1-Jan-2000", "x"}));
  PutLabel(0, 0, "1-Jan-2000");
  PutLabel(0, 1, "2-Jan-2000");
  EXPECT_NUM(Call(DATEVALUE, {Range(0, 0, 0, 0)}), Serial(2000, 1, 1));
  // A range of one cell stands for its label, but two cells fail even though both hold valid
  // dates.
  EXPECT_ERR(Call(DATEVALUE, {Range(0, 0, 0, 1)}));
}

TEST_F(DateTest, TimeValueReadsAWholeTime) {
  struct Row {
    const char* text;
    double fraction;
  } rows[] = {
      {"12:30", 12.5 / 24},          // the international form, 24 hours
      {"12:30 AM", 0.5 / 24},        // 12 o'clock of the morning is 0
      {"12:30 pm", 12.5 / 24},
      {" 6:15:30 PM ", (18 * 3600 + 15 * 60 + 30) / 86400.0},
      {"23:59:59", (86400 - 1) / 86400.0},
      {"0:00", 0},
  };
  for (const Row& r : rows) EXPECT_NUM(Call(TIMEVALUE, {r.text}), r.fraction);
  for (const char* bad : {"", "x", "24:00", "12:60", "12:30x", "12:30 AM 1", "1-Jan-2000", "12"})
    EXPECT_ERR(Call(TIMEVALUE, {bad})) << bad;
  EXPECT_NUM(Call(TIMEVALUE, {0.25}), 0.25);
  EXPECT_NA(Call(TIMEVALUE, {Arg::Na()}));
  // A non-text passes through with its own type, so a blank doesn't turn into the number 0.
  EXPECT_EQ(Call(TIMEVALUE, {Arg::Blank()}).type, 0x20);
}

// With the international time form "..", a time reads although the number
// reader would take the same text whole.
TEST_F(DateTest, TimeValueInTheDottedForm) {
  IntlTimeFormatApply(1);
  EXPECT_NUM(Call(TIMEVALUE, {"12.30"}), 12.5 / 24);
  EXPECT_NUM(Call(TIMEVALUE, {" 6.15.30 "}), (6 * 3600 + 15 * 60 + 30) / 86400.0);
  EXPECT_NUM(Call(TIMEVALUE, {"12:30 PM"}), 12.5 / 24);
  EXPECT_ERR(Call(TIMEVALUE, {"12.30x"}));
  EXPECT_ERR(Call(DATEVALUE, {"12.30"}));
  // Dates with dots too: the same text is a date to DATEVALUE and a time to
  // TIMEVALUE, each function asking only its own reader.
  IntlDateFormatApply(2);
  // Under these forms "1.20" can't be a date, as there is no month 20, while "1.12" could also be
  // 1 December. Both must still read as times, 1:20 and 1:12.
  EXPECT_NUM(Call(TIMEVALUE, {"1.20"}), (3600 + 20 * 60) / 86400.0);
  EXPECT_NUM(Call(TIMEVALUE, {"1.12"}), (3600 + 12 * 60) / 86400.0);
  EXPECT_NUM(Call(DATEVALUE, {"1.2.2000"}), Serial(2000, 2, 1));
  // The forms are shared settings that stay until applied again. Form 0 brings back the
  // month-first dates and colon times that other tests expect.
  IntlDateFormatApply(0);
  IntlTimeFormatApply(0);
}

TEST_F(DateTest, DateTextInTheInternationalForm) {
  // Years from 2000 on are written with four digits and earlier ones with two, so "00" can only
  // mean 1900 when read back.
  EXPECT_TEXT(Call(AtFnDateText, {Serial(2000, 1, 1)}), "01/01/2000");
  EXPECT_TEXT(Call(AtFnDateText, {60.75}), "02/29/00");
  EXPECT_TEXT(Call(AtFnDateText, {73050}), "12/31/2099");
  EXPECT_ERR(Call(AtFnDateText, {0.5}));
  EXPECT_ERR(Call(AtFnDateText, {73051}));
  EXPECT_ERR(Call(AtFnDateText, {"x"}));  // a text counts as 0
  EXPECT_NA(Call(AtFnDateText, {Arg::Na()}));
  EXPECT_ERR(Call(AtFnDateText, {1, 2}));
  // The text reads back as its serial.
  for (long double s : {1.0L, 59.0L, 61.0L, 366.0L, 367.0L, 36526.0L, 73050.0L}) {
    Result t = Call(AtFnDateText, {s});
    EXPECT_NUM(Call(DATEVALUE, {t.text.c_str()}), s);
  }
}
// Under a day-first date form with '.' the two-part date reads like a
// decimal number: VALUE takes the number, DATEVALUE the date.
TEST_F(DateTest, OtherDateFormsOfTheSettings) {
  IntlSettings before;
  IntlSettingsGet(&before);  // the first read sets the initial contents
  IntlDateFormatApply(2);
  EXPECT_NUM(Call(DATEVALUE, {"1.2.2001"}), Serial(2001, 2, 1));
  // The text gives no year, so the result is split and only its month and day are checked.
  Result d = Call(DATEVALUE, {"1.2"});
  ASSERT_EQ(d.type, 1);
  DateRecord rec;
  ASSERT_EQ(DateSerialSplitValue(d.number, &rec), 0);
  EXPECT_EQ(rec.month, 2);
  EXPECT_EQ(rec.day, 1);
  EXPECT_NUM(Call(VALUE, {"1.2"}), 1.2);
  EXPECT_TEXT(Call(AtFnDateText, {Serial(2001, 2, 1)}), "01.02.2001");
  IntlDateFormatApply(3);
  EXPECT_TEXT(Call(AtFnDateText, {Serial(1999, 12, 31)}), "99-12-31");
  EXPECT_NUM(Call(DATEVALUE, {"99-12-31"}), Serial(1999, 12, 31));
  IntlDateFormatApply(0);
  EXPECT_TEXT(Call(AtFnDateText, {Serial(1999, 12, 31)}), "12/31/99");
}
}  // namespace
