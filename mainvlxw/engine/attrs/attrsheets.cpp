// Sheet-level changes of the attribute store: sheets inserted and deleted,
// and group mode, where a run of sheets shares one record.
#include <cstring>

#include "attrs_internal.h"
#include "changemap.h"
#include "events.h"
#include "msgnum.h"
#include "slots.h"
#include "undo.h"

using namespace attrs;

namespace {

// Changes which record the slots of the sheet table point to when sheets are inserted, deleted,
// shared or unshared. These four operations journal a small record before they move or repoint
// slots, and the replay handler of the same kind number reverses the step on undo. In group mode
// adjacent sheets point to one record with groupShared set; records carry no count of their
// sheets, so sharing has to end before one sheet's attributes are cleared or freed.
constexpr uint16_t kEventSheetsAttrClear = 416;
constexpr int kUndoOffAnswer = 9491;
// Flips with each insert or delete and again when one is replayed. An insert made at parity 0
// leaves 1; its replay sees 0 against 1, shifts and returns to 0, and a second replay finds them
// equal and does nothing.
uint16_t g_parity = 0;

// Undo being switched off counts as success, so the change still goes ahead.
int journal(int16_t kind, const void* data, uint16_t n) {
  int r = UndoSaveBlock(kind, data, n);
  return r == kUndoOffAnswer ? 0 : r;
}

struct Shift {
  uint16_t first, count, parity;
};

// Opens a gap of count slots at the given sheet; the caller must then fill the gap, whose slots
// still need new records.
void tableShiftUp(unsigned at, unsigned count) {
  if (at + count < kAttrSheets) SheetAttrEntriesMove(int(at + count), int(at), int(kAttrSheets - at - count));
}
void tableShiftDown(unsigned first, unsigned count) {
  if (first + count < kAttrSheets) SheetAttrEntriesMove(int(first), int(first + count), int(kAttrSheets - first - count));
  SheetAttrEntriesFill(int(kAttrSheets - count), nullptr, int(count));
}

int replayInserted(void* data, uint16_t size) {
  Shift u;
  if (size < sizeof u) return 0;
  std::memcpy(&u, data, sizeof u);
  if (u.parity == g_parity) return 0;
  g_parity ^= 1;
  if (u.first < kAttrSheets && u.count && u.count <= kAttrSheets - u.first) tableShiftDown(u.first, u.count);
  return 0;
}

int replayDeleted(void* data, uint16_t size) {
  Shift u;
  if (size < sizeof u) return 0;
  std::memcpy(&u, data, sizeof u);
  if (u.parity == g_parity) return 0;
  g_parity ^= 1;
  if (u.first < kAttrSheets && u.count && u.count <= kAttrSheets - u.first) {
    tableShiftUp(u.first, u.count);
    // The journal record holds positions, not attributes, so the returned sheets start on the
    // default record.
    for (unsigned s = u.first; s < unsigned(u.first + u.count); ++s) g_attrs.sheets[s] = &g_attrs.defaultRecord;
  }
  return 0;
}

// Ends sharing: the sheets next to the sheet that share its record get the
// default record.
int replayShared(void* data, uint16_t size) {
  uint16_t sheet;
  if (size < sizeof sheet) return 0;
  std::memcpy(&sheet, data, sizeof sheet);
  if (sheet >= kAttrSheets) return 0;
  SheetAttrRecord* rec = g_attrs.sheets[sheet];
  // Unformatted sheets also point to one record, but that is not group sharing and must stay as it
  // is.
  if (rec == &g_attrs.defaultRecord) return 0;
  for (int s = int(sheet) - 1; s >= 0 && g_attrs.sheets[s] == rec; --s) g_attrs.sheets[s] = &g_attrs.defaultRecord;
  for (int s = int(sheet) + 1; s < kAttrSheets && g_attrs.sheets[s] == rec; ++s) g_attrs.sheets[s] = &g_attrs.defaultRecord;
  rec->groupShared = 0;
  return 0;
}

// Frees a record with what it holds. A group with other holders just loses one count; the last
// holder releases the rows first, then the block. The caller must repoint the sheet's slot.
void recordFree(SheetAttrRecord* rec) {
  for (AttrGroup* p : rec->groups) {
    if (p == &g_attrs.defaultGroup || IsGroupReference(p)) continue;
    if (p->refs < 2) {
      for (AttrRow* r : p->rows) AttrRowRefAdjust(r, -1);
      BlockFreeNow(p, uint16_t(sizeof(AttrGroup)));
    } else {
      --p->refs;
    }
  }
  if (rec->zeroText) MemFree(rec->zeroText, uint16_t(std::strlen(rec->zeroText) + 1));
  BlockFreeNow(rec, uint16_t(sizeof(SheetAttrRecord)));
}

// Shares the first sheet's record over the run again.
int replayUnshared(void* data, uint16_t size) {
  struct {
    uint16_t first, last;
  } u;
  if (size < sizeof u) return 0;
  std::memcpy(&u, data, sizeof u);
  if (u.first >= kAttrSheets || u.last >= kAttrSheets || u.last < u.first) return 0;
  SheetAttrRecord* rec = g_attrs.sheets[u.first];
  for (unsigned s = u.first + 1u; s <= u.last; ++s) {
    // Frees the copies that SheetsUnshareAttrs made; slots on the default record or already on the
    // shared one own nothing to free.
    if (g_attrs.sheets[s] != &g_attrs.defaultRecord && g_attrs.sheets[s] != rec) recordFree(g_attrs.sheets[s]);
    g_attrs.sheets[s] = rec;
  }
  if (rec != &g_attrs.defaultRecord) rec->groupShared = 1;
  cachesClearAll();
  return 0;
}

void registerReplays() {
  static bool done = false;
  if (done) return;
  done = true;
  // The numbers must match the kinds passed to journal, or undo would reach the wrong handler.
  UndoTypeHandlerSet(8, replayInserted);
  UndoTypeHandlerSet(9, replayDeleted);
  UndoTypeHandlerSet(14, replayShared);
  UndoTypeHandlerSet(15, replayUnshared);
}

// A deep copy of a shared record: its zero text and every group of its own,
// each row counted once more for every slot copied.
SheetAttrRecord* recordCopy(const SheetAttrRecord* from) {
  auto* rec = static_cast<SheetAttrRecord*>(BlockNew(uint16_t(sizeof(SheetAttrRecord))));
  if (!rec) return nullptr;
  std::memcpy(rec, from, sizeof *rec);
  rec->groupShared = 0;
  rec->zeroText = nullptr;
  // The pointers copied by memcpy still belong to the source. They are reset before anything can
  // fail, so recordFree on a half-made copy touches just what the copy owns.
  for (auto& p : rec->groups) p = &g_attrs.defaultGroup;
  if (from->zeroText) {
    const size_t n = std::strlen(from->zeroText) + 1;
    rec->zeroText = static_cast<char*>(MemAlloc(uint16_t(n)));
    if (!rec->zeroText) {
      recordFree(rec);
      return nullptr;
    }
    std::memcpy(rec->zeroText, from->zeroText, n);
  }
  for (unsigned i = 0; i < kAttrGroups; ++i) {
    AttrGroup* p = from->groups[i];
    if (p == &g_attrs.defaultGroup || IsGroupReference(p)) continue;
    auto* copy = static_cast<AttrGroup*>(BlockNew(uint16_t(sizeof(AttrGroup))));
    if (!copy) {
      recordFree(rec);
      return nullptr;
    }
    std::memcpy(copy->rows, p->rows, sizeof copy->rows);
    copy->refs = 1;
    for (AttrRow* r : copy->rows) AttrRowRefAdjust(r, 1);
    rec->groups[i] = copy;
  }
  return rec;
}

}  // namespace

