// The format side files: the formatting of a worksheet (fonts, named
// styles, page settings and texts, print ranges) kept apart from its cells,
// in a file beside an older worksheet or in the "FM3" value of a worksheet
// container, as one record stream.
#pragma once

#include <cstdint>

// Side-file kinds.
constexpr int kSideFileFm3 = 0;   // ".FM3", ".FMS" and the container value
constexpr int kSideFileFmt = 1;   // ".FMT", for a worksheet of one sheet
constexpr int kSideFileAll = 2;   // the older page-layout format, ".ALL"

constexpr uint16_t kSideVersionFmt = 0x8006;
constexpr uint16_t kSideVersionFm3 = 0x8007;
constexpr uint16_t kSideFirstType = 128;
constexpr uint16_t kSideEndType = 210;
constexpr uint16_t kSideRecordEnd = 1;
constexpr uint16_t kMsgSideFileWrite = 9610;
constexpr uint16_t kMsgSideFileOneSheet = 4410;
// Reading: the side file describes more sheets than it is read into (4404,
// shown as 9625 after an open); it is damaged or not a side file (9618);
// memory ran out while it was applied.
constexpr uint16_t kMsgSideTooManySheets = 4404;
constexpr uint16_t kMsgSideMoreSheets = 9625;
constexpr uint16_t kMsgSideDamaged = 9618;
constexpr uint16_t kMsgSideNoMemory = 9218;
constexpr int kSideFileNameMax = 157;
constexpr int kSideHeaderTextMax = 100;
constexpr int kSidePrintRangesMax = 254;

// Record groups (a reader takes the types whose group shares a bit with its
// mask).
constexpr int16_t kSideGroupStyles = 1;
constexpr int16_t kSideGroupFonts = 2;
constexpr int16_t kSideGroupNamedObjects = 4;
constexpr int16_t kSideGroupPage = 16;
constexpr int16_t kSideGroupDisplay = 32;
constexpr int16_t kSideGroupCells = 64;
constexpr int16_t kSideGroupFormatTable = 65;
constexpr int16_t kSideGroupFurther = 128;
constexpr int16_t kSideGroupConverted = -2;

// SideFileName: the side file of a worksheet: ".VW1" gives ".FMT", ".BAK"
// ".FMB", ".VR1" ".FMS", any other extension ".FM3"; a name given is used
// unchanged. 0, or 1 when the result would not fit `size`.
int SideFileName(const char* worksheet, const char* given, char* out, int size);
// FileNameWithExtension: `name` with its extension replaced by `ext` into
// `out` (which may be `name` itself); false when it does not fit `size`.
bool FileNameWithExtension(const char* name, const char* ext, char* out, int size);
// SideFileKind: the kind of records a side-file name takes.
int SideFileKind(const char* sideName);

// The format table of the FMT kind: 255 slots of packed attribute sets;
// slots 1-8 the named styles, the others placed by hashing from slot 16.
constexpr int kFormatTableSlots = 255;
constexpr int kFormatTableNone = 255;
struct FormatTable {
  uint32_t sets[kFormatTableSlots];
  uint8_t used[kFormatTableSlots];
  uint8_t full;
};
void FormatTableClear(FormatTable* table);
// FormatTablePreferred: 16 + ((low half + high half) mod 239).
int FormatTablePreferred(uint32_t set);
// FormatTableAdd: the slot of the set, placed at the first free slot from
// its preferred one (the area wraps to slot 16); 255 and the table-full
// flag (also in the current format set) when none is free.
int FormatTableAdd(FormatTable* table, uint32_t set);
// FormatTableFind: named styles 1-8 for -8..-1, else the slot holding the
// set or 255.
int FormatTableFind(const FormatTable* table, uint32_t set);
// FormatTableCheck: the largest distance of a stored set from its
// preferred slot.
int FormatTableCheck(const FormatTable* table);

// SideFileWrite: the stream into the named file (or the open container
// value): the header of the version, the records of types [first, end) and
// the end record. 0, or 1 (after deleting the incomplete file) when it
// cannot be opened or a write came up short.
int SideFileWrite(const char* name, uint16_t version, int first, int end);
// SideFileBackup: the existing side file copied to its ".FMB" name; 0, or
// 1 after deleting an incomplete backup. Nothing to do for a missing file.
int SideFileBackup(const char* name);
// SideFilesDelete: ".VW3" deletes the ".FM3"; ".VW1" and ".VWS" the
// ".FMT" and the ".ALL"; any other extension nothing.
void SideFilesDelete(const char* worksheet);
// Fm3PropertyOpen: mode 8 makes, mode 7 finds, the "FM3" value of property
// "FM3 Property" of the current container; 0 ready, 1 failure, 2 reading
// a container without one.
constexpr int kFm3Write = 8, kFm3Read = 7;
int Fm3PropertyOpen(int mode);
// FormatSideFileSave (fmtside.h) writes the saved file's format data.

