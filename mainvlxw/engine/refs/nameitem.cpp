// Name items: creation, change of kind, release, undo copies, attached
// texts, temporary and alias items.
#include <cstdio>
#include <cstring>

#include "argref.h"
#include "celladdr.h"
#include "msgnum.h"
#include "namedict.h"
#include "nameitem.h"
#include "openfile.h"
#include "recalc.h"
#include "refrecord.h"
#include "sheetname.h"
#include "refs_neighbours.h"
#include "slots.h"
#include "undo.h"

// Keeps range names, values, aliases and temporary ranges as items of g_rangeNameDict, each tied
// to a NameRecord that points back at it. NameItemCreate finds or makes an item, and the range,
// value, temporary and alias creators build on it. A change of kind goes through NameItemRekind,
// which journals the old state, lets KindSet release what the old kind held and, on request, frees
// record and item. The replay functions rebuild that state from the journal, mostly finding the
// item again by name and key, so the layout written on saving and the one read on replay must
// change together.
NameRecord* g_lastNameRecord = nullptr;

namespace {
uint32_t g_tempCounter = 0;

// Clears g_nameRemoveUndo for this one removal and puts the earlier value back, so a caller that
// runs with its own setting keeps it. Used where the removal itself takes back a creation.
void RemoveQuietly(NameItemData* item) {
  uint8_t saved = g_nameRemoveUndo;
  g_nameRemoveUndo = 0;
  NameItemRemove(g_rangeNameDict, item);
  g_nameRemoveUndo = saved;
}

// kUndoOff only means that nothing was recorded, so the change goes on as if saving had worked.
bool Failed(int r) { return r != 0 && r != msg::kUndoOff; }

// Walk callback for ReplaySave: picks the indirect records that name this item and reports them as
// changed.
int ReportIndirectOf(void* record, void* item) {
  auto* r = static_cast<IndirectRecord*>(record);
  if ((r->kind & kRefKindMask) == kRefIndirect && r->item == item) RefRecordChanged(record);
  return 0;
}
}  // namespace

// Returns the item for name and key, or null when something failed. A new item gets its undo entry
// first and its record second, and each failure takes back the steps before it. An item that
// exists already keeps its record and attached text and only changes kind. Either way
// g_lastNameRecord ends up at the item's record.
NameItemData* NameItemCreate(uint8_t kind, int16_t key, const char* name) {
  void* out = nullptr;
  int made = NameInsert(&g_rangeNameDict, name, key, sizeof(NameItemData), &out);
  auto* item = static_cast<NameItemData*>(out);
  if (item == nullptr) return nullptr;
  NameRecord* rec = nullptr;
  if (made) {
    bool recorded = false;
    if (UndoRecording()) {
      // The entry is the two key bytes followed by the name, which is the layout ReplayNew reads.
      int r = UndoSaveWithText(kUndoKindNameNew, &key, sizeof key, NameItemText(item));
      if (Failed(r)) {
        RemoveQuietly(item);
        return nullptr;
      }
      recorded = r == 0;
    }
    if (RefRecordNew(kind, &rec) != 0) {
      // Reverts only an entry made here. With undo off there is none, and reverting would hit
      // somebody else's last entry.
      if (recorded) UndoRevertLast();
      RemoveQuietly(item);
      return nullptr;
    }
    item->kind = kind;
    item->zero = 0;
    item->record = rec;
    item->text = nullptr;
    item->linkedFile = 0;
  } else {
    // Read before NameItemRekind overwrites it, because the use count below depends on the earlier
    // kind.
    uint8_t old = item->kind;
    if (NameItemRekind(item, kind, 0) != 0) return nullptr;
    rec = item->record;
    // Redefining such a name in an open file gives one use back, never going below zero.
    // RangeRefMake, for one, retains the item again right after creating it.
    if ((old == kRefRangeName || old == kRefCallerRange || old == kRefValueName) && key >= 0 && rec->uses > 0)
      --rec->uses;
  }
  rec->item = item;
  g_lastNameRecord = rec;
  return item;
}

