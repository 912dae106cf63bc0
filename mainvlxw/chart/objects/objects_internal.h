// What the drawn-object services share inside this library.
#pragma once

#include "dispsvc.h"
#include "packedlink.h"
#include "view.h"

namespace drawobj {

// Puts the working sheet back when a walk over other sheets ends.
struct WorkSheetKept {
  int sheet = WorkSheetNumber();
  ~WorkSheetKept() { WorkSheetSelect(sheet); }
};

}  // namespace drawobj
