// Labels inside one RCDATA resource: `LABEL name` marks the current offset,
// `OFFSET name` writes a 16-bit offset to it (forward uses are filled in at
// the resource's END), so that definition blocks whose parts point at each
// other by offset are written without counting bytes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "textsrc.h"

namespace vlxrc {

class DataLabels {
 public:
  // Marks `name` at offset `at`; a name marked twice is an error.
  void Define(const std::string& name, const SourcePos& pos, size_t at);
  // A 16-bit slot at `at` that receives the offset of `name` ORed with bits.
  void Use(const std::string& name, const SourcePos& pos, size_t at, uint32_t bits);
  // Fills every slot; an unknown name or an offset above 0xFFFF is an error.
  void Resolve(std::vector<uint8_t>& data) const;

 private:
  struct Mark { size_t at; SourcePos pos; };
  struct Slot { std::string name; SourcePos pos; size_t at; uint32_t bits; };
  std::map<std::string, Mark> marks_;
  std::vector<Slot> slots_;
};

}  // namespace vlxrc
