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

// Reading routines of the record loop, each with the record's data length
// and type, the header read: RowFormatsRecords (197) gives the working
// sheet's row the formats of its runs and its height word (0, 1 for a bad
// record, 9218 when the row cannot be stored); RowBlockMarkerRead (196)
// and RecordSkip pass over the data.
int RowFormatsRecords(uint16_t length, uint16_t type);
int RowBlockMarkerRead(uint16_t length, uint16_t type);
void RecordSkip(uint16_t length);
