// Least forms of the file layer's services for the formula layer: the load
// state of the external-form import (no file is being loaded, no list is in
// use, texts are in the program's own character set).
#include <cstring>

#include "extfile.h"
#include "feval_neighbours.h"
#include "formula_fileload.h"
#include "standin.h"

VLX_STANDIN(file) ChainList* LoadFixupList = nullptr;

VLX_STANDIN(file) uint8_t g_loadFixupListInUse = 0;

VLX_STANDIN(file) uint8_t g_fileLoadCollectingNames = 0;

VLX_STANDIN(file) uint8_t g_refSheetRelativeOption = 0;

