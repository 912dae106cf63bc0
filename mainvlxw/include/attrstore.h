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

// A cell's 32-bit attribute word: number format (bits 0-6), protection (7),
// format modifiers (8-10), the style id or named style 1-16 (14-29) and
// bit 30 with a non-zero style field.
using CellAttrWord = uint32_t;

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
// CellFormatText: the cell's format as the indicator shows it ("C2", "D1",
// "F0()"); CellStatusText: the control panel's line, "(C2) " when the cell
// has a format of its own, then "PR" for a protected cell of a protected
// sheet or "U" for an unprotected one. out holds kFormatIndicatorMax bytes;
// the length is answered.
constexpr int kFormatIndicatorMax = 32;
int CellFormatText(CellAddr a, char* out);
int CellStatusText(CellAddr a, char* out);
uint16_t RowHeightSecondValue();
// AttrDefaultHeightsSet: the height of rows that have none of their own and
// that height less the default font's descent, as the window layer measures
// them from the default font (points; a height of 0 or above 255, or a
// second value above the height, changes nothing).
void AttrDefaultHeightsSet(uint16_t height, uint16_t second);
// The 6 header bytes (height, second height, flags, spare) of a row.
const uint8_t* RowHeightBlock(int sheet, unsigned row);
using AttrRunFn = int (*)(int sheet, void* arg, uint16_t firstRow, uint16_t lastRow);
int SheetRowRunsEnum(int sheet, AttrRunFn fn, void* arg);
// AttrRangeRunsEnum: for every sheet of the range and every run of its rows
// that share one row (the default row only with includeDefault), that row
// made current and fn (AttrRangeRunFn, below) called with the sheet, the
// range's first column and column count and the run's rows; the first
// non-zero answer stops the walk and is answered.
struct RangeDesc;
using AttrRangeRunFn = int (*)(int sheet, unsigned firstColumn, unsigned columnCount, unsigned firstRow,
                               unsigned lastRow, void* data);
int AttrRangeRunsEnum(const RangeDesc* range, AttrRangeRunFn fn, int includeDefault, void* data);
// SheetAttrRunsEnum: for every run of rows of the sheet that share a row of
// their own, fn is called for each run of equal words inside the column
// window (first column << 16 | column count) with the word and the run's
// first column inside the window; columns of the window that no run covers
// give one more call with 0xFF, unless they start at the last column. The
// first non-zero answer stops the walk and is answered. Host service 450.
using AttrWordRunFn = int (*)(uint32_t* word, unsigned column, void* ctx);
int SheetAttrRunsEnum(int sheet, AttrWordRunFn fn, uint32_t window);
int AttrLastSheet();
int AttrLastRow(int firstSheet, int lastSheet);
int AttrLastColumn(int firstSheet, int lastSheet);
// Named styles 1-16: the attribute word that the file's style block holds;
// for sheets of no open file, a table of the store's own (NamedStyleWordSet).
uint32_t NamedStyleWordGet(int sheet, unsigned n);
void NamedStyleWordSet(unsigned n, uint32_t word);
// NamedStyleResolve: a word whose style field names style 1-16 is replaced
// by that style's stored word (of the sheet's file); any other is returned
// as it is.
CellAttrWord NamedStyleResolve(CellAttrWord word, int sheet);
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
// A change of a row header: a non-zero mask field selects the field; the
// heights are replaced, the flag and spare bytes take the value's bits
// under the mask.
struct AttrRowHeaderChange {
  AttrScratchHeader mask, value;
};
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
constexpr unsigned kStyleFontMask = 0x0FFF;   // the font id in the record's first word
// StyleRecordWord: the record's n-th little-endian word (0-6).
inline uint16_t StyleRecordWord(const StyleRecord& r, int n) { return uint16_t(r.b[2 * n] | (r.b[2 * n + 1] << 8)); }
inline unsigned StyleFontId(const StyleRecord& r) { return StyleRecordWord(r, 0) & kStyleFontMask; }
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
// AttrRowStylePointers: for the window layer, out[1..count] the style
// records of the row's columns from the address's column on (the raw
// words' style fields), out[0] and out[count + 1] the empty record; 0 when
// a column has a style, 2 when none has, 3 when the row has no runs or lies
// past the last row. out holds count + 2 pointers.
constexpr int kStylePointersNoStyle = 2;
constexpr int kStylePointersNoRuns = 3;
int AttrRowStylePointers(CellAddr a, unsigned count, const StyleRecord** out);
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
// DefaultRecordAttrChange: the shared default record's word changed under
// the mask (low and high words); unless the low mask word is 1 the sheets
// of the open files that use the default record keep their old word (they
// get records of their own). Journaled; 0 or 9218.
int DefaultRecordAttrChange(uint16_t maskLow, uint16_t maskHigh, uint32_t value);
int SheetDefaultLookChange(int sheet, unsigned kind, unsigned value);
int SheetSetProtection(int sheet, int on);                              // 171
int SheetSetDefaultText(int sheet, int set, const char* text);          // 983
int SheetSetDefaultLabelPrefix(int sheet, uint8_t prefix);              // 172
// The rows that the last range change told the display (its border rows
// included).
void AttrRangeToldRows(uint16_t* first, uint16_t* last);

