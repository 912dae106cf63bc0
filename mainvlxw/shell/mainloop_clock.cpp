// The time of day from the system clock, for the texts that print it.
#include <win/dos.h>

#include "clock.h"
#include "numfmt.h"

void ClockGetTime(TimeRecord* out) {
  if (!out) return;
  BYTE hour = 0, minute = 0, second = 0, hundredths = 0;
  DosGetTime(&hour, &minute, &second, &hundredths);
  out->hours = int16_t(hour);
  out->minutes = int16_t(minute);
  out->seconds = int16_t(second);
}
