// Windows-1252 <-> UTF-8. DOS path text and every ANSI string of the layer is
// Windows-1252; host names are UTF-8.
#include <win/dos.h>

#include <cstring>

namespace {

// Code points of 0x80..0x9F. The five bytes Windows-1252 leaves undefined map
// to the C1 control of the same value, as Windows' own table does, so that any
// byte string survives a round trip through a host name.
constexpr uint16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

uint32_t AnsiToCodePoint(unsigned char c) {
  if (c >= 0x80 && c < 0xA0) return kHigh[c - 0x80];
  return c;
}

// The Windows-1252 byte of a code point, or '?' when it has none.
unsigned char CodePointToAnsi(uint32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<unsigned char>(cp);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == cp) return static_cast<unsigned char>(0x80 + i);
  return '?';
}

// Output sink that counts everything but stores only what fits, cut at a
// character boundary.
struct Sink {
  char* dst;
  size_t cap;   // bytes available for text (dstSize - 1)
  size_t total = 0;
  size_t stored = 0;
  bool full = false;
  void Put(const char* bytes, size_t n) {
    if (!full && dst && stored + n <= cap) {
      std::memcpy(dst + stored, bytes, n);
      stored += n;
    } else {
      full = true;
    }
    total += n;
  }
  size_t Finish() {
    if (dst) dst[stored] = '\0';
    return total;
  }
};

}  // namespace

WINLAYER_API size_t WinAnsiToUtf8(const char* src, size_t srcLen, char* dst, size_t dstSize) {
  Sink out{dst, dstSize ? dstSize - 1 : 0};
  if (dstSize == 0) out.dst = nullptr;
  for (size_t i = 0; i < srcLen; ++i) {
    uint32_t cp = AnsiToCodePoint(static_cast<unsigned char>(src[i]));
    char b[3];
    if (cp < 0x80) {
      b[0] = static_cast<char>(cp);
      out.Put(b, 1);
    } else if (cp < 0x800) {
      b[0] = static_cast<char>(0xC0 | (cp >> 6));
      b[1] = static_cast<char>(0x80 | (cp & 0x3F));
      out.Put(b, 2);
    } else {
      b[0] = static_cast<char>(0xE0 | (cp >> 12));
      b[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      b[2] = static_cast<char>(0x80 | (cp & 0x3F));
      out.Put(b, 3);
    }
  }
  return out.Finish();
}

WINLAYER_API size_t Utf8ToWinAnsi(const char* src, size_t srcLen, char* dst, size_t dstSize) {
  Sink out{dst, dstSize ? dstSize - 1 : 0};
  if (dstSize == 0) out.dst = nullptr;
  const auto* s = reinterpret_cast<const unsigned char*>(src);
  size_t i = 0;
  while (i < srcLen) {
    unsigned char c = s[i];
    uint32_t cp = 0;
    size_t len = 0;
    if (c < 0x80) { cp = c; len = 1; }
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; len = 2; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; len = 3; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; len = 4; }
    bool ok = len > 0 && i + len <= srcLen;
    for (size_t k = 1; ok && k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) ok = false;
      else cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    // Overlong forms and surrogates are not characters.
    if (ok && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
               (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF))
      ok = false;
    char b;
    if (!ok) {
      b = '?';
      out.Put(&b, 1);
      ++i;  // resynchronise on the next byte
      continue;
    }
    b = static_cast<char>(CodePointToAnsi(cp));
    out.Put(&b, 1);
    i += len;
  }
  return out.Finish();
}
