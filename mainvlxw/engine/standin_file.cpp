// Least forms of services of the file layer that it does not give yet: each
// answers as its absence would.
#include "arith.h"
#include "celltypes.h"
#include "engine_deps.h"
#include "valstack.h"
#include "standin.h"

// One cell pool id per file entry; the file layer's 16-byte entries replace
// this.
VLX_STANDIN(file) uint16_t* FileTableCellPoolId(uint16_t fileIndex) {
  static uint16_t poolIds[kSheetCount];
  return fileIndex < kSheetCount ? &poolIds[fileIndex] : nullptr;
}
