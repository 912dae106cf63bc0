// The cell attribute store: every cell's 32-bit attribute word, each sheet's
// default word, label prefix, zero-display text and row heights, for up to
// 256 sheets of 256 columns by 8,192 rows.
//
// Sharing at three levels keeps it small: sheets without attributes share
// one default record, records share 64-row groups, groups share run-length
// rows that are hash-consed across the whole program. Every change is
// copy-on-write and journals the pointers it replaces, so undo puts back
// every old block intact.
#pragma once

#include <cstdint>

#include "celltypes.h"

constexpr uint32_t kAttrUnformatted = 0xFF;        // a column that no run covers
constexpr uint32_t kAttrFormatMask = 0x7F;
constexpr uint32_t kAttrSheetDefaultCode = 0x7F;   // the sheet default's format applies
constexpr uint32_t kAttrProtected = 0x80;
constexpr uint32_t kAttrModifiers = 0x300;         // bits 8-9, follow the default
constexpr uint32_t kAttrFormatBits = 0x700;        // bits 8-10: part of the format
constexpr uint32_t kAttrStyleField = 0x3FFFC000;   // bits 14-29
constexpr uint32_t kAttrStyleSet = 0x40000000;     // bit 30: with a non-zero style field
constexpr unsigned kAttrStyleShift = 14;
constexpr uint32_t kAttrDefaultAuto = 0x7E;        // "AUTO_FORMAT" 1
constexpr uint32_t kAttrDefaultGeneral = 0x71;
constexpr int kAttrSheets = 256;
constexpr int kAttrRows = 8192;
constexpr int kAttrColumns = 256;
constexpr int kAttrGroups = 128;
constexpr int kAttrGroupRows = 64;
constexpr int kAttrBuckets = 73;
constexpr uint8_t kAttrRowAutoHeight = 0x02;       // row flag bit 1
constexpr uint32_t kAttrRowSaved = 0x80000000;     // bit 31 of a row's count: written in this save
constexpr uint32_t kAttrRowPending = 0x40000000;   // bit 30 of a row's count
constexpr uint16_t kMsgCellProtected = 9284;

// Undo kinds of the store.
enum : int16_t {
  kUndoAttrRow = 1,
  kUndoAttrDefault = 5,
  kUndoAttrZeroText = 6,
  kUndoAttrPrefix = 7,
  kUndoAttrRowRelink = 58,
  kUndoAttrRecord = 59,
  kUndoAttrGroup = 60,
};

// A shared run-length row: runs of 2 bytes (count, low byte of a word below
// 256) or 6 bytes (0, count, the 32-bit word), from column 0 upward.
struct AttrRow {
  AttrRow* next;         // circular chain of the hash bucket
  uint16_t height;       // 0xFFFF: the default height
  uint16_t second;       // height less the tallest font's descent; 0xFFFF default
  uint8_t flags;         // bit 1 automatic height, 2, 3, 4, 5 (see the store)
  uint8_t spare;
  uint32_t refs;         // group slots that point here; bit 30 pending
  uint16_t length;       // bytes of runs
  uint8_t runs[];
};
struct AttrGroup {
  AttrRow* rows[kAttrGroupRows];
  uint16_t refs;         // record slots that point here
};
struct SheetAttrRecord {
  uint32_t defaultWord;  // bit 7: the sheet's protection is on
  char* zeroText;        // null: zeros show as numbers
  uint8_t prefix;        // "'", '"' or "^"
  uint8_t spare;
  uint16_t groupShared;  // 1: shared by a run of sheets in group mode
  AttrGroup* groups[kAttrGroups];
  uint16_t word;
  uint16_t metrics[8];
};

// The store's life: created once at start-up (the default word from
// "AUTO_FORMAT" of [config]); AttrStoreReset drops every sheet's attributes
// without journalling (start-up again, tests).
int AttrStoreInit();
void AttrStoreReset();
// The shared sentinels: a sheet, group or row with nothing of its own.
SheetAttrRecord* AttrDefaultRecord();
AttrGroup* AttrDefaultGroup();
AttrRow* AttrDefaultRow();
// A group slot that holds "shares group n" until it is first resolved.
AttrGroup* AttrGroupReference(unsigned n);

