// Bounded text output shared by the reference writers: every put checks the
// room left, and a writer that overflows puts its cursor back.
#pragma once

#include <cstdint>
#include <cstring>

#include "celladdr.h"

struct RefOut {
  char* p;
  const char* limit;
  bool full = false;
  // room for n bytes and a terminator after them
  bool room(size_t n) {
    if (full || p == nullptr || limit == nullptr || p >= limit || size_t(limit - p) <= n) {
      full = true;
      return false;
    }
    return true;
  }
  void put(char c) {
    if (room(1)) *p++ = c;
  }
  void puts(const char* s, size_t n) {
    if (room(n)) {
      std::memcpy(p, s, n);
      p += n;
    }
  }
  void puts(const char* s) { puts(s, std::strlen(s)); }
  void terminate() {
    if (p != nullptr && limit != nullptr && p < limit) *p = 0;
    else full = true;
  }
};

// Finishes a writer: on overflow the cursor stays at `start` (terminated when
// there is room); answers 0 or kMsgRefTextNoRoom.
inline int RefOutFinish(char** cursor, char* start, const char* limit, RefOut& o, bool terminated) {
  if (o.full) {
    if (start != nullptr && limit != nullptr && start < limit) *start = 0;
    *cursor = start;
    return kMsgRefTextNoRoom;
  }
  if (terminated) o.terminate();
  *cursor = o.p;
  return 0;
}

void RefEmitUnsigned32(RefOut& o, uint32_t v);
void RefEmitColumn(RefOut& o, uint16_t n);
void RefCorner(RefOut& o, uint8_t r, int16_t f, uint16_t w, CellAddr a);
void RefRange(RefOut& o, RangeDesc* d, CellAddr ref, int16_t f, uint16_t w);
void RefNamed(RefOut& o, uint16_t w, int16_t f, const void* item);
void RefFilePart(RefOut& o, int16_t f);
