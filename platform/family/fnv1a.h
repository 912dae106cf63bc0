// The check value of the family's small settings files: 32-bit FNV-1a.
#pragma once

#include <cstddef>
#include <cstdint>

namespace family {

inline uint32_t Fnv1a(const uint8_t* p, size_t n) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 16777619u;
  }
  return h;
}

}  // namespace family
