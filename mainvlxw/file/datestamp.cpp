// Date stamps of files on the worksheet's calendar.
#include "datestamp.h"

#include <win/dos.h>

#include "dateserial.h"

namespace {
// Converts between calendar dates and day serials through a record whose year counts from 1900, so
// 2024 is passed on as 124. A date without a serial gives 0, and a serial that cannot be split
// gives 1 January 1900.
constexpr int kBaseYear = 1900;
}  // namespace

uint32_t DateSerialOf(int year, int month, int day) {
  const DateRecord d{int16_t(year - kBaseYear), int16_t(month), int16_t(day)};
  const int32_t serial = DateRecordSerial(d);
  return serial < 0 ? 0 : uint32_t(serial);
}

void DateStampSplit(uint32_t serial, uint16_t* year, uint16_t* month, uint16_t* day) {
  DateRecord d{0, 1, 1};
  if (DateSerialSplitValue(serial, &d) != 0) d = DateRecord{0, 1, 1};
  *year = uint16_t(d.year + kBaseYear);
  *month = uint16_t(d.month);
  *day = uint16_t(d.day);
}

uint32_t DateSerialToday() {
  WinLayerDateTime t{};
  WinLayerLocalTime(&t);
  return DateSerialOf(t.year, t.month, t.day);
}
