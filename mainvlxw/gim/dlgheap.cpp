// The dialog heap and its doubly linked lists.
//
// A block carries the 4-byte header of the dialog heap in front of its
// data (16-bit total size, 16-bit zero word). The records kept in these
// blocks hold native pointers, so the data starts 16-byte aligned: the
// blocks come from the C heap with room in front of the header, not from
// the 2-byte-aligned general pool.
#include <cstdlib>
#include <cstring>

#include "dlgmgr.h"
#include "gim_internal.h"

namespace {
// Hands out zeroed blocks with a small size header just below the data pointer, and links
// caller-owned nodes into lists that remember a cursor. Allocation, resize and release share one
// header layout, so a pointer given to the size, resize or free functions must be one the
// allocator returned. Two counters are shared by the heap functions: one tracks blocks still in
// use, the other can make allocations fail on purpose. The list functions only relink nodes and
// neither allocate nor free them; inserting and removing work around the cursor and may move it.
constexpr size_t kFront = 16;
// The 16-bit total includes the 4 header bytes. The largest request, 65531, gives a total of
// 65535; one byte more would wrap to 0.
constexpr uint32_t kDataMax = 0xFFFF - 4;
int g_live = 0;
// A negative value means no forced failure, 0 fails each request, and a positive value counts
// down.
int g_failAfter = -1;

uint8_t* Raw(const void* block) { return const_cast<uint8_t*>(static_cast<const uint8_t*>(block)) - kFront; }
uint16_t TotalOf(const void* block) {
  uint16_t total;
  std::memcpy(&total, static_cast<const uint8_t*>(block) - 4, 2);
  return total;
}
}  // namespace

void DlgHeapFailAfter(int n) { g_failAfter = n; }

void* DlgBlockAlloc(uint16_t size) {
  if (size > kDataMax) return nullptr;
  // After DlgHeapFailAfter(2) two requests get through and later ones fail until the counter is
  // set again. A request refused for its size does not count.
  if (g_failAfter == 0) return nullptr;
  if (g_failAfter > 0) --g_failAfter;
  uint8_t* raw = static_cast<uint8_t*>(std::calloc(1, kFront + size));
  if (raw == nullptr) return nullptr;
  uint8_t* data = raw + kFront;
  const uint16_t total = static_cast<uint16_t>(size + 4);
  std::memcpy(data - 4, &total, 2);
  ++g_live;
  return data;
}

void* DlgBlockAllocAlias(uint16_t size) { return DlgBlockAlloc(size); }

void DlgBlockFree(void* block) {
  if (block == nullptr) return;
  // Done while the address still belongs to this block; once freed, the heap may give the same
  // address to another one.
  FarRefForget(block);
  std::free(Raw(block));
  --g_live;
}

uint16_t DlgBlockSize(const void* block) {
  return block == nullptr ? 0 : static_cast<uint16_t>(TotalOf(block) - 4);
}

// A successful resize always moves the data, so pointers into the old block become invalid. On
// failure the old block stays intact and still belongs to the caller. Growing from 40 to 100 bytes
// copies 40 and leaves the other 60 zero.
void* DlgBlockResize(void* block, uint16_t size) {
  void* fresh = DlgBlockAlloc(size);
  if (fresh == nullptr) return nullptr;
  if (block != nullptr) {
    const uint16_t old = DlgBlockSize(block);
    std::memcpy(fresh, block, old < size ? old : size);
    DlgBlockFree(block);
  }
  return fresh;
}

int DlgBlockLive() { return g_live; }

// ---------------------------------------------------------------- lists

void ListClear(DlgList* list) { list->first = list->last = list->cursor = nullptr; }

DlgListNode* ListIterFirst(DlgList* list) { return list->cursor = list->first; }

DlgListNode* ListIterLast(DlgList* list) { return list->cursor = list->last; }

DlgListNode* ListIterNext(DlgList* list) {
  if (list->cursor == nullptr) return nullptr;
  DlgListNode* next = list->cursor->next;
  // At the end the cursor stays on the last node although null is returned, so a following
  // ListInsertAfter appends.
  if (next != nullptr) list->cursor = next;
  return next;
}

void ListIterSet(DlgList* list, DlgListNode* node) { list->cursor = node; }

namespace {
bool IntoEmpty(DlgList* list, DlgListNode* node) {
  if (list->first != nullptr) return false;
  node->prev = node->next = nullptr;
  list->first = list->last = list->cursor = node;
  return true;
}
}  // namespace

void ListInsertBefore(DlgList* list, DlgListNode* node) {
  if (IntoEmpty(list, node)) return;
  // Without a cursor the node goes to the front; ListInsertAfter appends in the same case.
  DlgListNode* at = list->cursor != nullptr ? list->cursor : list->first;
  node->next = at;
  node->prev = at->prev;
  if (at->prev != nullptr) at->prev->next = node;
  at->prev = node;
  if (list->first == at) list->first = node;
  list->cursor = node;
}

void ListInsertAfter(DlgList* list, DlgListNode* node) {
  if (IntoEmpty(list, node)) return;
  DlgListNode* at = list->cursor != nullptr ? list->cursor : list->last;
  node->prev = at;
  node->next = at->next;
  if (at->next != nullptr) at->next->prev = node;
  at->next = node;
  if (list->last == at) list->last = node;
  list->cursor = node;
}

DlgListNode* ListRemove(DlgListNode* node, DlgList* list) {
  if (node == nullptr) return list->cursor;
  if (node->prev != nullptr) node->prev->next = node->next;
  else if (list->first == node) list->first = node->next;
  if (node->next != nullptr) node->next->prev = node->prev;
  else if (list->last == node) list->last = node->prev;
  // The cursor moves to the successor, or to the predecessor when the last node goes, and becomes
  // null once the list is empty.
  if (list->cursor == node) list->cursor = node->next != nullptr ? node->next : node->prev;
  node->prev = node->next = nullptr;
  return list->cursor;
}
