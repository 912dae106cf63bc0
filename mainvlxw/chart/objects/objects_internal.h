// What the drawn-object services share inside this library.
#pragma once

#include <cstring>

#include "dispsvc.h"
#include "view.h"

namespace drawobj {

// The records lie packed in pool blocks: their links are read bytewise.
template <typename T>
T* Load(T* const* link) {
  T* v;
  std::memcpy(&v, link, sizeof v);
  return v;
}

// Puts the working sheet back when a walk over other sheets ends.
struct WorkSheetKept {
  int sheet = WorkSheetNumber();
  ~WorkSheetKept() { WorkSheetSelect(sheet); }
};

}  // namespace drawobj
