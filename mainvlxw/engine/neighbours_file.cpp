// Least working forms of the file layer's services used by the engine.
#include "arith.h"
#include "celltypes.h"
#include "engine_deps.h"
#include "valstack.h"

// One cell pool id per file entry; the file layer's 16-byte entries replace
// this.
__attribute__((weak)) uint16_t* FileTableCellPoolId(uint16_t fileIndex) {
  static uint16_t poolIds[kSheetCount];
  return fileIndex < kSheetCount ? &poolIds[fileIndex] : nullptr;
}

__attribute__((weak)) uint16_t RoundTo14Switch = 0;

// The top number to n significant digits: n minus its decimal exponent
// decimal places (operation 56), unless that count lies outside -100 to 116.
__attribute__((weak)) void SignificantDigitsStep(int n) {
  int e = ArithDecimalExponent();
  if (e == -128 || e == -127) return;
  int places = n - e;
  if (places < -100 || places > 116) return;
  ArithRoundPlaces(int16_t(places));
}