// Reading.
SheetAttrRecord* SheetAttrRecordGet(int sheet);        // host service 1179
SheetAttrRecord* SheetAttrSelect(int sheet);
// Group slot resolution: the pointer, a "shares group n" form replaced by
// that group's (counted). Null for a reference that names no valid group.
AttrGroup* AttrGroupResolve(unsigned group);
AttrRow* CellAttrRowSelect(int sheet, unsigned row);
AttrRow* AttrRowSelect(unsigned row);
AttrRow* AttrRowGet(unsigned row);
// The sheet's own row at `row`, or null when it holds the default row.
AttrRow* SheetAttrRowAt(int sheet, unsigned row);
uint32_t AttrRowWordAt(unsigned column);
// Expands `row`'s words; never reads past its run data.
void AttrRowWords(const AttrRow* row, unsigned start, unsigned count, uint32_t* out);
void AttrRowExpand(unsigned start, unsigned count, uint32_t* out);
void CellAttrWordsRead(CellAddr a, int count, uint32_t* out);           // 423
void CellAttrWordsEffective(CellAddr a, int count, uint32_t* out);      // 413
uint32_t CellAttrWordResolved(CellAddr a);
uint32_t SheetDefaultAttrGet(int sheet);                                // 415
uint8_t SheetLabelPrefixGet(int sheet);                                 // 414
int SheetZeroTextGet(int sheet, const char** out);                      // 982
uint16_t CellCheckProtected(CellAddr a);                                // 875
// RangeCheckProtected over sheets s0..s1, rows r0..r1, columns c0..c1.
uint16_t AttrBlockCheckProtected(CellAddr first, CellAddr last);
uint16_t RowHeightGet(int sheet, int row);                              // 1153
uint16_t RowHeightSecondValue();
// The 6 header bytes (height, second height, flags, spare) of a row.
const uint8_t* RowHeightBlock(int sheet, unsigned row);
using AttrRunFn = int (*)(int sheet, void* arg, uint16_t firstRow, uint16_t lastRow);
int SheetRowRunsEnum(int sheet, AttrRunFn fn, void* arg);
int AttrLastSheet();
int AttrLastRow(int firstSheet, int lastSheet);
int AttrLastColumn(int firstSheet, int lastSheet);
// Named styles 1-16: the attribute word that the file's style block holds.
uint32_t NamedStyleWordGet(int sheet, unsigned n);
void NamedStyleWordSet(unsigned n, uint32_t word);
// The label prefix of a cell's word: its style's alignment, else the
// sheet's default prefix.
uint8_t StyleLabelPrefix(unsigned sheet, uint32_t word);

// Changing.
// The header that the next found or created row gets (AttrRowExpand fills it).
struct AttrScratchHeader {
  uint16_t height, second;
  uint8_t flags, spare;
};
AttrScratchHeader& AttrScratch();
AttrRow* AttrRowFindOrCreate(const uint32_t* words, unsigned count, int heightsChanged);
int CellAttrSet(CellAddr a, uint32_t word);
int AttrRowReplace(int sheet, unsigned row, AttrRow* newRow);
int AttrRowsAssign(int sheet, unsigned firstRow, unsigned lastRow, AttrRow* newRow);
unsigned AttrRowRunEnd(int sheet, unsigned firstRow, unsigned lastRow);
int SheetAttrMakeOwn(int sheet);
int SheetAttrRevertIfDefault(int sheet);
int AttrGroupMakeOwn(int sheet, unsigned group);
int AttrRowRefAdjust(AttrRow* row, int32_t delta);
void AttrRowsCollect();
int AttrStoreCompact();
int SheetDefaultAttrSet(int sheet, uint32_t word);
int SheetAttrsClear(int firstSheet, int count);
int AttrRowsInsert(int sheet, unsigned at, unsigned count);
int AttrRowsDelete(int sheet, unsigned at, unsigned count);
int AttrColumnsInsert(int sheet, unsigned at, unsigned count);
int AttrColumnsDelete(int sheet, unsigned at, unsigned count);
// Sheet-level changes: the per-sheet table shifts; group mode shares one
// record over a run of sheets and ends by giving each a deep copy.
int SheetsAttrInsert(unsigned at, unsigned count);
int SheetsAttrDelete(unsigned first, unsigned count);
int SheetsAttrClearEvent(int firstSheet, int lastSheet);
int SheetsShareAttrs(int firstSheet, int keptSheet, int lastSheet);
int SheetsUnshareAttrs(int firstSheet, int lastSheet);
// Rows that may be garbage (created and not yet used, or marked).
uint32_t AttrPendingCount();

