// Feeds typed texts to the panel's number, list and range-list prompts: the
// first byte chooses the prompt and its limits, the rest is split at line
// feeds into the keys' texts the user types one after another; the range
// answers are made of the bytes as range records.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "classicpanel.h"
#include "panelprint.h"

namespace {

// Drives the panel prompts with input bytes in place of a user and traps when an accepted value
// breaks its limits. Each input fills these globals, the seams hand them out as the prompts ask,
// and the switch checks what comes back. The globals are needed because the seams' lambdas capture
// nothing.
std::vector<std::string> g_texts;
size_t g_next = 0;
std::vector<uint8_t> g_bytes;
RangeDesc g_ranges[8];
void* g_list[kPrintRangeSlots];
int g_answers = 0;

const PanelPromptSeams kSeams = {
    []() -> uint32_t { return g_next < g_texts.size() ? uint32_t('1') : 0u; },
    [](const char*, char* buffer, int size, int) -> char* {
      // Null once the texts are used up, so a prompt that keeps asking gets no endless supply.
      if (g_next >= g_texts.size()) return nullptr;
      std::strncpy(buffer, g_texts[g_next++].c_str(), size_t(size) - 1);
      // strncpy adds no zero when it cuts the text.
      buffer[size - 1] = 0;
      return buffer;
    },
    [] {},
    [](const char*, void**) -> void** {
      // Three answers per input, then null.
      if (g_answers++ > 2 || g_bytes.empty()) return nullptr;
      // Cleared so that the slots after the last range are null and end the list.
      std::memset(g_list, 0, sizeof g_list);
      const size_t n = std::min<size_t>(g_bytes.size() / sizeof(RangeDesc), 8);
      for (size_t i = 0; i < n; ++i) {
        // Copied because the bytes may not be aligned for a RangeDesc.
        std::memcpy(&g_ranges[i], g_bytes.data() + i * sizeof(RangeDesc), sizeof(RangeDesc));
        g_list[i] = &g_ranges[i];
      }
      return g_list;
    },
    []() -> uint16_t { return kWidthLive | kWidthUpDown; },
    [](int) {}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t choice = data[0];
  // The globals outlive a call, so leftovers would make a result depend on earlier inputs.
  g_texts.clear();
  g_next = 0;
  g_answers = 0;
  std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  g_bytes.assign(data + 1, data + size);
  size_t start = 0;
  // With <=, a final line feed yields one more, empty text.
  while (start <= rest.size() && g_texts.size() < 16) {
    const size_t end = rest.find('\n', start);
    // Going through c_str cuts the piece at its first zero byte.
    g_texts.push_back(rest.substr(start, end == std::string::npos ? std::string::npos : end - start).c_str());
    if (end == std::string::npos) break;
    start = end + 1;
  }
  PanelPromptSeamsSet(&kSeams);
  // For 0x35, lo is 5 and hi is 5 + 3 * 100 = 305, and the prompt is 1. The low bits serve both
  // the limit and the choice.
  const int16_t lo = int16_t(choice & 0x0F), hi = int16_t(lo + (choice >> 4) * 100);
  switch (choice % 4) {
    case 0: {
      int16_t v = lo;
      const int r = PanelNumberPrompt("n", &v, lo, hi, choice & 0x40);
      if (r == 0 && (v < lo || v > hi)) __builtin_trap();
      break;
    }
    case 1: {
      int16_t v[5] = {lo, 0, 0, 0, 0};
      const int r = PanelNumbersPrompt("l", v, 5, lo, hi);
      if (r == 0)
        for (int16_t x : v)
          if (x != 0 && (x < lo || x > hi)) __builtin_trap();
      break;
    }
    case 2: {
      const uint32_t r = PanelWidthPrompt("w", lo, lo, hi);
      // The width is in the high half; a low half of 0xFFFF exempts the result from the check.
      const int16_t v = int16_t(r >> 16);
      if ((r & 0xFFFF) != 0xFFFF && (v < lo || v > hi)) __builtin_trap();
      break;
    }
    default: {
      void** list = RangeListPrompt(uint16_t(choice & 0x02 ? kRangeListUnchecked : 0), "r", nullptr);
      if (list && !(choice & 0x02))
        for (int i = 0; i < kPrintRangeSlots && list[i]; ++i) {
          RangeDesc d;
          std::memcpy(&d, list[i], sizeof d);
          if (d.type != kRangeDescType) __builtin_trap();
        }
      break;
    }
  }
  PanelPromptSeamsSet(nullptr);
  return 0;
}