// The record starts with a pointer to the name; it is copied out bytewise so that the record may
// lie at an odd address.
NameItemData* NameItemCreateFrom(const void* record, uint8_t kind, int16_t key) {
  const char* text;
  std::memcpy(&text, record, sizeof text);
  return NameItemCreate(kind, key, text);
}

// The corners go straight into the item's record, replacing those of an earlier definition. Only
// kRefRangeName items enter the range-name table, and only after the corners are in place.
NameItemData* NameItemCreateRange(uint8_t kind, const char* name, int16_t key, const RangeDesc* range) {
  NameItemData* item = NameItemCreate(kind, key, name);
  if (item == nullptr) return nullptr;
  item->record->flags = range->flags;
  item->record->start = range->start;
  item->record->end = range->end;
  if (kind == kRefRangeName) RangeNameTableAdd(item->record, NameItemKey(item), 1);
  return item;
}

// A value name has no range: its value sits in the record's start field, and KindSet finds it
// there when the name changes kind. It is stored before the record is reported as touched.
NameItemData* NameValueItemCreate(const char* name, uint32_t value, int16_t key) {
  NameItemData* item = NameItemCreate(kRefValueName, key, name);
  if (item == nullptr) return nullptr;
  item->record->start = value;
  RefRecordTouched(item->record);
  return item;
}

// Needs a buffer of 13 bytes: the mark, the T, up to ten digits (4294967295 has ten) and the
// closing zero. The counter moves on with each call, so names repeat only after it wraps.
void TempNameMake(char* out) {
  out[0] = char(kTempNameMark);
  out[1] = 'T';
  char* p = out + 2;
  EmitUnsigned32(&p, out + 13, g_tempCounter++);
  *p = 0;
}

// For a range in another file the linked file must supply the range too; if it can't, the new item
// is freed again and null is returned.
NameItemData* TempRangeItemCreate(uint8_t kind, int16_t key, const RangeDesc* range) {
  char name[13];
  TempNameMake(name);
  NameItemData* item = NameItemCreateRange(kind, name, key, range);
  if (item != nullptr && kind == kRefOtherFileRange) {
    uint16_t number = 0;
    if (LinkedFileNeedRange(key, range, 32, &number) != 0) {
      // linkedFile is still 0 here, so KindSet has no link to release while the item goes.
      NameItemRekind(item, kRefUndefined, kRekindFree);
      return nullptr;
    }
    // Stored one higher so that 0 can mean no link: number 0 is kept as 1, and KindSet subtracts 1
    // before releasing it.
    item->linkedFile = uint16_t(number + 1);
  }
  return item;
}

// Like TempRangeItemCreate for a range in another file, but the linked file is required before any
// item is made, and the outcome comes back as a message number. The output stays null on failure.
int TempRangeRefCreate(NameItemData** out, const RangeDesc* range, int16_t file) {
  *out = nullptr;
  if (LinkedFileRequire(file) != 0) return msg::kOutOfMemory;
  char name[13];
  TempNameMake(name);
  NameItemData* item = NameItemCreateRange(kRefOtherFileRange, name, file, range);
  if (item == nullptr) return msg::kOutOfMemory;
  uint16_t number = 0;
  if (LinkedFileNeedRange(file, range, 32, &number) != 0) {
    NameItemRekind(item, kRefUndefined, kRekindFree);
    return msg::kOutOfMemory;
  }
  if (file >= 0) item->linkedFile = uint16_t(number + 1);
  *out = item;
  return 0;
}

int TempRangeRefCreateCurrent(NameItemData** out, const RangeDesc* range) {
  return TempRangeRefCreate(out, range, CurrentFile());
}

// An unknown name gets an undefined item in the current file, so text can refer to a name before
// it is defined.
NameItemData* NameRefForText(const char* name) {
  int16_t f = CurrentFile();
  auto* item = static_cast<NameItemData*>(NameLookup(g_rangeNameDict, name, f));
  return item != nullptr ? item : NameItemCreate(kRefUndefined, f, name);
}

