// A typed text calculated in place (F9 in an edit field): the text is
// compiled as a formula of the cell under the pointer, evaluated in the
// current sheet, and replaced by its value as a text that enters the same
// value again.
#include <algorithm>
#include <cstring>

#include "command.h"
#include "entryparse.h"
#include "formula.h"
#include "numfmt.h"
#include "slots.h"
#include "valstack.h"
#include "view.h"

namespace {
constexpr int kCodeBytes = 1100;
}  // namespace

int FormulaTextEvalToText(char* text, int limit, int* length) {
  if (text == nullptr || text[0] == 0) return 0;
  // A label is no formula: the fault is at its start.
  if (!EntryStartsValue(static_cast<uint8_t>(text[0])) || IsLabelPrefix(static_cast<uint8_t>(text[0]))) {
    if (length != nullptr) *length = 0;
    return -1;
  }
  uint8_t code[kCodeBytes];
  uint16_t read = 0, codeLength = 0;
  if (FormulaCompile(text, CellPointerAddress(), code, &read, &codeLength, 0) != 0) {
    // The caller edits at the compiler's fault.
    if (length != nullptr) *length = std::min<int>(read, static_cast<int>(std::strlen(text)));
    return -1;
  }
  const int depth = VsDepth();
  FormulaEvalInSheet(code);
  if (VsDepth() <= depth) return -1;
  char out[kFormatBufferMax + 1] = {};
  int n = 0;
  const uint8_t type = VsTopType();
  if (type & kVsMaskText) {
    // A text value comes back as a label, with the prefix that keeps it one.
    char* owned = nullptr;
    const char* v = "";
    if (type == kVsLabel) {
      const char* label = static_cast<const char*>(VsPeekSlot(0));
      v = label != nullptr ? label : "";
    } else {
      owned = VsPopString();
      v = owned != nullptr ? owned : "";
    }
    const bool prefixed = v[0] == 0 || EntryStartsValue(static_cast<uint8_t>(v[0])) || IsLabelPrefix(static_cast<uint8_t>(v[0]));
    n = prefixed ? 1 : 0;
    out[0] = '\'';
    const int room = static_cast<int>(sizeof out) - 1 - n;
    const int copied = std::min(static_cast<int>(std::strlen(v)), room);
    std::memcpy(out + n, v, static_cast<size_t>(copied));
    n += copied;
    if (owned != nullptr) MemFree(owned, static_cast<uint16_t>(std::strlen(owned) + 1));
  } else {
    n = VsFormatGeneral(out);
  }
  if (VsDepth() > depth) VsDropMany(VsDepth() - depth);
  if (n <= 0 || n >= limit) return -1;
  std::memcpy(text, out, static_cast<size_t>(n));
  text[n] = 0;
  if (length != nullptr) *length = n;
  return 1;
}
