// The argument and reference layer: conversions of reference records to
// ranges, record questions and use counts.
#include <cstring>
#include <utility>

#include "argref.h"
#include "cellstore.h"
#include "msgnum.h"
#include "namedict.h"
#include "nameitem.h"
#include "refs_neighbours.h"
#include "valstack.h"

// Left by ArgIsNotPlainRange and read by LastRefIsNameKind. It is a borrowed pointer, so the
// record must still exist when the second function reads its kind byte.
const void* g_lastExaminedRef = nullptr;

namespace {
uint8_t KindOf(const void* r) { return static_cast<const uint8_t*>(r)[0] & kRefKindMask; }
uint8_t WholeKind(const void* r) { return static_cast<const uint8_t*>(r)[0]; }
// Every kind not listed here is read through NameItemData. A kind with another layout must be
// added to this test, or its bytes will be taken for an item's key and record pointer.
bool IsItemKind(uint8_t k) { return k != kRefRange && k != kRefIndirect && k != kRefDesc && k != kRefInvalid; }

const NameItemData* Item(const void* r) { return static_cast<const NameItemData*>(r); }

// A range of another file's sheets, mapped into the sheets that file has
// now: an open file's run, else the sheets the external table knows.
int MapExternal(int16_t file, RangeDesc* d, int flags) {
  // -2 leaves the range exactly as recorded and counts as success.
  if (file == -2) return 0;
  if (ExtFileIsOpen(file)) {
    int16_t open = ExtFileOpenId(file);
    int first = FileFirstSheet(open), last = FileLastSheet(open);
    // Recorded sheets count from the file's own first sheet. With an open file on sheets 4 to 6,
    // recorded sheet 1 becomes 5, while recorded sheet 3 becomes 7 and is rejected. Both corners
    // move by the same amount, so their order and the ordered flag stay valid.
    unsigned s0 = CellAddrSheet(d->start) + unsigned(first), s1 = CellAddrSheet(d->end) + unsigned(first);
    if (int(s0) > last || int(s1) > last) return kMsgNotRange;
    d->start = MakeCellAddr(CellAddrColumn(d->start), s0, CellAddrRow(d->start));
    d->end = MakeCellAddr(CellAddrColumn(d->end), s1, CellAddrRow(d->end));
    return 0;
  }
  // Tested only after the open-file branch, so kArgNoOtherFiles still lets ranges of open files
  // through.
  if (flags & kArgNoOtherFiles) return kMsgRefused;
  int last = 0;
  if (ExtFileSheetSpan(file, &last) < 0) return kMsgNotRange;
  // For a file that is not open the sheets are only checked against its last one; the corners keep
  // the file's own numbering.
  if (int(CellAddrSheet(d->start)) > last || int(CellAddrSheet(d->end)) > last) return kMsgNotRange;
  return 0;
}

void CopyRecord(const void* rec, RangeDesc* out) {
  const auto* r = static_cast<const RangeRecord*>(rec);
  out->flags = r->flags;
  out->start = r->start;
  out->end = r->end;
}
}  // namespace

// ---------------------------------------------------------------------------
// Ordering
// ---------------------------------------------------------------------------

uint8_t RangeFlagsSwap(uint8_t mask, uint8_t flags) {
  // Bits 0-2 belong to the start corner and bits 3-5 to the end corner, in the order column, row,
  // sheet. The selected bits trade places and the others stay: mask 0x09 with flags 0x01 gives
  // 0x08.
  uint8_t sel = uint8_t(flags & mask);
  uint8_t swapped = uint8_t(((sel & 7) << 3) | ((sel >> 3) & 7));
  return uint8_t((flags & ~mask) | swapped);
}

