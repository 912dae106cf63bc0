// wsprintf and wvsprintf with Windows' format rules.
//
// Format: %[-][#][0][width][.precision][l|h]type, type one of c d i u x X s.
// Without 'l' the integer types take a 16-bit value (the int of the 16-bit
// world: -1 prints as "ffff" with %x); with 'l' a 32-bit one. '#' puts 0x or
// 0X before hexadecimal output. Any other character after '%' is copied as
// it is ("%%" gives "%"). The output stops at 1,023 characters plus the
// terminator, the 1,024-byte limit of Windows.
#include <win/kernel.h>

#include <cstring>

namespace {

constexpr size_t kMaxOutput = 1024;  // bytes, terminator included

// Collects the output and drops whatever goes beyond the limit. len stops at 1,023, so there is
// room for the terminator at buf[len], and it counts stored characters, which makes it the return
// value.
struct Out {
  char* buf;
  size_t len = 0;
  void put(char c) {
    if (len < kMaxOutput - 1) buf[len++] = c;
  }
  void put(const char* s, size_t n) {
    for (size_t i = 0; i < n; ++i) put(s[i]);
  }
  void pad(char c, size_t n) {
    for (size_t i = 0; i < n; ++i) put(c);
  }
};

struct Conversion {
  bool left = false;
  bool alt = false;
  bool zero = false;
  size_t width = 0;
  // Tells a precision of 0 from none: %.0s prints nothing, %s the whole string.
  bool hasPrecision = false;
  size_t precision = 0;
  bool isLong = false;
};

// Lays out characters and strings. Padding is done with blanks even when '0' was given, and a body
// wider than the field is not cut.
void field(Out& out, const Conversion& conv, const char* body, size_t n) {
  const size_t fill = conv.width > n ? conv.width - n : 0;
  if (!conv.left) out.pad(' ', fill);
  out.put(body, n);
  if (conv.left) out.pad(' ', fill);
}

void number(Out& out, const Conversion& conv, bool negative, uint32_t magnitude, unsigned base, bool upperHex) {
  char digits[16];
  size_t nd = 0;
  const char* set = upperHex ? "0123456789ABCDEF" : "0123456789abcdef";
  // Digits come out lowest first and are written backwards at the end. The loop runs at least
  // once, so 0 prints as "0" even with precision 0, unlike C's printf.
  do {
    digits[nd++] = set[magnitude % base];
    magnitude /= base;
  } while (magnitude != 0);
  size_t zeros = conv.hasPrecision && conv.precision > nd ? conv.precision - nd : 0;
  char prefix[3];
  size_t np = 0;
  if (negative) prefix[np++] = '-';
  if (conv.alt && base == 16) {
    prefix[np++] = '0';
    prefix[np++] = upperHex ? 'X' : 'x';
  }
  const size_t body = np + zeros + nd;
  size_t fill = conv.width > body ? conv.width - body : 0;
  // Zero filling goes between prefix and digits, so the blanks become zeros here. For %05d of -42
  // the body is 3 and fill 2, which gives "-0042"; %#06x of 255 gives "0x00ff".
  if (conv.zero && !conv.left && !conv.hasPrecision) {
    zeros += fill;
    fill = 0;
  }
  if (!conv.left) out.pad(' ', fill);
  out.put(prefix, np);
  out.pad('0', zeros);
  while (nd > 0) out.put(digits[--nd]);
  if (conv.left) out.pad(' ', fill);
}

}  // namespace

WINLAYER_API int wvsprintf(LPSTR buffer, LPCSTR format, va_list args) {
  if (!buffer) return 0;
  Out out{buffer};
  if (!format) format = "";
  va_list ap;
  // Works on a copy, because on some platforms va_list is an array and reading from args would
  // move the caller's list too.
  va_copy(ap, args);
  for (const char* f = format; *f; ++f) {
    if (*f != '%') {
      out.put(*f);
      continue;
    }
    ++f;
    Conversion conv;
    // Flags may come in any order and be repeated. Leading zeros are used up here, so the width
    // starts at its first other digit.
    for (;; ++f) {
      if (*f == '-') conv.left = true;
      else if (*f == '#') conv.alt = true;
      else if (*f == '0') conv.zero = true;
      else break;
    }
    while (*f >= '0' && *f <= '9') conv.width = conv.width * 10 + static_cast<size_t>(*f++ - '0');
    if (*f == '.') {
      conv.hasPrecision = true;
      ++f;
      while (*f >= '0' && *f <= '9') conv.precision = conv.precision * 10 + static_cast<size_t>(*f++ - '0');
    }
    // A larger field could not fit in the output anyway, and the limit keeps the padding loops
    // short.
    if (conv.width > kMaxOutput) conv.width = kMaxOutput;
    if (conv.precision > kMaxOutput) conv.precision = kMaxOutput;
    if (*f == 'l' || *f == 'L') {
      conv.isLong = true;
      ++f;
    } else if (*f == 'h') {
      ++f;
    }
    // The format ended inside a conversion. Leaving the loop here keeps its ++f from stepping past
    // the terminator; "a%" gives "a".
    if (!*f) break;
    switch (*f) {
      case 'c': {
        const char c = static_cast<char>(va_arg(ap, int));
        field(out, conv, &c, 1);
        break;
      }
      case 's': {
        const char* s = va_arg(ap, const char*);
        if (!s) s = "(null)";
        size_t n = std::strlen(s);
        if (conv.hasPrecision && conv.precision < n) n = conv.precision;
        field(out, conv, s, n);
        break;
      }
      case 'd':
      case 'i': {
        // An int is read with or without 'l', because a LONG has 32 bits here; a 64-bit long must
        // not be passed.
        const int raw = va_arg(ap, int);
        const int32_t v = conv.isLong ? static_cast<int32_t>(raw) : static_cast<int16_t>(raw);
        // Negated as unsigned, since -2147483648 has no positive int counterpart; the magnitude is
        // 2147483648.
        const uint32_t mag = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
        number(out, conv, v < 0, mag, 10, false);
        break;
      }
      case 'u':
      case 'x':
      case 'X': {
        const unsigned raw = va_arg(ap, unsigned);
        const uint32_t v = conv.isLong ? static_cast<uint32_t>(raw) : static_cast<uint16_t>(raw);
        number(out, conv, false, v, *f == 'u' ? 10 : 16, *f == 'X');
        break;
      }
      default:
        out.put(*f);
        break;
    }
  }
  va_end(ap);
  buffer[out.len] = 0;
  return static_cast<int>(out.len);
}

WINLAYER_API int wsprintf(LPSTR buffer, LPCSTR format, ...) {
  va_list ap;
  va_start(ap, format);
  const int n = wvsprintf(buffer, format, ap);
  va_end(ap);
  return n;
}
