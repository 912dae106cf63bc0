// Q7WLSTR: the byte and text routines the version manager's libraries call
// by ordinal. A null text reads as empty; a null destination is left alone.
#include <vmcore/q7wlstr.h>
#include <win/kernel.h>

#include <cstring>

namespace {

// These routines check their pointers, then hand the work to the C library or to lstrcmpi. Counts
// are WORDs, so a counted call covers at most 65535 bytes. When bytes are compared, a null buffer
// sorts before one that is not null.
int CompareBytes(const void* a, const void* b, WORD n) {
  if (!n) return 0;
  if (!a || !b) return (a ? 1 : 0) - (b ? 1 : 0);
  return std::memcmp(a, b, n);
}

void* CopyBytes(void* destination, const void* source, WORD n) {
  // With memmove the two areas may overlap.
  if (destination && source && n) std::memmove(destination, source, n);
  return destination;
}

void* Fill(void* destination, BYTE value, WORD n) {
  if (destination && n) std::memset(destination, value, n);
  return destination;
}

int CompareText(const char* a, const char* b) { return lstrcmpi(a ? a : "", b ? b : ""); }

char* CopyText(char* destination, const char* source) {
  if (!destination) return destination;
  const char* s = source ? source : "";
  std::memmove(destination, s, std::strlen(s) + 1);
  return destination;
}

// Counting stops at 65535, so a longer text answers 65535 instead of a wrapped number.
WORD Length(const char* text) { return text ? static_cast<WORD>(strnlen(text, 0xFFFF)) : 0; }

// The result is ended even when the text is cut, so the destination needs n + 1 bytes: "abcdef"
// with n = 3 writes "abc" and a zero.
char* CopyAtMost(char* destination, const char* source, WORD n) {
  if (!destination) return destination;
  const char* s = source ? source : "";
  size_t k = strnlen(s, n);
  std::memmove(destination, s, k);
  destination[k] = 0;
  return destination;
}

char* Append(char* destination, const char* source) {
  if (!destination) return destination;
  CopyText(destination + std::strlen(destination), source);
  return destination;
}

}  // namespace

WINLAYER_EXPORTS_BEGIN
  WINLAYER_EXPORT(kLstrOrdCompareBytes, CompareBytes)
  WINLAYER_EXPORT(kLstrOrdCopyBytes, CopyBytes)
  WINLAYER_EXPORT(kLstrOrdFill, Fill)
  WINLAYER_EXPORT(kLstrOrdCompareText, CompareText)
  WINLAYER_EXPORT(kLstrOrdCopyText, CopyText)
  WINLAYER_EXPORT(kLstrOrdLength, Length)
  WINLAYER_EXPORT(kLstrOrdCopyAtMost, CopyAtMost)
  WINLAYER_EXPORT(kLstrOrdAppend, Append)
WINLAYER_EXPORTS_END