// Orders each axis on its own, so the results may be corners that neither input named: column 5
// row 2 and column 3 row 9 become column 3 row 2 and column 5 row 9, with mask 0x09. The mask
// tells RangeFlagsSwap which flag pairs must follow their coordinates.
uint8_t AddrPairOrder(CellAddr* start, CellAddr* end) {
  unsigned c0 = CellAddrColumn(*start), c1 = CellAddrColumn(*end);
  unsigned r0 = CellAddrRow(*start), r1 = CellAddrRow(*end);
  unsigned s0 = CellAddrSheet(*start), s1 = CellAddrSheet(*end);
  uint8_t mask = 0;
  if (c0 > c1) {
    std::swap(c0, c1);
    mask |= 0x09;
  }
  if (r0 > r1) {
    std::swap(r0, r1);
    mask |= 0x12;
  }
  if (s0 > s1) {
    std::swap(s0, s1);
    mask |= 0x24;
  }
  *start = MakeCellAddr(c0, s0, r0);
  *end = MakeCellAddr(c1, s1, r1);
  return mask;
}

// Changes the corners but not the flags. A caller that keeps the descriptor must apply the
// returned mask, as RangeDescNormalize does.
uint8_t RangeCornersOrder(RangeDesc* d) {
  CellAddr s = d->start, e = d->end;
  uint8_t m = AddrPairOrder(&s, &e);
  d->start = s;
  d->end = e;
  return m;
}

void RangeDescNormalize(RangeDesc* d) {
  uint8_t m = RangeCornersOrder(d);
  d->flags = uint8_t(RangeFlagsSwap(m, d->flags) | kRdOrdered);
}

void RangeDescOrderedMark(RangeDesc* d) {
  bool ordered = CellAddrColumn(d->start) <= CellAddrColumn(d->end) && CellAddrRow(d->start) <= CellAddrRow(d->end) &&
                 CellAddrSheet(d->start) <= CellAddrSheet(d->end);
  if (ordered) d->flags |= kRdOrdered;
  else d->flags &= uint8_t(~kRdOrdered);
}

// Replaces bits 13-15 of the address with the three start-corner flags; flags 5 sets 0xA000. For
// the end corner the caller must first shift its flags down by three.
CellAddr CellAddrWithFlags(uint8_t flags, CellAddr a) {
  return (a & ~CellAddr(0xE000)) | (CellAddr(flags & 7) << 13);
}

int AddrInRange(CellAddr a, CellAddr start, CellAddr end) {
  return CellAddrColumn(a) >= CellAddrColumn(start) && CellAddrColumn(a) <= CellAddrColumn(end) &&
                 CellAddrRow(a) >= CellAddrRow(start) && CellAddrRow(a) <= CellAddrRow(end) &&
                 CellAddrSheet(a) >= CellAddrSheet(start) && CellAddrSheet(a) <= CellAddrSheet(end)
             ? 1
             : 0;
}

int RangeOverlaps(const RangeDesc* range, const RangeDesc* box) {
  // Only a local copy is ordered, so the caller's range stays as it was. The box is not ordered
  // here and must arrive with its start at or below its end on each axis.
  RangeDesc r = *range;
  if (!(r.flags & kRdOrdered)) RangeCornersOrder(&r);
  // Both ends are inclusive: 1-3 and 3-5 overlap, 1-2 and 3-5 do not.
  auto over = [](unsigned a0, unsigned a1, unsigned b0, unsigned b1) { return a0 <= b1 && b0 <= a1; };
  return over(CellAddrColumn(r.start), CellAddrColumn(r.end), CellAddrColumn(box->start), CellAddrColumn(box->end)) &&
                 over(CellAddrRow(r.start), CellAddrRow(r.end), CellAddrRow(box->start), CellAddrRow(box->end)) &&
                 over(CellAddrSheet(r.start), CellAddrSheet(r.end), CellAddrSheet(box->start), CellAddrSheet(box->end))
             ? 1
             : 0;
}

// ---------------------------------------------------------------------------
// Conversions
// ---------------------------------------------------------------------------

