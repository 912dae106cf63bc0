// The undo journal: recording entries into the journal's scratch arena,
// deferred frees and clean-ups, replay to a mark, and the Undo command.
#include "undo.h"

#include <cstring>

#include "arena.h"
#include "events.h"
#include "msgnum.h"
#include "pool.h"
#include "slots.h"

namespace {

#pragma pack(push, 1)
// Records how to reverse a command's changes and plays that back for Undo or for rolling back a
// failed command. Entries form a chain from newest to oldest, mostly in one arena, and replay
// walks it down to a mark, calling the routine for each entry's kind and releasing the entry.
// Deferred entries are also on a second list, oldest first, whose frees and clean-ups run when the
// journal is discarded. UndoInit has to come first and leaves recording off until UndoEnable.
// UndoBeginCommand only marks the old journal as held, so it can still be undone until the next
// command records something.
struct UndoEntry {
  UndoEntry* link;   // next older entry
  uint16_t size;     // data bytes
  int16_t kind;
  uint8_t large;     // a block of its own, not arena bytes
  uint8_t data[1];
};
// The data of a deferred entry (kind 29).
struct Deferred {
  Deferred* next;
  Deferred* prev;
  int16_t sizeOrKind;   // > 0: a general-pool block; <= 0: clean-up kind
  uint8_t onList;       // still on the deferred list
  uint8_t payload[1];   // the block's pointer and size, or the clean-up's data
};
#pragma pack(pop)

// The structures are packed, so these offsets are exact sums. With 8-byte pointers the entry
// header is 8 + 2 + 2 + 1 = 13 bytes and the deferred header 8 + 8 + 2 + 1 = 19.
constexpr uint16_t kHeader = offsetof(UndoEntry, data);
constexpr uint16_t kDeferredHeader = offsetof(Deferred, payload);
constexpr uint8_t kTagLargeEntry = 64;
// Kinds run from -1 to -17 and index the table by their negative, which is why it has one element
// more and element 0 stays unused.
constexpr int kCleanupKinds = 17;

struct View {
  uint8_t snapshot[kViewSnapshot];
  uint16_t sheet;
};

// UndoLinkBlock and UndoEnable compare states by size, so off and idle have to stay numerically
// below recording and held.
uint16_t g_state = kUndoOff;
UndoEntry* g_head = nullptr;
uint16_t g_arena = kArenaNone;
// While nonzero, recordings are added to a held journal without discarding it, but cannot start an
// empty one.
uint16_t g_background = 0;
uint16_t g_replaying = 0;
// Set while the deferred list is being walked, so that clean-ups requested meanwhile run at once
// and do not join the list.
uint8_t g_discarding = 0;
uint16_t g_stop = 0;
UndoEntry* g_mark = nullptr;
Deferred* g_deferHead = nullptr;
Deferred* g_deferTail = nullptr;
// The view when the command was opened, the view a roll-back restores, and the view the Undo
// command restores. A discard shifts them along in that order.
View g_commandView, g_rollbackView, g_beforeView;
UndoReplayFn UndoReplayTable[kUndoKinds];
UndoCleanupFn g_cleanup[kCleanupKinds + 1];   // index -kind
// Every member is null, so g_n can always be followed and only the individual routine needs
// testing.
const UndoNeighbours g_none = {};
const UndoNeighbours* g_n = &g_none;

void saveView(View& v) {
  if (g_n->viewSave != nullptr) v.sheet = g_n->viewSave(v.snapshot);
}

void UndoDeferUnlink(Deferred* d) {
  // The flag makes a second call harmless, which matters because both release and a later replay
  // of the same entry can come here.
  if (!d->onList) return;
  d->onList = 0;
  if (d->prev != nullptr) d->prev->next = d->next; else g_deferHead = d->next;
  if (d->next != nullptr) d->next->prev = d->prev; else g_deferTail = d->prev;
  d->next = d->prev = nullptr;
}

void UndoRunCleanup(int16_t kind, void* data, uint16_t size) {
  if (kind < -kCleanupKinds || kind > -1) return;
  if (g_cleanup[-kind] != nullptr) g_cleanup[-kind](data, size);
}

void cleanupBlockRelease(void* data, uint16_t size) {
  void* block;
  if (size >= sizeof block) {
    // The payload is packed and may be unaligned, so the pointer is copied out, not read in place.
    std::memcpy(&block, data, sizeof block);
    BlockFree(block);
  }
}

void cleanupPoolFree(void* data, uint16_t size) {
  void* block;
  uint16_t n;
  if (size >= sizeof block + sizeof n) {
    std::memcpy(&block, data, sizeof block);
    std::memcpy(&n, static_cast<uint8_t*>(data) + sizeof block, sizeof n);
    PoolFree(n, block);
  }
}

// Undoing a command means the block it gave up is needed again, so the pending free is cancelled,
// not carried out.
int replayDeferred(void* data, uint16_t) {
  UndoDeferUnlink(static_cast<Deferred*>(data));
  return 0;
}

uint8_t* g_nearBase = nullptr;
uint16_t g_nearSize = 0;

// Kind 0: a 16-bit offset into the main data area, then the bytes.
int UndoReplayNear(void* data, uint16_t size) {
  uint16_t offset;
  if (size < sizeof offset || g_nearBase == nullptr) return 0;
  std::memcpy(&offset, data, sizeof offset);
  uint16_t n = uint16_t(size - sizeof offset);
  // The sum is made in 32 bits so that it cannot wrap: offset 65000 with 1000 bytes gives 66000
  // and is refused, not 464. An entry that does not fit is skipped.
  if (uint32_t(offset) + n <= g_nearSize)
    std::memcpy(g_nearBase + offset, static_cast<uint8_t*>(data) + sizeof offset, n);
  return 0;
}

// Writes the bytes back to the recorded address, which therefore has to be still valid at replay.
int UndoReplayFar(void* data, uint16_t size) {
  void* address;
  if (size < sizeof address) return 0;
  std::memcpy(&address, data, sizeof address);
  std::memcpy(address, static_cast<uint8_t*>(data) + sizeof address, size - sizeof address);
  return 0;
}

// Gives an unlinked entry's memory back. A large block is freed here, so
// the clean-up that would free it at the next discard is taken off the
// deferred list (a replay stopped between the two must not free it twice).
void release(UndoEntry* e) {
  if (!e->large) {
    // Only a size is passed, the same sum UndoRecord allocated, so entries have to be given back
    // newest first.
    ArenaGiveBack(uint16_t(e->size + kHeader), g_arena);
    return;
  }
  for (Deferred* d = g_deferHead; d != nullptr; d = d->next) {
    void* block;
    std::memcpy(&block, d->payload, sizeof block);
    if (d->sizeOrKind == kCleanupBlockRelease && block == e) {
      UndoDeferUnlink(d);
      break;
    }
  }
  BlockFree(e);
}

// Runs the deferred work, empties the journal and ends in newState. The slot table is saved around
// it because the loop below overwrites the newest-entry slot.
void discard(uint16_t newState, bool clearMode) {
  void** slots = SlotTableAddress();
  void* saved[8];
  std::memcpy(saved, slots, sizeof saved);
  if (newState == kUndoRecording && g_n->chartNameKeep != nullptr) g_n->chartNameKeep();
  RaiseEvent(kEventUndoDiscard);
  uint16_t oldMode = 0;
  if (clearMode && g_n->modeIndicatorSet != nullptr) oldMode = g_n->modeIndicatorSet(0);
  g_discarding = 1;
  // Idle makes recordings started by the event's aftermath or by clean-ups fail, so nothing is
  // added to the journal being taken down.
  g_state = kUndoIdle;
  for (Deferred* d = g_deferHead; d != nullptr; d = d->next) {
    slots[kSlotUndoNewest] = d;
    // Positive marks a plain block. Its real size is in the payload, as UndoDeferFree records a
    // constant 1 here.
    if (d->sizeOrKind > 0) {
      void* block;
      uint16_t size;
      std::memcpy(&block, d->payload, sizeof block);
      std::memcpy(&size, d->payload + sizeof block, sizeof size);
      MemFree(block, size);
    } else {
      // Steps back to the entry's header to learn the payload size: an entry of 27 bytes less the
      // 19-byte deferred header leaves 8.
      const UndoEntry* e = reinterpret_cast<const UndoEntry*>(reinterpret_cast<uint8_t*>(d) - kHeader);
      UndoRunCleanup(d->sizeOrKind, d->payload, uint16_t(e->size - kDeferredHeader));
    }
  }
  // Closing the arena drops the small entries in one go. It has to follow the loop, since the
  // deferred records lie in that arena; large entries were freed by their clean-ups.
  if (g_arena != kArenaNone) ArenaClose(g_arena);
  g_arena = ArenaOpen();
  g_head = nullptr;
  g_deferHead = g_deferTail = nullptr;
  g_mark = nullptr;
  // The order matters: with rollback view A and command view B, this leaves A for Undo and B for
  // roll-back. Swapped, A would be lost.
  g_beforeView = g_rollbackView;
  g_rollbackView = g_commandView;
  if (clearMode && g_n->modeIndicatorSet != nullptr) {
    g_n->modeIndicatorSet(oldMode);
    if (g_n->modeIndicatorShow != nullptr) g_n->modeIndicatorShow();
  }
  g_discarding = 0;
  g_state = newState;
  std::memcpy(slots, saved, sizeof saved);
  RaiseEventAfter(kEventUndoDiscard, 0);
}

// Steps 1 and 2 of every recording: 9491 while off or idle; a held journal
// of the previous command goes before the new command's first entry.
int recordGate() {
  if (g_state == kUndoOff || g_state == kUndoIdle) return msg::kUndoOff;
  // Background recording skips the discard and extends the held journal.
  if (g_state == kUndoHeld && g_background == 0) discard(kUndoRecording, true);
  return 0;
}

void linkEntry(UndoEntry* e) {
  e->link = g_head;
  g_head = e;
  SlotTableAddress()[kSlotUndoNewest] = e;
}

int recordDeferred(int16_t sizeOrKind, const void* payload, uint16_t n) {
  // Keeps the 16-bit size sums from wrapping.
  if (n > 0xFFFF - kHeader - kDeferredHeader) return msg::kOutOfMemory;
  void* data = nullptr;
  int r = UndoRecord(uint16_t(kDeferredHeader + n), kUndoKindDeferred, &data);
  if (r != 0) return r;
  auto* d = static_cast<Deferred*>(data);
  d->next = nullptr;
  // The tail is read only after UndoRecord, which may have discarded a held journal and emptied
  // the list.
  d->prev = g_deferTail;
  d->sizeOrKind = sizeOrKind;
  d->onList = 1;
  if (n != 0) std::memcpy(d->payload, payload, n);
  if (g_deferTail != nullptr) g_deferTail->next = d; else g_deferHead = d;
  g_deferTail = d;
  return 0;
}

int replayEntry(UndoEntry* e) {
  // Handled ahead of the table, so a routine installed for this kind is not used in replay. Kinds
  // out of range or without a routine are skipped.
  if (e->kind == kUndoKindDeferred) return replayDeferred(e->data, e->size);
  if (e->kind < 0 || e->kind >= kUndoKinds || UndoReplayTable[e->kind] == nullptr) return 0;
  return UndoReplayTable[e->kind](e->data, e->size);
}

void UndoReplayToMark(UndoEntry* mark) {
  g_replaying = 1;
  // A null mark replays the whole journal. The stop value is tested between entries, so the entry
  // whose routine set it is still released and the older ones remain.
  while (g_head != mark && g_head != nullptr && g_stop == 0) {
    UndoEntry* e = g_head;
    SlotTableAddress()[kSlotUndoNewest] = e;
    // The entry leaves the chain before its routine runs, but is released only afterwards because
    // the routine reads its data.
    g_head = e->link;
    replayEntry(e);
    release(e);
  }
  g_replaying = 0;
}

// Rollback and Undo: the replay table's routines, with nothing recorded
// meanwhile.
int rollback(UndoEntry* mark) {
  uint16_t state = g_state;
  g_stop = 0;
  // With the state off, replay routines cannot record, and their deferred frees happen at once.
  g_state = kUndoOff;
  UndoReplayToMark(mark);
  g_state = state;
  return g_stop;
}

}  // namespace

