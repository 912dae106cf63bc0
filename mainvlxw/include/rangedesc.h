// Range descriptors and address parsing. A RangeDesc is the 10-byte form in
// which every subsystem hands a range around: type 15, a flags byte, the
// start and the end CellAddr. RangeParse reads the text of a cell or range
// address into one.
#pragma once

#include <cstdint>

#include "celltypes.h"

#pragma pack(push, 1)
struct RangeDesc {
  uint8_t type;    // 15
  uint8_t flags;   // kRd... bits
  CellAddr start;
  CellAddr end;
};
// The window layer's range record: column, sheet, row for each corner;
// empty when a row is 0xFFFF.
struct RangeBounds {
  uint8_t startColumn;
  uint8_t startSheet;
  uint16_t startRow;
  uint8_t endColumn;
  uint8_t endSheet;
  uint16_t endRow;
};
#pragma pack(pop)
static_assert(sizeof(RangeDesc) == 10 && sizeof(RangeBounds) == 8);

constexpr uint8_t kRangeDescType = 15;
// Flags: bits 0-2 start column, row, sheet relative; bits 3-5 the end's.
constexpr uint8_t kRdStartColumn = 0x01;
constexpr uint8_t kRdStartRow = 0x02;
constexpr uint8_t kRdStartSheet = 0x04;
constexpr uint8_t kRdEndColumn = 0x08;
constexpr uint8_t kRdEndRow = 0x10;
constexpr uint8_t kRdEndSheet = 0x20;
constexpr uint8_t kRdTwoCorners = 0x40;   // two corners, or a leading '!'
constexpr uint8_t kRdOrdered = 0x80;
constexpr uint8_t kRdBuilt = 0xFF;

// Results of RangeParse.
enum : int {
  kParseRange = 0,       // two corners, or one cell with '!'
  kParseCell = 1,
  kParseBadEnd = 2,      // dots read, the second corner is no address
  kParseNotAddress = 3,
  kParseOutOfFile = 4,
  kParseDotsOnly = 5,
  kParseSheetOnly = 6,
};

// The sheet-name switch: 1 allows sheet names in addresses.
extern uint8_t g_sheetNameSwitch;

// MakeRangeDesc: type 15, flags 255 and the corners; answers d. Host
// service 722.
RangeDesc* MakeRangeDesc(RangeDesc* d, CellAddr start, CellAddr end);
// RangeToFileRelative: subtracts the file's first sheet from both corners'
// sheets; answers that number.
int RangeToFileRelative(int16_t file, RangeDesc* d);
// FileSheetSpan: the file's first sheet; *last its last. 0 and 0 when no
// such file (negative ids: the external-file table).
int FileSheetSpan(int16_t file, int* last);
// RangeParse: parses at the cursor (advanced over what was read) with the
// current sheet (-1: none) in the file (-1 or -2: none). Host service 809.
int RangeParse(const char** cursor, int currentSheet, RangeDesc* d, int16_t file);
// RangeParseGeneral: the same reader without the one-step path for plain
// cell addresses; same answers, cursor and context.
int RangeParseGeneral(const char** cursor, int currentSheet, RangeDesc* d, int16_t file);
// RangeParseContext: the context the last parse left: the file's first and
// last sheet and whether a sheet part lay beyond the file.
void RangeParseContext(int* firstSheet, int* lastSheet, bool* outOfFile);
// RangeTextIsRange: 1 when the text is exactly one cell or range.
int RangeTextIsRange(const char** cursor, RangeDesc* d);
// ColumnLettersParse: one or two letters; 1 when below 256.
int ColumnLettersParse(const char** cursor, uint16_t* number);
// RowNumberParse: optional '$' (bit 1 of *flags set without it), digits;
// the row index 0-8191, else -1.
int RowNumberParse(const char** cursor, uint8_t* flags);
// AddressPartParse: one address; 1 (cell), 6 (sheet part alone at the end)
// or 3 (no address).
int AddressPartParse(int currentSheet, int16_t file, CellAddr* out, uint8_t* flags, const char** cursor);
// CellTextIsAddress: 1 when the whole text is column letters and a row.
int CellTextIsAddress(const char* text);
