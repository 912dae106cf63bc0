// What the formatting layer offers the worksheet engine for a sheet whose
// formatting changed.
#pragma once

#include <cstdint>

// SheetMarkFormatChanged: the sheet's formatting counts as changed (its
// pagination and side-file data are redone) and its redraw is scheduled.
void SheetMarkFormatChanged(int sheet);