int ArgToRange(const void* record, RangeDesc* out, int flags) {
  // Follows at most one indirect step and then one alias step, in that order, so an indirect
  // record may lead to an alias, but an alias to another alias ends as kMsgNotRange. On failure
  // out may already be partly written, so callers must go by the return value.
  if (record == nullptr) return kMsgNotRange;
  const void* r = record;
  if (KindOf(r) == kRefIndirect) r = static_cast<const IndirectRecord*>(r)->item;
  if (r != nullptr && KindOf(r) == kRefAlias) r = Item(r)->record->target;
  if (r == nullptr) return kMsgNotRange;
  uint8_t k = KindOf(r);
  // Only items carry a key; the other layouts get 0, which skips the external mapping below.
  int16_t key = IsItemKind(k) ? NameItemKey(r) : int16_t(0);
  if (k == kRefOtherFileName) {
    if (flags & kArgNoOtherFiles) return kMsgRefused;
    if ((Item(r)->record->kind & kRefKindMask) != kRefOtherFileName) {
      if (!(flags & kArgLoadNames)) return kMsgNotRange;
      if (int e = LinkedFileNamesLoad(key)) return e;
      // The kind is read again because loading the names can succeed without this name turning out
      // to be a range.
      if ((Item(r)->record->kind & kRefKindMask) != kRefOtherFileName) return kMsgNotRange;
    }
  }
  switch (k) {
    case kRefRange: {
      CopyRecord(r, out);
      int16_t fi = static_cast<const RangeRecord*>(r)->fileIndex;
      if (fi < 0) {
        if (int e = MapExternal(fi, out, flags)) return e;
      }
      break;
    }
    case kRefOtherFileRange:
      // Refused even when the other file is open, unlike a plain range with a negative file index,
      // which MapExternal accepts in that case.
      if (flags & kArgNoOtherFiles) return kMsgRefused;
      [[fallthrough]];
    case kRefOtherFileName:
    case kRefRangeName:
    case kRefFileRange:
    case kRefCallerRange:
      NameRecordRange(Item(r)->record, out);
      if (key < 0 && key != -2) {
        if (int e = MapExternal(key, out, flags)) return e;
      }
      break;
    case kRefValueName: return kMsgValueName;
    case kRefAnyFile:
      if ((Item(r)->record->kind & kRefKindMask) != kRefRangeName) return kMsgNotRange;
      NameRecordRange(Item(r)->record, out);
      break;
    case kRefDesc:
      // A descriptor is copied whole and returned at once, so its type, flags and corner order are
      // not touched.
      std::memcpy(out, r, sizeof *out);
      return 0;
    default: return kMsgNotRange;
  }
  out->type = kRangeDescType;
  if (!(out->flags & kRdOrdered)) RangeDescNormalize(out);
  return 0;
}

int ArgRangeDescFlags(const void* record, RangeDesc* out, uint16_t flags) { return ArgToRange(record, out, int(flags)); }

void ArgRangeDesc(void* out10, const void* record) {
  RangeDesc d;
  // Conversion may load a linked file's names, so the corner and count functions built on this one
  // can do so too. On failure both corners are 0xFFFFFFFF, hence the row, column and sheet counts
  // come out as 1 and ArgIsSingleCell answers 1.
  if (ArgToRange(record, &d, kArgLoadNames) != 0) {
    d.type = kRangeDescType;
    d.flags = kRdBuilt;
    d.start = d.end = 0xFFFFFFFFu;
  }
  std::memcpy(out10, &d, sizeof d);
}

void ArgRangeCorners(const void* record, CellAddr* start, CellAddr* end) {
  RangeDesc d;
  ArgRangeDesc(&d, record);
  *start = d.start;
  *end = d.end;
}

CellAddr ArgRangeStart(const void* record) {
  CellAddr s, e;
  ArgRangeCorners(record, &s, &e);
  return s;
}

CellAddr ArgRangeEnd(const void* record) {
  CellAddr s, e;
  ArgRangeCorners(record, &s, &e);
  return e;
}