// The services of add-ins and the data retriever. AttrMakeForStyle (426):
// the font found or added in the range's file's font table and its number
// put into the style record, the record found or added in the file's style
// table and its id put into the word; with flag 1 the word's format bits
// and the record then laid on the range (with undo under flag 2). 427 does
// both with undo. CellStyleAndFont (428): the cell's word (resolved when
// asked), its style record and font record, the sizes 14 and 49 into
// sizes[0..1]. AttrFontGet (429): the font of a word's style on a sheet,
// the style marked used; 0 without one. AttrServicesRegister: the store's
// routines into the host-service table.
struct FontDescription;
// RangeApplyFontChange: the font of every cell's style becomes (font AND
// keep) OR set over its 49 bytes, with undo (host service 424).
constexpr uint32_t kAttrFontChange = 0x800;
int RangeApplyFontChange(const RangeDesc* range, const FontDescription* keep, const FontDescription* set);
int AttrMakeForStyle(const RangeDesc* range, uint32_t* word, StyleRecord* style, const FontDescription* font,
                     uint16_t flags);
int CellStyleAndFont(CellAddr a, int resolved, uint32_t* word, const StyleRecord** style,
                     const FontDescription** font, uint16_t* sizes);
uint16_t AttrFontGet(int16_t sheet, uint32_t word);
void AttrServicesRegister();

// Attribute queries: property (selector bits 16-27) merged over the ranges'
// cells; the mixed value when they differ; 9324 for a property outside the
// attribute table (0 written).
int AttrQueryRanges(uint32_t selector, int16_t* out, const RangeDesc* ranges, unsigned count,
                    const StyleTable* table);
// Over the selection (host service 626): the cell pointer's cell.
int AttrQueryById(uint32_t selector, int16_t* out, uint16_t context);

// The selection walk. Its record holds the first cell's sheet, style table,
// resolved word, style record and font record (null when the file has no
// such font); a uniformity callback answers true when a run's word, with its
// style and font records, differs from the record in its one field, and the
// walk then stops with `differs` set.
struct AttrQueryRecord {
  int sheet;
  const StyleTable* table;
  uint32_t word;
  const StyleRecord* style;
  const uint8_t* font;
  bool differs;
};
using AttrUniformFn = bool (*)(const AttrQueryRecord& ref, int sheet, uint32_t word, const StyleRecord& style,
                               const uint8_t* font);
// SelectionAttrQuery: walks every range of the selection in order (the cell
// pointer's cell without one) and answers, when no cell differs, mode 0 the
// first cell's style record, mode 1 its font record, mode 2 its word; when
// one differs 0 in modes 0 and 1 and all ones in mode 2. The ranges variant
// walks given ranges, with one style table for all when one is given.
constexpr int kSelectionQueryStyle = 0, kSelectionQueryFont = 1, kSelectionQueryWord = 2;
uintptr_t SelectionAttrQuery(AttrUniformFn fn, int mode);
uintptr_t SelectionAttrQueryRanges(AttrUniformFn fn, int mode, const RangeDesc* ranges, unsigned count,
                                   const StyleTable* table);
