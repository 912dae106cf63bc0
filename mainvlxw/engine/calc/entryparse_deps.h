// Services of the attribute store and the display layer that the entry
// reader and the cell entry use; weak least forms in standin_attrs.cpp.
#pragma once

#include <cstdint>

#include "attrstore.h"
#include "celltypes.h"
#include "view.h"

// The cell under the cell pointer.
// The resolved attribute words of `count` cells from `a` (host service 413).
void CellAttrWordsEffective(CellAddr a, int count, uint32_t* out);
// The sheet's label prefix (414).
uint8_t SheetLabelPrefixGet(unsigned sheet);
// The label prefix of a cell's attribute word: its named style's alignment,
// else the sheet's default prefix.
uint8_t StyleLabelPrefix(unsigned sheet, uint32_t word);
// 9284 when the cell is protected under sheet protection, else 0.
uint16_t CellCheckProtected(CellAddr a);
// Gives a cell in automatic format the format that the typed entry implied.
uint16_t AutoFormatOnEntry(CellAddr a, uint16_t code, uint16_t currency);
