// Services of the display layer, the format commands and the attribute
// store that the entry reader and the cell entry use; the format commands'
// weak least form is in standin_attrs.cpp.
#pragma once

#include <cstdint>

#include "attrstore.h"
#include "celltypes.h"
#include "view.h"

// Gives a cell in automatic format the format that the typed entry implied.
uint16_t AutoFormatOnEntry(CellAddr a, uint16_t code, uint16_t currency);
