// Feeds outside texts to the measurement, number and name readers: a
// measurement typed by the user, a number from a side file, a hidden range
// name from a worksheet file's name dictionary, a typed object name.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "chartset.h"
#include "fmtutil.h"
#include "namedobj.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.c_str();   // up to the first NUL, as the readers see a text
  MeasureUnitSet(size & 1);
  int16_t v = MeasureFromText(text.c_str());
  if (v < -1) __builtin_trap();
  if (DecimalToShort(text.c_str()) < 0) __builtin_trap();
  uint8_t index = 0;
  int slot = 0;
  uint16_t id = 0;
  if (GraphRangeNameDecode(text.c_str(), &index, &slot, &id)) {
    if (slot < 0 || slot >= kGraphParamCount) __builtin_trap();
  }
  // A typed object name: normalised within its 15 characters, and checked
  // against the (empty) objects of a format set.
  static FormatSet set;
  FormatSetInit(&set);
  CurrentFormatSet = &set;
  char name[16];
  if (NamedObjectNameFree(text.c_str(), name) && std::strlen(name) > kNamedObjectNameMax) __builtin_trap();
  CurrentFormatSet = nullptr;
  char out[16];
  MeasureToText(v, out, sizeof out, true);
  if (std::strlen(out) >= sizeof out) __builtin_trap();
  return 0;
}