// SelectionAlignQuery: the first cell's style record when every cell shares
// its horizontal alignment and every label's prefix agrees with it; null
// otherwise.
const StyleRecord* SelectionAlignQuery();
// The callbacks of the format queries: colours A and B with their flags
// together, the number format (the decimal places, or the whole code when
// the reference is 0x70), its kind with a currency's index, modifier bits 8
// and 9 (0x7F resolved through the sheet default) and protection.
bool AttrSameStyleBytes23(const AttrQueryRecord&, int, uint32_t, const StyleRecord&, const uint8_t*);
bool AttrSameNumberFormat(const AttrQueryRecord&, int, uint32_t, const StyleRecord&, const uint8_t*);
bool AttrSameFormatKind(const AttrQueryRecord&, int, uint32_t, const StyleRecord&, const uint8_t*);
bool AttrSameModifier8(const AttrQueryRecord&, int, uint32_t, const StyleRecord&, const uint8_t*);
bool AttrSameModifier9(const AttrQueryRecord&, int, uint32_t, const StyleRecord&, const uint8_t*);
bool AttrSameProtection(const AttrQueryRecord&, int, uint32_t, const StyleRecord&, const uint8_t*);

// Row heights and the small services of the attribute table.
constexpr uint8_t kAttrRowStyleFlag = 0x04;     // row flag bit 2: a style with byte 6 bit 4
constexpr uint8_t kAttrRowFlag3 = 0x08;
constexpr uint8_t kAttrRowWindowWork = 0x10;    // row flag bit 4: the window layer's per-row work
constexpr uint8_t kAttrRowLargeFont = 0x20;     // row flag bit 5: a font above 31 points
constexpr uint16_t kMsgFileSealed = 9361;
// RowAutoHeight: the automatic height of a row of `count` words into the
// header, from the fonts of the words' styles (the style table of the
// working sheet's file).
void RowAutoHeight(const uint32_t* words, unsigned count, AttrScratchHeader* header);
// RowHeightRefresh: with recompute 1 the scratch header's automatic height
// first; a changed effective height sets the store's changed-heights flag.
void RowHeightRefresh(const uint32_t* words, unsigned count, int recompute);
// AttrHeightsChangedTake: the changed-heights flag, cleared by the reading.
bool AttrHeightsChangedTake();
void RowHeaderApply(const AttrScratchHeader& mask, const AttrScratchHeader& value);
// RowHeightSetOne: one row's fixed height and descent (the window layer
// after measuring); 9361 and 9218 are shown at once.
void RowHeightSetOne(int sheet, unsigned row, uint16_t height, uint16_t descent);
int RangeRowHeightSet(const RangeDesc* range, uint16_t height);   // 445
int RangeRowHeightsRefresh(const RangeDesc* range);
int RowIsDefault(int sheet, unsigned row);                        // 1152
void SheetAttrEntrySet(int sheet, SheetAttrRecord* record);       // 1180
void SheetAttrEntriesMove(int to, int from, int count);
void SheetAttrEntriesFill(int first, SheetAttrRecord* record, int count);
void AttrWordsFill(uint32_t* out, uint32_t word, unsigned count);
void AttrWordsFillUncovered(uint32_t* out, unsigned count);
// The window layer's display block of a sheet, kept beside its record.
// SheetRowFlagsNotify: every row with flag bit 4 to the window layer's
// per-row work.
void SheetRowFlagsNotify(int sheet);
void* SheetDisplayBlockGet(int sheet);
void SheetDisplayBlockSet(int sheet, void* block);