// Both caches hold bare row pointers, which could outlive a freed or replaced record.
void attrs::cachesClearAll() {
  g_attrs.lastFound = nullptr;
  g_attrs.lastChange.valid = false;
}

int SheetsAttrInsert(unsigned at, unsigned count) {
  EnsureReady();
  registerReplays();
  if (at >= kAttrSheets || count == 0) return 0;
  if (count > kAttrSheets - at) count = kAttrSheets - at;
  Shift u{uint16_t(at), uint16_t(count), g_parity};
  // Journaled before the table changes, so an error leaves the slots as they were.
  if (int e = journal(8, &u, sizeof u)) return e;
  g_parity ^= 1;
  tableShiftUp(at, count);
  SheetAttrRecord* fill = &g_attrs.defaultRecord;
  // Sheets inserted right after a shared sheet join its group and take the same record.
  if (at > 0 && g_attrs.sheets[at - 1]->groupShared) fill = g_attrs.sheets[at - 1];
  for (unsigned s = at; s < at + count; ++s) g_attrs.sheets[s] = fill;
  return 0;
}

int SheetsAttrDelete(unsigned first, unsigned count) {
  EnsureReady();
  registerReplays();
  if (first >= kAttrSheets || count == 0) return 0;
  if (count > kAttrSheets - first) count = kAttrSheets - first;
  // The shift overwrites the slots without freeing their records, so the attributes are cleared
  // first.
  if (int e = SheetsAttrClearEvent(int(first), int(first + count - 1))) return e;
  Shift u{uint16_t(first), uint16_t(count), g_parity};
  if (int e = journal(9, &u, sizeof u)) return e;
  g_parity ^= 1;
  tableShiftDown(first, count);
  return 0;
}

