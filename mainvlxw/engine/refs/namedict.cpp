// Name dictionaries: search, insertion with block splits, item removal and
// the walks.
#include <cstring>

#include "mbcs.h"
#include "msgnum.h"
#include "namedict.h"
#include "sheetname.h"
#include "namedict_internal.h"
#include "pool.h"
#include "slots.h"
#include "undo.h"

// Stores named items in a block tree searched by upper-cased name. Each leaf entry holds one name
// and a chain of items told apart by key; each inner entry holds a child block and that child's
// highest name. Callers get pointers to the data that follows an item's header, and the header is
// reached again by stepping back. NameInsert searches, adds the entry if needed and then the item;
// NameItemRemove unhooks an item and passes its memory to Undo or to a deferred list, which later
// allocations empty. Walks follow the linked leaves from firstLeaf.
NameDict* g_nameDictHead = nullptr;
NameDict* g_rangeNameDict = nullptr;
// While this is zero, NameItemRemove frees items at once and records nothing for Undo.
uint8_t g_nameRemoveUndo = 1;

namespace {
// Only valid for pointers handed out by DataOf, since it steps back over the NameItem placed
// directly before the data. Null stays null in both directions.
NameItem* Header(const void* data) {
  return data == nullptr ? nullptr
                         : reinterpret_cast<NameItem*>(const_cast<uint8_t*>(static_cast<const uint8_t*>(data)) -
                                                       sizeof(NameItem));
}
void* DataOf(NameItem* h) { return h == nullptr ? nullptr : reinterpret_cast<uint8_t*>(h) + sizeof(NameItem); }

NameWalkFn g_walkFn = nullptr;
}  // namespace

namespace {
// Copies whole characters of text into out while they fit in `room` bytes.
int CopyWhole(const char* text, char* out, int room) {
  const char* p = text == nullptr ? "" : text;
  int n = 0;
  while (*p != 0) {
    int len = CharByteLen(uint8_t(*p));
    if (len <= 0) break;
    // Never split a multi-byte character, nor read past the terminator.
    int k = 0;
    while (k < len && p[k] != 0) ++k;
    // With room 46 and 45 bytes written, a two-byte character is left out whole. The output
    // therefore needs room + 1 bytes for the terminator.
    if (k < len || n + len > room) break;
    std::memcpy(out + n, p, size_t(len));
    n += len;
    p += len;
  }
  out[n] = 0;
  return n;
}
}  // namespace

void NameStoredForm(const char* text, char* out) {
  // Case mapping may lengthen characters: map in room of its own, then cut
  // to 46 bytes again.
  char mapped[3 * kNameStoredMax + 4];
  CopyWhole(text, mapped, kNameStoredMax);
  StrCaseMap(mapped, kCaseUpper);
  mapped[sizeof mapped - 1] = 0;
  CopyWhole(mapped, out, kNameStoredMax);
}

int NameCommandLengthCheck(const char* name) {
  return name != nullptr && std::strlen(name) > size_t(kNameCommandMax) ? kMsgNameTooLong : 0;
}

// ---------------------------------------------------------------------------
// Search
// ---------------------------------------------------------------------------

NameSearch NameEntryFind(NameDict* d, const char* t) {
  // The text must already be in stored form, as NameStoredForm makes it. When the name is absent,
  // entry stays null while block and position tell InsertAt where the name belongs.
  NameSearch s{};
  if (d == nullptr || d->root == nullptr) return s;
  NameDictBlock* b = d->root;
  // Levels count down from the root at depth to the leaves at 1. Inner entries carry their child's
  // highest name, so the first entry not below the text leads to the right child.
  for (int level = d->depth; level >= 1; --level) {
    int low = 0, high = b->last, pos = 0;
    bool found = false, beyond = false;
    if (high < 0) {
      pos = 0;
      beyond = true;
    }
    while (!found && !beyond) {
      int mid = (low + high) >> 1;
      int c = StrCompare(t, b->entries[mid].name);
      if (c == 0) {
        pos = mid;
        found = true;
      } else if (c > 0) {
        // The range is used up, so the next entry is the first greater one. Among B, D, F the text
        // C tries D, then B, and ends at position 1; G tries D, then F, and ends beyond the block.
        if (high <= mid) {
          pos = mid + 1;
          if (pos > b->last) beyond = true;
          break;
        }
        low = mid + 1;
      } else {
        if (low >= mid) {
          pos = mid;
          break;
        }
        high = mid - 1;
      }
    }
    b->position = int16_t(pos);
    if (beyond) {
      // Greater than every name.
      s.block = d->lastLeaf;
      s.position = d->lastLeaf->last + 1;
      return s;
    }
    if (level == 1) {
      s.block = b;
      s.position = pos;
      if (found) s.entry = &b->entries[pos];
      return s;
    }
    b = static_cast<NameDictBlock*>(b->entries[pos].link);
  }
  return s;
}

