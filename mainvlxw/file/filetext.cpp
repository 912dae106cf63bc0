// Message texts as the file layer reads them.
#include <cstring>

#include "pathobj_internal.h"
#include "ritext.h"

void MessageTextCopy(uint16_t n, char* buffer, int size) {
  if (size <= 0) return;
  buffer[0] = 0;
  MessageText(n, buffer, size);
}
