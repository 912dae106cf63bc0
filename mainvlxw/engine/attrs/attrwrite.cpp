// The write side of the cell attribute store: copy-on-write through a
// scratch row, hash-consed rows with reference counts, and the journal
// records that put every replaced pointer back.
#include <cstring>
#include <set>

#include "attrs_internal.h"
#include "changemap.h"
#include "events.h"
#include "msgnum.h"
#include "slots.h"
#include "undo.h"

using namespace attrs;

namespace {

constexpr uint16_t kEventCellAttrSet = 432;
constexpr uint32_t kCountMask = 0x3FFFFFFF;   // a row's count without its marks
constexpr int kUndoOffAnswer = 9491;

// A row is one block: its header up to `runs`, then `length` bytes of run coding.
// AttrRowFindOrCreate allocates exactly this size and each free hands it back, so `length` must
// not change while the row lives.
uint16_t rowSize(const AttrRow* r) { return uint16_t(offsetof(AttrRow, runs) + r->length); }
uint16_t groupSize() { return uint16_t(sizeof(AttrGroup)); }
uint16_t recordSize() { return uint16_t(sizeof(SheetAttrRecord)); }

// Journals n bytes of `data` under `kind`; 0 also when undo is off.
int journal(int16_t kind, const void* data, uint16_t n) {
  int r = UndoSaveBlock(kind, data, n);
  return r == kUndoOffAnswer ? 0 : r;
}

// The seed depends on n, so a row hashes to the same bucket only when the same word count is
// passed; callers expand to kAttrColumns first. The halves of the words are summed modulo 65536: n
// = 1 seeds 65025, and the word 0x00010002 makes it 65028. Column order and the header do not
// enter the hash, so rowEquals has to settle collisions.
unsigned bucketOf(const uint32_t* words, unsigned n) {
  uint16_t h = uint16_t(uint32_t(-255 * int32_t(n) - 256));
  for (unsigned i = 0; i < n; ++i) h = uint16_t(h + uint16_t(words[i]) + uint16_t(words[i] >> 16));
  return h % kAttrBuckets;
}

// A row's identity includes the header in the scratch, not just its words. `spare` is copied into
// new rows but takes no part in the match, so a row that is found keeps the `spare` it was created
// with.
bool headerMatches(const AttrRow* r) {
  return r->height == g_attrs.scratch.height && r->second == g_attrs.scratch.second && r->flags == g_attrs.scratch.flags;
}

bool rowEquals(const AttrRow* r, const uint32_t* words, unsigned n) {
  if (!headerMatches(r)) return false;
  uint32_t w[kAttrColumns];
  AttrRowWords(r, 0, kAttrColumns, w);
  // Columns from n on must be unformatted in the stored row, so a short word list and the same
  // list padded to full width match the same row.
  for (unsigned i = 0; i < kAttrColumns; ++i)
    if (w[i] != (i < n ? words[i] : kAttrUnformatted)) return false;
  return true;
}

// The run coding of the words; the length in bytes.
unsigned encode(const uint32_t* words, unsigned n, uint8_t* out) {
  while (n > 0 && words[n - 1] == kAttrUnformatted) --n;
  // Trailing unformatted words are already dropped here, so a row without formats codes to length
  // 0. With `out` null the loop just measures; AttrRowFindOrCreate runs it once to size the block
  // and again to fill it.
  unsigned len = 0, i = 0;
  while (i < n) {
    unsigned run = 1;
    while (i + run < n && run < 255 && words[i + run] == words[i]) ++run;
    // A word below 256 takes two bytes, run then value: three cells of 0x21 become 03 21. Larger
    // words take six: a 0, the run, then the word's four bytes. A run is at least 1, so a leading
    // 0 can stand for the long form. Runs stop at 255, as the count has one byte; 256 equal words
    // need two runs.
    if (words[i] < 256) {
      if (out) {
        out[len] = uint8_t(run);
        out[len + 1] = uint8_t(words[i]);
      }
      len += 2;
    } else {
      if (out) {
        out[len] = 0;
        out[len + 1] = uint8_t(run);
        std::memcpy(out + len + 2, &words[i], 4);
      }
      len += 6;
    }
    i += run;
  }
  return len;
}

// Searches all the buckets instead of hashing the row again. Each chain is a ring closed by its
// BucketHead, whose `next` is the slot itself, so the first row of a chain is taken out like any
// other. A row that is in no chain is left as it is.
void unlink(AttrRow* row) {
  for (auto& slot : g_attrs.buckets) {
    AttrRow* head = BucketHead(&slot);
    for (AttrRow* prev = head; prev->next != head; prev = prev->next)
      if (prev->next == row) {
        prev->next = row->next;
        return;
      }
  }
}

// An empty slot points at its own head, so the new row's `next` closes the ring without a special
// case.
void linkFront(AttrRow* row, unsigned bucket) {
  row->next = g_attrs.buckets[bucket];
  g_attrs.buckets[bucket] = row;
}

// Both caches hold bare row pointers that own no reference, so they have to go whenever a row they
// may name is freed or rows are put back by undo.
void cachesClear() {
  g_attrs.lastFound = nullptr;
  g_attrs.lastChange.valid = false;
}

// Comparing pointers is enough: AttrRowFindOrCreate hands out the default row itself for content
// equal to it.
bool groupAllDefault(const AttrGroup* p) {
  for (AttrRow* r : p->rows)
    if (r != g_attrs.defaultRow) return false;
  return true;
}

// Group slots are compared by pointer, so a group filled with default rows still counts as a
// difference. groupRevertIfDefault has to run over the slots first, as AttrStoreCompact does.
bool recordIsDefault(const SheetAttrRecord* r) {
  const SheetAttrRecord& d = g_attrs.defaultRecord;
  if (r->defaultWord != d.defaultWord || r->zeroText != d.zeroText || r->prefix != d.prefix ||
      r->spare != d.spare || r->groupShared != d.groupShared || r->word != d.word ||
      std::memcmp(r->metrics, d.metrics, sizeof d.metrics) != 0)
    return false;
  for (AttrGroup* p : r->groups)
    if (p != &g_attrs.defaultGroup) return false;
  return true;
}

// A group's slot loses its group: the group is freed through the journal
// when no other slot holds it.
int groupRelease(AttrGroup* p) {
  // A group reference is a coded index and has no `refs` to touch, so this test must stay ahead of
  // the decrement. Row counts are not lowered here: the one caller passes groups that hold nothing
  // but the default row, which is not freed by its count.
  if (p == &g_attrs.defaultGroup || IsGroupReference(p)) return 0;
  if (--p->refs == 0) return BlockFreeDeferred(p, groupSize());
  return 0;
}

// Puts the default group back into a group slot whose group holds only
// default rows.
int groupRevertIfDefault(int sheet, unsigned grp) {
  SheetAttrRecord* rec = g_attrs.sheets[sheet];
  if (rec == &g_attrs.defaultRecord) return 0;
  AttrGroup* p = rec->groups[grp];
  if (p == &g_attrs.defaultGroup || IsGroupReference(p) || !groupAllDefault(p)) return 0;
  struct {
    uint16_t sheet, group;
    AttrGroup* old;
  } u{uint16_t(sheet), uint16_t(grp), p};
  // Journalled before the slot changes, so a failure leaves the store as it was. The layout of `u`
  // has to stay the same as the one replayGroup reads.
  if (int e = journal(kUndoAttrGroup, &u, sizeof u)) return e;
  rec->groups[grp] = &g_attrs.defaultGroup;
  return groupRelease(p);
}

// Drops the sheet's own record without testing whether it is default. SheetAttrRevertIfDefault
// tests first, while SheetAttrsClear relies on the record going whatever it holds.
int recordRevert(int sheet) {
  SheetAttrRecord* rec = g_attrs.sheets[sheet];
  if (rec == &g_attrs.defaultRecord) return 0;
  struct {
    uint16_t sheet;
    SheetAttrRecord* old;
  } u{uint16_t(sheet), rec};
  if (int e = journal(kUndoAttrRecord, &u, sizeof u)) return e;
  g_attrs.sheets[sheet] = &g_attrs.defaultRecord;
  // The selection would otherwise keep pointing at the record that is about to be freed.
  if (g_attrs.current == rec) SheetAttrSelect(sheet);
  for (auto* other : g_attrs.sheets)
    if (other == rec) return 0;   // still shared by another sheet of its group
  return BlockFreeDeferred(rec, recordSize());
}

// Replays of the store's journal records.
int replayRows(void* data, uint16_t size) {
  // Each replay copies its data into a struct shaped like the one its writer journalled, answers 0
  // for a block that is too short, and masks the sheet to 0-255. One old row serves the whole
  // span, because AttrRowsAssign replaces a run that shared a single row.
  struct {
    uint16_t sheet, first, last;
    AttrRow* old;
  } u;
  if (size < sizeof u) return 0;
  std::memcpy(&u, data, sizeof u);
  SheetAttrRecord* rec = g_attrs.sheets[u.sheet & 0xFF];
  for (unsigned r = u.first; r <= u.last && r < kAttrRows; ++r) {
    AttrGroup* p = ResolveIn(rec, r / kAttrGroupRows);
    // The default group is shared by all sheets without formats in that place, so writing a row
    // into it would change them all.
    if (!p || p == &g_attrs.defaultGroup) continue;
    AttrRow* cur = p->rows[r % kAttrGroupRows];
    p->rows[r % kAttrGroupRows] = u.old;
    // The restored row gains its reference before the current one loses its own. If both are the
    // same row, its count cannot pass through zero and free it.
    AttrRowRefAdjust(u.old, 1);
    AttrRowRefAdjust(cur, -1);
  }
  cachesClear();
  return 0;
}

// The metrics travel with the word, so undo restores both as they were and needs no fresh
// computation from styles that may have changed since. The shared default record is not written.
int replayDefault(void* data, uint16_t size) {
  struct {
    uint16_t sheet;
    uint32_t word;
    uint16_t metrics[8];
  } u;
  if (size < sizeof u) return 0;
  std::memcpy(&u, data, sizeof u);
  SheetAttrRecord* rec = g_attrs.sheets[u.sheet & 0xFF];
  if (rec == &g_attrs.defaultRecord) return 0;
  rec->defaultWord = u.word;
  std::memcpy(rec->metrics, u.metrics, sizeof u.metrics);
  return 0;
}

int replayPrefix(void* data, uint16_t size) {
  struct {
    uint16_t sheet;
    uint8_t prefix, spare;
  } u;
  if (size < sizeof u) return 0;
  std::memcpy(&u, data, sizeof u);
  SheetAttrRecord* rec = g_attrs.sheets[u.sheet & 0xFF];
  if (rec == &g_attrs.defaultRecord) return 0;
  rec->prefix = u.prefix;
  rec->spare = u.spare;
  return 0;
}

int replayZeroText(void* data, uint16_t size) {
  struct {
    uint16_t sheet;
    char* old;
  } u;
  if (size < sizeof u) return 0;
  std::memcpy(&u, data, sizeof u);
  SheetAttrRecord* rec = g_attrs.sheets[u.sheet & 0xFF];
  if (rec == &g_attrs.defaultRecord) return 0;
  // The current text is freed by its length plus the terminator, then the slot takes over the
  // journalled pointer itself, not a copy of it.
  if (rec->zeroText) MemFree(rec->zeroText, uint16_t(std::strlen(rec->zeroText) + 1));
  rec->zeroText = u.old;
  return 0;
}

// The journal holds the row's address, and the row comes back with a count of zero. It is expanded
// to full width so that bucketOf gives the bucket it was first created in. It counts as pending
// until AttrRowRefAdjust gives it a reference again.
int replayRelink(void* data, uint16_t size) {
  AttrRow* row;
  if (size < sizeof row) return 0;
  std::memcpy(&row, data, sizeof row);
  uint32_t w[kAttrColumns];
  AttrRowWords(row, 0, kAttrColumns, w);
  linkFront(row, bucketOf(w, kAttrColumns));
  ++g_attrs.pending;
  return 0;
}

int replayRecord(void* data, uint16_t size) {
  struct {
    uint16_t sheet;
    SheetAttrRecord* old;
  } u;
  if (size < sizeof u) return 0;
  std::memcpy(&u, data, sizeof u);
  SheetAttrRecord*& slot = g_attrs.sheets[u.sheet & 0xFF];
  // The record being replaced goes at once and the old one takes its slot. The sheet is then
  // selected again, since the selection may still point at the freed block.
  if (slot != &g_attrs.defaultRecord) BlockFreeNow(slot, recordSize());
  slot = u.old;
  SheetAttrSelect(u.sheet & 0xFF);
  return 0;
}

int replayGroup(void* data, uint16_t size) {
  struct {
    uint16_t sheet, group;
    AttrGroup* old;
  } u;
  if (size < sizeof u) return 0;
  std::memcpy(&u, data, sizeof u);
  SheetAttrRecord* rec = g_attrs.sheets[u.sheet & 0xFF];
  if (rec == &g_attrs.defaultRecord || u.group >= kAttrGroups) return 0;
  AttrGroup* cur = rec->groups[u.group];
  if (cur != &g_attrs.defaultGroup && !IsGroupReference(cur)) {
    // With one holder left the group goes, and its rows first give back the references
    // AttrGroupMakeOwn took for them. With more holders just this slot's share is dropped.
    if (cur->refs < 2) {
      for (AttrRow* r : cur->rows) AttrRowRefAdjust(r, -1);
      BlockFreeNow(cur, groupSize());
    } else {
      --cur->refs;
    }
  }
  rec->groups[u.group] = u.old;
  // The old group regains the holder it lost when its slot was replaced. The default group and
  // references carry no such count.
  if (u.old != &g_attrs.defaultGroup && !IsGroupReference(u.old)) ++u.old->refs;
  cachesClear();
  return 0;
}

}  // namespace

