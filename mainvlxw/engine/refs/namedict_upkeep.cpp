// Name dictionaries: release with undo, and the upkeep that drops names
// without items, merges blocks into their left neighbours and shortens the
// tree (scheduler task 12 and the low-memory handler).
#include <cstring>

#include "msgnum.h"
#include "namedict.h"
#include "sheetname.h"
#include "namedict_internal.h"
#include "pool.h"
#include "refs_neighbours.h"
#include "slots.h"
#include "undo.h"

namespace {
NameDict* g_upkeepDict = nullptr;
NameDictBlock* g_upkeepCursor = nullptr;
int g_upkeepLevel = 1;
uint8_t g_immediateFree = 0;
int16_t g_lowMemId = 0;

#pragma pack(push, 1)
struct DictFreeUndo {
  NameDict** owner;
  NameDict* dict;
};
struct BlockFreeUndo {
  NameDictBlock* block;
  NameDict* dict;
};
struct ItemRemoveUndo {
  void* item;
  uint16_t size;
};
#pragma pack(pop)

// Dictionaries are pool blocks with 2-byte alignment: their links are
// reached through the packed record, never through a pointer to the field.
void Unlink(NameDict* d) {
  if (g_nameDictHead == d) {
    g_nameDictHead = d->next;
    return;
  }
  for (NameDict* p = g_nameDictHead; p != nullptr; p = p->next) {
    if (p->next == d) {
      p->next = d->next;
      return;
    }
  }
}

void QueueDeferred(NameDict* d, void* block, uint16_t size) {
  auto* f = static_cast<NameDeferredFree*>(block);
  f->size = size;
  f->link = d->deferred;
  d->deferred = f;
}

void DropBlock(NameDict* d, NameDictBlock* b) {
  if (g_immediateFree) {
    NameBlockFree(b);
    return;
  }
  void* mark = UndoJournalHead();
  BlockFreeUndo rec{b, d};
  int r = UndoSaveBlock(kUndoKindBlockFree, &rec, sizeof rec);
  if (r == msg::kUndoOff) {
    NameBlockFree(b);
    return;
  }
  if (r == 0) r = UndoDeferFree(b, sizeof(NameDictBlock));
  if (r != 0) {
    UndoRollbackTo(mark);
    // Without a kind-68 entry to replay, queue the block ourselves.
    bool queued = false;
    for (NameDeferredFree* f = d->deferred; f != nullptr; f = f->link)
      if (static_cast<void*>(f) == b) queued = true;
    if (!queued) QueueDeferred(d, b, sizeof(NameDictBlock));
  }
}

NameDictBlock* LeftmostAt(NameDict* d, int level) {
  NameDictBlock* b = d->root;
  for (int l = d->depth; l > level && b != nullptr; --l)
    b = b->last >= 0 ? static_cast<NameDictBlock*>(b->entries[0].link) : nullptr;
  return b;
}

// The block whose survival the step watches while it compacts: cleared
// when the block is dropped on the way.
NameDictBlock* g_watched = nullptr;

void Compact(NameDict* d, NameDictBlock* b, bool leaf);

// B lost its last entry: its parent forgets it and is compacted at once, B
// leaves its level and is dropped.
void RemoveEmpty(NameDict* d, NameDictBlock* b, bool leaf) {
  NameDictBlock* p = b->parent;
  if (p != nullptr) {
    int i = NameIndexInParent(b);
    if (i >= 0) p->entries[i].link = nullptr;
    Compact(d, p, false);
  }
  if (b->prev != nullptr) b->prev->next = b->next;
  if (b->next != nullptr) b->next->prev = b->prev;
  if (leaf) {
    if (d->firstLeaf == b) d->firstLeaf = b->next;
    if (d->lastLeaf == b) d->lastLeaf = b->prev;
  }
  if (d->root == b) {
    d->root = nullptr;
    d->depth = 0;
  }
  if (g_upkeepCursor == b) g_upkeepCursor = b->next;
  if (g_watched == b) g_watched = nullptr;
  DropBlock(d, b);
}

// Compacts B: its live entries fill the free entries of its left neighbour
// first, then close up from B's first entry; entries without items (leaf)
// or without a child (inner) go. B's position word holds the running count:
// negative while the neighbour is being filled.
void Compact(NameDict* d, NameDictBlock* b, bool leaf) {
  NameDictBlock* p = b->prev;
  int pfree = p == nullptr ? 0 : kNameDictBlockEntries - 1 - p->last;
  NameDictEntry* dest = &b->entries[0];
  b->position = 0;
  if (pfree > 0) {
    dest = &p->entries[p->last + 1];
    b->position = int16_t(-pfree);
  }
  int last = b->last;
  for (int i = 0; i <= last; ++i) {
    NameDictEntry* e = &b->entries[i];
    if (e->link == nullptr) {
      if (leaf) StrFree(e->name);
      continue;
    }
    if (dest != e) *dest = *e;
    if (b->position < 0) {
      ++p->last;
      if (!leaf) static_cast<NameDictBlock*>(dest->link)->parent = p;
    }
    ++b->position;
    dest = b->position == 0 ? &b->entries[0] : dest + 1;
  }
  // Everything moved into the neighbour (or dropped) leaves B empty.
  b->last = int16_t((b->position > 0 ? b->position : 0) - 1);
  if (p != nullptr) NameDictParentKeyFix(p);
  if (b->last >= 0) NameDictParentKeyFix(b);
  else RemoveEmpty(d, b, leaf);
}

// One step: compact the cursor's block and move on; at the end of a level
// go up to the first block of the level above; at the top the dictionary is
// done and a root with a single entry gives way to its child.
void Step() {
  NameDict* d = g_upkeepDict;
  if (d == nullptr) return;
  if (g_upkeepCursor != nullptr) {
    NameDictBlock* b = g_upkeepCursor;
    bool leaf = g_upkeepLevel == 1;
    NameDictBlock* next = b->next;
    NameDictBlock* up = b->parent;
    // The parent may go with B; its left neighbour, on the same level,
    // never does.
    NameDictBlock* upPrev = up == nullptr ? nullptr : up->prev;
    g_watched = up;
    g_upkeepCursor = next;
    Compact(d, b, leaf);
    if (up != nullptr && g_watched == nullptr) up = upPrev;
    g_watched = nullptr;
    if (next == nullptr) {
      while (up != nullptr && up->prev != nullptr) up = up->prev;
      g_upkeepCursor = up;
      ++g_upkeepLevel;
    }
  }
  if (g_upkeepCursor == nullptr) {
    if (d->root != nullptr && d->depth > 1 && d->root->last == 0) {
      NameDictBlock* old = d->root;
      d->root = static_cast<NameDictBlock*>(old->entries[0].link);
      d->root->parent = nullptr;
      --d->depth;
      DropBlock(d, old);
    }
    g_upkeepDict = nullptr;
  }
}

bool TakeNext() {
  for (NameDict* d = g_nameDictHead; d != nullptr; d = d->next) {
    if (d->useCount == 0 && d->changeCount != d->upkeepCount) {
      g_upkeepDict = d;
      d->upkeepCount = d->changeCount;
      g_upkeepCursor = d->firstLeaf;
      g_upkeepLevel = 1;
      return true;
    }
  }
  return false;
}

int ReplayDictFree(void* data, uint16_t) {
  DictFreeUndo rec;
  std::memcpy(&rec, data, sizeof rec);
  *rec.owner = rec.dict;
  rec.dict->next = g_nameDictHead;
  g_nameDictHead = rec.dict;
  if (rec.dict->useCount > 0) --rec.dict->useCount;
  return 0;
}

int ReplayItemRemove(void* data, uint16_t) {
  // Items go: the range-name tables may point at them.
  RangeNameTablesStale();
  ItemRemoveUndo rec;
  std::memcpy(&rec, data, sizeof rec);
  MemFree(rec.item, rec.size);
  return 0;
}

int ReplayBlockFree(void* data, uint16_t) {
  BlockFreeUndo rec;
  std::memcpy(&rec, data, sizeof rec);
  QueueDeferred(rec.dict, rec.block, sizeof(NameDictBlock));
  return 0;
}

void CleanupRelease(void* data, uint16_t) {
  NameDict* d;
  std::memcpy(&d, data, sizeof d);
  NameDictRelease(d);
}
}  // namespace

