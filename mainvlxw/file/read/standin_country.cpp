// Without the country driver's character sets a file's text is taken as
// it stands.
#include <cstring>
#include "read_neighbours.h"
#include "standin.h"

namespace {
int copyText(const char* source, char* dest, int room) {
  size_t n = std::strlen(source);
  if (room <= 0 || n + 1 > size_t(room)) return 0;
  std::memcpy(dest, source, n + 1);
  return 1;
}
}  // namespace

VLX_STANDIN(country) int TextToFileCharset(const char* s, char* d, int room, uint8_t, const uint8_t*) {
  return copyText(s, d, room);
}

VLX_STANDIN(country) int TextFromFileCharset(const char* s, char* d, int room, uint8_t, const uint8_t*) {
  return copyText(s, d, room);
}