// Named styles 1-16 of a file: word, name (8 characters) and description
// (37 characters), kept in the file's style block.
constexpr int kNamedStyles = 16;
constexpr int kNamedStyleName = 9;
constexpr int kNamedStyleDescription = 38;
int NamedStyleSet(int16_t file, unsigned n, uint32_t word, const char* name, const char* description);
// The style's word, name and description (each out may be null); 0 for a
// number outside 1-16 or a file without a style block.
int NamedStyleGet(int16_t file, unsigned n, uint32_t* word, char* name, char* description);
// NamedStyleDescriptionGet: the description of the named style of the cell
// under the cell pointer; *n the style number less 1, or -1.
void NamedStyleDescriptionGet(int* n, char* buffer);

// Attribute copies, strips and row heights by word.
// AttrRangeRunFn (above): one run of rows of a range that hold one row, the
// range's columns given.
// AttrRangeRunsApply: fn over every run of rows of the range (default rows
// too); the range told changed afterwards; 9313, 9361 for a sealed file.
int AttrRangeRunsApply(const RangeDesc* range, AttrRangeRunFn fn, void* data);
// AttrRangeCopy: the source block's words onto the same-sized block at the
// target (overlap allowed, other sheets allowed); event 424 around it.
int AttrRangeCopy(CellAddr srcStart, CellAddr srcEnd, CellAddr tgtStart, int withUndo);
// AttrRangeCopyPrepare: the copy's rows made and its groups made own ahead,
// so that the copy that follows cannot run out of memory half-way.
int AttrRangeCopyPrepare(CellAddr srcStart, CellAddr srcEnd, CellAddr tgtStart);
// StyleTranslate: a word's style record copied into the other file's table
// and the word given its id there.
int StyleTranslate(uint32_t* word, int16_t fromFile, int16_t toFile);
// CellAttrCopy: whole 1 the source's resolved word; 0 its style field only.
int CellAttrCopy(CellAddr target, CellAddr source, int whole);
int RangeStyleClear(const RangeDesc* range);
// Strips: kind 0 along the row, 1 down the column, 2 across sheets; raw
// words. Host service 1186 writes them; 411 reads them with the add-ins' own
// kinds (0 one cell, 1 the row, 2 the column).
constexpr int kAttrStripRow = 0, kAttrStripColumn = 1, kAttrStripSheets = 2;
int AttrStripRead(CellAddr a, unsigned count, uint32_t* out, int kind);
int AttrStripWrite(CellAddr a, unsigned count, const uint32_t* words, int kind);
int AttrRowSegmentCopy(CellAddr targetRow, unsigned sourceRow, unsigned count, unsigned firstColumn);
// AttrRowsEqual: 1 when some row from first's row to lastRow differs from
// its neighbour in the columns; buffers (2 x columns words) may be null.
int AttrRowsEqual(CellAddr first, unsigned columns, unsigned lastRow, uint32_t* buffers);
// The two as the sort names them: RowAttrsCopy gives the destination row's
// columns the source row's words (0 or 9218); RowAttrsDiffer is true when
// the columns' words are not the same in every row down to endRow (two
// buffers of 256 words, or null).
inline int RowAttrsCopy(unsigned sheet, unsigned destRow, unsigned sourceRow, unsigned firstColumn, unsigned columns) {
  return AttrRowSegmentCopy(MakeCellAddr(firstColumn, sheet, destRow), sourceRow, columns, firstColumn);
}
inline bool RowAttrsDiffer(CellAddr start, unsigned columns, unsigned endRow, uint32_t* buffers) {
  return AttrRowsEqual(start, columns, endRow, buffers) != 0;
}
// RowHeightSet: the row's header from a word laid out as RowHeightGet
// answers it.
int RowHeightSet(CellAddr a, uint16_t heightWord);
// RowBorderLines: bytes 9-10 of each column's style record, then a 0 word
// (257 words); the OR of all.
uint16_t RowBorderLines(int sheet, unsigned row, uint16_t* out);
// RangeBorderSummary: the heaviest line of top, bottom, first and second
// vertical (3 style 2, 2 style 3, 1 any other, 0 none); 1 when any.
int RangeBorderSummary(const RangeDesc* range, uint8_t out[4]);
// FormulaTextCellsMark: after sheets were inserted or deleted, every cell
// of the text format (0x75) in the ranges the windows list is marked
// changed, so that the formula text it shows is drawn again.
void FormulaTextCellsMark();

