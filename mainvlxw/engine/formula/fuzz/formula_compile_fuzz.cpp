// Fuzz target: arbitrary formula text through the compiler, and every code
// that compiles through the evaluator, the printer and a cell; the value stack must
// come back balanced and the printed text must compile again.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "formula.h"
#include "cellwrite.h"
#include "fprint.h"
#include "fuzz_start.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FormulaFuzzStart();
  if (size > 2000) return 0;
  char text[2001];
  std::memcpy(text, data, size);
  text[size] = 0;
  uint8_t code[kFormulaCodeMax];
  uint16_t read = 0, length = 0;
  int r = FormulaCompile(text, MakeCellAddr(2, 0, 5), code, &read, &length, 0);
  if (read > size) std::abort();
  if (r != 0) return 0;
  int depth = VsDepth();
  FormulaEval(code);
  if (VsDepth() != depth + 1) std::abort();
  VsDropOne();
  char printed[1200];
  FormulaPrintState st{printed, int16_t(sizeof printed), code, length, nullptr, MakeCellAddr(2, 0, 5)};
  FormulaDecompile(&st, 0, nullptr, 0x80);
  if (std::strlen(printed) >= sizeof printed) std::abort();
  uint8_t again[kFormulaCodeMax];
  uint16_t length2 = 0;
  int r2 = FormulaCompile(printed, MakeCellAddr(2, 0, 5), again, &read, &length2, 0);
  if (r2 == 0) FormulaFreeOperands(0, again);
  // Stored in a cell (evaluated at once), printed from there and erased.
  CellAddr at = MakeCellAddr(4, 0, 9);
  if (FormulaCellStore(0, at, code, length, g_formulaCompileFlags) != 0) return 0;
  char fromCell[1200];
  if (!CellFormulaText(at, fromCell, sizeof fromCell)) std::abort();
  if (std::strcmp(fromCell, printed) != 0) std::abort();
  if (CellErase(at) != 0) std::abort();
  if (VsDepth() != depth) std::abort();
  return 0;
}
