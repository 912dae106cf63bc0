// Defining and redefining range names, and keeping the formulas that use
// them pointed at the right cells: a redefined name takes along the
// formulas that held its old range, and a single-cell name the plain
// references to its old cell.
#include <cstring>
#include <vector>

#include "argref.h"
#include "changemap.h"
#include "extfile.h"
#include "msgnum.h"
#include "namedict.h"
#include "nameitem.h"
#include "openfile.h"
#include "recalc.h"
#include "refrecord.h"
#include "sheetname.h"
#include "structedit.h"
#include "undo.h"

namespace {
constexpr uint8_t kRelativeFlags = 0x3F;

// The formulas that refer to the name through an indirect record (those
// entered while it was undefined, and other files') compute with what it
// names now.
int ReportIndirect(void* record, void* item) {
  auto* r = static_cast<IndirectRecord*>(record);
  if ((r->kind & kRefKindMask) == kRefIndirect && r->item == item) RefRecordChanged(record);
  return 0;
}

struct Rebind {
  CellAddr oldStart, oldEnd, newStart, newEnd;
  bool undo;
  int error;
  int16_t file;            // the name's file
  CellAddr relOldStart, relOldEnd, relNewStart, relNewEnd;   // as other files hold them
};

bool Recorded(int r) { return r == 0 || r == msg::kUndoOff; }

// Range records equal to the old range exactly follow the name.
int RebindRecord(void* rec, void* ctx) {
  auto* w = static_cast<Rebind*>(ctx);
  auto* r = static_cast<RangeRecord*>(rec);
  if ((r->kind & kRefKindMask) != kRefRange) return 0;
  CellAddr s, e;
  std::memcpy(&s, &r->start, sizeof s);
  std::memcpy(&e, &r->end, sizeof e);
  // Another file's record into the name's file holds the range relative to
  // that file's first sheet.
  const bool other = r->fileIndex < 0 && r->fileIndex != -2;
  if (other && (w->file < 0 || ExtFileOpenId(r->fileIndex) != w->file)) return 0;
  const CellAddr wantStart = other ? w->relOldStart : w->oldStart;
  const CellAddr wantEnd = other ? w->relOldEnd : w->oldEnd;
  if (s != wantStart || e != wantEnd) return 0;
  if (w->undo) {
    RefRangeUndo u{s, e, uint16_t(r->kind | (r->flags << 8)), rec};
    const int res = UndoSaveBlock(kUndoKindRefRecordRange, &u, sizeof u);
    if (!Recorded(res)) {
      w->error = res;
      return 1;
    }
  }
  std::memcpy(&r->start, other ? &w->relNewStart : &w->newStart, sizeof w->newStart);
  std::memcpy(&r->end, other ? &w->relNewEnd : &w->newEnd, sizeof w->newEnd);
  RefRecordChanged(rec);
  return 0;
}

int ReportIndirectOf(void* record, void* item) {
  auto* r = static_cast<IndirectRecord*>(record);
  if ((r->kind & kRefKindMask) == kRefIndirect && r->item == item) RefRecordChanged(record);
  return 0;
}

// What other open files keep of the name (their copies, made when their
// formulas named it, or left undefined when it was not defined yet) follows
// the definition.
int KeptCopiesFollow(int16_t file, const char* name, const RangeDesc& range) {
  if (file < 0 || g_rangeNameDict == nullptr) return 0;
  std::vector<NameItemData*> kept;
  for (void* it = NameFirstItem(g_rangeNameDict, name, 0); it != nullptr; it = NameItemNext(it)) {
    const int16_t key = NameItemKey(it);
    if (key >= 0 || key == -2 || ExtFileOpenId(key) != file) continue;
    const uint8_t k = static_cast<NameItemData*>(it)->kind;
    if (k == kRefRangeName || k == kRefUndefined || k == kRefOtherFileName) kept.push_back(static_cast<NameItemData*>(it));
  }
  RangeDesc rel = range;
  RangeToFileRelative(file, &rel);
  for (NameItemData* k : kept) {
    if (NameItemCreateRange(kRefRangeName, name, NameItemKey(k), &rel) == nullptr) return msg::kOutOfMemory;
    RefRecordChanged(k->record);
    RefRecordsWalkShared(ReportIndirectOf, 1, k);
  }
  return 0;
}
}  // namespace

int NameRangeRebind(NameItemData* item, const RangeDesc* old) {
  if (item == nullptr || item->record == nullptr || old == nullptr) return 0;
  Rebind w{old->start, old->end, item->record->start, item->record->end, UndoRecording() && !UndoReplaying(), 0,
           NameItemKey(item), 0, 0, 0, 0};
  if (w.oldStart == w.newStart && w.oldEnd == w.newEnd) return 0;
  if (w.file >= 0) {
    RangeDesc o = *old, n;
    NameRecordRange(item->record, &n);
    RangeToFileRelative(w.file, &o);
    RangeToFileRelative(w.file, &n);
    w.relOldStart = o.start;
    w.relOldEnd = o.end;
    w.relNewStart = n.start;
    w.relNewEnd = n.end;
  }
  RefRecordsWalk(RebindRecord, 2, &w);
  if (w.error != 0) return w.error;
  // A single cell named anew: the plain references to the old cell go too.
  if (w.oldStart == w.oldEnd && w.newStart == w.newEnd) return CellRefRetarget(w.newStart, w.oldStart);
  return 0;
}

namespace {
int DefineBox(int16_t file, const char* name, RangeDesc r, uint16_t flags, const char* text) {
  if (name == nullptr || *name == 0) return 0;
  RangeDesc old{};
  bool hadRange = false;
  NameItemData* existing = nullptr;
  if ((flags & kNameDefineRedefine) && RangeNameFind(name, file, &existing) && existing->kind == kRefRangeName &&
      existing->record != nullptr) {
    old.start = existing->record->start;
    old.end = existing->record->end;
    hadRange = true;
  }
  if (!(flags & kNameDefineKeepRelative)) r.flags = uint8_t(r.flags & ~kRelativeFlags);
  NameItemData* item = NameItemCreateRange(kRefRangeName, name, file, &r);
  if (!item) return msg::kOutOfMemory;
  // The definition holds a use of its own: without it the last formula to
  // let go of the name would free a name that is still defined.
  if (!hadRange) RefRetain(item, 1);
  SheetMarkChanged(int(CellAddrSheet(r.start)));
  RangeNameTablesStale();
  RefRecordChanged(item->record);
  RefRecordsWalkShared(ReportIndirect, 1, item);
  if (int e = KeptCopiesFollow(file, name, r)) return e;
  if (hadRange || (flags & kNameDefineWalk)) {
    if (int e = NameRangeRebind(item, hadRange ? &old : nullptr)) return e;
  }
  return text ? NameItemSetText(item, text) : 0;
}
}  // namespace

int RangeNameDefine(int16_t file, const char* name, CellAddr start, CellAddr end, uint16_t flags, const char* text) {
  RangeDesc r;
  MakeRangeDesc(&r, start, end);
  return DefineBox(file, name, r, flags, text);
}

int RangeNameDefineRange(const char* name, const RangeDesc* range, NameItemData** out, uint16_t flags) {
  if (out != nullptr) *out = nullptr;
  if (range == nullptr) return 0;
  int16_t file = FileBySheet(int(CellAddrSheet(range->start)));
  if (file < 0) file = CurrentFile();
  const int r = DefineBox(file, name, *range, flags, nullptr);
  if (r == 0 && out != nullptr && name != nullptr && *name != 0) RangeNameFind(name, file, out);
  return r;
}
