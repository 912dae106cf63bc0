// Command blocks: each command's slots and their defaults, the data a block
// owns, and the queries on a block.
#include "q7wemgr_blocks.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <vector>

namespace emblocks {
namespace {

// A slot's default: its type, and an integer slot's value.
struct SlotDefault {
  WORD type;
  WORD value;
};

constexpr SlotDefault T{kCcbText, 0};
constexpr SlotDefault P{kCcbPointer, 0};
constexpr SlotDefault I0{kCcbInteger, 0};
constexpr SlotDefault I(WORD v) { return {kCcbInteger, v}; }

struct CommandLayout {
  WORD code;
  std::vector<SlotDefault> slots;
};

// The slots of every command, in the order its worker reads them. Texts
// start missing, integers at the command's default: highlighting's style
// values are the ones a wrong value is replaced by.
const std::vector<CommandLayout>& Layouts() {
  static const std::vector<CommandLayout> layouts = {
      {0x0A00, {T, T, T, T, I0, I0, I0, I0}},            // create version
      {0x0A01, {T, T, T, I0, I0, I0, I0}},               // show version
      {0x0A02, {T, I0, T}},                              // file opened
      {0x0A03, {T, T}},                                  // file saved
      {0x0A04, {T, I0, T}},                              // file opened
      {0x0A05, {}},                                      // all files closed
      {0x0A06, {T, T}},                                  // range deleted
      {0x0A07, {T, T}},                                  // range undefined
      {0x0A08, {}},
      {0x0A09, {T}},                                     // file closed
      {0x0A0A, {T}},                                     // file check
      {0x0A0B, {T, I0, I(109), I(157), I(1), I(3)}},     // highlight
      {0x0A0C, {P, I0}},                                 // undo: record, mode
      {0x0A0D, {T, T, I0, P, P, P, P, I0, I0, T}},       // create scenario
      {0x0A0E, {T, T, I0, I0}},                          // show scenario
      {0x0A0F, {T, T, T, I0, T}},                        // delete versions
      {0x0A10, {T, T, I0, T}},                           // delete scenarios
      {0x0A11, {T, T, T, I0, T, I0, I0, I0, I0, I0}},    // update versions
      {0x0A12, {T, T, I0, I0, P, P, P, P, I0, I0, T}},   // change scenario
      {0x0A13, {T, T, I0, T, T, P, P, T}},               // adjustable cells
      {0x0A14, {}},                                      // discard pending
      {0x0A15, {T, I0, I0, P, I0}},                      // insert or delete
      {0x0A16, {T, P, P}},                               // cells moved
      {0x0A17, {P, P, P, I0, I0, I0}},                   // report
      {0x0A18, {T}},                                     // refresh
      {0x0A19, {T, T}},                                  // renamed in the sheet
      {0x0A1A, {T, T, P}},                               // redefine
      {0x0A1B, {I0, P, P}},                              // information query
      {0x0A1C, {T, T, T}},                               // seal
      {0x0A1D, {T, T, I0}},                              // open shared
      {0x0A1E, {}},                                      // reset
      {0x0A1F, {I0, P, P}},                              // macro command
      {0x0A20, {T}},                                     // mark read
      {0x0A21, {T, I0}},                                 // seal check
      {0x0A22, {T, T, T, T, P, P, I0}},                  // merge
      {0x0A23, {T, I0}},                                 // file option
      {0x0A24, {T, T, T}},                               // rename range
      {0x0A25, {T}},                                     // shared commit
      {0x0A26, {T, T, T, T, T, T}},                      // a scenario's version
      {0x0A27, {T, I0}},                                 // save shared, phase
      {0x0A28, {I0}},                                    // manager action
      {0x0A29, {}},                                      // index copied
      {0x0A2A, {P}},                                     // versioned cells copied
      {0x0A2B, {T, I0, T, T}},                           // load from the shared copy
      {0x0A2C, {T, T, I0, T}},                           // write to the shared copy
  };
  return layouts;
}

const CommandLayout* LayoutOf(WORD code) {
  if (code < kVqCmdFirst || code > kVqCmdLast) return nullptr;
  const CommandLayout& l = Layouts()[code - kVqCmdFirst];
  return l.code == code ? &l : nullptr;
}

// What the event manager keeps of a block: the copies it owns, one per slot.
struct Owned {
  std::vector<void*> copies;
};

std::map<const CommandControlBlock*, Owned>* g_blocks = nullptr;

std::map<const CommandControlBlock*, Owned>& Blocks() {
  if (!g_blocks) g_blocks = new std::map<const CommandControlBlock*, Owned>();
  return *g_blocks;
}

// The block a slot address lies in, and the slot's index.
CommandControlBlock* BlockOf(const CcbSlot* slot, size_t* index) {
  auto& b = Blocks();
  auto it = b.upper_bound(reinterpret_cast<const CommandControlBlock*>(slot));
  if (it == b.begin()) return nullptr;
  --it;
  auto* block = const_cast<CommandControlBlock*>(it->first);
  const auto* first = reinterpret_cast<const BYTE*>(&block->slots[0]);
  const auto* at = reinterpret_cast<const BYTE*>(slot);
  if (at < first) return nullptr;
  size_t off = static_cast<size_t>(at - first);
  if (off % sizeof(CcbSlot) || off / sizeof(CcbSlot) >= block->count) return nullptr;
  *index = off / sizeof(CcbSlot);
  return block;
}

void FreeCopy(Owned& o, size_t i) {
  std::free(o.copies[i]);
  o.copies[i] = nullptr;
}

bool IsMissing(const CcbSlot& s) {
  if (s.type == kCcbInteger) return false;
  return s.data == nullptr || (s.type == kCcbText && *static_cast<const char*>(s.data) == '\0');
}

}  // namespace

CommandControlBlock* NewBlock(WORD code) {
  const CommandLayout* layout = LayoutOf(code);
  if (!layout) return nullptr;
  WORD n = static_cast<WORD>(layout->slots.size());
  auto* block = static_cast<CommandControlBlock*>(std::calloc(1, CcbBytes(n)));
  if (!block) return nullptr;
  block->count = n;
  block->code = code;
  for (WORD i = 0; i < n; ++i) {
    block->slots[i].type = layout->slots[i].type;
    block->slots[i].value = layout->slots[i].value;
  }
  try {
    Blocks()[block].copies.assign(n, nullptr);
  } catch (const std::bad_alloc&) {
    std::free(block);
    return nullptr;
  }
  return block;
}

void ReleaseBlock(CommandControlBlock* block) {
  auto& b = Blocks();
  auto it = b.find(block);
  if (it == b.end()) return;  // not ours, or released already
  for (size_t i = 0; i < it->second.copies.size(); ++i) FreeCopy(it->second, i);
  b.erase(it);
  std::free(block);
}

WORD SetArg(CcbSlot* slot, WORD type, const void* data, WORD size, WORD) {
  size_t i = 0;
  CommandControlBlock* block = slot ? BlockOf(slot, &i) : nullptr;
  if (!block) return 1;
  Owned& o = Blocks()[block];
  if (type == kCcbInteger) {
    DWORD v = 0;
    if (data) std::memcpy(&v, data, size < sizeof v ? size : sizeof v);
    FreeCopy(o, i);
    slot->data = nullptr;
    slot->type = type;
    slot->value = LOWORD(v);
    slot->value2 = size > 2 ? HIWORD(v) : 0;
  } else {
    // One byte more than asked, always zero, so that a text given with or
    // without its terminator ends in one.
    void* copy = nullptr;
    if (data) {
      copy = std::malloc(size_t{size} + 1);
      if (!copy) return 258;
      std::memcpy(copy, data, size);
      static_cast<BYTE*>(copy)[size] = 0;
    }
    FreeCopy(o, i);
    o.copies[i] = copy;
    slot->type = type;
    slot->data = copy;
    slot->value = 0;
    slot->value2 = 0;
  }
  slot->state &= static_cast<BYTE>(~kCcbWrong);
  return 0;
}

void ClearArg(CcbSlot* slot) {
  size_t i = 0;
  CommandControlBlock* block = slot ? BlockOf(slot, &i) : nullptr;
  if (!block) return;
  FreeCopy(Blocks()[block], i);
  slot->data = nullptr;
  slot->value = 0;
  slot->value2 = 0;
  slot->state = 0;
}

DWORD QueryBlock(const CommandControlBlock* block, WORD query, WORD slot) {
  if (!block || !Blocks().count(block)) return kCcbQueryBad;
  switch (query) {
    case kCcbQueryCount: return block->count;
    case kCcbQueryCode: return block->code;
    default: break;
  }
  if (slot >= block->count) return kCcbQueryBad;
  const CcbSlot& s = block->slots[slot];
  switch (query) {
    case kCcbQueryType: return s.type;
    case kCcbQueryMissing: return IsMissing(s) ? 1 : 0;
    case kCcbQueryDefault: {
      const CommandLayout* layout = LayoutOf(block->code);
      return layout && layout->slots[slot].type == kCcbInteger ? layout->slots[slot].value : 0;
    }
    default: return kCcbQueryBad;
  }
}

void ReleaseAll() {
  if (!g_blocks) return;
  while (!g_blocks->empty()) ReleaseBlock(const_cast<CommandControlBlock*>(g_blocks->begin()->first));
  delete g_blocks;
  g_blocks = nullptr;
}

}  // namespace emblocks
