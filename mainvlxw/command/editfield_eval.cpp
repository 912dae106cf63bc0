// The edit field's in-place evaluation (F9): the typed formula's value
// replaces its text. Alone in its file, so that a program part with a
// formula layer of its own can link the edit field without it.
#include <cstring>

#include "command.h"
#include "editfield.h"
#include "entryparse.h"
#include "formula.h"
#include "numfmt.h"
#include "ritext.h"
#include "valstack.h"
#include "view.h"

namespace {

constexpr uint16_t kFormulaCodeSize = 1100;
constexpr uint16_t kTextErr = 1804, kTextNa = 1805;

// The value on top of the stack as the text that replaces the field's
// (popped). False when nothing usable is there.
bool ValueText(char* out, size_t room) {
  const uint8_t type = VsTopType();
  if (type & (kVsErr | kVsNa)) {
    VsDropOne();
    const char* s = TextById(type & kVsErr ? kTextErr : kTextNa);
    if (!s) s = "";
    if (std::strlen(s) >= room) return false;
    std::strcpy(out, s);
    return true;
  }
  if (type & kVsMaskText) {
    char* s = VsPopString();
    if (!s) return false;
    const bool fits = std::strlen(s) < room;
    if (fits) std::strcpy(out, s);
    delete[] s;
    return fits;
  }
  if (type & kVsBlank) {
    VsDropOne();
    out[0] = 0;
    return true;
  }
  if (!(type & kVsNumber)) return false;
  char buffer[64];
  const int n = VsFormatGeneral(buffer);
  if (n < 0 || static_cast<size_t>(n) >= room) return false;
  std::memcpy(out, buffer, static_cast<size_t>(n));
  out[n] = 0;
  return true;
}

}  // namespace

// The text is a formula typed into the field: its value replaces it. The
// stack is left as it was whatever happens.
int FormulaTextEvalToText(char* text, int limit, int* length) {
  const int n = static_cast<int>(std::strlen(text));
  if (n == 0) return 0;
  if (!EntryStartsValue(static_cast<uint8_t>(text[0])) || IsLabelPrefix(static_cast<uint8_t>(text[0]))) {
    if (length) *length = 0;
    return -1;
  }
  const int depth = VsDepth();
  uint32_t format = 0x7F;
  const int used = TextToNumberFmt(text, n, &format);
  if (!(used == n && VsDepth() > depth)) {
    if (VsDepth() > depth) VsDropMany(VsDepth() - depth);
    uint8_t code[kFormulaCodeSize];
    uint16_t read = 0, codeLength = 0;
    if (FormulaCompile(text, CellPointerAddress(), code, &read, &codeLength, 0) != 0) {
      if (length) *length = read <= n ? read : n;
      return -1;
    }
    FormulaEvalInSheet(code);
    if (VsDepth() <= depth) {
      if (length) *length = n;
      return -1;
    }
  }
  char value[kEditFieldMaxText + 1];
  const size_t room = limit > 0 && limit <= kEditFieldMaxText + 1 ? static_cast<size_t>(limit) : sizeof value;
  const bool ok = ValueText(value, room);
  if (VsDepth() > depth) VsDropMany(VsDepth() - depth);
  if (!ok) {
    if (length) *length = n;
    return -1;
  }
  std::strcpy(text, value);
  if (length) *length = static_cast<int>(std::strlen(value));
  return 1;
}