void UndoNeighboursSet(const UndoNeighbours* n) { g_n = n != nullptr ? n : &g_none; }

int UndoInit() {
  g_arena = ArenaOpen();
  if (g_arena == kArenaNone) return msg::kOutOfMemory;
  g_state = kUndoOff;
  g_head = g_mark = nullptr;
  g_deferHead = g_deferTail = nullptr;
  UndoReplayTable[kUndoKindNear] = UndoReplayNear;
  UndoReplayTable[kUndoKindDeferred] = replayDeferred;
  UndoReplayTable[kUndoKindFar] = UndoReplayFar;
  g_cleanup[-kCleanupBlockRelease] = cleanupBlockRelease;
  g_cleanup[-kCleanupPoolFree] = cleanupPoolFree;
  return 0;
}

void UndoShutdown() {
  // The last discard runs the deferred frees and clean-ups, which also free
  // the large entries.
  discard(kUndoOff, false);
  // The discard opened a fresh arena, which has to be closed as well.
  if (g_arena != kArenaNone) ArenaClose(g_arena);
  g_arena = kArenaNone;
  g_head = g_mark = nullptr;
  g_deferHead = g_deferTail = nullptr;
  g_state = kUndoOff;
}

// Adds an entry whose data the caller fills in afterwards. On failure the data pointer is null.
int UndoRecord(uint16_t n, int16_t kind, void** data) {
  if (data != nullptr) *data = nullptr;
  int r = recordGate();
  if (r != 0) return r;
  // Background work may only extend a journal that some command has already begun.
  if (g_background != 0 && g_head == nullptr) return msg::kUndoOff;
  if (n > 0xFFFF - kHeader) return msg::kOutOfMemory;
  // A request for 10 bytes takes 23 with the 13-byte header.
  auto* e = static_cast<UndoEntry*>(ArenaAlloc(uint16_t(n + kHeader), kSlotUndoNewest, g_arena));
  if (e == nullptr) return msg::kOutOfMemory;
  e->size = n;
  e->kind = kind;
  e->large = 0;
  linkEntry(e);
  if (data != nullptr) *data = e->data;
  return 0;
}

