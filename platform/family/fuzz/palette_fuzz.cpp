// Any bytes as a palette file and as the icon table: either a well-formed
// file within its bounds that encodes back to the same bytes, or nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "palfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PaletteFile f;
  if (PaletteDecode(data, size, &f)) {
    if (f.entries.size() > kPaletteMaxEntries || f.name.size() > kPaletteMaxName) std::abort();
    for (const PaletteEntry& e : f.entries)
      if (e.description.size() > kPaletteMaxDescription || e.file.size() > kPaletteMaxFileName) std::abort();
    if (PaletteEncode(f) != std::string(reinterpret_cast<const char*>(data), size)) std::abort();
  }
  std::vector<IconTableRecord> t;
  if (IconTableDecode(data, size, &t)) {
    if (t.size() > kIconTableMax) std::abort();
    if (IconTableEncode(t) != std::string(reinterpret_cast<const char*>(data), size)) std::abort();
  }
  return 0;
}
