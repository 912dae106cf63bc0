// The host binding and the services of the retriever's own records: names
// and their keys, host-pool items and their chains.
#include <cstring>

#include "dcl.h"

namespace {
HostEnvRecord* g_env = nullptr;
HostGateEntry g_entry = nullptr;
}  // namespace

void DclHostBind(HostEnvRecord* env, const uint8_t* settings) {
  g_env = env;
  g_entry = nullptr;
  if (env == nullptr) return;
  uint32_t ownStack = 0;
  if (settings != nullptr) std::memcpy(&ownStack, settings + kDclSettingsOwnStack, sizeof ownStack);
  // A caller on a stack of its own needs the gate that switches to the
  // host's stack; the direct entry runs on the caller's.
  g_entry = hostenv::Entry<HostGateEntry>(env, ownStack != 0 ? kEnvServiceGate : kEnvServiceDirect);
}

void DclHostUnbind() {
  g_env = nullptr;
  g_entry = nullptr;
}

HostGateEntry DclHostEntry() { return g_entry; }

HostResult DclHostCallWords(uint16_t number, uint16_t count, const uint16_t* words) {
  if (g_entry == nullptr) return 0;
  return g_entry(static_cast<int16_t>(number), count, words);
}

uint32_t DclNameKey(const char* name) {
  if (name == nullptr) return 0;
  uint32_t key = 0;
  const char* cursor = name;
  // The host advances the cursor one character at a time; a text ends at
  // its zero, so it takes no more reads than it has bytes.
  for (size_t left = std::strlen(name); left > 0; --left) {
    const char* before = cursor;
    const auto code = static_cast<uint32_t>(DclHost<kHsCharReadNext>(&cursor));
    if (code == 0 || cursor == before) break;
    key += static_cast<uint32_t>(DclHost<kHsCharCaseMap>(code, static_cast<uint16_t>(1)));
  }
  return key;
}

bool DclSameName(const char* a, const char* b) {
  if (a == nullptr || b == nullptr || g_entry == nullptr) return false;
  return static_cast<int16_t>(DclHost<kHsStrCompareNoCase>(a, b)) == 0;
}

// ---------------------------------------------------------------------------
// Host-pool items.

namespace {
constexpr uint16_t kPoolItemFlags = 40;
constexpr uint16_t kPoolSlots = 4;
constexpr uint16_t kAccessSlot = 3;
}  // namespace

void* DclPoolItemAlloc(uint16_t size, uint16_t slot) {
  if (slot >= kPoolSlots) return nullptr;
  return reinterpret_cast<void*>(static_cast<uintptr_t>(DclHost<kHsSlotAlloc>(kPoolItemFlags, size, slot)));
}

void* DclPoolItemPtr(void* item) {
  if (item == nullptr) return nullptr;
  DclHost<kHsSlotPtrSet>(item, kAccessSlot);
  return reinterpret_cast<void*>(static_cast<uintptr_t>(DclHost<kHsSlotPtrRead>(kAccessSlot)));
}

void DclPoolItemFree(void* item, uint16_t size) {
  if (item != nullptr) DclHost<kHsMemFree>(item, size);
}

void DclChainAppend(void** last, void* item) {
  auto* n = static_cast<DclLink*>(item);
  n->next = nullptr;
  n->previous = static_cast<DclLink*>(*last);
  if (*last != nullptr) static_cast<DclLink*>(*last)->next = n;
  *last = item;
}

void DclChainFree(void* head, uint16_t size) {
  auto* n = static_cast<DclLink*>(head);
  while (n != nullptr) {
    auto* at = static_cast<DclLink*>(DclPoolItemPtr(n));
    DclLink* next = at != nullptr ? at->next : nullptr;
    DclPoolItemFree(n, size);
    n = next;
  }
}
