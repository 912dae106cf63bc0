// The system clock as the program reads it.
#pragma once

struct TimeRecord;
// ClockGetTime: the time of day (hours, minutes, seconds) into the record.
void ClockGetTime(TimeRecord* out);
