// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include <cstring>
#include "formula_fileload.h"
#include "standin.h"

VLX_TEST_DOUBLE int FileTextTranslate(const char* source, char* dest, int room, int direction) {
  (void)direction;
  if (!source || !dest || room <= 0) return 0;
  size_t n = std::strlen(source);
  if (n + 1 > size_t(room)) return 0;
  std::memmove(dest, source, n + 1);
  return 1;
}
