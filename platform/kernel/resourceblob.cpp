/*
 * Turns lookup arguments into queries and finds the matching bytes in a module's resource blob.
 * The Blob constructor checks the header and the room for the entry table, and leaves the view
 * empty if either fails. Find and TypeIs compare entries through Matches, and Data checks an
 * entry's range before giving out its bytes. Spans point into the blob without copying, so they
 * last only as long as its memory.
 */
#include "resourceblob.h"

#include <cstring>

namespace winres {

namespace {

constexpr uint32_t kHeader = 8;
// Two 16-bit ids (type, name), then 32-bit offsets of the type name, the resource name and the
// data, then the data size.
constexpr uint32_t kEntry = 20;

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

Query MakeQuery(LPCSTR p) {
  Query q;
  if (IS_INTRESOURCE(p)) {
    q.id = RESOURCE_ID(p);
    q.valid = q.id != 0;
    return q;
  }
  if (p[0] == '#') {
    uint32_t v = 0;
    size_t k = 1;
    for (; p[k] >= '0' && p[k] <= '9'; ++k) {
      v = v * 10 + static_cast<uint32_t>(p[k] - '0');
      // Checked at each digit, so v cannot wrap round to a valid number.
      if (v > 65535) return q;
    }
    if (p[k] != 0 || k == 1 || v == 0) return q;
    q.id = static_cast<uint16_t>(v);
    q.valid = true;
    return q;
  }
  size_t n = 0;
  for (; p[n] != 0; ++n) {
    if (n >= Query::kMaxName) return q;
    q.name[n] = Upper(p[n]);
  }
  q.name[n] = 0;
  q.valid = n > 0;
  return q;
}

Blob::Blob(const uint8_t* data, uint32_t size) {
  if (!data || size < kHeader || std::memcmp(data, "VRES", 4) != 0 || Get16(data + 4) != 1) return;
  const uint32_t count = Get16(data + 6);
  // From here on, entries below count_ can be read without further bounds checks.
  if (count > (size - kHeader) / kEntry) return;
  data_ = data;
  size_ = size;
  count_ = count;
}

bool Blob::Matches(uint16_t id, uint32_t nameOffset, const Query& q) const {
  // An entry with id 0 goes by its stored name, so a numeric query never matches it.
  if (q.id != 0 || id != 0) return q.id == id;
  if (nameOffset >= size_) return false;
  // Compare up to the query's terminator; the stored name must end inside
  // the blob at the same place.
  size_t k = 0;
  for (;; ++k) {
    if (nameOffset + k >= size_) return false;
    const char c = static_cast<char>(data_[nameOffset + k]);
    if (Upper(c) != q.name[k]) return false;
    if (c == 0) return true;
  }
}

int Blob::Find(const Query& type, const Query& name) const {
  if (!Ok() || !type.valid || !name.valid) return -1;
  for (uint32_t i = 0; i < count_; ++i) {
    const uint8_t* e = data_ + kHeader + kEntry * i;
    if (Matches(Get16(e), Get32(e + 4), type) && Matches(Get16(e + 2), Get32(e + 8), name)) {
      if (!Data(static_cast<int>(i)).data) return -1;
      return static_cast<int>(i);
    }
  }
  return -1;
}

bool Blob::TypeIs(int i, const Query& type) const {
  if (!Ok() || i < 0 || static_cast<uint32_t>(i) >= count_ || !type.valid) return false;
  const uint8_t* e = data_ + kHeader + kEntry * static_cast<uint32_t>(i);
  return Matches(Get16(e), Get32(e + 4), type);
}

Span Blob::Data(int i) const {
  if (!Ok() || i < 0 || static_cast<uint32_t>(i) >= count_) return {};
  const uint8_t* e = data_ + kHeader + kEntry * static_cast<uint32_t>(i);
  const uint32_t offset = Get32(e + 12), size = Get32(e + 16);
  // Subtracting avoids wraparound: offset 0xFFFFFFF0 plus size 0x20 would come to 0x10 and pass.
  if (offset > size_ || size > size_ - offset) return {};
  // An empty resource still has an address, so that it can be told from a
  // missing one.
  return Span{data_ + offset, size};
}

// Strings lie end to end, each after its length byte. With lengths 2, 0, 3, index 2 steps at from
// 0 to 3 to 4, and the text starts at 5.
bool BlockString(Span block, unsigned index, Span* out) {
  if (!block.data || index > 15) return false;
  uint32_t at = 0;
  for (unsigned k = 0; k < index; ++k) {
    if (at >= block.size) return false;
    at += 1 + static_cast<uint32_t>(block.data[at]);
  }
  if (at >= block.size) return false;
  const uint32_t length = block.data[at];
  if (length > block.size - at - 1) return false;
  *out = Span{block.data + at + 1, length};
  return true;
}

}  // namespace winres