int ArgRowCount(const void* record) {
  CellAddr s, e;
  ArgRangeCorners(record, &s, &e);
  return int(CellAddrRow(e)) - int(CellAddrRow(s)) + 1;
}

int ArgColumnCount(const void* record) {
  CellAddr s, e;
  ArgRangeCorners(record, &s, &e);
  return int(CellAddrColumn(e)) - int(CellAddrColumn(s)) + 1;
}

int ArgSheetCount(const void* record) {
  CellAddr s, e;
  ArgRangeCorners(record, &s, &e);
  return int(CellAddrSheet(e)) - int(CellAddrSheet(s)) + 1;
}

int ArgIsSingleCell(const void* record) {
  CellAddr s, e;
  ArgRangeCorners(record, &s, &e);
  return s == e ? 1 : 0;
}

int ArgRangeFlag40(const void* record) {
  RangeDesc d;
  // A record that cannot be converted answers as if the flag were set.
  if (ArgToRange(record, &d, kArgLoadNames) != 0) return kRdTwoCorners;
  return d.flags & kRdTwoCorners;
}

// ---------------------------------------------------------------------------
// Record questions
// ---------------------------------------------------------------------------

uint8_t ValueTag(const void* record) { return record ? KindOf(record) : 0; }

const void* RefDeref(const void* record) {
  if (record == nullptr) return nullptr;
  // Takes a single step, unlike ArgToRange: an indirect record whose item is an alias yields the
  // alias itself. The result can be null.
  if (KindOf(record) == kRefIndirect) return static_cast<const IndirectRecord*>(record)->item;
  if (KindOf(record) == kRefAlias) return Item(record)->record->target;
  return record;
}

CellAddr RefInnerRange(const void* record) {
  if (record == nullptr || !IsItemKind(KindOf(record))) return 0xFFFFFFFFu;
  // The start corner as recorded, without mapping its sheet to an open file.
  return Item(record)->record->start;
}

int16_t RefFileId(const void* record) {
  switch (KindOf(record)) {
    case kRefRange:
    case kRefInvalid: return static_cast<const RangeRecord*>(record)->fileIndex;
    case kRefIndirect: return static_cast<const IndirectRecord*>(record)->fileIndex;
    // A descriptor stores no file, so the file is found from the sheet of its start corner.
    case kRefDesc: return FileBySheet(int(CellAddrSheet(static_cast<const RangeDesc*>(record)->start)));
    default: return NameItemKey(record);
  }
}

int RefIsExternal(const void* record) {
  uint8_t k = KindOf(record);
  if (k == kRefOtherFileName || k == kRefOtherFileRange) return 1;
  if (k == kRefRange || k == kRefIndirect) {
    int16_t f = RefFileId(record);
    // A negative index other than -2 counts as external only while that file is not open.
    if (f != -2 && f < 0 && !ExtFileIsOpen(f)) return 1;
  }
  return 0;
}

int RefIsUsable(const void* record) {
  RangeDesc d;
  switch (KindOf(record)) {
    case kRefOtherFileName:
    case kRefOtherFileRange:
    case kRefUndefined:
    case kRefValueName:
    case kRefInvalid: return 0;
    case kRefAnyFile: return (Item(record)->record->kind & kRefKindMask) == kRefRangeName ? 1 : 0;
    case kRefFileRange: return ArgToRange(record, &d, kArgNoOtherFiles) == 0 ? 1 : 0;
    case kRefRange:
      if (RefFileId(record) >= 0) return 1;
      return ArgToRange(record, &d, kArgNoOtherFiles) == 0 ? 1 : 0;
    case kRefIndirect:
      // Must come before the conversion, because ArgToRange looks at the item's key and not at the
      // indirect record's own file index. A plain range with -2, by contrast, converts and is
      // usable.
      if (RefFileId(record) == -2) return 0;
      if (RefFileId(record) >= 0) return 1;
      return ArgToRange(record, &d, kArgNoOtherFiles) == 0 ? 1 : 0;
    default: return 1;
  }
}

