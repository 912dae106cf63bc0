// 32-bit references for the places where a block layout keeps a far
// pointer. A reference is a number handed out once; forgetting a pointer
// makes its reference read as null, so a stale link in a block can never
// reach an object that took the freed memory's place.
#include <unordered_map>

#include "defblock.h"

namespace {
struct Refs {
  std::unordered_map<FarRef, void*> near;
  std::unordered_map<const void*, FarRef> far;
  FarRef next = 1;
};
// Never destroyed: blocks referred to only through their references stay
// reachable until the program's own teardown frees them, and a reference
// read during another object's static teardown still finds the table.
Refs& R() {
  static Refs* r = new Refs;
  return *r;
}
}  // namespace

FarRef FarRefOf(const void* p) {
  if (p == nullptr) return 0;
  Refs& r = R();
  auto it = r.far.find(p);
  if (it != r.far.end()) return it->second;
  if (r.next == 0) r.next = 1;
  const FarRef ref = r.next++;
  r.far.emplace(p, ref);
  r.near.emplace(ref, const_cast<void*>(p));
  return ref;
}

void* FarRefNear(FarRef ref) {
  if (ref == 0) return nullptr;
  auto it = R().near.find(ref);
  return it == R().near.end() ? nullptr : it->second;
}

void FarRefForget(const void* p) {
  Refs& r = R();
  auto it = r.far.find(p);
  if (it == r.far.end()) return;
  r.near.erase(it->second);
  r.far.erase(it);
}
