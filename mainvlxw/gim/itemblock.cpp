// The item block: a header, fixed-size item slots after it, and for text
// items a text area that grows by at least 256 bytes at a time. Items are
// kept in the program's character set; searching and sorting compare them
// without regard to case, by the program's own comparison or, for lists
// whose texts are in the Windows set, by folding A to Z byte by byte.
#include "itemblock.h"

#include <algorithm>
#include <cstring>

#include "dlgmgr.h"
#include "error.h"
#include "mbcs.h"
#include "ritext.h"
#include "wincontext.h"

namespace {

// The limit is 65531 bytes, so a checked size fits the 16-bit size fields. Callers add up in 32
// bits and compare with it before they narrow the sum.
constexpr uint32_t kBlockMax = 0xFFFF - 4;   // the dialog heap's largest block

uint8_t* Bytes(const ItemBlock* b) { return reinterpret_cast<uint8_t*>(const_cast<ItemBlock*>(b)); }

// Item texts are stored as offsets from this base. With kItemBlockOwnTexts they count from the
// start of the block itself, otherwise from the start of the separate text area.
char* TextBase(const ItemBlock* b) {
  if (b->flags & kItemBlockOwnTexts) return reinterpret_cast<char*>(Bytes(b));
  return static_cast<char*>(FarRefNear(b->textArea));
}

bool InRange(const ItemBlock* b, int index) { return b != nullptr && index >= 0 && index < b->count; }

// The error code is set in either case, but it is reported only when there is a current context.
void NoMemory() {
  SetError(-1);
  if (ContextCurrent() != nullptr) ReportError();
}

// Frees the block and its own text area; the reference becomes null.
void Drop(ItemBlock** ref) {
  ItemBlock* b = *ref;
  if (b == nullptr) return;
  // Own texts lie inside the block and go with it, and a foreign text area is not this block's to
  // free. The area has to go first, because its reference is stored in the block.
  if ((b->flags & (kItemBlockOwnTexts | kItemBlockForeignText)) == 0) DlgBlockFree(FarRefNear(b->textArea));
  DlgBlockFree(b);
  *ref = nullptr;
}

// A failed growth costs the whole block: all items are gone and the caller's reference is null
// afterwards, not merely the new item refused.
int Fail(ItemBlock** ref) {
  Drop(ref);
  NoMemory();
  return -1;
}

// Makes sure at least one slot is free. The block may move, so the caller must read *ref again
// afterwards; on false the reference is left as it was.
bool GrowSlots(ItemBlock** ref) {
  ItemBlock* b = *ref;
  if (b->freeSlots != 0) return true;
  const uint32_t size = uint32_t(b->blockSize) + uint32_t(kItemBlockGrowSlots) * b->itemSize;
  if (size > kBlockMax) return false;
  auto* grown = static_cast<ItemBlock*>(DlgBlockResize(b, static_cast<uint16_t>(size)));
  if (grown == nullptr) return false;
  grown->blockSize = static_cast<uint16_t>(size);
  grown->freeSlots = kItemBlockGrowSlots;
  *ref = grown;
  return true;
}

// A text item's text area grows by at least 256 bytes. Offsets are kept from
// the area's start, so the items need no change when it moves.
bool GrowText(ItemBlock* b, uint16_t n) {
  // The comparison is strict because the closing zero needs a byte too: a text of 5 bytes needs 6,
  // so exactly 5 free bytes still make the area grow.
  if (b->textFree > n) return true;
  // A text of 10 bytes adds the minimum step, one of 300 bytes adds 301.
  const uint32_t step = std::max<uint32_t>(uint32_t(n) + 1u, kItemTextGrowMin);
  const uint32_t size = uint32_t(b->textSize) + step;
  if (size > kBlockMax) return false;
  void* area = DlgBlockResize(FarRefNear(b->textArea), static_cast<uint16_t>(size));
  if (area == nullptr) return false;
  b->textArea = FarRefOf(area);
  b->textSize = static_cast<uint16_t>(size);
  b->textFree = static_cast<uint16_t>(b->textFree + step);
  return true;
}

// Writes the new item into the slot at `index` (already free).
void Put(ItemBlock* b, int index, const void* item) {
  ItemBlockItem* it = ItemBlockItemAt(b, index);
  // Clearing the whole slot also zeroes the data value and the payload, which may still hold what
  // a moved or deleted item left there.
  std::memset(it, 0, b->itemSize);
  it->marks = kItemMarkNew;
  if (b->flags & kItemBlockTexts) {
    const char* text = static_cast<const char*>(item) != nullptr ? static_cast<const char*>(item) : "";
    const uint16_t n = static_cast<uint16_t>(std::strlen(text));
    // With textNext at 20, "abc" takes bytes 20 to 23 with its zero; textNext becomes 24 and
    // textFree drops by 4.
    it->text = b->textNext;
    std::memcpy(TextBase(b) + b->textNext, text, size_t(n) + 1);
    b->textNext = static_cast<uint16_t>(b->textNext + n + 1);
    b->textFree = static_cast<uint16_t>(b->textFree - (n + 1));
  } else {
    // Without texts, item points to a four-byte value, which is copied bytewise so that it need
    // not be aligned. A null item stores 0.
    uint32_t v = 0;
    if (item != nullptr) std::memcpy(&v, item, 4);
    it->text = v;
  }
}

// Both growths come before the slots are shifted, so the shift and Put always find room. The
// result is the index at insertion; a later ItemBlockSort may move the item elsewhere.
int Add(ItemBlock** ref, int index, const void* item, uint16_t* count, bool sort) {
  ItemBlock* b = *ref;
  if (b == nullptr) return -1;
  if (b->flags & kItemBlockOwnTexts) return -1;   // a resource's block does not grow
  if (!GrowSlots(ref)) return Fail(ref);
  b = *ref;
  if (b->flags & kItemBlockTexts) {
    const char* text = static_cast<const char*>(item) != nullptr ? static_cast<const char*>(item) : "";
    const size_t n = std::strlen(text);
    // The length is tested before it is narrowed: 65540 cut to 16 bits would pass as 4, and Put
    // would then copy far more than was reserved.
    if (n >= kBlockMax || !GrowText(b, static_cast<uint16_t>(n))) return Fail(ref);
  }
  // Opens a gap at the index: with 5 items and index 2, items 2 to 4 move up one slot. Appending
  // moves nothing.
  if (index < b->count) {
    uint8_t* from = reinterpret_cast<uint8_t*>(ItemBlockItemAt(b, index));
    std::memmove(from + b->itemSize, from, size_t(b->count - index) * b->itemSize);
  }
  Put(b, index, item);
  b->slotNext = static_cast<uint16_t>(b->slotNext + b->itemSize);
  --b->freeSlots;
  ++b->count;
  if (count != nullptr) ++*count;
  // Nothing is sorted here; the flag only tells ItemBlockSort that there is work to do.
  if (sort) b->flags |= kItemBlockUnsorted;
  return index;
}

// The text an item shows: its own, or its message's; null for none.
const char* ShownText(const ItemBlock* b, int index) {
  const ItemBlockItem* it = ItemBlockItemAt(b, index);
  if (b->flags & kItemBlockMessages) return TextById(static_cast<uint16_t>(it->text));
  const char* base = TextBase(b);
  return base != nullptr ? base + static_cast<uint16_t>(it->text) : nullptr;
}

// Only A to Z are folded, so accented letters stay distinct by case. Taking the byte as unsigned
// keeps codes above 127 positive, and they order after the ASCII ones.
int FoldAnsi(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

int CompareAnsi(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const int x = FoldAnsi(static_cast<unsigned char>(*a)), y = FoldAnsi(static_cast<unsigned char>(*b));
    // The shared closing zero ends equal texts. For "Ab" against "abc" the third step compares 0
    // with 'c' and gives -1, so the shorter text comes first.
    if (x != y || x == 0) return x < y ? -1 : (x > y ? 1 : 0);
  }
}

// A text shorter than the key fails at its closing zero, before anything behind it is read. An
// empty key fits every text.
bool PrefixAnsi(const char* text, const char* key) {
  for (; *key != 0; ++key, ++text)
    if (FoldAnsi(static_cast<unsigned char>(*text)) != FoldAnsi(static_cast<unsigned char>(*key))) return false;
  return true;
}

int Compare(const char* a, const char* b, bool windowsSet) {
  return windowsSet ? CompareAnsi(a, b) : StrCompareNoCase(a, b);
}

bool Matches(const char* text, const char* key, bool prefix, bool windowsSet) {
  if (!prefix) return Compare(text, key, windowsSet) == 0;
  if (windowsSet) return PrefixAnsi(text, key);
  if (*key == 0) return true;
  const char* cursor = text;
  // The search may hit anywhere in the text; only a hit with the cursor still at the start counts
  // as a prefix.
  return StrFindNoCase(&cursor, key) != 0 && cursor == text;
}

// Items without texts are compared as whole 32-bit values, and prefix and windowsSet play no part.
// A null key stands for 0 or for the empty text.
bool ItemMatches(const ItemBlock* b, int i, const void* key, bool prefix, bool windowsSet) {
  if ((b->flags & kItemBlockTexts) == 0) {
    uint32_t v = 0;
    if (key != nullptr) std::memcpy(&v, key, 4);
    return ItemBlockItemAt(b, i)->text == v;
  }
  const char* text = ShownText(b, i);
  return text != nullptr && Matches(text, key != nullptr ? static_cast<const char*>(key) : "", prefix, windowsSet);
}

}  // namespace

