// Least forms of the file layer's load state for the external-form import:
// no file is being loaded, no list is in use, texts are in the program's own
// character set.
#include <cstring>

#include "formula_fileload.h"
#include "standin.h"

VLX_STANDIN(file) ChainList* LoadFixupList = nullptr;

VLX_STANDIN(file) uint8_t LoadFixupListInUse = 0;

VLX_STANDIN(file) uint8_t FileLoadCollectingNames = 0;

VLX_STANDIN(file) uint8_t RefSheetRelativeOption = 0;