void attrs::ReplaysRegister() {
  if (g_attrs.replayRegistered) return;
  g_attrs.replayRegistered = true;
  UndoTypeHandlerSet(kUndoAttrRow, replayRows);
  UndoTypeHandlerSet(kUndoAttrDefault, replayDefault);
  UndoTypeHandlerSet(kUndoAttrPrefix, replayPrefix);
  UndoTypeHandlerSet(kUndoAttrZeroText, replayZeroText);
  UndoTypeHandlerSet(kUndoAttrRowRelink, replayRelink);
  UndoTypeHandlerSet(kUndoAttrRecord, replayRecord);
  UndoTypeHandlerSet(kUndoAttrGroup, replayGroup);
}

namespace {

}  // namespace

AttrScratchHeader& AttrScratch() { return g_attrs.scratch; }
uint32_t AttrPendingCount() { return g_attrs.pending; }

// Equal content leads to one shared row, which lets the rest of the store compare rows by pointer.
// It tries the default row, the last one found, then the bucket, and creates a row last. Null
// means out of memory. The caller receives no reference and must place the row, for example with
// AttrRowsAssign, before AttrRowsCollect runs.
AttrRow* AttrRowFindOrCreate(const uint32_t* words, unsigned count, int heightsChanged) {
  EnsureReady();
  ReplaysRegister();
  if (count > kAttrColumns) count = kAttrColumns;
  // Done ahead of the comparisons, because they read the scratch header as well as the words.
  RowHeightRefresh(words, count, heightsChanged);
  if (rowEquals(g_attrs.defaultRow, words, count)) return g_attrs.defaultRow;
  if (g_attrs.lastFound && rowEquals(g_attrs.lastFound, words, count)) return g_attrs.lastFound;
  // Padding to full width gives a short list the same hash seed and coding as the full row it
  // stands for.
  uint32_t full[kAttrColumns];
  for (unsigned i = 0; i < kAttrColumns; ++i) full[i] = i < count ? words[i] : kAttrUnformatted;
  unsigned b = bucketOf(full, kAttrColumns);
  AttrRow* head = BucketHead(&g_attrs.buckets[b]);
  for (AttrRow* r = g_attrs.buckets[b]; r != head; r = r->next)
    if (rowEquals(r, full, kAttrColumns)) return g_attrs.lastFound = r;
  unsigned len = encode(full, kAttrColumns, nullptr);
  auto* row = static_cast<AttrRow*>(BlockNew(uint16_t(offsetof(AttrRow, runs) + len)));
  if (!row) return nullptr;
  row->height = g_attrs.scratch.height;
  row->second = g_attrs.scratch.second;
  row->flags = g_attrs.scratch.flags;
  row->spare = g_attrs.scratch.spare;
  // A new row has no holder, so it counts as pending until AttrRowRefAdjust first raises it;
  // AttrRowsCollect frees rows still at zero.
  row->refs = 0;
  row->length = uint16_t(len);
  encode(full, kAttrColumns, row->runs);
  linkFront(row, b);
  ++g_attrs.pending;
  return g_attrs.lastFound = row;
}

