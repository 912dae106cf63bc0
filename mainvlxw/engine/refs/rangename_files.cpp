// Names of a file that other files' formulas use, kept right while that file
// opens, closes or goes away: a closed file's names keep the range they last
// had (its values then come from the file on disk), an opened file's names
// are taken from its own definitions again, and a file that goes away
// leaves the formulas of other files naming what they named.
#include <cstring>
#include <vector>

#include "argref.h"
#include "extfile.h"
#include "msgnum.h"
#include "namedict.h"
#include "nameitem.h"
#include "openfile.h"
#include "recalc.h"
#include "refrecord.h"
#include "refs_neighbours.h"
#include "sheetname.h"
#include "structedit.h"
#include "undo.h"
#include "rangename_internal.h"

namespace {
NameFormulasDetachFn g_formulasDetach = nullptr;

// Other files' formulas that hold one of the file's ranges or names go on
// naming them, through the names those files keep of it; a failure takes
// back what was done since the mark.
int DetachOtherFormulas(int16_t file, void* mark) {
  if (g_formulasDetach == nullptr) return 0;
  const int e = g_formulasDetach(file);
  if (e != 0) UndoRollbackTo(mark);
  return e;
}

bool Failed(int r) { return r != 0 && r != msg::kUndoOff; }

std::vector<NameItemData*>* g_collect = nullptr;
int CollectItem(void* data) {
  g_collect->push_back(static_cast<NameItemData*>(data));
  return 0;
}

// The items of one key, gathered first: changing a kind may unhook an item
// from the dictionary while it is being walked.
std::vector<NameItemData*> ItemsOf(int16_t key) {
  std::vector<NameItemData*> items;
  if (g_rangeNameDict == nullptr) return items;
  std::vector<NameItemData*>* saved = g_collect;
  g_collect = &items;
  NameEnumerate(g_rangeNameDict, key, CollectItem);
  g_collect = saved;
  return items;
}

struct FileRecords {
  int16_t file;
  bool touch;
};

// The records that read the file's cells, directly or by one of its names.
int ReportFileRecord(void* record, void* ctx) {
  const auto* w = static_cast<const FileRecords*>(ctx);
  const auto* r = static_cast<const RefRecord*>(record);
  const uint8_t k = r->kind & kRefKindMask;
  bool hit = false;
  if (k == kRefRange) hit = static_cast<const RangeRecord*>(record)->fileIndex == w->file;
  else if (k == kRefIndirect) {
    const void* item = static_cast<const IndirectRecord*>(record)->item;
    hit = item != nullptr && NameItemKey(item) == w->file;
  }
  if (!hit) return 0;
  if (w->touch) RefRecordTouched(record);
  else RefRecordChanged(record);
  return 0;
}

// An indirect record whose name gives no range any more computes ERR: it
// is told so.
int TouchRangeless(void* record, void* ctx) {
  const auto* r = static_cast<const IndirectRecord*>(record);
  if ((r->kind & kRefKindMask) != kRefIndirect || r->item == nullptr) return 0;
  if (NameItemKey(r->item) != *static_cast<const int16_t*>(ctx)) return 0;
  RangeDesc d;
  if (ArgToRange(record, &d, kArgNoOtherFiles) != 0) RefRecordTouched(const_cast<IndirectRecord*>(r));
  return 0;
}
int ReportIndirectOf(void* record, void* item) {
  auto* r = static_cast<IndirectRecord*>(record);
  if ((r->kind & kRefKindMask) == kRefIndirect && r->item == item) RefRecordChanged(record);
  return 0;
}

// A name changed: it and the formulas that refer to it through an indirect
// record compute again.
void ReportItem(NameItemData* item) {
  RefRecordChanged(item->record);
  RefRecordsWalkShared(ReportIndirectOf, 1, item);
}
}  // namespace

void NameFormulasDetachRegister(NameFormulasDetachFn fn) { g_formulasDetach = fn; }

int NameCopiesUndefine(NameItemData* item, const char* name) {
  const int16_t file = NameItemKey(item);
  if (file < 0 || g_rangeNameDict == nullptr) return 0;
  std::vector<NameItemData*> others;
  for (void* it = NameFirstItem(g_rangeNameDict, name, 0); it != nullptr; it = NameItemNext(it)) {
    const int16_t key = NameItemKey(it);
    if (it != item && key < 0 && key != -2 && ExtFileOpenId(key) == file)
      others.push_back(static_cast<NameItemData*>(it));
  }
  for (NameItemData* other : others) {
    if (other->kind == kRefUndefined) continue;
    if (int r = NameItemRekind(other, kRefUndefined, 0); Failed(r)) return r;
    ReportItem(other);
  }
  return 0;
}