// Style tables: one per open file, 16 pages of 256 slots of 14-byte records,
// each page 256 check bytes then the records. Id = page << 8 | slot; id 0 is
// the all-zero record, ids 1-16 the named styles; slots 1-16 of every page
// are never handed out for ordinary records.
constexpr int kStylePages = 16;
constexpr int kStyleSlots = 256;
constexpr int kStyleReserved = 16;
constexpr int kStyleRecordBytes = 14;
constexpr int kStyleFirstOrdinary = 17;
constexpr uint8_t kStyleUsedMark = 0x80;   // check-byte bit of the save sweep
constexpr uint16_t kMsgStylesFull = 9478;
constexpr int16_t kUndoStyleTable = 89;
constexpr int16_t kUndoStyleRecord = 90;

struct StyleRecord {
  uint8_t b[kStyleRecordBytes];
};
static_assert(sizeof(StyleRecord) == 14);
struct StyleTable {
  uint8_t pageCount;      // 16
  uint8_t reserved;       // 16
  uint16_t slotsPerPage;  // 256
  uint16_t recordSize;    // 14
  uint8_t* pages[kStylePages];
};

uint8_t StyleCheckValue(const StyleRecord& r);
StyleTable* StyleTableCreate();
void StyleTableFree(StyleTable* t);
int StyleTableAttach(int16_t file);
int StyleTableRelease(int16_t file);
// The style table of the file that holds the sheet; null when none.
StyleTable* SheetFormatTable(int sheet);
const StyleRecord* StyleRecordById(const StyleTable* t, unsigned id);   // 443
uint8_t StyleCheckByte(const StyleTable* t, unsigned id);
int StyleWrite(StyleTable* t, unsigned id, const StyleRecord& r);        // 438
int StyleFindOrAdd(StyleTable* t, const StyleRecord& r, uint16_t* id);   // 442
int StyleChangeApply(StyleTable* t, uint16_t* id, const StyleRecord& keep, const StyleRecord& set);
int StyleCopyToTable(const StyleTable* from, unsigned id, StyleTable* to, uint16_t* out);
void StyleMarksClear(StyleTable* t);
void StyleMarkUsed(StyleTable* t, unsigned id);
// The save sweep over sheets s0..s1: marks every style their cells use.
void SheetStylesMarkUsed(StyleTable* t, int firstSheet, int lastSheet);
// The cell's style record (rule of named styles: the cell's own style field).
void CellStyleRecordGet(int sheet, unsigned row, unsigned column, StyleRecord* out);   // 440
uint8_t SheetDefaultCurrencyGet(int sheet);
// The cell's word resolved as CellAttrWordsEffective does; for a currency
// format, the currency index of the style that gave it (host service 1205).
void CellNumFormatEffective(CellAddr a, uint32_t* word, uint8_t* currency);

// Range changes: each affected word becomes (old AND NOT mask) OR (value AND
// mask); the style-field mask changes the cells' style records by the keep
// and set blocks instead.
#include "rangedesc.h"
constexpr uint16_t kMsgRangeExpected = 9313;
int AttrWordsChange(unsigned count, uint32_t* words, uint32_t mask, uint32_t value);
void AttrStyleBlocksSet(const StyleRecord* keep, const StyleRecord* set);
int RangeChangeAttrsEx(const RangeDesc* range, uint32_t mask, uint32_t value, int withUndo);
int RangeChangeAttrs(const RangeDesc* range, uint32_t mask, uint32_t value);   // 409
int RangeApplyStyleEx(const RangeDesc* range, const StyleRecord& keep, const StyleRecord& set, int withUndo);
int RangeApplyStyle(const RangeDesc* range, const StyleRecord& keep, const StyleRecord& set);   // 425
int RangeFormatsReset(const RangeDesc* range);
int SheetDefaultAttrChange(int sheet, uint32_t mask, uint32_t value);   // 410
int SheetDefaultLookChange(int sheet, unsigned kind, unsigned value);
int SheetSetProtection(int sheet, int on);                              // 171
int SheetSetDefaultText(int sheet, int set, const char* text);          // 983
int SheetSetDefaultLabelPrefix(int sheet, uint8_t prefix);              // 172
// The rows that the last range change told the display (its border rows
// included).
void AttrRangeToldRows(uint16_t* first, uint16_t* last);

// Attribute queries: property (selector bits 16-27) merged over the ranges'
// cells; the mixed value when they differ; 9324 for a property outside the
// attribute table (0 written).
int AttrQueryRanges(uint32_t selector, int16_t* out, const RangeDesc* ranges, unsigned count,
                    const StyleTable* table);
// Over the selection (host service 626): the cell pointer's cell.
int AttrQueryById(uint32_t selector, int16_t* out, uint16_t context);