// Changes a row's holder count, and at zero takes the row out of its bucket and frees it through
// the journal. The default row is merely counted: it stays whatever its count says.
int AttrRowRefAdjust(AttrRow* row, int32_t delta) {
  if (row == g_attrs.defaultRow) {
    row->refs = uint32_t(int32_t(row->refs) + delta);
    return 0;
  }
  const uint32_t before = row->refs;
  // The first reference to a row at zero, or one still marked pending, takes it off the pending
  // count that tells AttrRowsCollect whether there is work.
  if (delta >= 0 && ((row->refs & kCountMask) == 0 || (row->refs & kAttrRowPending))) {
    if (g_attrs.pending) --g_attrs.pending;
    row->refs &= ~kAttrRowPending;
  }
  // Just the low 30 bits count and the marks above them are carried over: a count of 5 with delta
  // -2 becomes 3, marks unchanged.
  row->refs = (row->refs & ~kCountMask) | (uint32_t(int32_t(row->refs & kCountMask) + delta) & kCountMask);
  if ((row->refs & kCountMask) != 0) return 0;
  // The relink record is saved while the row is still in its bucket. If that fails, the count is
  // put back and the row stays usable.
  if (int e = journal(kUndoAttrRowRelink, &row, sizeof row)) {
    row->refs = before;
    return e;
  }
  unlink(row);
  cachesClear();
  return BlockFreeDeferred(row, rowSize(row));
}

