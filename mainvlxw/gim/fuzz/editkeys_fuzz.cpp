// Key sequences from outside bytes through the edit control's data (the key
// step under the edit line): each byte pair is a key (a character, or one of
// the editing and movement keys); every key keeps the text within its limit
// and the caret and anchor within the text, and abandoning (6213) empties it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "editline.h"

namespace {
constexpr uint32_t kKeys[] = {6145, 6146, 6147, 6150, 6151, 6163, 6164, 6165, 6178, 6249, 6250,
                              6255, 6256, 6263, 6264, 6288, 6289, 6290, 6291, 6152, 6275};

void Check(const EditData& d) {
  if (d.shownLength > d.maxChars || d.caret > d.shownLength || d.anchor > d.shownLength ||
      std::strlen(d.shown) != d.shownLength || d.storedLength >= d.storedCapacity)
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EditData d;
  const uint16_t limit = size > 0 ? static_cast<uint16_t>(1 + data[0] % 64) : 16;
  if (EditDataCreate(&d, limit, 0) != 0) return 0;
  for (size_t i = 1; i + 1 < size; i += 2) {
    const uint32_t key = data[i] & 0x80 ? kKeys[data[i + 1] % (sizeof kKeys / sizeof kKeys[0])] : data[i + 1];
    EditDataKey(&d, static_cast<uint16_t>(key < 6144 ? key : 0), key);
    Check(d);
  }
  EditDataKey(&d, 0, 6213);
  if (d.shownLength != 0) std::abort();
  EditDataDestroy(&d);
  return 0;
}