NameItemData* AnyFileItemCreate(const char* name, const RangeDesc* range, uint8_t kind) {
  NameItemData* item = NameItemCreate(kRefAnyFile, -2, name);
  if (item == nullptr) return nullptr;
  // From here item and record differ in kind: the item stays kRefAnyFile, while the record says
  // what the name currently stands for. KindSet and ReplaySave keep to this split.
  item->record->kind = kind;
  if (kind == kRefRangeName && range != nullptr) {
    item->record->flags = range->flags;
    item->record->start = range->start;
    item->record->end = range->end;
  }
  return item;
}

// ---------------------------------------------------------------------------
// References for callers
// ---------------------------------------------------------------------------

// The external id of an open file's path.
int NameFileExternalId(int16_t file, int16_t* id) {
  char text[kFilePartMax + 1];
  FileNameText(file, 0, 0, text, kFilePartMax);
  // Raw aligned storage in which PathFromText builds the path object, without an allocation to
  // free.
  alignas(8) unsigned char path[kPathObjSize];
  int r = PathFromText(reinterpret_cast<PathObj*>(path), text);
  if (r != 0) return r;
  return ExtFileRefIntern(reinterpret_cast<PathObj*>(path), id);
}

// The sheet of the first corner decides which file the range belongs to. If that is the given
// file, the name becomes a caller range with one use. Otherwise a temporary item holds the range
// relative to its own file, under that file's external id, and the name becomes an alias for it.
int RangeRefMake(NameItemData** out, const RangeDesc* range, int16_t file, const char* name) {
  *out = nullptr;
  RangeDesc r = *range;
  RangeCornersOrder(&r);
  r.flags = kRdBuilt;
  int16_t g = FileBySheet(int(CellAddrSheet(r.start)));
  if (g != file) {
    int16_t ext = -1;
    if (int e = NameFileExternalId(g, &ext)) return e;
    RangeToFileRelative(g, &r);
    NameItemData* temp = TempRangeItemCreate(kRefFileRange, ext, &r);
    if (temp == nullptr) return msg::kOutOfMemory;
    return RangeRefAlias(file, out, temp, name);
  }
  NameItemData* item = NameItemCreateRange(kRefCallerRange, name, file, &r);
  if (item == nullptr) return msg::kOutOfMemory;
  RefRetain(item, 1);
  SheetMarkChanged(int(CellAddrSheet(r.start)));
  *out = item;
  return 0;
}

int RangeRefMakeAddrs(NameItemData** out, CellAddr start, CellAddr end) {
  return RangeRefMakeAddrsIn(out, start, end, CurrentFile());
}

int RangeRefMakeAddrsIn(NameItemData** out, CellAddr start, CellAddr end, int16_t file) {
  RangeDesc r;
  MakeRangeDesc(&r, start, end);
  char name[13];
  TempNameMake(name);
  return RangeRefMake(out, &r, file, name);
}

// Makes name in file an alias for target and takes a use of target. A target in another open file
// is first swapped for the item of the same name under that file's external id, which is created
// if need be.
int RangeRefAlias(int16_t file, NameItemData** out, NameItemData* target, const char* name) {
  *out = nullptr;
  int16_t b = NameItemKey(target);
  if (b >= 0 && b != file) {
    int16_t ext = -1;
    if (int e = NameFileExternalId(b, &ext)) return e;
    uint8_t savedState = g_refFilePartState;
    // NameResolve would take the any-file path if the last text read had left state 2 here. The
    // state is put back before the error check, so it survives a failure as well.
    g_refFilePartState = 0;
    NameItemData* other = nullptr;
    int e = NameResolve(ext, kTvCreate, &other, NameItemText(target));
    g_refFilePartState = savedState;
    if (e != 0) return e;
    target = other;
  }
  // An alias that would stand for itself (directly, or through a chain of
  // aliases that comes back to its own name) is refused: making the name
  // into an alias would then drop its own use while it is being changed.
  if (auto* self = static_cast<NameItemData*>(NameLookup(g_rangeNameDict, name, file))) {
    const NameItemData* t = target;
    // For instance, with B already an alias for A, making A an alias for B visits B, then A, and
    // is refused. The limit of 256 ends the walk when the aliases form a loop that never meets
    // this name.
    for (int hops = 0; t != nullptr && hops < 256; ++hops) {
      if (t == self) return kMsgNotRangeOrName;
      if (t->kind != kRefAlias || t->record == nullptr) break;
      t = static_cast<const NameItemData*>(t->record->target);
    }
  }
  // The use is taken before the alias exists, so a failed creation has to give it back.
  RefRetain(target, 1);
  NameItemData* alias = NameItemCreate(kRefAlias, file, name);
  if (alias == nullptr) {
    RefUseDrop(target, 4);
    return msg::kOutOfMemory;
  }
  alias->record->target = target;
  // The key may be an external id, which has no open file to mark as changed.
  if (file >= 0 && FileIdExists(file)) FileSetChanged(file, 1);
  *out = alias;
  return 0;
}

