// Date stamps of files (created, opened, revised, the date on disk) as date
// serials of the worksheet's calendar (dateserial.h), so that a stamp shows
// as the same day wherever it is read.
#pragma once

#include <cstdint>

// DateSerialOf: the serial of a date (the year in full); 0 for a date the
// calendar does not hold.
uint32_t DateSerialOf(int year, int month, int day);
// DateStampSplit: the date of a serial (the year in full); a serial the
// calendar does not hold gives 1900, 1, 1.
void DateStampSplit(uint32_t serial, uint16_t* year, uint16_t* month, uint16_t* day);
uint32_t DateSerialToday();
