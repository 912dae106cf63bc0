// The entry parser's number reading and the general number format, in the
// form the compiler and the printer use them (a cursor and a value), until
// the entry parser's and the formatter's own routines take their place.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "formula_neighbours.h"

int FormulaNumberRead(const char** cursor, long double* out) {
  const char* p = *cursor;
  std::string buf;
  uint8_t point = IntlDecimalPoint();
  bool digits = false;
  while (*p >= '0' && *p <= '9') {
    buf += *p++;
    digits = true;
  }
  if (uint8_t(*p) == point) {
    buf += '.';
    ++p;
    while (*p >= '0' && *p <= '9') {
      buf += *p++;
      digits = true;
    }
  }
  if (!digits) return -1;
  if (*p == 'E' || *p == 'e') {
    const char* q = p + 1;
    std::string e = "e";
    if (*q == '+' || *q == '-') e += *q++;
    if (*q >= '0' && *q <= '9') {
      while (*q >= '0' && *q <= '9') e += *q++;
      buf += e;
      p = q;
    }
  }
  *out = std::strtold(buf.c_str(), nullptr);
  *cursor = p;
  return 0;
}

int FormulaNumberText(long double v, char* out, int size) {
  char buf[64];
  for (int digits = 15; digits <= 21; digits += 3) {
    std::snprintf(buf, sizeof buf, "%.*Lg", digits, v);
    if (std::strtold(buf, nullptr) == v) break;
  }
  // The formula reader takes the decimal point of the settings.
  uint8_t point = IntlDecimalPoint();
  for (char* c = buf; *c; ++c) {
    if (*c == '.') *c = char(point);
    if (*c == 'e') *c = 'E';
  }
  int n = int(std::strlen(buf));
  if (n >= size) n = size - 1;
  std::memcpy(out, buf, size_t(n));
  out[n] = 0;
  return n;
}