// Reads refText from the viewpoint of the file's first sheet. A plain address has no item yet and
// gets a temporary one; a name is used as it comes.
NameItemData* RangeRefAliasText(int16_t file, const char* refText, const char* aliasName) {
  RangeDesc d;
  const char* p = refText;
  void* result = nullptr;
  int sheet = FileFirstSheet(file);
  if (TextToValue(&d, &p, sheet, &result, 0x46) != 0) return nullptr;
  NameItemData* target = nullptr;
  if (result == &d) {
    if (NameItemData* t = TempRangeItemCreate(kRefFileRange, file, &d)) target = t;
  } else {
    target = static_cast<NameItemData*>(result);
  }
  if (target == nullptr) return nullptr;
  NameItemData* alias = nullptr;
  int r = RangeRefAlias(file, &alias, target, aliasName);
  // TextToValue took a use for a result that is an item. The alias has its own by now, so this one
  // goes whether or not the alias was made.
  if (result != &d) RefUseDrop(target, 4);
  return r == 0 ? alias : nullptr;
}

// Copies a name under an external file id and points *item at the copy; on failure *item stays as
// it was. What isn't a value name is copied as a range name, with addresses made relative to the
// source's file if that is open.
int NameItemImport(NameItemData** item, int16_t extFile) {
  NameItemData* src = *item;
  const char* name = NameItemText(src);
  NameItemData* copy;
  if (src->kind == kRefValueName) {
    copy = NameValueItemCreate(name, src->record->start, extFile);
  } else {
    RangeDesc r;
    NameRecordRange(src->record, &r);
    int16_t f = NameItemKey(src);
    if (f >= 0) RangeToFileRelative(f, &r);
    copy = NameItemCreateRange(kRefRangeName, name, extFile, &r);
  }
  if (copy == nullptr) return msg::kOutOfMemory;
  *item = copy;
  return 0;
}

// An undefined item counts as not found, and the output is then left untouched.
int RangeNameFind(const char* name, int16_t file, NameItemData** out) {
  auto* item = static_cast<NameItemData*>(NameLookup(g_rangeNameDict, name, file));
  if (item != nullptr && item->kind != kRefUndefined) {
    *out = item;
    return 1;
  }
  return 0;
}

const char* RefAttachedText(const NameItemData* item) {
  if (item == nullptr || item->kind == kRefOtherFileRange) return nullptr;
  return item->text;
}

void NameRecordTouch(NameItemData* item) {
  if (item != nullptr) RefRecordTouched(item->record);
}

// The new text is copied and the old one journalled before the item changes, so a failure in
// either leaves the item as it was. Null removes the text, and does nothing if there is none.
int NameItemSetText(NameItemData* item, const char* text) {
  char* block = nullptr;
  if (text != nullptr) {
    block = SlotDupBlock(text, kSlotScratch2);
    if (block == nullptr) return msg::kOutOfMemory;
  } else if (item->text == nullptr) {
    return 0;
  }
  int r;
  if (item->text != nullptr) {
    // With an old text the entry is the item pointer plus that text, without one just the pointer.
    // ReplayText tells the two apart by size.
    r = UndoSaveWithText(kUndoKindNameText, &item, sizeof item, item->text);
  } else {
    r = UndoSaveBlock(kUndoKindNameText, &item, sizeof item);
  }
  if (Failed(r)) {
    StrFree(block);
    return r;
  }
  if (item->text != nullptr) {
    // The journal keeps its own copy; the old block goes now.
    StrFree(item->text);
  }
  item->text = block;
  int16_t key = NameItemKey(item);
  r = UndoSaveWithText(kUndoKindNameTextFile, &key, sizeof key, NameItemText(item));
  return Failed(r) ? r : 0;
}