void NameDictNoteChange(NameDict* d) {
  ++d->changeCount;
  if (g_upkeepDict == nullptr) ScheduleTask(kTaskNameUpkeep);
}

void NameDictUpkeepTask(uint16_t) {
  g_immediateFree = 0;
  if (g_upkeepDict == nullptr && !TakeNext()) return;
  if (g_upkeepDict->useCount != 0) {
    // An operation or a walk is on it: come back later.
    ScheduleTask(kTaskNameUpkeep);
    return;
  }
  uint16_t* bg = UndoBackgroundFlag();
  uint16_t saved = bg ? *bg : 0;
  if (bg) *bg = 1;
  Step();
  if (bg) *bg = saved;
  ScheduleTask(kTaskNameUpkeep);
}

void NameDictUpkeepAll(int immediateFree) {
  // The low-memory handler may run inside an allocation made by an
  // operation on the dictionary under upkeep: that one waits, with its
  // cursor, until it is no longer in use.
  NameDict* waiting = nullptr;
  NameDictBlock* waitingCursor = nullptr;
  int waitingLevel = 1;
  if (g_upkeepDict != nullptr && g_upkeepDict->useCount != 0) {
    waiting = g_upkeepDict;
    waitingCursor = g_upkeepCursor;
    waitingLevel = g_upkeepLevel;
    g_upkeepDict = nullptr;
    g_upkeepCursor = nullptr;
  }
  g_immediateFree = uint8_t(immediateFree ? 1 : 0);
  uint16_t* bg = UndoBackgroundFlag();
  uint16_t saved = bg ? *bg : 0;
  if (bg) *bg = 1;
  for (;;) {
    if (g_upkeepDict == nullptr && !TakeNext()) break;
    NameDict* d = g_upkeepDict;
    while (g_upkeepDict == d) Step();
    if (immediateFree) NameDictFlushFrees(d);
  }
  if (bg) *bg = saved;
  g_immediateFree = 0;
  if (waiting != nullptr) {
    g_upkeepDict = waiting;
    g_upkeepCursor = waitingCursor;
    g_upkeepLevel = waitingLevel;
  }
}