// The index is not checked, and Add relies on that to address the slot just past the last item.
// The pointer holds only until the block grows or is freed.
ItemBlockItem* ItemBlockItemAt(const ItemBlock* block, int index) {
  return reinterpret_cast<ItemBlockItem*>(Bytes(block) + sizeof(ItemBlock) + size_t(index) * block->itemSize);
}

int ItemBlockCreate(ItemBlock** ref, uint16_t payloadSize, bool textItems) {
  // A block already in the reference is freed first, so the reference must be null or hold a valid
  // block. If the allocation then fails, it stays null.
  Drop(ref);
  auto* b = static_cast<ItemBlock*>(DlgBlockAlloc(sizeof(ItemBlock)));
  if (b == nullptr) {
    SetError(-1);
    return -1;
  }
  b->itemSize = static_cast<uint16_t>(payloadSize + kItemOverhead);
  // The new block is a bare header with no slots; the first Add makes them through GrowSlots.
  b->blockSize = sizeof(ItemBlock);
  b->slotNext = sizeof(ItemBlock);
  if (textItems) b->flags |= kItemBlockTexts;
  *ref = b;
  return 0;
}

int ItemBlockAppend(ItemBlock** ref, const void* item, uint16_t* count, bool sort) {
  if (ref == nullptr || *ref == nullptr) return -1;
  return Add(ref, (*ref)->count, item, count, sort);
}

