// The definition cache: three circular lists of loaded blocks
// (application definitions, unowned blocks, owned blocks) linked through
// the first two words of each block's header.
//
// A block found in the owned list is shared with every context that asks
// for it. Each user is remembered, so that a block outlives the context
// that loaded it for as long as another still uses it.
#include <win/kernel.h>
#include <win/resource.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "defblock.h"
#include "dlgmgr.h"
#include "error.h"
#include "gim_internal.h"

namespace {

// kListCount sizes the array of list heads and ends the loop in DefinitionCacheReset, so a new
// list has to be named before it.
enum ListKind { kListApp, kListUnowned, kListOwned, kListCount };

// For a block in the owned list, users holds one entry per context and its length equals the
// header's useCount; the two change together. An unowned block has no users although its useCount
// is 1. The resource stays 0 when the bytes came from g_source, and Drop then has nothing to free.
struct BlockInfo {
  HGLOBAL resource = 0;
  uint16_t size = 0;
  ListKind list = kListUnowned;
  std::vector<WindowContext*> users;
};

// The map is ordered by block address, which is what lets DefinitionBlockOf find the block around
// an inner pointer.
struct Cache {
  uint8_t* head[kListCount] = {};
  std::map<const uint8_t*, BlockInfo> blocks;   // by block start
  int count = 0;
};
Cache& C() {
  static Cache c;
  return c;
}

DefBlockHeader* Hdr(uint8_t* b) { return reinterpret_cast<DefBlockHeader*>(b); }
uint8_t* Near(FarRef r) { return static_cast<uint8_t*>(FarRefNear(r)); }
uint16_t Mod(HINSTANCE m) { return static_cast<uint16_t>(m); }

void Link(ListKind list, uint8_t* b) {
  uint8_t*& head = C().head[list];
  DefBlockHeader* h = Hdr(b);
  if (head == nullptr) {
    h->next = h->prev = FarRefOf(b);
    head = b;
  } else {
    uint8_t* last = Near(Hdr(head)->prev);
    h->next = FarRefOf(head);
    h->prev = FarRefOf(last);
    Hdr(last)->next = FarRefOf(b);
    Hdr(head)->prev = FarRefOf(b);
  }
  C().blocks[b].list = list;
}

void Unlink(ListKind list, uint8_t* b) {
  uint8_t*& head = C().head[list];
  DefBlockHeader* h = Hdr(b);
  uint8_t* next = Near(h->next);
  uint8_t* prev = Near(h->prev);
  // A block alone in its list points at itself, so its removal empties the list. Otherwise the
  // neighbours are joined, and the head moves on if it was the block taken out.
  if (next == b) {
    head = nullptr;
  } else {
    Hdr(prev)->next = FarRefOf(next);
    Hdr(next)->prev = FarRefOf(prev);
    if (head == b) head = next;
  }
  h->next = h->prev = 0;
}

// Every block of a list, first to last; taken before the walk so that the
// walk may unlink.
std::vector<uint8_t*> Members(ListKind list) {
  std::vector<uint8_t*> out;
  uint8_t* head = C().head[list];
  if (head == nullptr) return out;
  uint8_t* b = head;
  // The walk ends when it comes back to the head. The size test bounds it by the number of cached
  // blocks.
  do {
    out.push_back(b);
    b = Near(Hdr(b)->next);
  } while (b != nullptr && b != head && out.size() <= C().blocks.size());
  return out;
}

uint8_t* Find(ListKind list, HINSTANCE module, uint16_t id) {
  for (uint8_t* b : Members(list))
    if (Hdr(b)->module == Mod(module) && Hdr(b)->resourceId == id) return b;
  return nullptr;
}

const uint16_t kSubOrder[] = {kAppSubContext, kAppSubMenu, kAppSubPanel, kAppSubStatus};

// The result points into the application block and is no allocation of its own: it must not be
// passed to Drop and dies with the application block. An offset of 0 means that the sub-block is
// absent.
uint8_t* SubOf(uint8_t* app, uint16_t which) {
  const uint16_t size = C().blocks[app].size;
  const uint16_t off = DefWord(app, size, which);
  if (off == 0 || static_cast<uint32_t>(off) + sizeof(DefBlockHeader) > size) return nullptr;
  return app + off;
}

// Removes the block whatever users it still has. The order matters: Unlink needs the list kind
// from the map entry and the links in the block, so the entry goes after it and the memory last.
void Drop(uint8_t* b) {
  auto it = C().blocks.find(b);
  if (it == C().blocks.end()) return;
  Hdr(b)->useCount = 0;
  Unlink(it->second.list, b);
  if (it->second.resource != 0) FreeResource(it->second.resource);
  C().blocks.erase(it);
  --C().count;
  DlgBlockFree(b);
}

bool WordInside(uint16_t size, uint32_t at) { return at + 2 <= size; }

// The checks a block passes before it is kept: its header fits, its root
// lies inside, and an application definition's sub-blocks lie inside.
bool Sound(const uint8_t* b, uint16_t size) {
  // This test comes first because the kind byte at 10 and the root word at 12 are read from the
  // header.
  if (size < sizeof(DefBlockHeader)) return false;
  const uint16_t root = DefWord(b, size, 12);
  if (root != 0 && root >= size) return false;
  if (b[10] == kDefKindApplication) {
    if (size < kAppDefinitionMin) return false;
    for (uint16_t at = kAppSubPanel; at <= kAppSubMenuState; at = static_cast<uint16_t>(at + 2)) {
      const uint16_t off = DefWord(b, size, at);
      if (off != 0 && static_cast<uint32_t>(off) + sizeof(DefBlockHeader) > size) return false;
      if (off != 0) {
        // A sub-block's root counts from the start of the whole block, as DefinitionRoot reads it.
        // With a sub-block at 60, the word at 72 holding 90 means byte 90, not 150, so the limit
        // is the full size.
        const uint16_t subRoot = DefWord(b, size, off + 12u);
        if (subRoot != 0 && subRoot >= size) return false;
      }
    }
  }
  return true;
}

DefinitionSource g_source = nullptr;

// Copies checked bytes into a new block and fills its header; the block is
// in no list yet. 0 or -1 (nothing kept).
int16_t Adopt(const uint8_t* data, uint32_t bytes, HGLOBAL mem, HINSTANCE module, uint16_t id,
              WindowContext* owner, uint8_t** out) {
  // The limit of 65531 bytes keeps the cast to 16 bits from losing anything.
  if (data == nullptr || bytes > 0xFFFF - 4) return kDefNoMemory;
  const uint16_t size = static_cast<uint16_t>(bytes);
  if (!Sound(data, size)) return kDefNoMemory;
  uint8_t* b = static_cast<uint8_t*>(DlgBlockAlloc(size));
  if (b == nullptr) return kDefNoMemory;
  std::memcpy(b, data, size);
  DefBlockHeader* h = Hdr(b);
  h->next = h->prev = 0;
  h->useCount = 1;
  h->resourceId = id;
  h->resourceHandle = static_cast<uint16_t>(mem);
  h->owner = FarRefOf(owner);
  h->module = Mod(module);
  BlockInfo info;
  info.resource = mem;
  info.size = size;
  if (owner != nullptr) info.users.push_back(owner);
  C().blocks[b] = info;
  ++C().count;
  *out = b;
  return 0;
}

// Finds, loads and copies the resource. 0 or -6 / -1 (nothing kept).
int16_t Load(HINSTANCE module, uint16_t id, WindowContext* owner, uint8_t** out) {
  *out = nullptr;
  // A source that is set replaces the resource lookup altogether. Adopt copies the bytes and gets
  // a resource handle of 0.
  if (g_source != nullptr) {
    const uint8_t* data = nullptr;
    uint32_t bytes = 0;
    if (!g_source(module, id, &data, &bytes)) return kDefNotFound;
    return Adopt(data, bytes, 0, module, id, owner, out);
  }
  HRSRC res = FindResource(module, MAKEINTRESOURCE(id), RT_RCDATA);
  if (res == 0) return kDefNotFound;
  const DWORD bytes = SizeofResource(module, res);
  HGLOBAL mem = LoadResource(module, res);
  const uint8_t* data = mem != 0 ? static_cast<const uint8_t*>(LockResource(mem)) : nullptr;
  // On success the block keeps the resource handle until Drop frees it; on failure it is freed
  // here. A failed LoadResource leaves data null, which Adopt turns down.
  const int16_t r = Adopt(data, bytes, mem, module, id, owner, out);
  if (mem != 0) UnlockResource(mem);
  if (r != 0 && mem != 0) FreeResource(mem);
  return r;
}

int16_t Fail(int16_t code, uint8_t** out) {
  *out = nullptr;
  SetError(code);
  return code;
}

}  // namespace

