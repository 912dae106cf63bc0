// Fuzz target: any bytes as a worksheet file, read whole into an empty
// worksheet. A read must end with 0 or a message, never crash or overrun.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "arith.h"
#include "attrstore.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "recalc.h"
#include "filehandle.h"
#include "openfile.h"
#include "valstack.h"
#include "wksread.h"

// The program's transfer flags (bit 3: the caller reads on after the
// records).
extern uint16_t g_exchangeFlags;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    ArithModeSelect(0);
    ValueStackInit();
    CellStoreInit();
    CellWritersInit();
    return true;
  }();
  (void)ready;
  if (size > 200000) return 0;
  CellStoreClearAll();
  g_formulaHead = g_formulaTail = nullptr;  // the store freed the chain's bodies
  g_formulaCount = 0;
  CellStoreInit();
  ValueStackInit();
  // The attributes, style table and kept records of the last input go.
  AttrStoreReset();
  FormatKeptRecordsFree(0);
  StyleTableFree(static_cast<StyleTable*>(FileGetFormatTable(0)));
  FileSetFormatTable(0, nullptr);
  // The reader reads a memory image in place of a file.
  FileMemImage = {};
  FileMemImage.mode = 1;
  FileMemImage.base = const_cast<uint8_t*>(data);
  FileMemImage.limit = uint32_t(size);
  FileMemImage.end = uint32_t(size);
  // Half the inputs leave the image just after their last record.
  g_exchangeFlags = (size & 1) ? 8 : 0;
  FileHandleRec h;
  FileHandleSetClosed(&h);
  WksReadFile(&h, 0, 0, 3);
  g_exchangeFlags = 0;
  FileMemImage = {};
  return 0;
}
