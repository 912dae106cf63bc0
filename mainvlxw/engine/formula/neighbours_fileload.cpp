// Least working forms of the file layer's load state for the external-form
// import: no file is being loaded, no list is in use, texts are in the
// program's own character set. Weak, so the file layer's own replace them.
#include <cstring>

#include "formula_fileload.h"

#define VLX_WEAK __attribute__((weak))

VLX_WEAK ChainList* LoadFixupList = nullptr;
VLX_WEAK uint8_t LoadFixupListInUse = 0;
VLX_WEAK uint8_t FileLoadCollectingNames = 0;
VLX_WEAK uint8_t RefSheetRelativeOption = 0;

VLX_WEAK int FileTextTranslate(const char* source, char* dest, int room, int direction) {
  (void)direction;
  if (!source || !dest || room <= 0) return 0;
  size_t n = std::strlen(source);
  if (n + 1 > size_t(room)) return 0;
  std::memmove(dest, source, n + 1);
  return 1;
}
