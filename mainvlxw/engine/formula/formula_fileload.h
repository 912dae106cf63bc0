// What the external-form import needs of the file layer while a worksheet
// file is loaded: the load fix-up list of formulas that named range names,
// the name-collecting load state, the reference option of the shell that
// makes sheets relative too, and the character-set conversion of texts.
// The definitions in standin_<owner>.cpp are the least working forms,
// weak, so the file layer's own replace them.
#pragma once

#include <cstdint>

#include "celltypes.h"
#include "chain.h"
#include "charset.h"

// LoadFixupList: formula addresses (4-byte CellAddr items) that the import
// appends while g_loadFixupListInUse is non-zero; the file layer owns the list
// and resolves those formulas once every name of the file has been read.
extern ChainList* LoadFixupList;
extern uint8_t g_loadFixupListInUse;
// g_fileLoadCollectingNames: non-zero while the file layer gathers the names
// of a file; a name then never becomes a plain cell reference.
extern uint8_t g_fileLoadCollectingNames;
// g_refSheetRelativeOption: non-zero when the shell's reference option asks
// for relative sheets to be written relative to the formula's sheet.
extern uint8_t g_refSheetRelativeOption;

// LoadFixupAdd: appends a formula address to the list when it is in use.
// 0, or 9218 when the list cannot grow.
uint16_t LoadFixupAdd(CellAddr formula);