// An index equal to the count is allowed and appends. A refused index leaves the block untouched,
// unlike a failed growth.
int ItemBlockInsert(ItemBlock** ref, int index, const void* item, uint16_t* count, bool sort) {
  if (ref == nullptr || *ref == nullptr || index < 0 || index > (*ref)->count) return -1;
  return Add(ref, index, item, count, sort);
}

// Returns the number of items left, and 0 also for an index out of range. The block does not
// shrink: the slot becomes free for reuse, while the item's text bytes stay in the text area until
// the block is dropped.
int ItemBlockDelete(ItemBlock* block, int index) {
  if (!InRange(block, index)) return 0;
  uint8_t* at = reinterpret_cast<uint8_t*>(ItemBlockItemAt(block, index));
  std::memmove(at, at + block->itemSize, size_t(block->count - index - 1) * block->itemSize);
  --block->count;
  ++block->freeSlots;
  block->slotNext = static_cast<uint16_t>(block->slotNext - block->itemSize);
  return block->count;
}

int ItemBlockReset(ItemBlock** ref, bool recreate) {
  if (ref == nullptr || *ref == nullptr) return recreate ? -1 : 0;
  ItemBlock* b = *ref;
  if (b->flags & kItemBlockOwnTexts) return 0;
  // The payload size and the kind of items must be read before Drop frees the block that holds
  // them.
  const uint16_t payload = static_cast<uint16_t>(b->itemSize - kItemOverhead);
  const bool texts = (b->flags & kItemBlockTexts) != 0;
  Drop(ref);
  return recreate ? ItemBlockCreate(ref, payload, texts) : 0;
}