// Tries the text cut at each delimiter from left to right, so the shortest stored name that ends
// at a delimiter wins over a longer one. If none matches, the whole text is searched.
NameSearch NameEntryFindPrefix(NameDict* d, const char* text) {
  char copy[kNameStoredMax + 1];
  NameStoredForm(text, copy);
  const char* p = copy;
  for (;;) {
    MbcsChar c = CharAt(p);
    if (IsNameDelimiterChar(c)) {
      // The cut is made in the local copy by a temporary terminator, which must be taken back
      // before CharAt and CharSkip read on.
      char saved = *const_cast<char*>(p);
      *const_cast<char*>(p) = 0;
      NameSearch s = NameEntryFind(d, copy);
      *const_cast<char*>(p) = saved;
      if (s.entry != nullptr || c == 0) return s;
    }
    if (c == 0) break;
    CharSkip(&p);
  }
  return NameEntryFind(d, copy);
}

NameItem* NameItemFind(NameDictEntry* e, int16_t key, NameItem** before) {
  NameItem* prev = nullptr;
  for (NameItem* it = static_cast<NameItem*>(e->link); it != nullptr; it = it->next) {
    if (it->key == key) {
      if (before) *before = prev;
      return it;
    }
    prev = it;
  }
  // A null predecessor means either that the item heads the chain or that it was not found; the
  // return value tells the two apart.
  if (before) *before = nullptr;
  return nullptr;
}

void* NameLookup(NameDict* d, const char* name, int16_t key) {
  if (d == nullptr) return nullptr;
  char t[kNameStoredMax + 1];
  NameStoredForm(name, t);
  NameSearch s = NameEntryFind(d, t);
  if (s.entry == nullptr) return nullptr;
  return DataOf(NameItemFind(s.entry, key, nullptr));
}

void* NameLookupPrefix(NameDict* d, const char* text, int16_t key) {
  if (d == nullptr) return nullptr;
  NameSearch s = NameEntryFindPrefix(d, text);
  if (s.entry == nullptr) return nullptr;
  return DataOf(NameItemFind(s.entry, key, nullptr));
}

// Returns the head of the chain whatever its key; NameItemNext goes on from there. A name whose
// items are all gone still has an entry, and then the answer is null.
void* NameFirstItem(NameDict* d, const char* text, int prefix) {
  if (d == nullptr) return nullptr;
  NameSearch s;
  if (prefix) {
    s = NameEntryFindPrefix(d, text);
  } else {
    char t[kNameStoredMax + 1];
    NameStoredForm(text, t);
    s = NameEntryFind(d, t);
  }
  return s.entry == nullptr ? nullptr : DataOf(static_cast<NameItem*>(s.entry->link));
}

void* NameItemNext(const void* data) {
  NameItem* h = Header(data);
  return h == nullptr ? nullptr : DataOf(h->next);
}

const char* NameItemText(const void* data) {
  NameItem* h = Header(data);
  return h == nullptr ? nullptr : h->name;
}

int16_t NameItemKey(const void* data) {
  NameItem* h = Header(data);
  return h == nullptr ? int16_t(-1) : h->key;
}

// ---------------------------------------------------------------------------
// Insertion
// ---------------------------------------------------------------------------

void NameDictFlushFrees(NameDict* d) {
  // Items go: the range-name tables may point at them.
  RangeNameTablesStale();
  while (d->deferred != nullptr) {
    NameDeferredFree* f = d->deferred;
    // The list node lies inside the memory being freed, so the link has to be read before MemFree.
    d->deferred = f->link;
    MemFree(f, f->size);
  }
}