// Format commands: a step loads the pending change, a second step applies
// it to a range or to the current sheet's default.
struct PendingAttrChange {
  uint16_t mask, value;        // the low 16 bits of a word change
  uint16_t defaultPlaces;      // the decimal-places prompt's default answer
  StyleRecord keep, set;       // the style change
  bool stylePending;
  uint8_t prefix;              // label prefix
  uint8_t currency;            // the currency index the step chose
};
PendingAttrChange& PendingAttrs();
enum class FormatStep : uint8_t {
  Fixed, Scientific, Comma, Percent, PlusMinus, General, Date1, Date2, Date3, Code75, Hidden, Time1, Time2,
  IntlTime1, IntlTime2, IntlDate1, IntlDate2, Code7D, Automatic, Reset, Modifier8Off, Modifier8On,
  Modifier9Off, Modifier9On, Protect, Unprotect, Currency,
};
// FormatStepLoad: the step's mask and value; the currency step also its
// style change (byte 12 := currencyIndex).
int FormatStepLoad(FormatStep step, uint8_t currencyIndex = 0);
void LabelPrefixStep(uint8_t prefix);
void LabelPrefixStepLeft();     // 216
void LabelPrefixStepCentre();   // 217
void LabelPrefixStepRight();    // 218
// AttrChangePrepare: the decimal places from the low 4 bits of the answer's
// first byte.
void AttrChangePrepare(const uint8_t* answer);
int RangeApplyPendingAttrs(const RangeDesc* range);
int SheetGlobalFormat();
int SheetGlobalLabelPrefix();
// RangeSetLabelAlignment: every label of the range takes the pending prefix
// (events 81-83 around it; host service 1000); RangeAlignToSheetPrefix the
// prefix of the range's sheet default.
int RangeSetLabelAlignment(const RangeDesc* range);
int RangeAlignToSheetPrefix(const RangeDesc* range);
// SheetZeroTextCommand: the current sheet's zero-display text; a text
// without a label prefix is stored right-aligned; null removes it.
int SheetZeroTextCommand(const char* text);
enum class ZeroDisplayChoice : uint8_t { Blank, None, Label };
int SheetZeroTextChoice(ZeroDisplayChoice choice);
int SheetZeroTextCopy(char* buffer, unsigned size);
// AutoFormatOnEntry: a cell whose format resolves to automatic takes the
// format that the typed value carried.
uint16_t AutoFormatOnEntry(CellAddr a, uint16_t code, uint16_t currency);
uint32_t PendingAttrPreview(uint32_t word);