// Reads low byte first: 0x34 0x12 gives 0x1234. A word outside the block reads as 0, which callers
// take as "no offset".
uint16_t DefWord(const uint8_t* block, uint16_t size, uint32_t offset) {
  if (block == nullptr || !WordInside(size, offset)) return 0;
  return static_cast<uint16_t>(block[offset] | (block[offset + 1] << 8));
}

uint32_t DefLong(const uint8_t* block, uint16_t size, uint32_t offset) {
  if (block == nullptr || offset + 4 > size) return 0;
  return DefWord(block, size, offset) | (static_cast<uint32_t>(DefWord(block, size, offset + 2)) << 16);
}

int16_t DefinitionBlockGet(HINSTANCE module, uint16_t id, uint8_t** out, WindowContext* owner) {
  uint8_t* found = nullptr;
  if (owner != nullptr) {
    found = Find(kListUnowned, module, id);
    if (found != nullptr) {
      Unlink(kListUnowned, found);
      Link(kListOwned, found);
      Hdr(found)->owner = FarRefOf(owner);
      // The block becomes owned with a single user, which agrees with the useCount of 1 that Adopt
      // gave it.
      C().blocks[found].users = {owner};
    } else {
      found = Find(kListOwned, module, id);
      if (found != nullptr) {
        auto& users = C().blocks[found].users;
        // A context that asks again is not counted twice, so one release per context is enough.
        if (std::find(users.begin(), users.end(), owner) == users.end()) {
          users.push_back(owner);
          ++Hdr(found)->useCount;
        }
      }
    }
  } else {
    // Without an owner, the application definitions' own sub-blocks come first, and they are
    // matched by id alone.
    for (uint8_t* app : Members(kListApp)) {
      for (uint16_t which : kSubOrder) {
        uint8_t* sub = SubOf(app, which);
        if (sub != nullptr && Hdr(sub)->resourceId == id) {
          *out = sub;
          return 0;
        }
      }
    }
    // A caller without an owner that gets an owned block is not entered among its users, so the
    // block goes when the last of those releases it.
    found = Find(kListOwned, module, id);
    if (found == nullptr) found = Find(kListUnowned, module, id);
  }
  if (found != nullptr) {
    *out = found;
    return 0;
  }
  uint8_t* b = nullptr;
  const int16_t r = Load(module, id, owner, &b);
  if (r != 0) return Fail(r, out);
  Link(owner != nullptr ? kListOwned : kListUnowned, b);
  *out = b;
  return 0;
}

