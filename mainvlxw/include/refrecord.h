// Reference records: the records range arguments and range operands point
// to. The low four bits of the first byte are the RefKind, the high bits
// flags (0x40 shared, 0x80 touched, 0x20 cached precedent). Kind 15 is a
// RangeDesc in place; the other kinds are records of the store below or the
// data of a name item.
//
// The store keeps range records (kind 2) and indirect records (kind 5):
// per-file lists of 12-byte records for ranges with relative parts or of
// other files, one shared list for fully absolute ranges and indirect name
// references (shared between formulas, with a use count), and a list of
// name records for the name layer. Records come in blocks of 64 and are
// recycled through free chains (a free record has kind 15).
#pragma once

#include <cstdint>

#include "celltypes.h"
#include "rangedesc.h"

enum RefKind : uint8_t {
  kRefRange = 2,
  kRefRangeName = 3,
  kRefFileRange = 4,
  kRefIndirect = 5,
  kRefCallerRange = 6,
  kRefOtherFileName = 7,
  kRefOtherFileRange = 8,
  kRefListKind9 = 9,
  kRefUndefined = 10,
  kRefValueName = 11,
  kRefAlias = 12,
  kRefAnyFile = 13,
  kRefInvalid = 14,
  kRefDesc = 15,
};
constexpr uint8_t kRefKindMask = 0x0F;
constexpr uint8_t kRefShared = 0x40;
constexpr uint8_t kRefTouched = 0x80;
constexpr uint8_t kRefCachedPrecedent = 0x20;
constexpr uint8_t kTagRefBlock = 31;
constexpr int kRefBlockRecords = 64;

#pragma pack(push, 1)
// Any record: kind byte and flags byte first.
struct RefRecord {
  uint8_t kind;
  uint8_t flags;
};
// Kind 2 in a file list.
struct RangeRecord {
  uint8_t kind;
  uint8_t flags;
  CellAddr start;
  CellAddr end;
  int16_t fileIndex;   // negative: another file
};
// Kind 2 in the shared list.
struct SharedRangeRecord {
  uint8_t kind;
  uint8_t flags;
  CellAddr start;
  CellAddr end;
  int16_t fileIndex;
  void* precedent;
  uint16_t uses;
};
// Kind 5, shared.
struct IndirectRecord {
  uint8_t kind;
  uint8_t flags;
  void* item;          // the name item's data
  int16_t fileIndex;
  uint16_t pad;
  void* precedent;
  uint16_t uses;
};
// The record of a name item (RefRecordNew). A value name keeps its value in
// `start`; an alias keeps the target item's data in `target`.
struct NameRecord {
  uint8_t kind;
  uint8_t flags;
  union {
    struct {
      CellAddr start;
      CellAddr end;
    };
    void* target;
  };
  void* item;          // back to the name item's data
  uint16_t uses;
};
// A free record: kind 15 with the chain links.
struct FreeRecord {
  uint8_t kind;
  uint8_t flags;
  FreeRecord* next;
  FreeRecord* prev;
};
struct RefRecordBlock;
struct RefRecordList {
  RefRecordBlock* blocks;
  FreeRecord* freeHead;
};
#pragma pack(pop)

// Record sizes of the lists.
constexpr uint16_t kFileRecordSize = sizeof(RangeRecord) > sizeof(FreeRecord) ? sizeof(RangeRecord) : sizeof(FreeRecord);
constexpr uint16_t kSharedRecordSize = sizeof(IndirectRecord);
constexpr uint16_t kNameRecordSize = sizeof(NameRecord) > sizeof(FreeRecord) ? sizeof(NameRecord) : sizeof(FreeRecord);
static_assert(sizeof(SharedRangeRecord) <= kSharedRecordSize);

extern RefRecordList g_sharedRefList;
extern RefRecordList g_nameRefList;
// RefRecordFileList: the list of a file's entry (0-255), null beyond.
RefRecordList* RefRecordFileList(int16_t fileEntry);

// RefRecordAlloc: a record from the list's free chain (a block of 64 is
// made first when the chain is empty); null when memory runs out.
void* RefRecordAlloc(uint16_t size, RefRecordList* list);
// RangeRecordGet: sets (option 1) or clears flag 0x40 of the range and
// answers its record: a new record in the sheet's file list for ranges with
// relative column or row parts or of another file (negative file index),
// else the shared record of that range (made when missing). Null when
// memory runs out.
void* RangeRecordGet(RangeDesc* range, int16_t fileIndex, int sheet, int sharedOption);
// NameRefRecordGet: the shared indirect record of a name item.
void* NameRefRecordGet(void* item, int16_t fileIndex, int sheet, uint8_t flags);
// RefRecordNew: a name record of the kind with no uses; *out gets it. 0 or
// 9218.
int RefRecordNew(uint8_t kind, NameRecord** out);
// RefRecordRelease: turns an unshared record into a free record at the head
// of its list's chain (sheet -1: the shared list; a name record: the name
// list).
void RefRecordRelease(int sheet, void* record);
// RefRecordReclaim: moves a free record to the head of its chain.
void RefRecordReclaim(int sheet, void* record);
void RangeRecordCopy(RangeDesc* out, const void* record);
// Walks: the callback answers non-zero to stop. Flags 1 skip kind 2, 2 skip
// kind 5, 4 the name list only.
using RefWalkFn = int (*)(void* record, void* ctx);
int RefRecordsWalk(RefWalkFn fn, uint16_t flags, void* ctx);
int RefRecordsWalkShared(RefWalkFn fn, uint16_t flags, void* ctx);
int RefRecordsWalkFile(int16_t fileEntry, RefWalkFn fn, uint16_t flags, void* ctx);
// FormulaWalk: calls fn for each name item (flag 1) and each reference of
// a formula or argument (flag 2) with the item or the reference record and
// the file it refers to (negative: an external file); a non-zero answer
// stops the walk and is returned.
constexpr uint16_t kFormulaWalkNames = 1;
constexpr uint16_t kFormulaWalkReferences = 2;
using FormulaWalkFn = int (*)(const void* reference, int16_t file);
int FormulaWalk(FormulaWalkFn fn, uint16_t flags);
// LinkedFileRefsEnum: calls fn for each reference that the file's formulas
// and arguments make to a file of the external-file table, with the record
// and that file's negative id; a non-zero answer stops the walk and is
// returned.
int LinkedFileRefsEnum(int16_t file, FormulaWalkFn fn);
void RefRecordsClearBits(uint8_t mask);
void RefRecordListClearBits(uint8_t mask, RefRecordList* list);
void RefRecordListFree(RefRecordList* list);
// FileCellDataRelease: a file closes: its records release their name
// references (unless flag 0x200), its record blocks are freed and its cell
// pool is destroyed with every cell body and sheet record in it; the sheets
// of that pool are left without a record and pool id, and the file entry's
// pool id is 0, so the next file in the entry gets a fresh pool.
struct NameDict;
void FileCellDataRelease(int16_t fileEntry, NameDict* dict, uint16_t flags);
// RefRecordRange: the range of a name record as a descriptor.
void NameRecordRange(const void* record, RangeDesc* out);
// RefRecordsFreeAll: every list emptied (shutdown, tests).
void RefRecordsFreeAll();
