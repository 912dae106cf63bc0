// Handle slots, general-pool allocation, text copies and linked lists.
#include "slots.h"

#include <cstring>

#include "pool.h"

namespace {

// One table of untyped pointers shared by the whole program: callers store blocks in it by index,
// and entries 17-20 and 25-28 start out holding the addresses of the setters and getters for slots
// 0-3, so these can be reached through the table itself.
void* g_slots[kSlotCount] = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    // 17-20: the routines that set the scratch slots
    reinterpret_cast<void*>(&SlotSet0), reinterpret_cast<void*>(&SlotSet1),
    reinterpret_cast<void*>(&SlotSet2), reinterpret_cast<void*>(&SlotSet3),
    nullptr, nullptr, nullptr, nullptr,
    // 25-28: the routines that read them
    reinterpret_cast<void*>(&SlotGet0), reinterpret_cast<void*>(&SlotGet1),
    reinterpret_cast<void*>(&SlotGet2), reinterpret_cast<void*>(&SlotGet3)};

uint16_t LowWord(void* p) { return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p)); }

}  // namespace

namespace {
// Negative means no limit. With 2, two MemAlloc calls go through and later ones answer null until
// the count is set again; SlotAlloc goes straight to the pool and is not counted.
int g_memAllocsLeft = -1;
}  // namespace

void MemTestFailAllocAfter(int count) { g_memAllocsLeft = count; }

void* MemAlloc(uint16_t size) {
  if (g_memAllocsLeft == 0) return nullptr;
  if (g_memAllocsLeft > 0) --g_memAllocsLeft;
  return PoolAlloc(kPoolGeneral, size, kTagMemAlloc);
}

void* MemAllocZero(uint16_t size) {
  void* p = MemAlloc(size);
  if (p != nullptr) std::memset(p, 0, size);
  return p;
}

void* SlotAlloc(uint8_t tag, uint16_t size, uint16_t slot) {
  // Checked before allocating, so a bad index cannot leave a block that no slot holds. A failed
  // allocation leaves the slot's old pointer in place, and a successful one overwrites it without
  // freeing the old block.
  if (slot >= kSlotCount) return nullptr;
  void* p = PoolAlloc(kPoolGeneral, size, tag);
  if (p != nullptr) g_slots[slot] = p;
  return p;
}

int MemFree(void* p, uint16_t size) { return PoolFree(size, p); }

// Answers 1 whatever PoolFree reports, unlike MemFree, which passes its result on.
int MemFreeOk(void* p, uint16_t size) {
  PoolFree(size, p);
  return 1;
}

void MemFreeSized(void* p, uint16_t size) {
  if (p != nullptr && size != 0) PoolFree(size, p);
}

char* SlotDupBlock(const char* text, uint16_t slot) {
  size_t n = std::strlen(text) + 1;
  // Pool sizes are 16 bits wide; a longer text would have its size cut by the cast.
  if (n > 0xFFFF) return nullptr;
  auto* p = static_cast<char*>(SlotAlloc(kTagTextCopy, uint16_t(n), slot));
  if (p != nullptr) std::memcpy(p, text, n);
  return p;
}

void StrFree(char* text) {
  // The size is worked out from the text, so "abc" frees 4 bytes. A text shortened or lengthened
  // since its allocation would give the pool the wrong size.
  if (text != nullptr) PoolFree(uint16_t(std::strlen(text) + 1), text);
}

// Reads the byte just before the block, so p must point at the start of a pool block and not be
// null.
uint8_t BlockTagByte(const void* p) { return static_cast<const uint8_t*>(p)[-1]; }

uint16_t BlockSizeMaxEntry() { return BlockSizeMax(); }

void** SlotTableAddress() { return g_slots; }

uint16_t SlotSet0(void* p) { g_slots[0] = p; return LowWord(p); }
uint16_t SlotSet1(void* p) { g_slots[1] = p; return LowWord(p); }
uint16_t SlotSet2(void* p) { g_slots[2] = p; return LowWord(p); }
uint16_t SlotSet3(void* p) { g_slots[3] = p; return LowWord(p); }
void* SlotGet0() { return g_slots[0]; }
void* SlotGet1() { return g_slots[1]; }
void* SlotGet2() { return g_slots[2]; }
void* SlotGet3() { return g_slots[3]; }

void SlotSetFrom9(void* p, uint16_t k) {
  if (kSlotFrom9 + k < kSlotCount) g_slots[kSlotFrom9 + k] = p;
}

void* SlotGetFrom9(uint16_t k) { return kSlotFrom9 + k < kSlotCount ? g_slots[kSlotFrom9 + k] : nullptr; }

// For example, 0x1234 and 0x5678 give 0x12345678.
uint32_t MakeLong(uint16_t high, uint16_t low) { return (uint32_t(high) << 16) | low; }

int ListInsert(ListNode* node, int16_t position, ListNode** head, ListNode** tail) {
  if (node == nullptr || position < -1) return 0;
  // In an empty list the position is ignored: even 5 makes the node both head and tail.
  if (*head == nullptr) {
    node->next = node->prev = nullptr;
    *head = *tail = node;
    return 1;
  }
  if (position == -1) {
    node->next = nullptr;
    node->prev = *tail;
    (*tail)->next = node;
    *tail = node;
    return 1;
  }
  ListNode* at = *head;
  // Position 0 inserts before the head. With three nodes, 2 inserts before the last and 3 answers
  // 0 with the list unchanged; appending takes -1.
  for (int i = 0; i < position; ++i) {
    at = at->next;
    if (at == nullptr) return 0;
  }
  node->next = at;
  node->prev = at->prev;
  if (at->prev != nullptr) at->prev->next = node; else *head = node;
  at->prev = node;
  return 1;
}

// The node keeps its own links and is not freed; it must be in this list, since a null prev or
// next moves head or tail.
int ListUnlink(ListNode* node, ListNode** head, ListNode** tail) {
  if (node == nullptr) return 0;
  if (node->prev != nullptr) node->prev->next = node->next; else *head = node->next;
  if (node->next != nullptr) node->next->prev = node->prev; else *tail = node->prev;
  return 1;
}
