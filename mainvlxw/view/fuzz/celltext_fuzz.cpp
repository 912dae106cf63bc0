// Feeds label texts (they come from worksheet files) to the cell text
// output with every mode, width and attribute bit a painter can pass, and to
// the character count: attribute sequences, group characters and cut
// sequences must draw what they can and never read past the terminator.
#include <win/gdi.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "celltext.h"
#include "devops.h"
#include "fmtstate.h"
#include "fonttable.h"
#include "fuzz_device.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzDevice device(96, 48);
  if (size < 3) return 0;
  // The text is copied without a terminator of its own, so that a reader
  // running past the end is seen by the sanitizers.
  std::string text(reinterpret_cast<const char*>(data + 3), size - 3);
  text = text.c_str();
  int16_t mode = int16_t(data[0] % 12);
  int16_t valign = int16_t((data[0] >> 4) % 7);
  uint16_t attrs = uint16_t(data[1] & 0x5F);
  int16_t font = int16_t(int(data[2] % 40) - 2);
  int16_t width = int16_t(data[1] >> 1);
  CellTextColourForget();
  CellTextOut(font, 10, 20, 255, mode, width, valign, attrs, text.c_str());
  CellTextOut(font, 10, 20, 255, mode, width, valign, 0, text.c_str());
  int n = TextCharCount(text.c_str());
  if (n < 0 || size_t(n) > text.size()) __builtin_trap();
  return 0;
}