int FileNamesClosed(int16_t file, uint16_t flags) {
  if (file >= 0) return 0;
  void* mark = UndoJournalHead();
  bool wantNames = false;
  for (NameItemData* item : ItemsOf(file)) {
    NameRecord* rec = item->record;
    if (rec == nullptr) continue;
    int r = 0;
    switch (item->kind) {
      case kRefFileRange: {
        // A range of the file: its cells now come from the file on disk.
        RangeDesc range;
        NameRecordRange(rec, &range);
        r = NameItemRekind(item, kRefOtherFileRange, 0);
        if (r == 0) {
          uint16_t number = 0;
          if (LinkedFileNeedRange(file, &range, 32, &number) != 0) r = msg::kOutOfMemory;
          else item->linkedFile = uint16_t(number + 1);
        }
        break;
      }
      case kRefRangeName:
        // A name the open file defined: frozen at the range it had, read
        // from the file on disk until the file opens again.
        r = NameItemRekind(item, kRefOtherFileName, 0);
        wantNames = true;
        break;
      case kRefUndefined:
        // Used but not defined there: the file's names on disk may define
        // it; they are read when it is next asked for.
        r = NameItemRekind(item, kRefOtherFileName, 0);
        if (r == 0) rec->kind = uint8_t((rec->kind & 0xF0) | kRefUndefined);
        wantNames = true;
        break;
      default: continue;
    }
    if (Failed(r)) {
      UndoRollbackTo(mark);
      return r;
    }
    RefRecordChanged(rec);
  }
  if (wantNames) {
    ExtFileMarkNotLoaded(file);
    if (LinkedFileRequire(file) != 0) {
      UndoRollbackTo(mark);
      return msg::kOutOfMemory;
    }
  }
  RangeNameTablesStale();
  FileRecords w{file, (flags & 2) != 0};
  RefRecordsWalk(ReportFileRecord, 0, &w);
  return 0;
}

int FileNamesOpened(int16_t file, uint16_t) {
  if (file >= 0) return 0;
  const int16_t open = ExtFileOpenId(file);
  if (open < 0) return 0;
  void* mark = UndoJournalHead();
  for (NameItemData* item : ItemsOf(file)) {
    if (item->record == nullptr) continue;
    int r = 0;
    switch (item->kind) {
      case kRefOtherFileName:
      case kRefUndefined: {
        // Taken from the open file's own definition again.
        NameItemData* defined = nullptr;
        if (RangeNameFind(NameItemText(item), open, &defined) && defined->kind == kRefRangeName &&
            defined->record != nullptr) {
          RangeDesc range;
          NameRecordRange(defined->record, &range);
          RangeToFileRelative(open, &range);
          if (NameItemCreateRange(kRefRangeName, NameItemText(item), file, &range) == nullptr)
            r = msg::kOutOfMemory;
        } else if (item->kind == kRefOtherFileName) {
          r = NameItemRekind(item, kRefUndefined, 0);
        }
        break;
      }
      case kRefOtherFileRange: r = NameItemRekind(item, kRefFileRange, 0); break;
      default: continue;
    }
    if (Failed(r)) {
      UndoRollbackTo(mark);
      return r;
    }
    RefRecordChanged(item->record);
  }
  RangeNameTablesStale();
  FileRecords w{file, false};
  RefRecordsWalk(ReportFileRecord, 0, &w);
  int16_t key = file;
  RefRecordsWalkShared(TouchRangeless, 1, &key);
  return 0;
}

int FileNamesDetach(int16_t file) {
  if (file < 0) return 0;
  void* mark = UndoJournalHead();
  if (int e = DetachOtherFormulas(file, mark)) return e;
  for (NameItemData* item : ItemsOf(file)) {
    int r = 0;
    switch (item->kind) {
      case kRefRangeName:
      case kRefOtherFileName:
      case kRefValueName: r = NameItemRekind(item, kRefUndefined, 0); break;
      case kRefOtherFileRange: r = NameItemRekind(item, kRefFileRange, 0); break;
      default: continue;
    }
    if (Failed(r)) {
      UndoRollbackTo(mark);
      return r;
    }
  }
  RangeNameTablesStale();
  return 0;
}

int FileNamesRemoveAll(int16_t file) {
  if (file < 0) return 0;
  void* mark = UndoJournalHead();
  if (int e = DetachOtherFormulas(file, mark)) return e;
  for (NameItemData* item : ItemsOf(file)) {
    int r;
    if (item->kind == kRefRangeName) {
      // Undefined here only: what the other files keep of it stays theirs.
      r = NameUndefine(item, 0);
    } else {
      const bool unused = item->record != nullptr && item->record->uses == 0 && item->text == nullptr;
      r = NameItemRekind(item, kRefUndefined, uint16_t(unused ? kRekindFree | kRekindUndoRemove : 0));
    }
    if (Failed(r)) {
      // Nothing half done: every name and record of the file as it was.
      UndoRollbackTo(mark);
      FileRecords w{file, true};
      RefRecordsWalkFile(file, ReportFileRecord, 0, &w);
      return r;
    }
  }
  RangeNameTablesStale();
  return 0;
}

