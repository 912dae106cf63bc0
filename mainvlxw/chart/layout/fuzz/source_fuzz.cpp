// Feeds arbitrary source texts (they come from files: a fixed field that
// need not end in a zero) to the reader of their file part and to the
// resolution of a graph's chart.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "namedobj.h"
#include "objname.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  char file[kNamedObjectSourceMax + 1];
  ChartSourceFilePart(reinterpret_cast<const char*>(data), size, file, sizeof file);
  NamedDisplayObject o{};
  o.graphType = kGraphNamedChart;
  std::memcpy(o.source, data, size < sizeof o.source ? size : sizeof o.source);
  ChartSourceIsForeign(&o);
  ChartSourceFilePart(o.source, sizeof o.source, file, 4);
  return 0;
}