const NameDict* NameDictUnderUpkeep() { return g_upkeepDict; }

int16_t NameDictLowMemHandler(int16_t) {
  NameDictUpkeepAll(1);
  return 0;
}

int NameDictInit() {
  UndoTypeHandlerSet(kUndoKindDictFree, ReplayDictFree);
  UndoTypeHandlerSet(kUndoKindItemRemove, ReplayItemRemove);
  UndoTypeHandlerSet(kUndoKindBlockFree, ReplayBlockFree);
  UndoCleanupSet(kCleanupDictRelease, CleanupRelease);
  if (g_lowMemId == 0) {
    g_lowMemId = LowMemHandlerAdd(NameDictLowMemHandler);
    if (g_lowMemId < 0) {
      g_lowMemId = 0;
      return msg::kOutOfMemory;
    }
  }
  return 0;
}

int NameDictFree(NameDict** dict) {
  NameDict* d = *dict;
  if (d == nullptr) return 0;
  ++d->useCount;
  if (g_upkeepDict == d) {
    g_upkeepDict = nullptr;
    g_upkeepCursor = nullptr;
  }
  bool recorded = false;
  if (UndoState() > kUndoIdle) {
    DictFreeUndo rec{dict, d};
    int r = UndoSaveBlock(kUndoKindDictFree, &rec, sizeof rec);
    if (r == 0) {
      recorded = true;
      r = UndoDeferCleanup(kCleanupDictRelease, &d, sizeof d);
      if (r != 0) {
        UndoRevertLast();
        --d->useCount;
        return r;
      }
    } else if (r != msg::kUndoOff) {
      --d->useCount;
      return r;
    }
  }
  Unlink(d);
  *dict = nullptr;
  if (!recorded) NameDictRelease(d);
  return 0;
}

void NameDictRelease(NameDict* d) {
  // Items go: the range-name tables may point at them.
  RangeNameTablesStale();
  if (d == nullptr) return;
  if (g_upkeepDict == d) {
    g_upkeepDict = nullptr;
    g_upkeepCursor = nullptr;
  }
  Unlink(d);
  for (NameDictBlock* b = d->firstLeaf; b != nullptr; b = b->next) {
    for (int i = 0; i <= b->last; ++i) {
      auto* it = static_cast<NameItem*>(b->entries[i].link);
      while (it != nullptr) {
        NameItem* next = it->next;
        UndoDeferFree(it, it->size);
        it = next;
      }
      UndoDeferFree(b->entries[i].name, uint16_t(std::strlen(b->entries[i].name) + 1));
    }
  }
  NameDictBlock* firsts[32] = {};
  for (int level = d->depth; level >= 1 && level < 32; --level) firsts[level] = LeftmostAt(d, level);
  for (int level = d->depth; level >= 1 && level < 32; --level) {
    NameDictBlock* b = firsts[level];
    while (b != nullptr) {
      NameDictBlock* next = b->next;
      NameBlockFree(b);
      b = next;
    }
  }
  NameDictFlushFrees(d);
  if (g_rangeNameDict == d) g_rangeNameDict = nullptr;
  MemFree(d, sizeof(NameDict));
}
