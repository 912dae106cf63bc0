// Character services on arbitrary bytes: no routine may read or write past
// a string's terminator or a destination's size, also when the text ends
// inside a multi-byte character. The first byte picks the driver and the
// groups; the rest is the text, kept in a buffer of exactly its size.
#include <cstdint>
#include <cstring>
#include <vector>

#include "mbcs.h"
#include "mbcs_test_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  uint8_t control = data[0];
  CountrySetDriver((control & 1) ? &testdriver::kDriver : nullptr);
  std::vector<char> text(data + 1, data + size);
  text.push_back(0);
  const char* s = text.data();
  const char* end = s + std::strlen(s);

  const char* p = s;
  while (CharReadNext(&p) != 0) {
  }
  p = end;
  while (CharBack(&p, s) != 0) {
  }
  StrCharCount(s);
  p = s;
  SkipBlanks(&p);
  SkipNonBlanks(&p);
  StrCompareNoCase(s, s);
  p = s;
  StrFindNoCase(&p, "a\x10\x80");

  uint8_t a = uint8_t((control >> 1) & 0x1F), b = uint8_t((control >> 3) & 0x1F);
  uint16_t room = uint16_t(1 + (control >> 5) * 3);
  std::vector<char> out(room);
  GroupTextConvert(a, b, LeadByteTable(), LeadByteTable(), s, out.data(), room);
  std::vector<char> token(room);
  TextTokenExtract(1, ";", 1, s, int(room), token.data());

  // In place: room for every character to grow by two bytes.
  std::vector<char> buf(text.size() * 3 + 1);
  std::memcpy(buf.data(), s, text.size());
  StrCaseMap(buf.data(), (control & 2) ? 1 : 2);
  char* c = buf.data();
  while (*c != 0 && CharDelete(&c) != 0) {
  }
  CountrySetDriver(nullptr);
  return 0;
}