namespace {
struct FlagClear {
  int16_t file;
  CellAddr start, end;   // relative to the file's first sheet
  int error;
};

// A range record of another file that held the name's range, flagged as
// coming from that name.
int ClearNameFlag(void* record, void* ctx) {
  const auto* w = static_cast<const FlagClear*>(ctx);
  auto* r = static_cast<RangeRecord*>(record);
  if ((r->kind & kRefKindMask) != kRefRange || r->fileIndex >= 0 || !(r->flags & kRefShared)) return 0;
  if (ExtFileOpenId(r->fileIndex) != w->file) return 0;
  CellAddr s, e;
  std::memcpy(&s, &r->start, sizeof s);
  std::memcpy(&e, &r->end, sizeof e);
  if (s != w->start || e != w->end) return 0;
  if (UndoRecording() && !UndoReplaying()) {
    RefRangeUndo u{s, e, uint16_t(r->kind | (r->flags << 8)), record};
    const int res = UndoSaveBlock(kUndoKindRefRecordRange, &u, sizeof u);
    if (Failed(res)) {
      const_cast<FlagClear*>(w)->error = res;
      return 1;
    }
  }
  r->flags = uint8_t(r->flags & ~kRefShared);
  RefRecordChanged(record);
  return 0;
}
}  // namespace

int NameRemoveWithFormulas(NameItemData* item, const char* text) {
  if (item == nullptr || item->record == nullptr) return 0;
  const int16_t file = NameItemKey(item);
  const char* name = text != nullptr && *text != 0 ? text : NameItemText(item);
  void* mark = UndoJournalHead();
  auto fail = [&](int r) {
    UndoRollbackTo(mark);
    return r;
  };
  RangeDesc range;
  NameRecordRange(item->record, &range);
  // What other files keep of the name no longer names anything.
  if (int r = NameCopiesUndefine(item, name); Failed(r)) return fail(r);
  // Aliases of it keep standing for its range, as ranges of their own.
  std::vector<NameItemData*> aliases;
  {
    std::vector<NameItemData*>* saved = g_collect;
    std::vector<NameItemData*> all;
    g_collect = &all;
    if (g_rangeNameDict != nullptr)
      NameEnumerateAll(g_rangeNameDict, [](void* data, int16_t) {
        g_collect->push_back(static_cast<NameItemData*>(data));
        return 0;
      });
    g_collect = saved;
    for (NameItemData* a : all)
      if (a->kind == kRefAlias && a->record != nullptr && a->record->target == item) aliases.push_back(a);
  }
  for (NameItemData* a : aliases) {
    if (int r = NameItemRekind(a, kRefCallerRange, 0); Failed(r)) return fail(r);
    a->record->flags = range.flags;
    std::memcpy(&a->record->start, &range.start, sizeof range.start);
    std::memcpy(&a->record->end, &range.end, sizeof range.end);
    ReportItem(a);
  }
  if (item->text != nullptr) {
    if (int r = NameItemSetText(item, nullptr); Failed(r)) return fail(r);
  }
  // Other files' records stop counting as the name's when no other name of
  // the file has that range.
  bool shared = false;
  for (NameItemData* n : ItemsOf(file)) {
    if (n == item || n->kind != kRefRangeName || n->record == nullptr) continue;
    RangeDesc d;
    NameRecordRange(n->record, &d);
    if (d.start == range.start && d.end == range.end) shared = true;
  }
  if (!shared && file >= 0) {
    RangeDesc rel = range;
    RangeToFileRelative(file, &rel);
    FlagClear w{file, rel.start, rel.end, 0};
    RefRecordsWalk(ClearNameFlag, 2, &w);
    if (w.error != 0) return fail(w.error);
  }
  if (int r = NameUndefine(item, 0); Failed(r)) return fail(r);
  return 0;
}

namespace {
int ReportExtRecord(void* record, void* ctx) {
  const auto* r = static_cast<const RangeRecord*>(record);
  if ((r->kind & kRefKindMask) == kRefRange && r->fileIndex == *static_cast<const int16_t*>(ctx))
    RefRecordChanged(record);
  return 0;
}
}  // namespace

void ExtRefsMarkChanged(int16_t negativeId) {
  if (negativeId >= 0) return;
  int16_t id = negativeId;
  RefRecordsWalk(ReportExtRecord, 2, &id);
}

void ExtRefsRebind(int16_t negativeId, int state) {
  // The third state leaves the binding as it was: the names follow whether
  // the file is open now.
  if (state == 0 || (state == 2 && ExtFileIsOpen(negativeId))) FileNamesOpened(negativeId, 0);
  else FileNamesClosed(negativeId, uint16_t(state == 2 ? 2 : 1));
}
