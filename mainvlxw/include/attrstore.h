// The sheet attribute store's answers that layers outside the format layer
// ask for.
#pragma once

#include <cstdint>

// The sheet's default 32-bit attribute word (host service 415): the format
// code in the low 7 bits, bit 7 the sheet's protection.
uint32_t SheetDefaultAttrGet(int sheet);
