// Records that lie packed in pool blocks keep their link fields unaligned,
// so a link is read bytewise.
#pragma once

#include <cstring>

template <typename T>
T* LinkLoad(T* const* link) {
  T* v;
  std::memcpy(&v, link, sizeof v);
  return v;
}
