// @function names: texts 5345 + code (typed and printed) and 12889 + code
// (the external form's names of extended functions).
#include <cstring>

#include "formula_internal.h"
#include "kwtable.h"
#include "ritext.h"

namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }

bool SameName(const char* text, const char* name, int length) {
  for (int i = 0; i < length; ++i) {
    if (text[i] == 0 || Upper(text[i]) != Upper(name[i])) return false;
  }
  return text[length] == 0;
}

}  // namespace

unsigned AtFunctionByName(const char* name, int length) {
  // The list holds the names in capitals: the name is looked up in that form.
  char upper[kFunctionNameMax + 1];
  if (length <= 0 || length > kFunctionNameMax) return 0;
  for (int i = 0; i < length; ++i) {
    if (name[i] == 0) return 0;
    upper[i] = Upper(name[i]);
  }
  upper[length] = 0;
  const int index = FunctionNameIndex(upper);
  // The list's first text is that of the first code.
  return index < 0 ? 0 : unsigned(index) + (kFunctionNameFirstText - kTextFunctionBase);
}

const char* AtFunctionName(unsigned code) {
  const char* t = TextById(uint16_t(kTextFunctionBase + code));
  return t ? t : "";
}

const char* AtFunctionExternalName(unsigned code) {
  const char* t = TextById(uint16_t(kTextExternalNameBase + code));
  return t ? t : "";
}

unsigned AtFunctionByExternalName(const char* name, int length) {
  if (length <= 0) return 0;
  for (unsigned code = 167; code <= 292; ++code) {
    const char* t = TextById(uint16_t(kTextExternalNameBase + code));
    if (t && *t && SameName(t, name, length)) return code;
  }
  return 0;
}