int UndoReserve(uint16_t n, int16_t kind, void** data) { return UndoRecord(n, kind, data); }

int UndoSaveBlock(int16_t kind, const void* source, uint16_t n) {
  void* data;
  int r = UndoRecord(n, kind, &data);
  if (r == 0 && n != 0) std::memcpy(data, source, n);
  return r;
}

void UndoNearAreaSet(void* base, uint16_t size) {
  g_nearBase = static_cast<uint8_t*>(base);
  g_nearSize = size;
}

// Has to be called before the change, because it copies the bytes as they are now. A range outside
// the area is refused as out of memory.
int UndoSaveNear(uint16_t offset, uint16_t n) {
  if (g_nearBase == nullptr || uint32_t(offset) + n > g_nearSize) return msg::kOutOfMemory;
  if (n > 0xFFFF - kHeader - sizeof offset) return msg::kOutOfMemory;
  void* data;
  int r = UndoRecord(uint16_t(sizeof offset + n), kUndoKindNear, &data);
  if (r != 0) return r;
  std::memcpy(data, &offset, sizeof offset);
  if (n != 0) std::memcpy(static_cast<uint8_t*>(data) + sizeof offset, g_nearBase + offset, n);
  return 0;
}

int UndoSaveFar(void* address, uint16_t n) {
  if (n > 0xFFFF - kHeader - sizeof address) return msg::kOutOfMemory;
  void* data;
  int r = UndoRecord(uint16_t(sizeof address + n), kUndoKindFar, &data);
  if (r != 0) return r;
  std::memcpy(data, &address, sizeof address);
  if (n != 0) std::memcpy(static_cast<uint8_t*>(data) + sizeof address, address, n);
  return 0;
}