// Records 183 and 194 of every named display object: its fields (name,
// creation byte, graph type, flags, state, a zero pointer field), the
// cells it is placed over relative to the file's first sheet, its source
// text; then its default attributes and the word after them.
constexpr uint16_t kGraphType = 183, kGraphDefaultsType = 194;
constexpr int kGraphRecordBytes = 104, kGraphFieldsBytes = 38, kGraphSourceBytes = 66;
constexpr int kGraphCreationAt = 16, kGraphTypeAt = 17, kGraphFlagsAt = 19, kGraphStateAt = 20, kGraphRangeAt = 30;
constexpr int kGraphDefaultsRecordBytes = 34;
// Record 191 per line or text drawn into a graph: the element from its kind
// word on (kind, transform, flags, a zero drawn byte, colours, attribute
// bits), then a line's tail and points, or a text's box, font and text with
// its NUL.
constexpr uint16_t kGraphElementType = 191;
constexpr int kGraphElementHeadBytes = 37, kGraphLineTailBytes = 6, kGraphTextTailBytes = 10;
// The drawing layer of a worksheet kept in a container: per sheet with
// drawn lines and shapes record 201 (the sheet from the file's first), then
// per object 202 (the object from its kind byte on) and 204 (its placement
// without the sheet).
constexpr uint16_t kDrawSheetType = 201, kDrawObjectType = 202, kDrawPlacementType = 204;
constexpr int kDrawPlacementBytes = 19;

// PlacementCells: the cells a placed drawn object covers (its end anchor
// lies at the edge of the cell after the last one it covers).
struct DrawObjectPlacement;
struct RangeBounds;
RangeBounds PlacementCells(const DrawObjectPlacement& placement);

// Reading routines of the record loop, each with the record's data length
// and type, the header read: RowFormatsRecords (197) gives the working
// sheet's row the formats of its runs and its height word (0, 1 for a bad
// record, 9218 when the row cannot be stored); RowBlockMarkerRead (196)
// and RecordSkip pass over the data.
int RowFormatsRecords(uint16_t length, uint16_t type);

int RowBlockMarkerRead(uint16_t length, uint16_t type);
void RecordSkip(uint16_t length);

// ---------------------------------------------------------------- reading
// Import modes: the worksheet's own format data, an older side file, a
// ".ALL" file.
constexpr int kImportOwn = 0, kImportOlder = 1, kImportAll = 2;
// The header of a stream of version 0x8005, which holds nothing else.
constexpr int kSideNothingToRead = -5;
// FmtSideFileName: the given name, or the side file of the worksheet being
// read (the display layer's format file name, else the current file's
// path) with its extension replaced as SideFileName does. 1, or 0 when
// there is none or it does not fit `size`.
int FmtSideFileName(char* out, const char* name, int size);
// The records go to the sheets FmtImportSpanSet (fmtedit.h) gave.
// FmtFileImport: the side file (`name`, or the worksheet's own: its
// container's "FM3" value when it is read from a container, else the file
// beside it; an older worksheet without a ".FMT" file falls back to its
// ".ALL" file) into the target sheets, taking the record groups of `flags` (-1
// all). 0; 1 when there was nothing to read or it failed; without a name
// a failure of the records is 9625 (more sheets than the target) or 9618.
int FmtFileImport(const char* name, int flags);
// FmtFileRead: the record loop over the open stream: the header, then each
// record (FmtRecordReadOne) to the end record. 0, 1 (not a side file, a
// version not read, a damaged or cut-off record), 4404, 9218 or
// kSideNothingToRead.
int FmtFileRead(int flags);
// FmtRecordReadOne: one record read and, when its group is among the flags,
// taken; 1 at the end of the records (with *result the loop's answer).
int FmtRecordReadOne(int flags, int* result);
// FormatSideFileRead: the records of a ".ALL" or layout library file from
// the open stream, by groups (2 fonts, 4 named objects, 0x10 page layout
// and print settings, 0x40 row formats and column widths; -1 all, as read
// for another file kind). 0, or 1 when refused or broken.
int FormatSideFileRead(int groups);
