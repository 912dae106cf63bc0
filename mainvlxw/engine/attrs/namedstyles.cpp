// Named styles 1-16 live in their file's style block, after its font table:
// the sixteen names, the sixteen descriptions, then the sixteen words.
#include <cstring>

#include "attrs_internal.h"
#include "openfile.h"
#include "view.h"

using namespace attrs;

namespace {

// The offsets are counted back from the end of the block, so the three tables fill its tail
// exactly; the assertion below holds this when a size changes.
constexpr int kNamesAt = kStyleBlockBytes - kNamedStyles * (kNamedStyleName + kNamedStyleDescription + 4);
constexpr int kDescriptionsAt = kNamesAt + kNamedStyles * kNamedStyleName;
constexpr int kWordsAt = kDescriptionsAt + kNamedStyles * kNamedStyleDescription;
static_assert(kWordsAt + kNamedStyles * 4 == kStyleBlockBytes);

uint8_t* blockOf(int16_t file) { return file >= 0 ? FileGetStyleBlock(file) : nullptr; }

// Clears the whole field first, so no tail of a longer old text remains. With room for 8, a text
// of 10 characters keeps 7 and a zero.
void copyCut(char* to, const char* from, int room) {
  size_t n = from ? std::strlen(from) : 0;
  if (n > size_t(room - 1)) n = size_t(room - 1);
  std::memset(to, 0, size_t(room));
  if (n) std::memcpy(to, from, n);
}

bool fileNamedWord(int sheet, unsigned n, uint32_t* word) {
  return NamedStyleGet(FileBySheet(sheet), n, word, nullptr, nullptr) != 0;
}
// The variable exists for its initialiser, which installs the hook during static initialisation;
// its value is not read.
[[maybe_unused]] const bool g_registered = (attrs::g_namedWordHook = fileNamedWord, true);

}  // namespace

// The word is replaced on each successful call, but a null name or description leaves the stored
// one. The number is tested before 1 is taken off, since 0 would wrap to a huge index.
int NamedStyleSet(int16_t file, unsigned n, uint32_t word, const char* name, const char* description) {
  uint8_t* b = blockOf(file);
  if (!b || n < 1 || n > kNamedStyles) return 0;
  const unsigned i = n - 1;
  // Copied as bytes because the words sit at offsets in a byte block that need not be aligned.
  std::memcpy(b + kWordsAt + 4 * i, &word, 4);
  if (name) copyCut(reinterpret_cast<char*>(b + kNamesAt + kNamedStyleName * i), name, kNamedStyleName);
  if (description)
    copyCut(reinterpret_cast<char*>(b + kDescriptionsAt + kNamedStyleDescription * i), description,
            kNamedStyleDescription);
  return 1;
}

int NamedStyleGet(int16_t file, unsigned n, uint32_t* word, char* name, char* description) {
  const uint8_t* b = blockOf(file);
  if (!b || n < 1 || n > kNamedStyles) return 0;
  const unsigned i = n - 1;
  if (word) std::memcpy(word, b + kWordsAt + 4 * i, 4);
  if (name) {
    std::memcpy(name, b + kNamesAt + kNamedStyleName * i, kNamedStyleName);
    // The end is forced here, so a field filled to its last byte in the block still gives a
    // terminated string.
    name[kNamedStyleName - 1] = 0;
  }
  if (description) {
    std::memcpy(description, b + kDescriptionsAt + kNamedStyleDescription * i, kNamedStyleDescription);
    description[kNamedStyleDescription - 1] = 0;
  }
  return 1;
}


// Reports the style of the cell at the pointer, counted from 0: style 3 gives 2. Without a named
// style the number is -1 and the buffer is left untouched; otherwise it needs
// kNamedStyleDescription bytes.
void NamedStyleDescriptionGet(int* n, char* buffer) {
  const CellAddr a = CellPointerAddress();
  const unsigned style = (CellAttrWordResolved(a) & kAttrStyleField) >> kAttrStyleShift;
  if (style < 1 || style > kNamedStyles ||
      !NamedStyleGet(FileBySheet(int(CellAddrSheet(a))), style, nullptr, nullptr, buffer)) {
    if (n) *n = -1;
    return;
  }
  if (n) *n = int(style) - 1;
}