int SheetAttrMakeOwn(int sheet) {
  EnsureReady();
  ReplaysRegister();
  if (sheet < 0 || sheet >= kAttrSheets) return msg::kOutOfMemory;
  if (g_attrs.sheets[sheet] != &g_attrs.defaultRecord) return 0;
  auto* rec = static_cast<SheetAttrRecord*>(BlockNew(recordSize()));
  if (!rec) return msg::kOutOfMemory;
  // The copy starts with the default record's group slots, so the sheet looks the same until a
  // group is made its own by AttrGroupMakeOwn.
  std::memcpy(rec, &g_attrs.defaultRecord, sizeof *rec);
  struct {
    uint16_t sheet;
    SheetAttrRecord* old;
  } u{uint16_t(sheet), &g_attrs.defaultRecord};
  if (int e = journal(kUndoAttrRecord, &u, sizeof u)) {
    BlockFreeNow(rec, recordSize());
    return e;
  }
  g_attrs.sheets[sheet] = rec;
  SheetAttrSelect(sheet);
  SheetMarkChanged(sheet);
  return 0;
}

int SheetAttrRevertIfDefault(int sheet) {
  EnsureReady();
  if (sheet < 0 || sheet >= kAttrSheets || g_attrs.sheets[sheet] == &g_attrs.defaultRecord) return 0;
  return recordIsDefault(g_attrs.sheets[sheet]) ? recordRevert(sheet) : 0;
}

