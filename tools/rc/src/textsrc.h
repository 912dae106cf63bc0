// Reading of the text that sources hold: positions for diagnostics, quoted
// literals with their escapes, and the conversion of UTF-8 to the product's
// single-byte characters.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vlxrc {

struct SourcePos {
  std::string file;
  int line = 0;
};

// A compile error; what() is "file:line: error: message", the form editors
// jump to.
class CompileError : public std::runtime_error {
 public:
  CompileError(const SourcePos& pos, const std::string& message);
};

[[noreturn]] void Fail(const SourcePos& pos, const std::string& message);

std::string PosText(const SourcePos& pos);

// The Windows-1252 byte of a Unicode code point, or -1 when that set has no
// such character. Control characters other than tab have no byte: a source
// asks for raw bytes with \xHH instead.
int CodePointTo1252(uint32_t cp);

// Parses the double-quoted literal that starts at text[i] (which must be '"')
// and leaves i just past its closing quote. The UTF-8 inside is converted to
// Windows-1252; escapes are \" \\ \n \t \r \xHH. A NUL byte (\x00) is refused
// unless allowNul, because a text is NUL-terminated where it is stored.
// Throws CompileError naming pos for every fault.
std::string ParseQuoted(std::string_view text, size_t& i, const SourcePos& pos, bool allowNul);

// Drops a UTF-8 byte-order mark and a trailing carriage return of a line.
std::string_view StripLine(std::string_view line, bool firstLine);

// Reads a whole file; throws CompileError at pos when it cannot be read.
std::string ReadFileOrFail(const std::string& path, const SourcePos& pos);

}  // namespace vlxrc