int SheetsUnshareAttrs(int first, int last) {
  EnsureReady();
  registerReplays();
  if (first < 0 || last >= kAttrSheets || last <= first) return 0;
  SheetAttrRecord* rec = g_attrs.sheets[first];
  if (rec == &g_attrs.defaultRecord || !rec->groupShared) return 0;
  struct {
    uint16_t first, last;
  } u{uint16_t(first), uint16_t(last)};
  if (int e = journal(15, &u, sizeof u)) return e;
  for (int s = first + 1; s <= last; ++s) {
    // The first sheet keeps the original record; sheets in the range that do not share it are left
    // alone.
    if (g_attrs.sheets[s] != rec) continue;
    SheetAttrRecord* copy = recordCopy(rec);
    if (!copy) {
      AttrStoreCompact();
      return msg::kOutOfMemory;
    }
    g_attrs.sheets[s] = copy;
    SheetMarkChanged(s);
  }
  rec->groupShared = 0;
  cachesClearAll();
  return 0;
}

int SheetsShareAttrs(int first, int kept, int last) {
  EnsureReady();
  registerReplays();
  if (first < 0 || last >= kAttrSheets || kept < first || kept > last || last <= first) return 0;
  for (int s = first; s <= last; ++s)
    if (s != kept)
      if (int e = SheetAttrsClear(s, 1)) return e;
  // The kept sheet needs a record of its own, since setting groupShared on the default record
  // would mark every unformatted sheet as shared.
  if (int e = SheetAttrMakeOwn(kept)) return e;
  // One sheet number is enough for undo: replayShared finds the run by comparing the neighbours'
  // records.
  uint16_t sheet = uint16_t(kept);
  if (int e = journal(14, &sheet, sizeof sheet)) return e;
  SheetAttrRecord* rec = g_attrs.sheets[kept];
  rec->groupShared = 1;
  for (int s = first; s <= last; ++s) {
    g_attrs.sheets[s] = rec;
    SheetMarkChanged(s);
  }
  return 0;
}

int SheetsAttrClearEvent(int first, int last) {
  EnsureReady();
  registerReplays();
  struct {
    uint16_t first, zero1, last, zero2;
  } args{uint16_t(first), 0, uint16_t(last), 0};
  int before = RaiseEvent(kEventSheetsAttrClear, &args);
  // An answer of 1 ends the call with success and nothing cleared here; other nonzero answers are
  // returned as errors.
  if (before == 1) return 0;
  if (before) return before;
  int e = 0;
  for (int s = first; s <= last && s < kAttrSheets && !e; ++s) {
    if (s < 0) continue;
    SheetAttrRecord* rec = g_attrs.sheets[s];
    if (rec != &g_attrs.defaultRecord && rec->groupShared) {
      // The run is widened beyond the range asked for: if sheets 2 to 5 share and 4 is cleared, a
      // is 2 and b is 5, so the other sheets keep their attributes in separate records.
      int a = s, b = s;
      while (a > 0 && g_attrs.sheets[a - 1] == rec) --a;
      while (b + 1 < kAttrSheets && g_attrs.sheets[b + 1] == rec) ++b;
      e = SheetsUnshareAttrs(a, b);
    }
  }
  if (!e) e = SheetAttrsClear(first, last - first + 1);
  // Raised after a failure too, with the error passed along.
  return RaiseEventAfter(kEventSheetsAttrClear, e, &args);
}
