// The calendar of the worksheet's date serials: 1 = 1 January 1900 ..
// 73050 = 31 December 2099, on a calendar in which every year divisible by
// 4 is a leap year, 1900 included (so 60 is 29 February 1900). Every layer
// that turns dates into serials or back uses this one calendar: the date
// @functions, the file layer's document stamps.
#pragma once

#include <cstdint>

constexpr int32_t kDateSerialLast = 73050;

struct DateRecord {
  int16_t year;   // counted from 1900, 0..199
  int16_t month;  // 1..12
  int16_t day;    // 1..31
};
static_assert(sizeof(DateRecord) == 6, "three 16-bit fields");

bool DateYearLeap(int year);             // year counted from 1900
int DateMonthDays(int year, int month);  // days in the month
// Splits a serial 1..73050 (its integer part); 9404 outside, else 0.
uint16_t DateSerialSplitValue(long double serial, DateRecord* out);
// The serial of a valid date record, or -1 when the date is invalid.
int32_t DateRecordSerial(const DateRecord& d);
