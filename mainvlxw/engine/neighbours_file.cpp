// Least working forms of the file layer's services used by the engine.
#include "arith.h"
#include "celltypes.h"
#include "engine_deps.h"
#include "valstack.h"

// One cell pool id per file entry; the file layer's 16-byte entries replace
// this.
__attribute__((weak)) uint16_t* FileTableCellPoolId(uint16_t fileIndex) {
  static uint16_t poolIds[kSheetCount];
  return fileIndex < kSheetCount ? &poolIds[fileIndex] : nullptr;
}