int ArgIsNotPlainRange(const void* record) {
  const void* r = record;
  if (r != nullptr && WholeKind(r) == kRefAlias) r = Item(r)->record->target;
  // Stored before the null test, so a null argument also clears what an earlier call left.
  g_lastExaminedRef = r;
  if (r == nullptr) return 1;
  RangeDesc d;
  // Compares the whole kind byte, so a record with bits set outside kRefKindMask matches no case
  // and counts as not plain.
  switch (WholeKind(r)) {
    case kRefRangeName:
    case kRefCallerRange:
    case kRefDesc: return 0;
    case kRefFileRange:
      return NameItemKey(r) < 0 && ArgToRange(record, &d, kArgNoOtherFiles) != 0 ? 1 : 0;
    case kRefAnyFile: return (Item(r)->record->kind & kRefKindMask) == kRefRangeName ? 0 : 1;
    default: return 1;
  }
}

int LastRefIsNameKind() {
  if (g_lastExaminedRef == nullptr) return 0;
  uint8_t k = WholeKind(g_lastExaminedRef);
  return k == kRefOtherFileName || k == kRefOtherFileRange ? 1 : 0;
}

const char* RefNameText(const void* record) {
  if (record == nullptr) return nullptr;
  uint8_t k = KindOf(record);
  if (k == kRefDesc) return nullptr;
  if (k == kRefRange || k == kRefIndirect) return RangeNameForRef(record, 128);
  return NameItemText(record);
}

// ---------------------------------------------------------------------------
// Use counts
// ---------------------------------------------------------------------------

namespace {
// Finds the counter for a record, or null when it has none: descriptors, invalid records and
// unshared ranges are not counted. item is set only for name items, which lets RefUseDrop tell
// them from shared ranges. An alias counts on its own record, not on its target's.
uint16_t* UsesOf(void* record, NameItemData** item) {
  *item = nullptr;
  uint8_t k = KindOf(record);
  if (k == kRefDesc || k == kRefInvalid) return nullptr;
  if (k == kRefRange) {
    auto* r = static_cast<SharedRangeRecord*>(record);
    return (r->kind & kRefShared) ? &r->uses : nullptr;
  }
  if (k == kRefIndirect) record = static_cast<IndirectRecord*>(record)->item;
  if (record == nullptr) return nullptr;
  *item = static_cast<NameItemData*>(record);
  return &(*item)->record->uses;
}
}  // namespace

void RefRetain(void* record, int flag) {
  if (record == nullptr) return;
  // Flag 0 turns the call into a release; any other value adds one use.
  if (flag == 0) {
    RefUseDrop(record, 4);
    return;
  }
  NameItemData* item;
  if (uint16_t* u = UsesOf(record, &item)) ++*u;
}

void RefUseDrop(void* record, int flags) {
  if (record == nullptr) return;
  NameItemData* item;
  uint16_t* u = UsesOf(record, &item);
  if (u == nullptr) return;
  // Without bit 4 nothing is subtracted, but an item already at zero uses still goes through the
  // release below. The test for zero keeps the count from wrapping to 65535.
  if ((flags & 4) && *u > 0) --*u;
  // A shared range stops here with only its count lowered. An item that still has a text is kept
  // even at zero uses.
  if (item == nullptr || *u != 0 || item->text != nullptr) return;
  int16_t key = NameItemKey(item);
  uint8_t k = item->kind;
  // Under a negative key, items of these three kinds are kept at zero uses.
  if (key < 0 && (k == kRefRangeName || k == kRefOtherFileName || k == kRefUndefined)) return;
  NameItemRekind(item, kRefUndefined, uint16_t(kRekindFree | (unsigned(flags) & kRekindUndoRemove)));
}