// After success, the rows of this group can be replaced without touching another holder. A slot
// that is a reference is followed to the group it names, and one that leads nowhere counts as
// default. A group with a single holder is kept as it is.
int AttrGroupMakeOwn(int sheet, unsigned grp) {
  if (int e = SheetAttrMakeOwn(sheet)) return e;
  if (grp >= kAttrGroups) return 0;
  SheetAttrRecord* rec = g_attrs.sheets[sheet];
  AttrGroup* p = ResolveIn(rec, grp);
  if (!p) p = rec->groups[grp] = &g_attrs.defaultGroup;
  if (p != &g_attrs.defaultGroup && p->refs <= 1) return 0;
  auto* copy = static_cast<AttrGroup*>(BlockNew(groupSize()));
  if (!copy) return msg::kOutOfMemory;
  std::memcpy(copy->rows, p->rows, sizeof copy->rows);
  copy->refs = 1;
  struct {
    uint16_t sheet, group;
    AttrGroup* old;
  } u{uint16_t(sheet), uint16_t(grp), p};
  if (int e = journal(kUndoAttrGroup, &u, sizeof u)) {
    BlockFreeNow(copy, groupSize());
    return e;
  }
  // The copy is a second holder of all its rows. The counts rise after the journal has accepted
  // the change, so the failure path above can free the bare copy.
  for (AttrRow* r : copy->rows) AttrRowRefAdjust(r, 1);
  if (p != &g_attrs.defaultGroup) --p->refs;
  rec->groups[grp] = copy;
  g_attrs.currentGroup = copy;
  return 0;
}

int AttrRowReplace(int sheet, unsigned row, AttrRow* newRow) {
  return AttrRowsAssign(sheet, row, row, newRow);
}

// Puts one row over first..last, which must all hold the same row now: the old row is read from
// `first` alone and loses the full count. Rows 10 to 14 give n = 5, so the new row gains 5 and the
// old one loses 5. AttrRowRunEnd finds such spans. A range outside the store answers 0 and changes
// nothing.
int AttrRowsAssign(int sheet, unsigned first, unsigned last, AttrRow* newRow) {
  if (sheet < 0 || sheet >= kAttrSheets || first > last || last >= kAttrRows) return 0;
  AttrRow* old = CellAttrRowSelect(sheet, first);
  if (old == newRow) return 0;
  for (unsigned grp = first / kAttrGroupRows; grp <= last / kAttrGroupRows; ++grp)
    if (int e = AttrGroupMakeOwn(sheet, grp)) return e;
  struct {
    uint16_t sheet, first, last;
    AttrRow* old;
  } u{uint16_t(sheet), uint16_t(first), uint16_t(last), old};
  if (int e = journal(kUndoAttrRow, &u, sizeof u)) return e;
  const int32_t n = int32_t(last - first + 1);
  // Raised before the old row is lowered, so a new row fresh from AttrRowFindOrCreate stops being
  // pending before anything is released.
  AttrRowRefAdjust(newRow, n);
  SheetAttrRecord* rec = g_attrs.sheets[sheet];
  for (unsigned r = first; r <= last; ++r) rec->groups[r / kAttrGroupRows]->rows[r % kAttrGroupRows] = newRow;
  if (int e = AttrRowRefAdjust(old, -n)) return e;
  // Assigning the default row may leave a group with nothing of its own; its slot then returns to
  // the shared default group.
  for (unsigned grp = first / kAttrGroupRows; grp <= last / kAttrGroupRows; ++grp)
    if (int e = groupRevertIfDefault(sheet, grp)) return e;
  CellAttrRowSelect(sheet, first);
  return 0;
}

