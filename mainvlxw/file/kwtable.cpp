// The keyword tables: linear-probing hash tables over lists of consecutive
// texts of the text table, built once and read by the formula compiler (the
// @function names) and the macro reader (the macro keywords).
#include "kwtable.h"

#include <cstring>

#include "ritext.h"

uint16_t FunctionNameTable[KeywordTableSize(kFunctionNameCount)];
uint16_t MacroKeywordTable[KeywordTableSize(kMacroKeywordCount)];

namespace {

// Whether the two tables are built, and from which text table.
bool g_built = false;
unsigned g_builtGeneration = 0;

// Text firstText + i as the list holds it. A file that stores its texts
// compressed has them expanded into one buffer, which each call reuses: no
// caller holds two texts at once. Longer texts than the buffer holds are not
// keywords of either list.
char g_expanded[256];
const char* ListText(uint16_t firstText, int i) {
  const uint16_t n = static_cast<uint16_t>(firstText + i);
  if (TextDecodingLoaded()) {
    MessageText(n, g_expanded, sizeof g_expanded);
    return g_expanded;
  }
  const char* t = TextById(n);
  return t ? t : "";
}

void TablesFresh() {
  if (!g_built || g_builtGeneration != TextTableGeneration()) KeywordTablesBuild();
}

}  // namespace

uint16_t KeywordHash(uint16_t m, const char* text) {
  uint32_t h = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); p && *p; ++p) h = h * *p + *p;
  return static_cast<uint16_t>(h % m);
}

int KeywordTableBuild(int n, uint16_t* table, uint16_t firstText) {
  const int m = KeywordTableSize(n);
  for (int s = 0; s < m; ++s) table[s] = kKeywordSlotEmpty;
  for (int i = 0; i < n; ++i) {
    int slot = KeywordHash(static_cast<uint16_t>(m), ListText(firstText, i));
    while (table[slot] != kKeywordSlotEmpty) slot = (slot + 1) % m;
    table[slot] = static_cast<uint16_t>(i);
  }
  return 1;
}

int KeywordIndexByText(const char* text, const uint16_t* table, int n, uint16_t firstText) {
  if (text == nullptr || n <= 0) return -1;
  const int m = KeywordTableSize(n);
  int slot = KeywordHash(static_cast<uint16_t>(m), text);
  // A built table always has an empty entry; the bound only keeps a table
  // that was never built (all entries used) from probing forever.
  for (int probes = 0; probes < m; ++probes) {
    const uint16_t entry = table[slot];
    if (entry == kKeywordSlotEmpty) return -1;
    if (entry < n && std::strcmp(ListText(firstText, entry), text) == 0) return entry;
    slot = (slot + 1) % m;
  }
  return -1;
}

int KeywordTablesBuild() {
  KeywordTableBuild(kFunctionNameCount, FunctionNameTable, kFunctionNameFirstText);
  KeywordTableBuild(kMacroKeywordCount, MacroKeywordTable, kMacroKeywordFirstText);
  g_builtGeneration = TextTableGeneration();
  g_built = true;
  return 0;
}

int FunctionNameIndex(const char* text) {
  TablesFresh();
  return KeywordIndexByText(text, FunctionNameTable, kFunctionNameCount, kFunctionNameFirstText);
}

int MacroKeywordTableIndex(const char* text) {
  TablesFresh();
  return KeywordIndexByText(text, MacroKeywordTable, kMacroKeywordCount, kMacroKeywordFirstText);
}