NameDictBlock* NameBlockNew(NameDict* d) {
  // Waiting items are freed first, which gives their memory back before more is asked for.
  NameDictFlushFrees(d);
  auto* b = static_cast<NameDictBlock*>(PoolAlloc(kPoolGeneral, sizeof(NameDictBlock), kTagNameBlock));
  if (b == nullptr) return nullptr;
  std::memset(static_cast<void*>(b), 0, sizeof *b);
  // An empty block has last -1, because last is the index of the highest entry and not a count.
  b->last = -1;
  return b;
}

void NameBlockFree(NameDictBlock* b) { MemFree(b, sizeof(NameDictBlock)); }

int NameIndexInParent(NameDictBlock* b) {
  NameDictBlock* p = b->parent;
  if (p == nullptr) return -1;
  for (int i = 0; i <= p->last; ++i)
    if (p->entries[i].link == b) return i;
  return -1;
}

// Carries a changed highest name upward. Parent keys are the same pointers as the child's text, so
// comparing pointers is enough. The climb stops once the entry is not its parent's last, as the
// levels above do not depend on it.
void NameDictParentKeyFix(NameDictBlock* x) {
  while (x != nullptr && x->parent != nullptr && x->last >= 0) {
    NameDictBlock* p = x->parent;
    int i = NameIndexInParent(x);
    if (i < 0) return;
    char* highest = x->entries[x->last].name;
    if (p->entries[i].name == highest) return;
    p->entries[i].name = highest;
    if (i != p->last) return;
    x = p;
  }
}

namespace {
// A new root above b, whose single entry is b's highest name.
bool NewRoot(NameDict* d, NameDictBlock* b) {
  // If the split that asked for this root fails later, the root stays with its single entry, which
  // still leads searches to b. The caller must pass a block that is not empty, since its last name
  // becomes the key.
  NameDictBlock* r = NameBlockNew(d);
  if (r == nullptr) return false;
  r->entries[0].name = b->entries[b->last].name;
  r->entries[0].link = b;
  r->last = 0;
  b->parent = r;
  d->root = r;
  ++d->depth;
  return true;
}

// Blocks of one level form a double list that the walks depend on. New blocks go after an existing
// one, so lastLeaf may move but firstLeaf does not.
void LinkAfter(NameDict* d, NameDictBlock* b, NameDictBlock* n, bool leaf) {
  n->prev = b;
  n->next = b->next;
  if (b->next != nullptr) b->next->prev = n;
  b->next = n;
  if (leaf && d->lastLeaf == b) d->lastLeaf = n;
}

// Puts (key, link) at position pos of block b; inner tells whether link is a
// child block. False when a block could not be had (nothing half-linked).
bool InsertAt(NameDict* d, NameDictBlock* b, int pos, char* key, void* link, bool inner) {
  if (pos > b->last + 1) pos = b->last + 1;
  if (b->last < kNameDictBlockEntries - 1) {
    for (int i = b->last; i >= pos; --i) b->entries[i + 1] = b->entries[i];
    b->entries[pos].name = key;
    b->entries[pos].link = link;
    ++b->last;
    if (inner) static_cast<NameDictBlock*>(link)->parent = b;
    // Only a new highest name changes what the parent must hold for this block.
    if (pos == b->last) NameDictParentKeyFix(b);
    return true;
  }
  if (b->parent == nullptr && !NewRoot(d, b)) return false;
  NameDictBlock* n = NameBlockNew(d);
  if (n == nullptr) return false;
  NameDictBlock* p = b->parent;
  int idx = NameIndexInParent(b);
  // Nothing moves out of the full block here, so names added in rising order leave full blocks
  // behind them.
  if (pos > b->last) {
    // Append: the new name alone in a new block after b.
    n->entries[0].name = key;
    n->entries[0].link = link;
    n->last = 0;
    if (inner) static_cast<NameDictBlock*>(link)->parent = n;
    // The parent may be full too and split in turn, up to a new root. On failure the child gets
    // its old parent back and the unused block is freed.
    if (!InsertAt(d, p, idx + 1, key, n, true)) {
      if (inner) static_cast<NameDictBlock*>(link)->parent = b;
      NameBlockFree(n);
      return false;
    }
    LinkAfter(d, b, n, !inner);
    return true;
  }
  // Split at pos: the entries from pos move into the new block, the new
  // entry becomes b's last.
  int moved = b->last - pos + 1;
  char* oldHighest = b->entries[b->last].name;
  (void)oldHighest;
  // The parent's entry for b (keyed with b's old highest name) now leads to
  // the new block; the new entry for b goes in before it.
  p->entries[idx].link = n;
  // Set before the insertion below: if the parent splits there, the entry now leading to n moves
  // and n's parent is corrected along with it.
  n->parent = p;
  // The parent is changed before any entry moves, so on failure restoring one link is enough to
  // put everything back.
  if (!InsertAt(d, p, idx, key, b, true)) {
    p->entries[idx].link = b;
    NameBlockFree(n);
    return false;
  }
  for (int i = 0; i < moved; ++i) {
    n->entries[i] = b->entries[pos + i];
    // Children that move must point to their new block, or NameIndexInParent would no longer find
    // them.
    if (inner) static_cast<NameDictBlock*>(n->entries[i].link)->parent = n;
  }
  n->last = int16_t(moved - 1);
  b->entries[pos].name = key;
  b->entries[pos].link = link;
  b->last = int16_t(pos);
  if (inner) static_cast<NameDictBlock*>(link)->parent = b;
  LinkAfter(d, b, n, !inner);
  NameDictNoteChange(d);
  return true;
}
}  // namespace

