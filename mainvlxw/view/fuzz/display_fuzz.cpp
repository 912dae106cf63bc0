// Feeds outside bytes to the display's readers: a cell text with attribute
// codes and group characters measured with and without wrapping (labels
// come from worksheet files), and a packed device-independent picture played
// into a box (pictures come from recorded streams and the clipboard).
#include <win/gdi.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cellmetrics.h"
#include "devops.h"
#include "drawxform.h"
#include "fmtstate.h"
#include "fonttable.h"
#include "fuzz_device.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzDevice device(64, 32);
  if (size == 0) return 0;
  const uint8_t* rest = data + 1;
  size_t n = size - 1;
  if (data[0] & 1) {
    Ops().rectMap(0, 0, 63, 31, -1);
    if (Ops().picture(6, rest, uint32_t(n)) < -3) __builtin_trap();
    return 0;
  }
  std::string text(reinterpret_cast<const char*>(rest), n);
  text = text.c_str();
  int limit = (data[0] >> 1) * 4;
  MeasureInfo info{};
  LineMetrics lm{};
  int w = TextWrapMeasure(int16_t((data[0] >> 5) & 7), &info, &lm, text.c_str(), limit, (data[0] & 2) != 0);
  if (w < 0 || lm.chars > int(text.size())) __builtin_trap();
  return 0;
}
