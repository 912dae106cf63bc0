// Fuzz target: arbitrary bytes as the external form of a formula (what a
// worksheet file holds); whatever imports is evaluated, printed and
// exported again.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "formula.h"
#include "fprint.h"
#include "fuzz_start.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FormulaFuzzStart();
  if (size > 4000) return 0;
  uint8_t code[kFormulaCodeMax];
  uint16_t length = 0;
  uint8_t flags = 0;
  CellAddr at = MakeCellAddr(3, 0, 7);
  uint16_t r = FormulaCodeImport(data, uint16_t(size), code, &length, at, kExportFileRelative, &flags);
  if (r != 0) return 0;
  if (length > kFormulaCodeMax) std::abort();
  int depth = VsDepth();
  FormulaEval(code);
  if (VsDepth() != depth + 1) std::abort();
  VsDropOne();
  char printed[1200];
  FormulaPrintState st{printed, int16_t(sizeof printed), code, length, nullptr, at};
  FormulaDecompile(&st, 0, nullptr, 0x80);
  uint8_t ext[kExternalCodeMax];
  uint16_t extSize = sizeof ext;
  FormulaCodeExportCode(code, length, ext, &extSize, at, kExportFileRelative);
  FormulaFreeOperands(0, code);
  return 0;
}