// Answers 0 when the name already has an item with this key, and out then points to its data.
// Answers 1 when an item had to be added; out is null if that failed, so a caller must look at out
// as well. If the dictionary itself cannot be allocated, the answer is 0 with out null.
int NameInsert(NameDict** dict, const char* name, int16_t key, uint16_t size, void** out) {
  *out = nullptr;
  char t[kNameStoredMax + 1];
  NameStoredForm(name, t);
  NameDict* d = *dict;
  if (d == nullptr) {
    d = static_cast<NameDict*>(PoolAlloc(kPoolGeneral, sizeof(NameDict), kTagNameDict));
    if (d == nullptr) return 0;
    std::memset(static_cast<void*>(d), 0, sizeof *d);
    d->next = g_nameDictHead;
    g_nameDictHead = d;
    *dict = d;
  }
  ++d->useCount;
  NameDictEntry* e = nullptr;
  if (d->root == nullptr) {
    NameDictBlock* b = NameBlockNew(d);
    char* copy = b == nullptr ? nullptr : SlotDupBlock(t, kSlotScratch1);
    if (copy == nullptr) {
      if (b != nullptr) NameBlockFree(b);
      --d->useCount;
      return 1;
    }
    b->entries[0].name = copy;
    b->entries[0].link = nullptr;
    b->last = 0;
    d->root = d->firstLeaf = d->lastLeaf = b;
    d->depth = 1;
    d->changeCount = d->upkeepCount = 0;
    e = &b->entries[0];
  } else {
    NameSearch s = NameEntryFind(d, t);
    e = s.entry;
    if (e == nullptr) {
      char* copy = SlotDupBlock(t, kSlotScratch1);
      if (copy == nullptr || !InsertAt(d, s.block, s.position, copy, nullptr, false)) {
        if (copy != nullptr) StrFree(copy);
        --d->useCount;
        return 1;
      }
      // The insertion may have split the block and moved the entry, so the place found earlier
      // cannot be used and the name is searched again.
      s = NameEntryFind(d, t);
      e = s.entry;
    }
  }
  int answer = 0;
  NameItem* it = e == nullptr ? nullptr : NameItemFind(e, key, nullptr);
  if (e != nullptr && it == nullptr) {
    answer = 1;
    NameDictFlushFrees(d);
    // Added in 32 bits so that a large size plus the header cannot wrap; the sum is cut to 16 bits
    // only after the limit check.
    uint32_t total = uint32_t(size) + sizeof(NameItem);
    if (total <= 0xFFF0) it = static_cast<NameItem*>(PoolAlloc(kPoolGeneral, uint16_t(total), kTagNameItem));
    if (it != nullptr) {
      it->key = key;
      it->size = uint16_t(total);
      it->next = static_cast<NameItem*>(e->link);
      // The item shares the entry's text and has no copy of its own, so that text must live as
      // long as the item. NameItemRemove uses it to find the entry again.
      it->name = e->name;
      e->link = it;
    }
  } else if (e == nullptr) {
    answer = 1;
  }
  *out = DataOf(it);
  --d->useCount;
  return answer;
}