// A null owner drops every unowned block. kDefListEmpty tells only that the list was empty; a
// context that uses none of the listed blocks gets 0.
uint16_t DefinitionBlocksRelease(WindowContext* owner) {
  const ListKind list = owner != nullptr ? kListOwned : kListUnowned;
  if (C().head[list] == nullptr) return kDefListEmpty;
  for (uint8_t* b : Members(list)) {
    if (owner == nullptr) {
      Drop(b);
      continue;
    }
    auto& users = C().blocks[b].users;
    auto it = std::find(users.begin(), users.end(), owner);
    if (it == users.end()) continue;
    users.erase(it);
    if (users.empty()) {
      Drop(b);
    } else {
      // With users A and B, releasing A leaves the count at 1 and makes B the owner in the header,
      // so that it does not keep naming the released context.
      --Hdr(b)->useCount;
      Hdr(b)->owner = FarRefOf(users.front());
    }
  }
  return 0;
}

// A repeated load returns the same block without counting it, so a single AppDefinitionRelease
// drops it.
int16_t AppDefinitionLoad(HINSTANCE module, uint16_t id, uint8_t** out) {
  uint8_t* found = Find(kListApp, module, id);
  if (found != nullptr) {
    *out = found;
    return 0;
  }
  uint8_t* b = nullptr;
  const int16_t r = Load(module, id, nullptr, &b);
  if (r != 0) return Fail(r, out);
  if (b[10] == kDefKindApplication) {
    // Adopt fills in the outer header only, so the sub-blocks get their module here.
    for (uint16_t which : kSubOrder) {
      uint8_t* sub = SubOf(b, which);
      if (sub != nullptr) Hdr(sub)->module = Mod(module);
    }
  }
  Link(kListApp, b);
  *out = b;
  return 0;
}

