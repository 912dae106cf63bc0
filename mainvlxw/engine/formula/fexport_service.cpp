// The external formula form as the add-in interface reaches it: code given
// by the caller turned into its external form and back, each copied into
// the caller's own buffers so that nothing of the engine's memory is handed
// out.
#include <algorithm>
#include <cstring>

#include "fcode.h"
#include "formula_internal.h"

namespace {
constexpr uint16_t kExportServiceRoom = 2048;
}  // namespace

uint16_t FormulaCodeExportService(const uint8_t* code, uint16_t codeLength, CellAddr at, uint16_t mode,
                                  uint8_t* out, uint16_t* size) {
  if (code == nullptr || out == nullptr || size == nullptr) return kMsgExportRoom;
  uint16_t room = std::min(*size, kExportServiceRoom);
  const uint16_t r = FormulaCodeExportCode(code, codeLength, out, &room, at, mode);
  *size = r == 0 ? room : 0;
  return r;
}

uint16_t FormulaCodeImportService(const uint8_t* ext, uint16_t extLength, CellAddr at, uint16_t mode,
                                  uint8_t* code, uint16_t* codeLength, uint8_t* flags) {
  if (ext == nullptr || code == nullptr || codeLength == nullptr) return kMsgExportRoom;
  uint8_t buffer[kFormulaCodeMax + 1];
  uint16_t length = 0;
  uint8_t gathered = 0;
  if (uint16_t r = FormulaCodeImport(ext, extLength, buffer, &length, at, mode, &gathered)) return r;
  if (length > *codeLength) {
    // The caller's buffer cannot take it: the operands it holds go back.
    FormulaFreeOperands(0, buffer);
    return kMsgExportRoom;
  }
  std::memcpy(code, buffer, length);
  *codeLength = length;
  if (flags != nullptr) *flags = gathered;
  return 0;
}