int UndoSavePointerValue(uint32_t value, void* pointer, const uint32_t* word, int16_t kind) {
  void* data;
  int r = UndoRecord(uint16_t(4 + sizeof pointer + 4), kind, &data);
  if (r != 0) return r;
  // The layout is value, pointer, then the word's present contents: 16 bytes with 8-byte pointers.
  // The replay routine for this kind has to read it in that order.
  auto* p = static_cast<uint8_t*>(data);
  uint32_t contents = *word;
  std::memcpy(p, &value, 4);
  std::memcpy(p + 4, &pointer, sizeof pointer);
  std::memcpy(p + 4 + sizeof pointer, &contents, 4);
  return 0;
}

int UndoSaveWithText(int16_t kind, const void* source, uint16_t n, const char* text) {
  // The terminator is stored too, so 4 bytes of data with the text "AB" make 7.
  size_t t = std::strlen(text) + 1;
  if (n + t > 0xFFFFu - kHeader) return msg::kOutOfMemory;
  void* data;
  int r = UndoRecord(uint16_t(n + t), kind, &data);
  if (r != 0) return r;
  if (n != 0) std::memcpy(data, source, n);
  std::memcpy(static_cast<uint8_t*>(data) + n, text, t);
  return 0;
}

// Allocates an entry outside the arena but leaves it out of the chain until UndoLinkBlock. Until
// then it has no effect on replay.
int UndoReserveBlock(void** block, uint16_t n, int16_t kind) {
  *block = nullptr;
  int r = recordGate();
  if (r != 0) return r;
  if (n > kBlockSizeMax - kHeader) return msg::kOutOfMemory;
  auto* e = static_cast<UndoEntry*>(BlockAlloc(kPoolZero, uint16_t(n + kHeader), kTagLargeEntry));
  if (e == nullptr) return msg::kOutOfMemory;
  e->link = nullptr;
  e->size = n;
  e->kind = kind;
  e->large = 1;
  void* p = e;
  // The journal's clean-up owns the block from here on, so a block never linked is still freed at
  // the next discard. If that cannot be recorded, the block is freed here.
  if (recordDeferred(kCleanupBlockRelease, &p, sizeof p) != 0) {
    BlockFree(e);
    return msg::kOutOfMemory;
  }
  *block = e;
  return 0;
}