// Searches from start to the end and then wraps: with 5 items and start 3 the order is 3, 4, 0, 1,
// 2. A start past the end searches the list once from the top. Without a match, found is not
// written.
int ItemBlockFind(const ItemBlock* block, int start, const void* key, int* found, bool prefix, bool windowsSet) {
  if (block == nullptr) return 0;
  if (start < 0) start = 0;
  const int n = block->count;
  for (int i = start; i < n; ++i) {
    if (ItemMatches(block, i, key, prefix, windowsSet)) {
      if (found != nullptr) *found = i;
      return 1;
    }
  }
  for (int i = 0; i < start && i < n; ++i) {
    if (ItemMatches(block, i, key, prefix, windowsSet)) {
      if (found != nullptr) *found = i;
      return 1;
    }
  }
  return 0;
}

// Answers 1 for equal and 0 otherwise, not an ordering as Compare does.
int ItemBlockCompare(const ItemBlock* block, const char* text, int index, bool windowsSet) {
  if (!InRange(block, index) || (block->flags & kItemBlockTexts) == 0 || text == nullptr) return 0;
  const char* own = ShownText(block, index);
  return own != nullptr && Compare(own, text, windowsSet) == 0 ? 1 : 0;
}

void ItemBlockSort(ItemBlock* block, int16_t* current, bool keepPosition, bool windowsSet) {
  if (block == nullptr || (block->flags & kItemBlockTexts) == 0 || (block->flags & kItemBlockUnsorted) == 0) return;
  void* spare = DlgBlockAlloc(block->itemSize);
  // The unsorted flag stays set here, so a later call tries again.
  if (spare == nullptr) return;
  const int n = block->count;
  // When following, current keeps to its item through the swaps; with keepPosition the index stays
  // and may come to name another item.
  const bool follow = !keepPosition && current != nullptr && *current >= 0;
  auto text = [&](int i) {
    const char* t = ShownText(block, i);
    return t != nullptr ? t : "";
  };
  // A Shell sort: 6 items are passed with gaps 3 and 1. Items with equal texts may change their
  // order among themselves.
  for (int gap = n / 2; gap > 0; gap /= 2) {
    for (int i = gap; i < n; ++i) {
      for (int d = i - gap; d >= 0 && Compare(text(d), text(d + gap), windowsSet) > 0; d -= gap) {
        void* a = ItemBlockItemAt(block, d);
        void* b = ItemBlockItemAt(block, d + gap);
        // Whole slots are swapped, so marks, data and payload travel with the item. The texts stay
        // where they are, since each slot carries its offset.
        std::memcpy(spare, a, block->itemSize);
        std::memcpy(a, b, block->itemSize);
        std::memcpy(b, spare, block->itemSize);
        if (follow) {
          if (*current == d) *current = static_cast<int16_t>(d + gap);
          else if (*current == d + gap) *current = static_cast<int16_t>(d);
        }
      }
    }
  }
  DlgBlockFree(spare);
  block->flags &= ~kItemBlockUnsorted;
}

// The buffer must hold 4 bytes for value items and up to kItemTextMax for texts. Longer texts are
// cut to leave room for the zero, which the returned length does not count.
int ItemBlockText(const ItemBlock* block, int index, void* out) {
  if (!InRange(block, index) || out == nullptr) return -1;
  if ((block->flags & kItemBlockTexts) == 0) {
    const uint32_t v = ItemBlockItemAt(block, index)->text;
    std::memcpy(out, &v, 4);
    return 4;
  }
  const char* text = ShownText(block, index);
  char* o = static_cast<char*>(out);
  if (text == nullptr) {
    o[0] = 0;
    return 0;
  }
  const size_t n = std::min<size_t>(std::strlen(text), kItemTextMax - 1);
  std::memcpy(o, text, n);
  o[n] = 0;
  return static_cast<int>(n);
}

// For texts in the block's own area this points straight into it, so an append or insert that
// grows the area can make the pointer stale.
const char* ItemBlockTextOf(const ItemBlock* block, int index) {
  if (!InRange(block, index) || (block->flags & kItemBlockTexts) == 0) return nullptr;
  return ShownText(block, index);
}

uint32_t ItemBlockData(const ItemBlock* block, int index) {
  return InRange(block, index) ? ItemBlockItemAt(block, index)->data : 0;
}

// The selected mark stays as it was: setting data is no selection change.
void ItemBlockSetData(ItemBlock* block, int index, uint32_t value) {
  if (InRange(block, index)) ItemBlockItemAt(block, index)->data = value;
}

