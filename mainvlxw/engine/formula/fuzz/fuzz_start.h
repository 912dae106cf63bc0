// Start-up shared by the formula fuzz targets.
#pragma once

#include <cstdlib>

#include "arith.h"
#include "cellstore.h"
#include "ritext.h"
#include "valstack.h"
#include "win/dos.h"

// Prepares texts, arithmetic, value stack and cell store once per process; later calls return at
// once, so nothing here resets them between inputs.
inline void FormulaFuzzStart() {
  static bool started = false;
  if (started) return;
  started = true;
  char dos[260];
  // With the variable unset or its path not convertible, the program directory stays unchanged and
  // loading still goes ahead.
  if (const char* dir = std::getenv("WINLAYER_PROGRAM_DIR"))
    if (DosPathFromHost(dir, dos, sizeof dos) == 0) TextFileProgramDirSet(dos);
  LoadMainTextFile("Z5WTXT1.RI");
  ArithModeSelect(0);
  ValueStackInit();
  CellStoreInit();
}