// ---------------------------------------------------------------------------
// Removal
// ---------------------------------------------------------------------------

int NameItemRemove(NameDict* d, void* data) {
  // Items go: the range-name tables may point at them.
  RangeNameTablesStale();
  NameItem* h = Header(data);
  if (d == nullptr || h == nullptr) return 0;
  uint16_t size = h->size;
  NameSearch s = NameEntryFind(d, h->name);
  if (s.entry == nullptr) return 0;
  NameItem* before = nullptr;
  NameItem* found = NameItemFind(s.entry, h->key, &before);
  // Items of one name and key are unique; make sure it is this one.
  if (found != h) {
    before = nullptr;
    for (NameItem* it = static_cast<NameItem*>(s.entry->link); it != nullptr && it != h; it = it->next) before = it;
    if (before == nullptr && s.entry->link != h) return 0;
  }
  if (before != nullptr) {
    before->next = h->next;
  } else {
    s.entry->link = h->next;
    // The entry stays in the leaf with an empty chain; the dictionary is only told of the change.
    if (h->next == nullptr) NameDictNoteChange(d);
  }
  if (!g_nameRemoveUndo) {
    MemFree(h, size);
    return 0;
  }
#pragma pack(push, 1)
  struct {
    void* item;
    uint16_t size;
  } rec{h, size};
#pragma pack(pop)
  // The record goes in before the memory is handed over for later freeing. With Undo off the first
  // call answers kUndoOff, which is cleared so that UndoDeferFree still gets the item.
  int r = UndoSaveBlock(kUndoKindItemRemove, &rec, sizeof rec);
  bool recorded = r == 0;
  if (r == msg::kUndoOff) r = 0;
  if (r == 0) r = UndoDeferFree(h, size);
  if (r != 0 && r != msg::kUndoOff) {
    // The journal could not take it: the item waits on the deferred list.
    auto* f = reinterpret_cast<NameDeferredFree*>(h);
    f->size = size;
    f->link = d->deferred;
    d->deferred = f;
    if (recorded) UndoRevertLast();
    return r;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Walks
// ---------------------------------------------------------------------------

int NameEnumerate(NameDict* d, int16_t key, NameWalkFn fn) {
  // Visits names in rising order and hands over at most one item for each, the first with this
  // key. The previous callback is put back at the end, so a callback may start a walk of its own.
  if (d == nullptr) return 0;
  NameWalkFn saved = g_walkFn;
  g_walkFn = fn;
  ++d->useCount;
  int r = 0;
  for (NameDictBlock* b = d->firstLeaf; b != nullptr && r == 0; b = b->next) {
    for (int i = 0; i <= b->last && r == 0; ++i) {
      NameItem* it = NameItemFind(&b->entries[i], key, nullptr);
      if (it != nullptr) r = g_walkFn(DataOf(it));
    }
  }
  --d->useCount;
  g_walkFn = saved;
  // A callback answers 1 to stop quietly, and the caller sees 0. Other nonzero answers stop the
  // walk and are passed on.
  return r == 1 ? 0 : r;
}

int NameEnumerateAll(NameDict* d, NameWalkAllFn fn) {
  if (d == nullptr) return 0;
  ++d->useCount;
  int r = 0;
  for (NameDictBlock* b = d->firstLeaf; b != nullptr && r == 0; b = b->next) {
    for (int i = 0; i <= b->last && r == 0; ++i) {
      NameItem* it = static_cast<NameItem*>(b->entries[i].link);
      while (it != nullptr && r == 0) {
        NameItem* next = it->next;   // the callback may unhook it
        r = fn(DataOf(it), it->key);
        it = next;
      }
    }
  }
  --d->useCount;
  // Unlike NameEnumerate, this passes on an answer of 1 as it is.
  return r;
}

int NameDictBlockCount(const NameDict* d, int level) {
  if (d == nullptr || d->root == nullptr) return 0;
  const NameDictBlock* b = d->root;
  // Going down through first entries reaches the leftmost block of the level: with depth 3 and
  // level 1 that takes two steps. The next links then give the count.
  for (int l = d->depth; l > level && b != nullptr; --l) b = static_cast<const NameDictBlock*>(b->entries[0].link);
  int n = 0;
  for (; b != nullptr; b = b->next) ++n;
  return n;
}
