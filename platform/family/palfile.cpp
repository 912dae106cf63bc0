/*
 * Turns palettes and icon tables into bytes and back, strictly enough that bytes a decoder accepts
 * encode to the same bytes again. Both kinds start with an 8-byte mark and a version, hold
 * little-endian 16-bit fields and end with an FNV-1a sum over what stands before it. The decoders
 * check size, mark, version and sum before they read a count, and build the result in a local that
 * is handed over at the end. The encoders cut what is over the limits but check neither characters
 * nor flags, so a caller can produce a file that the decoder refuses.
 */
#include "palfile.h"

#include <cstring>

#include "fnv1a.h"

namespace {

constexpr char kPaletteMagic[8] = {'Z', 'K', 'V', 'G', 'L', 'X', '0', '1'};
constexpr char kTableMagic[8] = {'Z', 'K', 'V', 'I', 'C', 'O', 'N', 'T'};
constexpr uint16_t kVersion = 1;

using family::Fnv1a;

uint16_t W(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// The top byte is widened before its shift; as a plain int, a value of 128 or more shifted by 24
// would not fit.
uint32_t D(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void PutW(std::string* s, uint16_t v) {
  *s += static_cast<char>(v & 0xFF);
  *s += static_cast<char>(v >> 8);
}
void PutD(std::string* s, uint32_t v) {
  for (int i = 0; i < 4; ++i) *s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

bool Printable(const uint8_t* p, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (p[i] < 32) return false;
  return true;
}

// The size test comes first because `size - 4` is unsigned and would wrap for shorter input.
bool ChecksumOk(const uint8_t* data, size_t size) {
  return size >= 4 && D(data + size - 4) == Fnv1a(data, size - 4);
}

}  // namespace

bool PaletteFileNameValid(const std::string& name) {
  if (name.empty() || name.size() > kPaletteMaxFileName) return false;
  // The limit of 33 refuses the space as well as control bytes; bytes from 128 up pass.
  for (unsigned char c : name)
    if (c < 33 || c == '\\' || c == '/' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
        c == '|')
      return false;
  return name != "." && name != "..";
}

bool PaletteDecode(const uint8_t* data, size_t size, PaletteFile* out) {
  if (data == nullptr || size < 46 + 4 || size > kPaletteFileMax) return false;
  if (std::memcmp(data, kPaletteMagic, 8) != 0 || W(data + 8) != kVersion || !ChecksumOk(data, size)) return false;
  size_t n = W(data + 12);
  if (n > kPaletteMaxEntries) return false;
  const uint8_t* nameField = data + 14;
  // A field with no NUL gives 32 here, one over the limit, and is refused.
  size_t nameLen = strnlen(reinterpret_cast<const char*>(nameField), 32);
  if (nameLen > kPaletteMaxName || !Printable(nameField, nameLen)) return false;
  // The padding must be zero, as PaletteEncode writes it; otherwise two different files would
  // decode to the same palette.
  for (size_t i = nameLen; i < 32; ++i)
    if (nameField[i] != 0) return false;
  PaletteFile f;
  f.set = W(data + 10);
  f.name.assign(reinterpret_cast<const char*>(nameField), nameLen);
  // `at` never passes `end`, so `end - at` cannot wrap. Each length is tested before its bytes are
  // read.
  size_t at = 46, end = size - 4;
  for (size_t i = 0; i < n; ++i) {
    if (end - at < 6) return false;
    PaletteEntry e;
    e.id = W(data + at);
    e.flags = W(data + at + 2);
    size_t d = data[at + 4], fl = data[at + 5];
    at += 6;
    if (d > kPaletteMaxDescription || fl > kPaletteMaxFileName || end - at < d + fl) return false;
    if (!Printable(data + at, d)) return false;
    e.description.assign(reinterpret_cast<const char*>(data + at), d);
    at += d;
    e.file.assign(reinterpret_cast<const char*>(data + at), fl);
    at += fl;
    if (!e.file.empty() && !PaletteFileNameValid(e.file)) return false;
    if (((e.flags & 1) != 0) != !e.file.empty()) return false;   // custom icons, and only they, name a file
    f.entries.push_back(std::move(e));
  }
  // Bytes left between the last entry and the sum make the file invalid.
  if (at != end) return false;
  *out = std::move(f);
  return true;
}

std::string PaletteEncode(const PaletteFile& file) {
  std::string s(kPaletteMagic, 8);
  PutW(&s, kVersion);
  PutW(&s, file.set);
  size_t n = file.entries.size() < kPaletteMaxEntries ? file.entries.size() : kPaletteMaxEntries;
  PutW(&s, static_cast<uint16_t>(n));
  char name[32] = {};
  std::memcpy(name, file.name.data(), file.name.size() < kPaletteMaxName ? file.name.size() : kPaletteMaxName);
  s.append(name, 32);
  for (size_t i = 0; i < n; ++i) {
    const PaletteEntry& e = file.entries[i];
    std::string d = e.description.substr(0, kPaletteMaxDescription);
    std::string f = e.file.substr(0, kPaletteMaxFileName);
    PutW(&s, e.id);
    PutW(&s, e.flags);
    s += static_cast<char>(d.size());
    s += static_cast<char>(f.size());
    s += d;
    s += f;
  }
  PutD(&s, Fnv1a(reinterpret_cast<const uint8_t*>(s.data()), s.size()));
  return s;
}

bool IconTableDecode(const uint8_t* data, size_t size, std::vector<IconTableRecord>* out) {
  if (data == nullptr || size < 12 + 4 || size > kIconTableFileMax) return false;
  if (std::memcmp(data, kTableMagic, 8) != 0 || W(data + 8) != kVersion || !ChecksumOk(data, size)) return false;
  size_t n = W(data + 10);
  // The size must match the count exactly: 3 records take 12 + 24 + 4 = 40 bytes. The loop below
  // therefore needs no bounds test.
  if (n > kIconTableMax || size != 12 + 8 * n + 4) return false;
  std::vector<IconTableRecord> v(n);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* r = data + 12 + 8 * i;
    v[i] = {W(r), W(r + 2), W(r + 4), W(r + 6)};
  }
  *out = std::move(v);
  return true;
}

std::string IconTableEncode(const std::vector<IconTableRecord>& records) {
  std::string s(kTableMagic, 8);
  PutW(&s, kVersion);
  size_t n = records.size() < kIconTableMax ? records.size() : kIconTableMax;
  PutW(&s, static_cast<uint16_t>(n));
  for (size_t i = 0; i < n; ++i) {
    PutW(&s, records[i].id);
    PutW(&s, records[i].bitmap);
    PutW(&s, records[i].flags);
    PutW(&s, records[i].description);
  }
  PutD(&s, Fnv1a(reinterpret_cast<const uint8_t*>(s.data()), s.size()));
  return s;
}