// Attribute records of worksheet files: the format-data sub-records of
// record 27 and the attribute rows of record 19.
constexpr uint16_t kMsgFormatRecordBad = 9628;   // a record that does not fit
constexpr uint16_t kSubDefaultLook = 2100;
constexpr uint16_t kSubStylePage = 4070;
constexpr uint16_t kSubFont = 4080;
constexpr uint16_t kSubNamedStyle = 13031;
// What a record is read into: the target file, its sheets and the header's
// version byte (bit 7 and a value below 7: the older style-page layout).
struct FormatReadContext {
  int16_t file;
  uint16_t firstSheet, sheetCount;
  uint8_t versionByte;
};
// AttrFileFlagsSet: bits of the file-kind flags set or cleared; the flags
// (host service 444). Bit 0 no style data, bit 2 style data present, bit 3
// second heights stored directly.
uint16_t AttrFileFlagsSet(uint16_t bits, int set);
// FormatRecordFlagsClear: the flags cleared as a worksheet file's read begins.
void FormatRecordFlagsClear();
// FormatRecordRead: one format-data record (sub-kind first) in read mode
// 0 open, 1 combine, 3 linked; 0 or the handler's message.
int FormatRecordRead(uint16_t mode, const uint8_t* data, uint16_t length, const FormatReadContext& c);
// AttrRowRecordRead: one attribute-row record (sheet, kind, row, data).
int AttrRowRecordRead(uint16_t length, const FormatReadContext& c, const uint8_t* data);
// FormatBytesRead: a row of one-byte formats of the oldest kinds.
int FormatBytesRead(CellAddr a, const uint8_t* bytes, unsigned count);
// FileAttrsFinish: after reading, the shared groups resolved with their
// counts and each sheet's record back to the default when nothing differs.
int FileAttrsFinish(int16_t file);
// The records of sub-kinds this layer does not know, kept per file.
void FormatKeptRecordsFree(int16_t file);
// FormatKeptRecordAppend: one more record (its type word first) at the end
// of the file's kept records; 0 or 9218. FormatKeptRecordsDropType: the
// kept records of that type are freed.
int FormatKeptRecordAppend(int16_t file, const uint8_t* data, uint16_t length);
void FormatKeptRecordsDropType(int16_t file, uint16_t type);
// FormatKeptRecordsEach: the routine for every kept record in order (its
// type word first), until it answers non-zero; that answer or 0.
int FormatKeptRecordsEach(int16_t file, int (*routine)(void* user, const uint8_t* data, uint16_t length), void* user);
struct FileHandleRec;
using FormatRecordWriter = int (*)(uint16_t type, FileHandleRec* handle, uint16_t length, const void* data,
                                   const void* held);
int FormatKeptRecordsWrite(int16_t file, FileHandleRec* handle, FormatRecordWriter writer);
int StylePagesWrite(int16_t file, FileHandleRec* handle, FormatRecordWriter writer);
// FontRecordsWrite: a record of sub-kind 4080 for every font of the file's
// format set in use (the file's eight fonts once each, whichever of their
// variants is used).
int FontRecordsWrite(int16_t file, FileHandleRec* handle, FormatRecordWriter writer);
// FileFontsTake: the fonts read for the file go into its format set, made
// by the display layer once the file is in; 0 or the font table's message.
// FileFontsPendingDrop: the fonts read for a file that went before its set
// came.
struct FormatSet;
int FileFontsTake(int16_t file, FormatSet* set);
void FileFontsPendingDrop(int16_t file);
// Combining an incoming file's attributes into the target file: between
// CombineBegin and CombineEnd the records read in combine mode (attribute
// rows, style pages, fonts, shared groups) are kept aside; CombineRangeAttrs
// then lays the attributes of the incoming source box over the cells from
// target on (the box's rows as the file numbers them, its sheets and
// columns counted from the saved range's first), moving styles and fonts
// into the target's tables. A file that brought no attribute rows changes
// nothing. 0, 9218, 9478 (style table full) or 9628 (a record that does not
// fit). CombineCellAttrs: one cell of it.
int CombineBegin(int16_t file);
void CombineEnd();
bool FormatCombineActive();
int CombineRangeAttrs(CellAddr target, CellAddr sourceStart, CellAddr sourceEnd);
int CombineCellAttrs(CellAddr target, CellAddr source);
int NamedStylesWrite(int16_t file, FileHandleRec* handle, FormatRecordWriter writer);
// FormatDataWrite: the format data of a file, in order: the file layer's
// sheet records, fonts, style pages, named styles, the print layout's
// records and the kept records; the first error stops it.
int FormatDataWrite(int16_t file, FileHandleRec* handle, FormatRecordWriter writer);
// The save sweep: the styles the file still uses are marked: those of the
// saved range only when one is given (an extract, or data for the
// exchange), else those of every row, and always the sheets' defaults and
// the named styles, with their fonts. RangeStylesMarkUsed: the styles and
// fonts of every cell of a range.
void FormatUseMarksClear(int16_t file);
void SaveFormatsMark(int16_t file, const RangeDesc* savedRange);
void RangeStylesMarkUsed(const RangeDesc* range);