uint16_t AppDefinitionRelease(HINSTANCE module, uint16_t id) {
  uint8_t* b = Find(kListApp, module, id);
  if (b == nullptr) return kDefListEmpty;
  Drop(b);
  return 0;
}

uint8_t* DefinitionBlockOf(const void* p, uint16_t* size) {
  const uint8_t* q = static_cast<const uint8_t*>(p);
  auto& blocks = C().blocks;
  // upper_bound gives the first block that starts after the pointer, so the one before it is the
  // only candidate. For a block at 1000 of size 50, 1049 lies inside and 1050 does not.
  auto it = blocks.upper_bound(q);
  if (it == blocks.begin()) return nullptr;
  --it;
  if (q >= it->first + it->second.size) return nullptr;
  if (size != nullptr) *size = it->second.size;
  return const_cast<uint8_t*>(it->first);
}

uint16_t DefinitionBlockSize(const uint8_t* block) {
  auto it = C().blocks.find(block);
  return it == C().blocks.end() ? 0 : it->second.size;
}

uint8_t* DefinitionRoot(uint8_t* block) {
  uint16_t size = 0;
  uint8_t* base = DefinitionBlockOf(block, &size);
  if (base == nullptr) return nullptr;
  const uint16_t root = DefWord(base, size, static_cast<uint32_t>(block - base) + 12);
  return root != 0 && root < size ? base + root : nullptr;
}

uint8_t* DefinitionRealRoot(uint8_t* block) {
  uint8_t* root = DefinitionRoot(block);
  if (root == nullptr) return nullptr;
  uint16_t size = 0;
  uint8_t* base = DefinitionBlockOf(root, &size);
  const uint32_t at = static_cast<uint32_t>(root - base);
  // A root of class 4 stands for another element, whose offset is the word at its byte 4. Only one
  // such step is followed.
  if (at + 2 <= size && root[1] == 4) {
    const uint16_t real = DefWord(base, size, at + 4);
    return real != 0 && real < size ? base + real : nullptr;
  }
  return root;
}

// Asks the first application definition in the list only, whereas DefinitionAppSubFind walks them
// all.
uint8_t* DefinitionAppSub(uint16_t which) {
  uint8_t* app = C().head[kListApp];
  return app != nullptr ? SubOf(app, which) : nullptr;
}

uint8_t* DefinitionAppSubFind(uint16_t id) {
  for (uint8_t* app : Members(kListApp))
    for (uint16_t which : {kAppSubContext, kAppSubMenu, kAppSubPanel, kAppSubStatus, kAppSubMenuState}) {
      uint8_t* sub = SubOf(app, which);
      if (sub != nullptr && Hdr(sub)->resourceId == id) return sub;
    }
  return nullptr;
}

int DefinitionBlockCount() { return C().count; }

// Blocks in the application and owned lists are left alone, as is a pointer the cache does not
// know.
void DefinitionBlockForget(uint8_t* block) {
  auto it = C().blocks.find(block);
  if (it != C().blocks.end() && it->second.list == kListUnowned) Drop(block);
}

void DefinitionSourceSet(DefinitionSource source) { g_source = source; }

// Drops blocks with no regard to their users, so every pointer handed out before is dead
// afterwards. The source set by DefinitionSourceSet stays.
void DefinitionCacheReset() {
  for (int l = 0; l < kListCount; ++l)
    for (uint8_t* b : Members(static_cast<ListKind>(l))) Drop(b);
}
