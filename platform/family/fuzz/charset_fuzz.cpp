// Any text in any of the class library's sets, converted into any other and
// into the program's set with a small or a large output: the output stays
// inside its capacity and ends with NUL; stepping, counting and searching
// never pass the terminator.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "clscodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  size_t count = 0;
  const ClsSetInfo* table = cls::SetTable(&count);
  auto side = [&](uint8_t b) -> cls::Side {
    size_t i = b % (count + 1);
    if (i == count) return {kClsSetProgram, static_cast<BYTE>(b >> 5)};
    return {table[i].set, 0};
  };
  cls::Side from = side(data[0]), to = side(data[1]);
  size_t capacity = 1 + data[2] % 64;
  std::string text(reinterpret_cast<const char*>(data + 3), size - 3);
  text = text.c_str();   // up to the first NUL
  for (size_t cap : {capacity, text.size() * 4 + 8}) {
    std::vector<char> out(cap + 8, '\x5A');
    size_t len = 99999;
    cls::Convert(from, to, text.c_str(), out.data(), cap, &len);
    if (len >= cap || out[len] != 0) std::abort();
    for (size_t i = cap; i < out.size(); ++i)
      if (out[i] != '\x5A') std::abort();
  }
  // A single-byte set goes into the program's set and back unchanged, but
  // for bytes the set does not define, which come back as '?'.
  const cls::SetDef* def = from.set != kClsSetProgram ? cls::FindSet(from.set) : nullptr;
  if (def != nullptr && !def->multiByte) {
    cls::Side program{kClsSetProgram, 1};
    std::vector<char> mid(text.size() * 3 + 1), back(text.size() + 1);
    size_t n1 = 0, n2 = 0;
    if (cls::Convert(from, program, text.c_str(), mid.data(), mid.size(), &n1) != 0) std::abort();
    if (cls::Convert(program, from, mid.data(), back.data(), back.size(), &n2) != 0) std::abort();
    if (n2 != text.size()) std::abort();
    for (size_t i = 0; i < n2; ++i)
      if (back[i] != text[i] && back[i] != '?') std::abort();
  }
  const char* end = text.c_str() + text.size();
  for (const char* p = text.c_str(); *p != 0;) {
    size_t n = cls::CharLength(from, p);
    if (n == 0 || p + n > end) std::abort();
    p += n;
  }
  if (text.size() > 2) {
    std::string pattern = text.substr(text.size() / 2, 2);
    const char* hit = cls::Search(from, text.c_str(), pattern.c_str(), static_cast<WORD>(data[2] & 3));
    if (hit != nullptr && (hit < text.c_str() || hit >= end)) std::abort();
  }
  return 0;
}