void NameItemDrop(NameItemData* item) { NameItemRekind(item, kRefUndefined, kRekindFree); }

// The present kind picks the way out. An item that is undefined already succeeds without an undo
// entry.
int NameItemUndefine(NameItemData* item) {
  switch (item->kind) {
    case kRefRangeName:
    case kRefValueName: return NameDelete(item, 1);
    case kRefCallerRange: return NameItemRekind(item, kRefUndefined, 5);
    case kRefUndefined: return 0;
    case kRefAlias: return NameItemRekind(item, kRefAlias, 3);
    default: return NameItemRekind(item, kRefUndefined, 0);
  }
}

namespace {
// Sets the new kind, then releases what the old one held: a linked file, a value or an alias
// target. It must therefore run while the record still carries the old kind.
void KindSet(NameItemData* item, uint8_t k, uint16_t flags) {
  NameRecord* rec = item->record;
  uint8_t oldKind = rec->kind & kRefKindMask;
  // Only the low four bits change: 0x53 with k = 2 becomes 0x52. The caller must pass a k that
  // fits into them.
  rec->kind = uint8_t((rec->kind & 0xF0) | k);
  if (item->kind != kRefAnyFile) item->kind = k;
  else RefRecordChanged(rec);
  if (rec->uses != 0 && !(flags & (kRekindQuiet | kRekindFree))) RefRecordTouched(rec);
  int16_t key = NameItemKey(item);
  if (oldKind == kRefOtherFileName || oldKind == kRefOtherFileRange) {
    if (item->linkedFile != 0) LinkedFileReleaseAt(uint16_t(item->linkedFile - 1));
    // Zeroed so that a later change of kind can't release the same link twice.
    item->linkedFile = 0;
  } else if (oldKind == kRefValueName && key >= 0) {
    // Applies to open files only. The copy NameItemImport makes under an external id holds the
    // same start value as its source and is not released here.
    ValueNameRelease(rec->start);
  } else if (oldKind == kRefAlias && k != kRefAlias) {
    void* target = rec->target;
    // The link is cleared before the use is dropped, so nothing run by RefUseDrop finds the alias
    // still pointing at the target.
    rec->target = nullptr;
    if (target != nullptr) RefUseDrop(target, 12);
  }
}
}  // namespace

