/*
 * Turns source text into the single-byte Windows-1252 strings that get stored, and turns faults
 * into exceptions that carry a position. Files are read in binary, so carriage returns and a
 * byte-order mark survive until a line is stripped. A quoted literal is then decoded from UTF-8
 * one code point at a time, and each is mapped to one byte. No state is kept between calls: the
 * caller owns the read index, which the parser moves forward. Faults go through Fail, which never
 * returns, so code after a check may rely on it.
 */
#include "textsrc.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace vlxrc {

CompileError::CompileError(const SourcePos& pos, const std::string& message)
    : std::runtime_error(PosText(pos) + ": error: " + message) {}

void Fail(const SourcePos& pos, const std::string& message) { throw CompileError(pos, message); }

std::string PosText(const SourcePos& pos) {
  if (pos.line <= 0) return pos.file;
  return pos.file + ":" + std::to_string(pos.line);
}

namespace {

// Code points of bytes 0x80-0x9F of Windows-1252; 0 where the set has a hole.
constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Hex(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(v));
  return buf;
}

// Decodes one UTF-8 sequence at text[i], advancing i; -1 for malformed input
// (overlong forms, surrogates and values beyond U+10FFFF included).
int32_t DecodeUtf8(std::string_view text, size_t& i) {
  const auto b0 = static_cast<uint8_t>(text[i]);
  if (b0 < 0x80) { ++i; return b0; }
  int extra;
  uint32_t cp;
  if ((b0 & 0xE0) == 0xC0) { extra = 1; cp = b0 & 0x1F; }
  else if ((b0 & 0xF0) == 0xE0) { extra = 2; cp = b0 & 0x0F; }
  else if ((b0 & 0xF8) == 0xF0) { extra = 3; cp = b0 & 0x07; }
  else return -1;
  // Each continuation byte adds six bits: E2 82 AC starts as 2, becomes 0x82, then 0x20AC. The
  // index moves only after the whole sequence is accepted.
  for (int k = 1; k <= extra; ++k) {
    if (i + k >= text.size()) return -1;
    const auto b = static_cast<uint8_t>(text[i + k]);
    if ((b & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Smallest value for each number of extra bytes. C0 80 decodes to 0, below 0x80, so it is
  // refused as overlong.
  static constexpr uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  i += extra + 1;
  return static_cast<int32_t>(cp);
}

}  // namespace

int CodePointTo1252(uint32_t cp) {
  if (cp == '\t') return '\t';
  if (cp < 0x20) return -1;
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  // The table index gives the byte: 0x20AC sits at 0, hence 0x80; 0x2122 sits at 25, hence 0x99.
  // U+0080 to U+009F match no entry and yield -1.
  for (int k = 0; k < 32; ++k)
    if (kCp1252High[k] != 0 && kCp1252High[k] == cp) return 0x80 + k;
  return -1;
}

std::string ParseQuoted(std::string_view text, size_t& i, const SourcePos& pos, bool allowNul) {
  if (i >= text.size() || text[i] != '"') Fail(pos, "expected a text in double quotes");
  ++i;
  std::string out;
  for (;;) {
    if (i >= text.size()) Fail(pos, "text has no closing double quote");
    const char c = text[i];
    if (c == '"') { ++i; return out; }
    if (c == '\n') Fail(pos, "text has no closing double quote");
    if (c == '\\') {
      if (i + 1 >= text.size()) Fail(pos, "text has no closing double quote");
      const char e = text[i + 1];
      // Steps over the backslash and its letter first, so in the \x case the index already stands
      // on the first digit.
      i += 2;
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'x': {
          const int hi = i < text.size() ? HexValue(text[i]) : -1;
          const int lo = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
          if (hi < 0 || lo < 0) Fail(pos, "bad escape: \\x needs two hexadecimal digits");
          i += 2;
          // Exactly two digits are taken: \x414 gives byte 0x41, then the character 4. The byte
          // bypasses the conversion, so \x80 is stored as 0x80.
          const int v = hi * 16 + lo;
          if (v == 0 && !allowNul) Fail(pos, "bad escape: \\x00 would end the text");
          out += static_cast<char>(v);
          break;
        }
        default: {
          std::string shown(1, e);
          if (static_cast<uint8_t>(e) < 0x20 || static_cast<uint8_t>(e) >= 0x7F) shown = "?";
          Fail(pos, "bad escape \\" + shown + " (known: \\\" \\\\ \\n \\t \\r \\xHH)");
        }
      }
      continue;
    }
    const int32_t cp = DecodeUtf8(text, i);
    if (cp < 0) Fail(pos, "text is not valid UTF-8");
    const int b = CodePointTo1252(static_cast<uint32_t>(cp));
    if (b < 0) {
      if (cp < 0x20) Fail(pos, "control character " + Hex(cp) + " in a text; write it as an escape");
      Fail(pos, "character " + Hex(cp) + " is not in Windows-1252; write its bytes with \\xHH");
    }
    out += static_cast<char>(b);
  }
}

std::string_view StripLine(std::string_view line, bool firstLine) {
  // Only the first line can carry the mark. The result is a view into the caller's buffer, which
  // must outlive it.
  if (firstLine && line.size() >= 3 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

std::string ReadFileOrFail(const std::string& path, const SourcePos& pos) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(pos, "cannot open " + path);
  std::ostringstream s;
  s << in.rdbuf();
  if (in.bad()) Fail(pos, "cannot read " + path);
  return s.str();
}

}  // namespace vlxrc
