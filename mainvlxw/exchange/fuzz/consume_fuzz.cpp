// Reads arbitrary bytes as a pasted exchange block into a worksheet: the
// block, its source reference, its worksheet data and its chart records
// may come from another program, so every read must stay inside the bytes
// given and end with 0 or a message.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "arith.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "exchange.h"
#include "filehandle.h"
#include "openfile.h"
#include "valstack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    ArithModeSelect(0);
    ValueStackInit();
    CellStoreInit();
    CellWritersInit();
    FileOpenDesc d;
    std::memset(&d, 0, sizeof d);
    FileHandleSetClosed(&d.reserveHandle);
    FileRecordCreate(&d, 1);
    return true;
  }();
  (void)ready;
  if (size > 200000) return 0;
  // An exact copy, so that a read past the end is a read past the copy.
  std::vector<uint8_t> block(data, data + size);
  RangeDesc target;
  MakeRangeDesc(&target, MakeCellAddr(2, 0, 3), MakeCellAddr(2, 0, 3));
  const uint16_t low = size & 1 ? 31 : 1, high = size & 2 ? 7 : 0;
  ExchangeConsume(&target, high, low, nullptr, block.data(), uint32_t(block.size()));
  ExchangeWriterReset();
  return 0;
}
