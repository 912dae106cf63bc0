// Arbitrary bytes as the records of a pasted chart: each record is read
// only when all its bytes are there, and the chart-name map is freed after.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "exchange.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  if (ChartNameMapOpen() != 0) return 0;
  ChartRecordsPaste(bytes.data(), uint32_t(bytes.size()), 0, int(size & 1));
  ChartNameMapClose();
  return 0;
}