void* ItemBlockPayload(ItemBlock* block, int index) {
  return InRange(block, index) ? reinterpret_cast<uint8_t*>(ItemBlockItemAt(block, index)) + kItemOverhead : nullptr;
}

void ItemBlockPayloadSet(ItemBlock* block, uint16_t size, int index, const void* source) {
  void* payload = ItemBlockPayload(block, index);
  if (payload == nullptr || source == nullptr) return;
  // The copy is held to the slot's payload: 12 bytes offered to a payload of 8 copy only 8, and a
  // smaller size leaves the rest as it was.
  std::memcpy(payload, source, std::min<uint16_t>(size, static_cast<uint16_t>(block->itemSize - kItemOverhead)));
}

uint16_t ItemBlockCount(const ItemBlock* block) { return block != nullptr ? block->count : 0; }

int ItemBlockIsSelected(const ItemBlock* block, int index) {
  return InRange(block, index) && (ItemBlockItemAt(block, index)->marks & kItemMarkSelected) ? 1 : 0;
}

int ItemBlockIsNew(const ItemBlock* block, int index) {
  return InRange(block, index) && (ItemBlockItemAt(block, index)->marks & kItemMarkNew) ? 1 : 0;
}

void ItemBlockShownAll(ItemBlock* block) {
  // Keeps the selected mark and clears every other, the new mark among them.
  for (int i = 0; i < ItemBlockCount(block); ++i) ItemBlockItemAt(block, i)->marks &= kItemMarkSelected;
}

void ItemBlockSelect(ItemBlock* block, bool select, int index, uint16_t* selected) {
  if (block == nullptr) return;
  uint16_t dummy = 0;
  uint16_t& n = selected != nullptr ? *selected : dummy;
  if (index < 0) {
    // A negative index means all items. The caller's count decides whether the walk is needed, so
    // it has to agree with the marks.
    if (select ? n < block->count : n > 0) {
      for (int i = 0; i < block->count; ++i) {
        if (select) ItemBlockItemAt(block, i)->marks |= kItemMarkSelected;
        else ItemBlockItemAt(block, i)->marks &= static_cast<uint16_t>(~kItemMarkSelected);
      }
      n = select ? block->count : 0;
    }
    return;
  }
  if (!InRange(block, index)) return;
  ItemBlockItem* it = ItemBlockItemAt(block, index);
  // Only a real change touches the count, so selecting an item twice counts once.
  const bool was = (it->marks & kItemMarkSelected) != 0;
  if (select && !was) {
    it->marks |= kItemMarkSelected;
    // A count that is negative when read as signed restarts at 1: 0xFFFF becomes 1 instead of
    // wrapping to 0.
    n = static_cast<int16_t>(n) <= 0 ? 1 : static_cast<uint16_t>(n + 1);
  } else if (!select && was) {
    it->marks &= static_cast<uint16_t>(~kItemMarkSelected);
    if (n > 0) --n;
  }
}

// With marks on items 1, 4 and 6 and max 2, it writes 1 and 4 and returns 2. A null out only
// counts, still up to max.
int ItemBlockSelectedList(const ItemBlock* block, int max, int16_t* out) {
  int n = 0;
  for (int i = 0; i < ItemBlockCount(block) && n < max; ++i)
    if (ItemBlockItemAt(block, i)->marks & kItemMarkSelected) {
      if (out != nullptr) out[n] = static_cast<int16_t>(i);
      ++n;
    }
  return n;
}

void ItemBlockSelectRange(ItemBlock* block, bool select, int first, int last, uint16_t* selected) {
  if (block == nullptr) return;
  last = std::min(last, block->count - 1);
  // Raising first to 0 matters beyond the range check, since ItemBlockSelect would take a negative
  // index to mean all items.
  for (int i = std::max(first, 0); i <= last; ++i) ItemBlockSelect(block, select, i, selected);
}

void ItemBlockRebase(ItemBlock* block) {
  if (block == nullptr || (block->flags & kItemBlockOwnTexts) == 0) return;
  block->textSegment = 1;
  // The reference holds the block's present address, so a block copied elsewhere needs this call
  // again.
  block->textArea = FarRefOf(block);
}
