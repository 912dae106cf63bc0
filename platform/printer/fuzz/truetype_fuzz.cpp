// Face files are outside bytes: the reader of a damaged face answers no
// glyphs or no font program, and never reads outside the file.
#include <cstdint>
#include <vector>

#include "../pscript/truetype.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ps::TrueType tt;
  if (!tt.Parse(std::vector<uint8_t>(data, data + size))) return 0;
  std::map<uint8_t, uint16_t> codes;
  for (int c = 32; c < 256; c += 7)
    if (uint16_t g = tt.GlyphOfAnsi(uint8_t(c))) codes[uint8_t(c)] = g;
  tt.Type42("VXF1", codes);
  return 0;
}