unsigned AttrRowRunEnd(int sheet, unsigned first, unsigned last) {
  if (last >= kAttrRows) last = kAttrRows - 1;
  AttrRow* r = CellAttrRowSelect(sheet, first);
  unsigned end = first;
  while (end < last && CellAttrRowSelect(sheet, end + 1) == r) ++end;
  // The search moves the selection along, so it is set back to `first` for the caller.
  CellAttrRowSelect(sheet, first);
  return end;
}

int CellAttrSet(CellAddr a, uint32_t word) {
  EnsureReady();
  struct {
    CellAddr a;
    uint32_t word;
  } args{a, word};
  // An answer of 1 ends the call as a success without storing anything; any other non-zero answer
  // is returned as the error. Both leave before the closing event is raised.
  int before = RaiseEvent(kEventCellAttrSet, &args);
  if (before == 1) return 0;
  if (before) return before;
  const int sheet = int(CellAddrSheet(a));
  const unsigned row = CellAddrRow(a), column = CellAddrColumn(a);
  if (row >= kAttrRows) return RaiseEventAfter(kEventCellAttrSet, 0, &args);
  AttrRow* cur = CellAttrRowSelect(sheet, row);
  AttrRow* result;
  LastChange& lc = g_attrs.lastChange;
  // The starting row's pointer stands for its whole content, so the same cell, word and starting
  // row must lead to the same result, and expansion and lookup can be skipped.
  if (lc.valid && lc.sheet == sheet && lc.row == row && lc.column == column && lc.word == word && lc.from == cur) {
    result = lc.result;
  } else {
    uint32_t words[kAttrColumns];
    AttrRowExpand(0, kAttrColumns, words);
    // XOR keeps the bits that differ, and the mask narrows them to the style. A change of format
    // code alone passes 0 as heightsChanged.
    const bool styleChanged = ((words[column] ^ word) & kAttrStyleField) != 0;
    words[column] = word;
    result = AttrRowFindOrCreate(words, kAttrColumns, styleChanged ? 1 : 0);
    if (!result) {
      AttrStoreCompact();
      return RaiseEventAfter(kEventCellAttrSet, msg::kOutOfMemory, &args);
    }
    lc = LastChange{true, row, column, sheet, word, cur, result};
  }
  int e = AttrRowReplace(sheet, row, result);
  if (e == msg::kOutOfMemory) AttrStoreCompact();
  return RaiseEventAfter(kEventCellAttrSet, e, &args);
}

// Frees the rows that have no holder, directly and not through the journal, and clears leftover
// pending marks on those that do. It stops early once the pending count reaches 0.
void AttrRowsCollect() {
  EnsureReady();
  for (auto& slot : g_attrs.buckets) {
    if (g_attrs.pending == 0) break;
    AttrRow* head = BucketHead(&slot);
    AttrRow* prev = head;
    while (prev->next != head) {
      AttrRow* r = prev->next;
      if ((r->refs & kCountMask) == 0) {
        prev->next = r->next;
        if (g_attrs.lastFound == r) cachesClear();
        if (g_attrs.lastChange.valid && g_attrs.lastChange.result == r) cachesClear();
        if (g_attrs.pending) --g_attrs.pending;
        BlockFreeNow(r, rowSize(r));
        continue;
      }
      if (r->refs & kAttrRowPending) {
        r->refs &= ~kAttrRowPending;
        if (g_attrs.pending) --g_attrs.pending;
      }
      prev = r;
    }
  }
}

// An error does not end the pass: the remaining sheets are still handled and the first error is
// returned. Groups go before their record, since recordIsDefault wants all slots back on the
// default group.
int AttrStoreCompact() {
  AttrRowsCollect();
  int first = 0;
  for (int s = 0; s < kAttrSheets; ++s) {
    if (g_attrs.sheets[s] == &g_attrs.defaultRecord) continue;
    for (unsigned grp = 0; grp < kAttrGroups; ++grp)
      if (int e = groupRevertIfDefault(s, grp); e && !first) first = e;
    if (int e = SheetAttrRevertIfDefault(s); e && !first) first = e;
  }
  return first;
}