int UndoLinkBlock(void* block, const void* source, uint16_t n) {
  if (block == nullptr || g_state <= kUndoIdle) return msg::kUndoOff;
  auto* e = static_cast<UndoEntry*>(block);
  // The data is cut to the reserved room: 150 bytes offered to a 100-byte block become 100.
  if (n > e->size) n = e->size;
  if (n != 0) std::memcpy(e->data, source, n);
  e->size = n;
  linkEntry(e);
  return 0;
}

int UndoDeferFree(void* block, uint16_t size) {
  uint8_t payload[sizeof block + sizeof size];
  std::memcpy(payload, &block, sizeof block);
  std::memcpy(payload + sizeof block, &size, sizeof size);
  int r = recordDeferred(1, payload, sizeof payload);
  // With undo off nothing can bring the block back, so it is freed now. On other errors it is not
  // freed and stays with the caller.
  if (r == msg::kUndoOff) {
    MemFree(block, size);
    return 0;
  }
  return r;
}

int UndoDeferCleanup(int16_t kind, const void* data, uint16_t n) {
  // A kind outside -1 to -17 is ignored and still answers 0.
  if (kind < -kCleanupKinds || kind > -1) return 0;
  int r = g_discarding ? int(msg::kUndoOff) : recordDeferred(kind, data, n);
  if (r == msg::kUndoOff) {
    UndoRunCleanup(kind, const_cast<void*>(data), n);
    return 0;
  }
  return r;
}

void UndoCleanupSet(int16_t kind, UndoCleanupFn fn) {
  if (kind >= -kCleanupKinds && kind <= -1) g_cleanup[-kind] = fn;
}

// The view kept here also stands as the rollback view until the command
// takes a mark of its own: a command that takes none (a mouse command, one
// of the graphical interface's) must not hand an earlier command's view to
// its Undo when its first entry shifts the views.
void UndoBeginCommand() {
  // Held keeps the previous command's entries, so a command that records nothing leaves them
  // available to Undo.
  if (g_state != kUndoOff) g_state = kUndoHeld;
  saveView(g_commandView);
  g_rollbackView = g_commandView;
  if (g_head == nullptr) g_beforeView = g_commandView;
}

// A mark taken while the previous command's entries are held is the new
// command's start: its view is also the one the first entry's discard makes
// the rollback view, not the older view kept when the command was opened.
void UndoMarkCommandStart() {
  // If the journal is held, the first new entry discards it and clears this mark, so a roll-back
  // then replays just the new entries. If nothing is recorded, mark and head are equal and nothing
  // is replayed.
  g_mark = g_head;
  saveView(g_rollbackView);
  if (g_state == kUndoHeld) g_commandView = g_rollbackView;
}

// Discards a held journal first, so the pointer returned stays usable as a mark for
// UndoRollbackTo. Null stands for an empty journal, and rolling back to it replays everything.
void* UndoJournalHead() {
  if (g_state == kUndoHeld && g_background == 0) discard(kUndoRecording, true);
  return g_head;
}

