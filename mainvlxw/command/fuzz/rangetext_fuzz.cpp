// Range answers and range lists over any text, and the reference cycling
// key over any field text: each answers or refuses, nothing reads or
// writes outside its text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "cellstore.h"
#include "command.h"
#include "editfield.h"
#include "namedict.h"
#include "nameitem.h"
#include "pool.h"
#include "keyboard.h"
#include "undo.h"
#include "valstack.h"

namespace {
bool Ready() {
  static const bool ready = MemoryInit() == 0 && UndoInit() == 0 && (CellStoreInit(), true) &&
                            ValueStackInit() == 0 && NameDictInit() == 0;
  return ready;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!Ready()) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size < 2048 ? size : 2048);
  const char* t = text.c_str();  // stops at the first NUL
  RangeAnswer a{};
  RangeAnswerParse(t, 0, &a);
  RangeListParse(kRangeListRangesOnly, t, 0);
  RangeListParse(0, t, 0);
  EditField f{};
  const size_t n = std::min(std::strlen(t), static_cast<size_t>(kEditFieldMaxText));
  std::memcpy(f.text, t, n);
  f.length = static_cast<uint16_t>(n + 1);
  f.capacity = kEditFieldMaxText;
  for (size_t c = 0; c <= n; c += 1 + n / 8) {
    f.cursor = static_cast<uint16_t>(c);
    EditFieldCycleReference(&f);
    // The edit line's reference keys over the same text.
    char replacement[210];
    ReferenceKeyAnswer found{};
    for (uint16_t k : {key::kF3, key::kF4}) {
      ReferenceKeyFind(k, t, static_cast<uint16_t>(c), &found, replacement, sizeof replacement);
      if (found.start + found.length > std::strlen(t)) __builtin_trap();
    }
  }
  return 0;
}