void attrs::SheetDefaultMetricsCompute(int sheet, SheetAttrRecord* rec) {
  static const StyleRecord kNone{};
  const unsigned id = (rec->defaultWord & kAttrStyleField) >> kAttrStyleShift;
  const StyleRecord& r = g_sheetStyleHook ? *g_sheetStyleHook(sheet, id) : kNone;
  const unsigned font = StyleFontId(r);
  // The font's own colour: its byte 16, set when its byte 9 bit 0 is.
  const uint8_t* f = g_sheetFontHook ? g_sheetFontHook(sheet, font) : nullptr;
  // A nine-bit value, its top bit kept in another byte: f[16] = 0x12 with bit 0 of f[9] set gives
  // 0x112. Metric 1 is put together the same way from the style's bytes 3 and 4.
  rec->metrics[0] = f ? uint16_t(f[16] | ((f[9] & 1) << 8)) : kDefaultMetricText;
  rec->metrics[1] = id ? uint16_t(r.b[3] | ((r.b[4] & 1) << 8)) : kDefaultMetricColourB;
  const unsigned w4 = unsigned(r.b[4] | (r.b[5] << 8));
  // Bits 10-12 of the pair are bits 2-4 of byte 5, and the next line takes that byte's lowest two.
  // A byte 5 of 0x16 gives 5 here and 2 there.
  rec->metrics[2] = uint16_t((w4 >> 10) & 7);
  rec->metrics[3] = uint16_t((w4 >> 8) & 3);
  rec->metrics[4] = uint16_t(id ? font : kDefaultMetricFont);
}

int SheetDefaultAttrSet(int sheet, uint32_t word) {
  if (int e = SheetAttrMakeOwn(sheet)) return e;
  SheetAttrRecord* rec = g_attrs.sheets[sheet];
  struct {
    uint16_t sheet;
    uint32_t word;
    uint16_t metrics[8];
  } u{uint16_t(sheet), rec->defaultWord, {}};
  std::memcpy(u.metrics, rec->metrics, sizeof u.metrics);
  // Saves the old word with its metrics before either changes, in the layout replayDefault reads.
  if (int e = journal(kUndoAttrDefault, &u, sizeof u)) return e;
  rec->defaultWord = word;
  SheetDefaultMetricsCompute(sheet, rec);
  SheetMarkChanged(sheet);
  return 0;
}

namespace {
int clearRun(int sheet, void*, uint16_t first, uint16_t last) {
  return AttrRowsAssign(sheet, first, last, g_attrs.defaultRow);
}
}  // namespace

int SheetAttrsClear(int firstSheet, int count) {
  EnsureReady();
  for (int s = firstSheet; s < firstSheet + count && s < kAttrSheets; ++s) {
    if (s < 0 || g_attrs.sheets[s] == &g_attrs.defaultRecord) continue;
    SheetAttrRecord* rec = g_attrs.sheets[s];
    struct {
      uint16_t sheet;
      uint32_t word;
      uint16_t metrics[8];
    } d{uint16_t(s), rec->defaultWord, {}};
    std::memcpy(d.metrics, rec->metrics, sizeof d.metrics);
    if (int e = journal(kUndoAttrDefault, &d, sizeof d)) return e;
    struct {
      uint16_t sheet;
      uint8_t prefix, spare;
    } p{uint16_t(s), rec->prefix, rec->spare};
    if (int e = journal(kUndoAttrPrefix, &p, sizeof p)) return e;
    // Works run by run, so rows that share one stored row are cleared in one assignment. The
    // groups and then the record follow, once nothing in them differs from the default rows.
    if (int e = SheetRowRunsEnum(s, clearRun, nullptr)) return e;
    for (unsigned grp = 0; grp < kAttrGroups; ++grp)
      if (int e = groupRevertIfDefault(s, grp)) return e;
    if (int e = recordRevert(s)) return e;
    SheetMarkChanged(s);
  }
  return 0;
}

int AttrRowsInsert(int sheet, unsigned at, unsigned count) {
  if (at >= kAttrRows || count == 0) return 0;
  if (count > kAttrRows - at) count = kAttrRows - at;
  // Runs from the bottom up so that a source row is read before it is overwritten: inserting 2
  // rows at 5 moves row 7 to 9 before row 5 moves to 7. Since count is at least 1, r stops above
  // zero and cannot wrap.
  for (unsigned r = kAttrRows - 1; r >= at + count; --r)
    if (int e = AttrRowReplace(sheet, r, CellAttrRowSelect(sheet, r - count))) return e;
  // Inserted rows take the format of the row above them, and the default row when there is none.
  AttrRow* fill = at == 0 ? g_attrs.defaultRow : CellAttrRowSelect(sheet, at - 1);
  for (unsigned r = at; r < at + count; ++r)
    if (int e = AttrRowReplace(sheet, r, fill)) return e;
  return 0;
}

