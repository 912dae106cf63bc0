// Test doubles of the reader's character-set service, whose owner sits
// above this library: its own tests write texts as they stand.
#include <cstring>

#include "charset.h"
#include "standin.h"

VLX_TEST_DOUBLE int FileTextTranslate(const char* source, char* dest, int room, int) {
  if (!source || !dest || room <= 0) return 0;
  size_t n = std::strlen(source);
  if (n + 1 > size_t(room)) return 0;
  std::memmove(dest, source, n + 1);
  return 1;
}
VLX_TEST_DOUBLE void FileCharsetSelectKind(uint16_t) {}