// Journals the item, marks the range-name tables, adjusts the uses, sets the kind and frees the
// item if asked, in that order. A null item is accepted. If journalling or removal fails, the
// journal is rolled back to where it stood on entry. After a successful kRekindFree the item
// pointer is dead.
int NameItemRekind(NameItemData* item, uint8_t k, uint16_t flags) {
  if (item == nullptr) return 0;
  void* mark = UndoJournalHead();
  if (UndoRecording()) {
    // Has to come first: it reads the kind, corners and alias target that the steps below
    // overwrite.
    int r = NameItemSaveUndo(item);
    if (Failed(r)) {
      UndoRollbackTo(mark);
      return r;
    }
  }
  int16_t key = NameItemKey(item);
  uint8_t oldItemKind = item->kind;
  if (oldItemKind == kRefRangeName) {
    if (k == kRefRangeName) RecalcNoteChange();
    else if (key >= 0) RangeNameTableStale(key);
  } else if (k == kRefRangeName) {
    RangeNameTableStale(key);
  }
  if ((flags & kRekindMarkFile) && key >= 0) FileSetChanged(key, 1);
  if (flags & kRekindDropUse) {
    if (item->record->uses > 0) --item->record->uses;
    // The last use takes the item with it unless a text is attached: uses 1 without text drops to
    // 0 and sets kRekindFree, while with a text the item stays at 0 uses.
    if (item->record->uses == 0 && item->text == nullptr) flags |= kRekindFree;
  }
  KindSet(item, k, flags);
  // Called after KindSet, so that the refresh already sees the new kind.
  if (oldItemKind == kRefRangeName && key >= 0) AnyFileItemRefresh(item);
  if (flags & kRekindFree) {
    // The record goes first because it is reached through the item, which the removal below takes
    // away.
    RefRecordRelease(-1, item->record);
    uint8_t saved = g_nameRemoveUndo;
    g_nameRemoveUndo = (flags & kRekindUndoRemove) ? 1 : 0;
    int r = NameItemRemove(g_rangeNameDict, item);
    g_nameRemoveUndo = saved;
    if (Failed(r)) {
      UndoRollbackTo(mark);
      return r;
    }
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Undo copies and their replays
// ---------------------------------------------------------------------------

namespace {
#pragma pack(push, 1)
// Head of a kUndoKindNameSave entry; the item's name follows directly after it. For a value name,
// start holds the value.
struct NameSave {
  uint8_t kind;
  uint8_t flags;
  CellAddr start;
  CellAddr end;
  NameRecord* record;
  int16_t key;
};
// Head of a kUndoKindAliasSave entry. Two zero-terminated texts follow: the target's, then the
// alias's own name.
struct AliasSave {
  NameRecord* record;
  int16_t key;
};
#pragma pack(pop)

// The journal keeps name and key since an item removed and inserted again may lie at another
// address.
NameItemData* ItemOf(const char* name, int16_t key) {
  return static_cast<NameItemData*>(NameLookup(g_rangeNameDict, name, key));
}

int ReplayNew(void* data, uint16_t size) {
  // Two key bytes and at least the closing zero of the name.
  if (size < 3) return 0;
  int16_t key;
  std::memcpy(&key, data, 2);
  NameItemData* item = ItemOf(static_cast<char*>(data) + 2, key);
  if (item == nullptr) return 0;
  RefRecordRelease(-1, item->record);
  RemoveQuietly(item);
  return 0;
}

// Puts kind, flags and corners back. If the item was freed meanwhile, it is inserted again under
// the same name and given a record before the saved fields are copied in.
int ReplaySave(void* data, uint16_t size) {
  if (size <= sizeof(NameSave)) return 0;
  NameSave s;
  std::memcpy(&s, data, sizeof s);
  const char* name = static_cast<char*>(data) + sizeof s;
  NameItemData* item = ItemOf(name, s.key);
  if (item == nullptr) {
    void* out = nullptr;
    NameInsert(&g_rangeNameDict, name, s.key, sizeof(NameItemData), &out);
    item = static_cast<NameItemData*>(out);
    if (item == nullptr) return msg::kOutOfMemory;
    // The record went back to its free chain; take that very record again.
    RefRecordReclaim(-1, s.record);
    NameRecord* rec = nullptr;
    if (RefRecordNew(s.kind, &rec) != 0) return msg::kOutOfMemory;
    item->record = rec;
    item->text = nullptr;
    item->linkedFile = 0;
    item->zero = 0;
    rec->item = item;
  }
  NameRecord* rec = item->record;
  // Taken before the saved kind replaces it; the formulas are told below only if the two differ.
  const uint8_t was = rec->kind & kRefKindMask;
  rec->kind = uint8_t((rec->kind & 0xF0) | (s.kind & kRefKindMask));
  rec->flags = s.flags;
  rec->start = s.start;
  rec->end = s.end;
  if (item->kind != kRefAnyFile) item->kind = s.kind & kRefKindMask;
  RangeNameTableStale(s.key);
  // The formulas naming the item through an indirect record compute with
  // what it names again.
  if (was != (s.kind & kRefKindMask)) {
    RefRecordChanged(rec);
    RefRecordsWalkShared(ReportIndirectOf, 1, item);
  }
  return 0;
}

// Finds the alias by the second text of the entry and links it to the target described by the
// first. An alias that no longer exists is passed over.
int ReplayAlias(void* data, uint16_t size) {
  if (size <= sizeof(AliasSave)) return 0;
  AliasSave s;
  std::memcpy(&s, data, sizeof s);
  const char* targetText = static_cast<char*>(data) + sizeof s;
  size_t tl = strnlen(targetText, size - sizeof s);
  // Both texts must fit. With 8-byte pointers the head takes 10 bytes, so a target text of 5
  // characters puts the name at offset 16 and the entry needs at least 17 bytes.
  if (sizeof s + tl + 1 >= size) return 0;
  const char* name = targetText + tl + 1;
  NameItemData* alias = ItemOf(name, s.key);
  if (alias == nullptr) return 0;
  NameItemData* target = nullptr;
  // Temporary names are not reference text that could be parsed, so they are looked up as they
  // are. The key isn't saved, hence the search by name alone.
  if (uint8_t(targetText[0]) == kTempNameMark) {
    for (void* it = NameFirstItem(g_rangeNameDict, targetText, 0); it != nullptr; it = NameItemNext(it)) target = static_cast<NameItemData*>(it);
  } else {
    RefTextParse(&target, FileFirstSheet(s.key), targetText);
  }
  alias->record->kind = uint8_t((alias->record->kind & 0xF0) | kRefAlias);
  alias->kind = kRefAlias;
  // An alias that still holds this target keeps its single use; retaining again would count it
  // twice.
  if (target != nullptr && alias->record->target != target) {
    RefRetain(target, 1);
    alias->record->target = target;
  }
  return 0;
}

// This entry holds the item's address, not its name, so the item must still be where it was. The
// old text is copied before the present one is freed, so running out of memory changes nothing.
int ReplayText(void* data, uint16_t size) {
  if (size < sizeof(NameItemData*)) return 0;
  NameItemData* item;
  std::memcpy(&item, data, sizeof item);
  char* restored = nullptr;
  if (size > sizeof item) {
    restored = SlotDupBlock(static_cast<char*>(data) + sizeof item, kSlotScratch2);
    if (restored == nullptr) return msg::kOutOfMemory;
  }
  if (item->text != nullptr) StrFree(item->text);
  item->text = restored;
  return 0;
}

// Nothing to put back, as ReplayText restores the text itself.
int ReplayTextFile(void*, uint16_t) { return 0; }
}  // namespace

// Writes the state that ReplaySave or ReplayAlias restores. An alias is saved by its target's text
// rather than by pointer, so that replay can look the target up afresh.
int NameItemSaveUndo(NameItemData* item) {
  NameRecord* rec = item->record;
  int16_t key = NameItemKey(item);
  if (item->kind == kRefAlias) {
    char buf[512];
    buf[0] = 0;
    AliasSave s{rec, key};
    std::memcpy(buf, &s, sizeof s);
    char* p = buf + sizeof s;
    const char* limit = buf + sizeof buf;
    auto* target = static_cast<NameItemData*>(rec->target);
    if (target != nullptr) {
      // Temporary ranges are saved under their own made-up name, whose mark byte ReplayAlias
      // recognises.
      if (target->kind == kRefFileRange || target->kind == kRefOtherFileRange) {
        size_t n = std::strlen(NameItemText(target));
        // Leaves room for the zero added after both branches. A name of 3 characters moves p by 3,
        // onto its own terminator, and the shared step then counts that as the fourth byte.
        if (n + 1 < size_t(limit - p)) {
          std::memcpy(p, NameItemText(target), n + 1);
          p += n;
        }
      } else {
        RefOperandToText(target, MakeCellAddr(0, unsigned(FileFirstSheet(key)), 0), &p, limit, 0);
      }
    }
    *p++ = 0;
    return UndoSaveWithText(kUndoKindAliasSave, buf, uint16_t(p - buf), NameItemText(item));
  }
  // The kind comes from the record: for an any-file item that is the part that changes.
  NameSave s{uint8_t(rec->kind & kRefKindMask), rec->flags, rec->start, rec->end, rec, key};
  return UndoSaveWithText(kUndoKindNameSave, &s, sizeof s, NameItemText(item));
}

// A kind journalled by this code needs its handler here before the journal is replayed.
void NameItemUndoInit() {
  UndoTypeHandlerSet(kUndoKindNameNew, ReplayNew);
  UndoTypeHandlerSet(kUndoKindNameSave, ReplaySave);
  UndoTypeHandlerSet(kUndoKindAliasSave, ReplayAlias);
  UndoTypeHandlerSet(kUndoKindNameText, ReplayText);
  UndoTypeHandlerSet(kUndoKindNameTextFile, ReplayTextFile);
}