int AttrRowsDelete(int sheet, unsigned at, unsigned count) {
  if (at >= kAttrRows || count == 0) return 0;
  if (count > kAttrRows - at) count = kAttrRows - at;
  // Runs from the top down, the reverse of the insert, because here the source lies below its
  // target. The last `count` rows have no source and become default.
  for (unsigned r = at; r + count < kAttrRows; ++r)
    if (int e = AttrRowReplace(sheet, r, CellAttrRowSelect(sheet, r + count))) return e;
  for (unsigned r = kAttrRows - count; r < kAttrRows; ++r)
    if (int e = AttrRowReplace(sheet, r, g_attrs.defaultRow)) return e;
  return 0;
}

namespace {
struct ColumnShift {
  unsigned at, count;
  bool insert;
};
int shiftRun(int sheet, void* arg, uint16_t first, uint16_t last) {
  const auto* c = static_cast<const ColumnShift*>(arg);
  uint32_t w[kAttrColumns];
  CellAttrRowSelect(sheet, first);
  AttrRowExpand(0, kAttrColumns, w);
  if (c->insert) {
    // New columns copy the column to their left. Inserting one at 2 turns A B C D into A B B C,
    // and the last column's word falls off the end.
    const uint32_t fill = c->at == 0 ? kAttrUnformatted : w[c->at - 1];
    for (int i = kAttrColumns - 1; i >= int(c->at + c->count); --i) w[i] = w[i - c->count];
    for (unsigned i = c->at; i < c->at + c->count; ++i) w[i] = fill;
  } else {
    for (unsigned i = c->at; i < kAttrColumns; ++i) w[i] = i + c->count < kAttrColumns ? w[i + c->count] : kAttrUnformatted;
  }
  AttrRow* r = AttrRowFindOrCreate(w, kAttrColumns, c->insert ? 0 : 1);
  if (!r) return msg::kOutOfMemory;
  return AttrRowsAssign(sheet, first, last, r);
}
int columnsShift(int sheet, unsigned at, unsigned count, bool insert) {
  if (at >= kAttrColumns || count == 0) return 0;
  if (count > kAttrColumns - at) count = kAttrColumns - at;
  ColumnShift c{at, count, insert};
  int e = SheetRowRunsEnum(sheet, shiftRun, &c);
  // The rows freed here do not rescue this call; the error is still returned.
  if (e == msg::kOutOfMemory) AttrStoreCompact();
  return e;
}
}  // namespace

int AttrColumnsInsert(int sheet, unsigned at, unsigned count) { return columnsShift(sheet, at, count, true); }
int AttrColumnsDelete(int sheet, unsigned at, unsigned count) { return columnsShift(sheet, at, count, false); }

void AttrStoreReset() {
  if (!g_attrs.ready) {
    DefaultsBuild();
    return;
  }
  // Several slots can hold the same group or record. The sets make sure each block is freed once,
  // and references are left out because they are not blocks.
  std::set<void*> groups, records;
  for (auto* rec : g_attrs.sheets) {
    if (rec == &g_attrs.defaultRecord) continue;
    records.insert(rec);
    for (AttrGroup* p : rec->groups)
      if (p != &g_attrs.defaultGroup && !IsGroupReference(p)) groups.insert(p);
  }
  for (auto& slot : g_attrs.buckets) {
    AttrRow* head = BucketHead(&slot);
    for (AttrRow* r = slot; r != head;) {
      AttrRow* next = r->next;
      BlockFreeNow(r, rowSize(r));
      r = next;
    }
  }
  for (void* p : groups) BlockFreeNow(p, groupSize());
  for (void* p : records) {
    auto* rec = static_cast<SheetAttrRecord*>(p);
    if (rec->zeroText) MemFree(rec->zeroText, uint16_t(std::strlen(rec->zeroText) + 1));
    BlockFreeNow(p, recordSize());
  }
  // DefaultsBuild sets the store up afresh, but the undo handlers are still registered, so the
  // flag is carried across it.
  const bool registered = g_attrs.replayRegistered;
  g_attrs.pending = 0;
  cachesClear();
  std::memset(g_attrs.namedStyles, 0, sizeof g_attrs.namedStyles);
  DefaultsBuild();
  g_attrs.replayRegistered = registered;
}
