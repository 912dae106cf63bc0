// What the reference layer's name routines share among themselves.
#pragma once

#include "nameitem.h"

// NameCopiesUndefine: what other open files keep of a file's name (their
// copies of it under the negative ids they know the file by) becomes
// undefined, and the formulas using those copies are told. 0 or 9218.
int NameCopiesUndefine(NameItemData* item, const char* name);
