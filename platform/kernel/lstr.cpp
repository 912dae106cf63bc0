// The KERNEL string routines. A null string reads as empty, as it did for
// the callers' far-pointer checks; nothing is written through a null target.
#include <win/kernel.h>

#include "kansi.h"

#include <cstring>

WINLAYER_API int lstrlen(LPCSTR s) { return s ? static_cast<int>(std::strlen(s)) : 0; }

WINLAYER_API LPSTR lstrcpy(LPSTR dst, LPCSTR src) {
  if (!dst) return nullptr;
  if (!src) src = "";
  std::memmove(dst, src, std::strlen(src) + 1);
  return dst;
}

WINLAYER_API LPSTR lstrcpyn(LPSTR dst, LPCSTR src, int max) {
  if (!dst || max <= 0) return dst;
  if (!src) src = "";
  size_t n = 0;
  while (n + 1 < static_cast<size_t>(max) && src[n]) ++n;
  std::memmove(dst, src, n);
  dst[n] = 0;
  return dst;
}

WINLAYER_API LPSTR lstrcat(LPSTR dst, LPCSTR src) {
  if (!dst) return nullptr;
  if (!src) return dst;
  std::memmove(dst + std::strlen(dst), src, std::strlen(src) + 1);
  return dst;
}

WINLAYER_API int lstrcmp(LPCSTR a, LPCSTR b) {
  return kansi::Collate(reinterpret_cast<const unsigned char*>(a ? a : ""),
                        reinterpret_cast<const unsigned char*>(b ? b : ""), false);
}

WINLAYER_API int lstrcmpi(LPCSTR a, LPCSTR b) {
  return kansi::Collate(reinterpret_cast<const unsigned char*>(a ? a : ""),
                        reinterpret_cast<const unsigned char*>(b ? b : ""), true);
}
