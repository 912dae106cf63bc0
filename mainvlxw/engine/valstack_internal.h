// What the value stack's files share among themselves.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vs_detail {

constexpr uint16_t kRangeDescSize = 10;
constexpr size_t kBlockSizeMaxText = 65270;

// Frees the owned string of entry `index` (a type-6 entry) and clears its slot.
void FreeOwned(int index);
// Takes a new top entry; on a full stack the top becomes ERR and false is
// answered (the caller then pushes no numeric value).
bool Reserve();
bool PushEntry(uint8_t type, void* slot);
// A general-pool copy of a text with its terminator; null when none.
char* CopyText(const char* s);
// Exchanges entry n with the top, types (with their flags) and origins too.
void RawSwap(int n);

}  // namespace vs_detail
