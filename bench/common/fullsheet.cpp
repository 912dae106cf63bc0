/*
 * Prepares the global state that worksheet benchmarks run on. OpenOneFile sets up the value stack
 * through which FillMixedSheet passes its numbers, so it has to run first. Each fill starts by
 * emptying the store and the formula chain.
 */
#include "fullsheet.h"

#include <cstdlib>
#include <string>

#include "arith.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "openfile.h"
#include "recalc.h"
#include "valstack.h"

namespace benchsheet {

void UseHeadlessLayer(const char* home) {
  setenv("WINLAYER_HEADLESS", "1", 0);
  setenv("WINLAYER_PROGRAM_DIR", VLX_BIN_DIR, 0);
  setenv("WINLAYER_HOME", home, 0);
}

void ClearSheet() {
  g_formulaHead = g_formulaTail = nullptr;
  g_formulaCount = 0;
  CellStoreClearAll();
  CellStoreInit();
  g_formulaHead = g_formulaTail = nullptr;
  g_formulaCount = 0;
}

void FillMixedSheet() {
  ClearSheet();
  uint16_t pos = 0;
  for (unsigned r = 0; r < kRows; ++r)
    for (unsigned c = 0; c < kColumns; ++c) {
      CellAddr a = MakeCellAddr(c, 0, r);
      unsigned n = r * kColumns + c;
      // A row is 256 cells, so n % 16 equals c % 16 and the kinds form whole columns: formulas in
      // 5, 21 and on, labels in 3, 11 and on.
      if (n % 16 == 5 && c >= 2) {
        CellPutFormulaText(a, "+A1*2+B1", &pos);
      } else if (n % 8 == 3) {
        CellPutLabel(a, ("'row " + std::to_string(r)).c_str(), 0);
      } else {
        long double v = n % 4 == 1 ? (long double)(n % 1000) : n / 7.0L;
        VsPushFloat10(&v);
        CellPutStackNumber(a);
      }
    }
}

int16_t OpenOneFile() {
  ArithModeSelect(0);
  ValueStackInit();
  CellStoreInit();
  CellWritersInit();
  FileListReset(0);
  FileOpenDesc desc{};
  FileRecordCreate(&desc, 1);
  return CurrentFile();
}

}  // namespace benchsheet
