// The value formatter the add-in host offers its callers, in the least form
// the query engine's value delivery needs: the top value in a number format
// as the character screen shows it, wide enough for any number.
#include <algorithm>
#include <cstring>

#include "addinhost.h"
#include "numfmt.h"

int ValueFormatToText(uint32_t attr, uint16_t currency, char* out, uint16_t size) {
  char buffer[kFormatBufferMax + 2];
  int16_t length = 0;
  int16_t offset = 0;
  // A field as wide as the caller's room, so that no number turns into the
  // overflow marks of a narrow cell.
  const int16_t width = static_cast<int16_t>(std::clamp<int>(size ? size - 1 : 0, 1, kFormatBufferMax - 3));
  FormatValueArgs args{&length, &offset, CharScreenMeasure(), buffer, width, width, 0, nullptr, 0,
                       static_cast<int16_t>(currency), static_cast<uint16_t>(attr & 0xFFFF), 0, 0};
  FormatValueText(&args);
  int n = std::clamp<int>(length, 0, kFormatBufferMax - 1);
  if (!out || !size) return n;
  n = std::min<int>(n, size - 1);
  std::memcpy(out, buffer, static_cast<size_t>(n));
  out[n] = 0;
  return n;
}
