// Least working forms of the file layer's load state for the external-form
// import: no file is being loaded, no list is in use, texts are in the
// program's own character set. Weak, so the file layer's own replace them.
#include <cstring>

#include "formula_fileload.h"

#define VLX_WEAK __attribute__((weak))

VLX_WEAK ChainList* LoadFixupList = nullptr;
VLX_WEAK uint8_t LoadFixupListInUse = 0;
VLX_WEAK uint8_t FileLoadCollectingNames = 0;
VLX_WEAK uint8_t RefSheetRelativeOption = 0;

