// The structural edit's address adjustment (rows, columns or sheets
// inserted or deleted) and the shared line table of the engine.
#pragma once

#include <cstdint>

#include "celltypes.h"

// AddrAdjustStructEdit: passes the address through the edit in force; 0
// when it survives (written back), non-zero when the edit removed it.
int AddrAdjustStructEdit(CellAddr* address);
// LineTableEnsure: room for `lines` lines in the shared line table; 0 or 9218.
int LineTableEnsure(int lines);
