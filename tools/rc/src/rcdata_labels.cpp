/*
 * Collects label marks and the 16-bit slots that refer to them, in any order, and patches the
 * slots once all marks are known.
 */
#include "rcdata_labels.h"

namespace vlxrc {

void DataLabels::Define(const std::string& name, const SourcePos& pos, size_t at) {
  auto it = marks_.find(name);
  if (it != marks_.end())
    Fail(pos, "label " + name + " is already marked at " + it->second.pos.file + ":" +
                  std::to_string(it->second.pos.line));
  marks_.emplace(name, Mark{at, pos});
}

void DataLabels::Use(const std::string& name, const SourcePos& pos, size_t at, uint32_t bits) {
  slots_.push_back(Slot{name, pos, at, bits});
}

// Each slot's two bytes must already exist in data. A mark at 0x0123 used with bits 0x8000 gives
// 0x8123, stored as 23 81.
void DataLabels::Resolve(std::vector<uint8_t>& data) const {
  for (const Slot& s : slots_) {
    auto it = marks_.find(s.name);
    if (it == marks_.end()) Fail(s.pos, "no label " + s.name + " in this resource");
    const uint32_t v = static_cast<uint32_t>(it->second.at) | s.bits;
    if (it->second.at > 0xFFFF || v > 0xFFFF) Fail(s.pos, "offset of " + s.name + " does not fit 16 bits");
    data[s.at] = static_cast<uint8_t>(v & 0xFF);
    data[s.at + 1] = static_cast<uint8_t>(v >> 8);
  }
}

}  // namespace vlxrc
