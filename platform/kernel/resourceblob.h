// The resource blob of one module, as the build's resource compiler lays it
// out (tools/rc/README.md): checked before every use, since a module's image
// is outside data like any file.
#pragma once

#include <win/wintypes.h>

#include <cstddef>
#include <cstdint>

namespace winres {

struct Span {
  const uint8_t* data = nullptr;
  uint32_t size = 0;
};

// A resource type or name as asked for: a number, or an upper-case name of
// at most kMaxName bytes.
struct Query {
  static constexpr size_t kMaxName = 255;
  uint16_t id = 0;
  char name[kMaxName + 1] = {};
  bool valid = false;
};

// Turns a FindResource argument into a query: MAKEINTRESOURCE numbers and
// "#123" strings are numbers (1..65535); other strings are names. An empty
// or overlong name, or number 0, gives an invalid query.
Query MakeQuery(LPCSTR p);

// A view of a module's blob; empty when the module has none or its header
// is damaged.
class Blob {
 public:
  Blob() = default;
  Blob(const uint8_t* data, uint32_t size);
  bool Ok() const { return data_ != nullptr; }
  const uint8_t* Base() const { return data_; }
  uint32_t Count() const { return count_; }
  // The index of the entry of that type and name, or -1. Damaged entries
  // never match.
  int Find(const Query& type, const Query& name) const;
  // The bytes of entry i; empty when i or the entry is out of range.
  Span Data(int i) const;
  // Whether entry i has the given type.
  bool TypeIs(int i, const Query& type) const;

 private:
  bool Matches(uint16_t id, uint32_t nameOffset, const Query& q) const;
  const uint8_t* data_ = nullptr;
  uint32_t size_ = 0;
  uint32_t count_ = 0;
};

// String `index` (0..15) of a string-table block: its bytes, without
// terminator. False when the block ends before the string or inside it.
bool BlockString(Span block, unsigned index, Span* out);

// The blob of a module (0: the program), found by its exported symbols.
// Defined in resource.cpp, beside the other uses of the module list.
Blob ModuleBlob(HINSTANCE module);

// Module 0 stands for the running program.
HINSTANCE RealModule(HINSTANCE module);

}  // namespace winres
