// The add-in file head and the automatic-load settings values.
#include "addinparse.h"

#include <cstdlib>
#include <cstring>

namespace {

// Classifies an add-in file by its first bytes and turns one automatic-load setting into a path,
// an open flag and a key slot. AutoloadParse splits the value into up to three fields, builds the
// path through append, which refuses what does not fit, and reads the last two fields through
// fieldNumber. No state is kept between calls.
constexpr char kDelimiters[] = ", ";

bool append(char* out, size_t& len, const char* text, size_t n) {
  // The extra 1 is the terminator's place, so the text stays terminated after each piece.
  if (len + n + 1 > kAutoloadPathSize) return false;
  std::memcpy(out + len, text, n);
  len += n;
  out[len] = '\0';
  return true;
}

// The number of a field; a field that is not a number counts as 0.
long fieldNumber(const char* field, size_t n) {
  char digits[8];
  if (n == 0 || n >= sizeof digits) return 0;
  std::memcpy(digits, field, n);
  digits[n] = '\0';
  char* end = nullptr;
  const long v = std::strtol(digits, &end, 10);
  return end != nullptr && *end == '\0' ? v : 0;
}

}  // namespace

AddinHead AddinHeadKind(const uint8_t* head, size_t n) {
  if (head == nullptr || n < 2) return AddinHead::kUnknown;
  if (head[0] == 'L' && head[1] == 'O') return AddinHead::kHostModuleStub;
  if (head[0] == 'M' && head[1] == 'Z') return AddinHead::kInterface;
  // This build's executable libraries are ELF shared objects.
  if (n >= 4 && head[0] == 0x7F && head[1] == 'E' && head[2] == 'L' && head[3] == 'F') return AddinHead::kInterface;
  if (head[0] == '0' && head[1] == '0') return AddinHead::kNothing;
  return AddinHead::kUnknown;
}

bool AutoloadParse(const char* key, const char* value, const char* extension, const char* programDir,
                   const char* addinDir, AutoloadEntry* out) {
  if (key == nullptr || out == nullptr) return false;
  if (value == nullptr) value = "";
  *out = AutoloadEntry{};
  // Fields: the first runs to the first delimiter (it may be empty); the
  // others are the runs between delimiters.
  const char* fields[3] = {value, nullptr, nullptr};
  // Runs of delimiters count as one, so only the first field can be empty: ",,1" gives an empty
  // directory, then 1 as the open field.
  size_t lengths[3] = {std::strcspn(value, kDelimiters), 0, 0};
  const char* p = value + lengths[0];
  for (int i = 1; i < 3; ++i) {
    p += std::strspn(p, kDelimiters);
    if (*p == '\0') break;
    fields[i] = p;
    lengths[i] = std::strcspn(p, kDelimiters);
    p += lengths[i];
  }
  size_t len = 0;
  const char* dir = fields[0];
  size_t dirLen = lengths[0];
  if (dirLen == 2 && dir[0] == '.' && dir[1] == '\\') {
    dir = programDir != nullptr ? programDir : "";
    dirLen = std::strlen(dir);
  } else if (dirLen == 0) {
    dir = addinDir != nullptr ? addinDir : "";
    dirLen = std::strlen(dir);
  }
  if (!append(out->path, len, dir, dirLen)) return false;
  if (len > 0 && out->path[len - 1] != '\\' && !append(out->path, len, "\\", 1)) return false;
  if (!append(out->path, len, key, std::strlen(key))) return false;
  // A dot anywhere in the key keeps the key as it is: with the extension "X", TOOL becomes TOOL.X
  // and TOOL.ABC stays.
  if (std::strchr(key, '.') == nullptr) {
    if (!append(out->path, len, ".", 1)) return false;
    const char* ext = extension != nullptr ? extension : "";
    if (!append(out->path, len, ext, std::strlen(ext))) return false;
  }
  out->open = fields[1] != nullptr && fieldNumber(fields[1], lengths[1]) == 1;
  // The mask keeps three bits, so 9 gives slot 1; a field that is not a number gives 0.
  out->keySlot = fields[2] != nullptr ? static_cast<uint16_t>(fieldNumber(fields[2], lengths[2]) & 7) : 0;
  return true;
}