int UndoRollbackTo(void* mark) { return rollback(static_cast<UndoEntry*>(mark)); }

int UndoRestoreView() {
  int stop = rollback(g_mark);
  // The view follows the replay, so it is restored over the data as it was. The result is the stop
  // value, 0 for a complete replay.
  if (g_n->viewRestore != nullptr) g_n->viewRestore(g_rollbackView.snapshot, g_rollbackView.sheet);
  g_commandView = g_rollbackView;
  if (g_n->formulasRetouch != nullptr) g_n->formulasRetouch();
  if (g_n->refreshViews != nullptr) g_n->refreshViews();
  return stop;
}

int UndoPerform() {
  if (g_state == kUndoOff || g_state == kUndoIdle || g_head == nullptr) return msg::kUndoOff;
  if (g_n->recalcNow != nullptr) g_n->recalcNow();
  if (g_n->modeIndicatorSet != nullptr) g_n->modeIndicatorSet(0);
  int a = RaiseEvent(kEventUndo);
  // A nonzero answer cancels the undo and also drops the journal. An answer of 1 becomes the veto
  // message; others are returned unchanged.
  if (a != 0) {
    UndoDiscardKeepState();
    return a == 1 ? msg::kUndoVetoed : a;
  }
  // UndoBeginCommand has overwritten the rollback view, so the view from before the undone command
  // is put in its place for UndoRestoreView to use.
  g_rollbackView = g_beforeView;
  g_mark = nullptr;
  if (g_n->chartUndoPrepare != nullptr) g_n->chartUndoPrepare();
  int r = UndoRestoreView();
  if (g_n->refreshChartAndDisplay != nullptr) g_n->refreshChartAndDisplay();
  g_state = kUndoRecording;
  r = RaiseEventAfter(kEventUndo, r);
  if (g_n->linksChanged != nullptr && g_n->linksChanged() && g_n->linksRangeChanged != nullptr)
    g_n->linksRangeChanged();
  return r;
}

// Takes the newest entry back without replaying it, so the data it describes keeps its present
// state.
void UndoRevertLast() {
  UndoEntry* e = g_head;
  if (e == nullptr) return;
  g_head = e->link;
  // Has to come before the release, or the deferred list would point into memory given back to the
  // arena.
  if (e->kind == kUndoKindDeferred) UndoDeferUnlink(reinterpret_cast<Deferred*>(e->data));
  release(e);
}

// Meant for use during a replay: rollback clears the value before it starts.
void UndoSetStopMark(uint16_t value) { g_stop = value; }

int UndoReplaying() { return g_replaying; }

uint16_t UndoState() { return g_state; }

// Swaps the state alone; unlike UndoClear it discards nothing and raises no event.
uint16_t UndoStateExchange(uint16_t state) {
  const uint16_t old = g_state;
  g_state = state;
  return old;
}

// Idle counts as enabled although it refuses recordings; UndoRecording tells the two apart.
int UndoIsEnabled() { return g_state != kUndoOff ? 1 : 0; }

int UndoRecording() { return g_state == kUndoRecording || g_state == kUndoHeld ? 1 : 0; }

int UndoEnable() {
  if (g_n->containerOpen != nullptr && g_n->containerOpen()) return msg::kUndoContainerOpen;
  if (g_state < kUndoRecording) g_state = kUndoRecording;
  return 0;
}

void UndoClear(uint16_t state) {
  discard(state, true);
}

void UndoClearIfOn(uint16_t flag) {
  // Ends in idle, so recording is refused until the next UndoBeginCommand or UndoEnable.
  if (g_state == kUndoRecording || g_state == kUndoHeld) discard(kUndoIdle, flag != 0);
}

void UndoDiscardKeepState() { discard(g_state, false); }

int UndoTypeHandlerSet(int kind, UndoReplayFn fn) {
  if (kind < 0 || kind >= kUndoKinds) return 1;
  UndoReplayTable[kind] = fn;
  return 0;
}

uint16_t* UndoBackgroundFlag() { return &g_background; }

// Counts deferred entries too, so a block reserved and linked in an empty journal adds two.
int UndoEntryCount() {
  int n = 0;
  for (UndoEntry* e = g_head; e != nullptr; e = e->link) ++n;
  return n;
}
