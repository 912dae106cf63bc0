// Stand-ins for the worksheet engine's sheet services, until the engine
// offers them: the run operations on the engine's changed-sheet bitmap, the
// insertion notice moving its bits, default recalculation settings, and date
// serials.
#include <win/dos.h>

#include <cstring>

#include "changemap.h"
#include "file_neighbours.h"

namespace {
// The engine's changed-sheet bitmap, sheet s at byte s >> 3, bit s & 7.
bool Bit(int s) { return (ChangedSheetBitmap()[s >> 3] >> (s & 7)) & 1; }
void BitPut(int s, bool on) {
  uint8_t& b = ChangedSheetBitmap()[s >> 3];
  b = on ? uint8_t(b | (1u << (s & 7))) : uint8_t(b & ~(1u << (s & 7)));
}
}  // namespace

int SheetBitsAnySet(int first, int last) {
  for (int s = first < 0 ? 0 : first; s <= last && s < 256; ++s)
    if (Bit(s)) return 1;
  return 0;
}
void SheetBitsClear(int first, int last) {
  for (int s = first < 0 ? 0 : first; s <= last && s < 256; ++s) BitPut(s, false);
}
void SheetsInsertedNotify(int first, int count) {
  if (first < 0 || first > 255 || count == 0) return;
  bool m[256];
  for (int s = 0; s < 256; ++s) m[s] = Bit(s);
  for (int s = first; s < 256; ++s) {
    int from = s - count;
    BitPut(s, (count > 0 && from < first) ? false : (from >= 0 && from < 256 ? m[from] : false));
  }
}
void RecalcSettingsCurrent(uint16_t out[3]) {
  out[0] = 0;
  out[1] = 0;
  out[2] = 1;
}

uint32_t DateSerialOf(int y, int m, int d) {
  // Days from 31 December 1899 (serial 1 = 1 January 1900), by the civil
  // calendar.
  auto days = [](int yy, int mm, int dd) {
    yy -= mm <= 2;
    long era = (yy >= 0 ? yy : yy - 399) / 400;
    long yoe = yy - era * 400;
    long doy = (153 * (mm + (mm > 2 ? -3 : 9)) + 2) / 5 + dd - 1;
    long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe;
  };
  return uint32_t(days(y, m, d) - days(1899, 12, 31));
}
void DateSerialSplit(uint32_t serial, uint16_t* year, uint16_t* month, uint16_t* day) {
  // Civil date of the days since 1 January 1970 (serial 25568 here).
  long z = long(serial) - 25568 + 719468;
  long era = (z >= 0 ? z : z - 146096) / 146097;
  long doe = z - era * 146097;
  long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long y = yoe + era * 400;
  long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  long mp = (5 * doy + 2) / 153;
  long d = doy - (153 * mp + 2) / 5 + 1;
  long m = mp + (mp < 10 ? 3 : -9);
  *year = uint16_t(y + (m <= 2));
  *month = uint16_t(m);
  *day = uint16_t(d);
}
uint32_t DateSerialToday() {
  WinLayerDateTime t{};
  WinLayerLocalTime(&t);
  return DateSerialOf(t.year, t.month, t.day);
}
int FileStylesInit(OpenFileRec*) { return 0; }
