// Range descriptors and address parsing. A RangeDesc is the 10-byte form in
// which every subsystem hands a range around: type 15, a flags byte, the
// start and the end CellAddr. RangeParse reads the text of a cell or range
// address into one.
#pragma once

#include <algorithm>
#include <cstdint>

#include "celladdr.h"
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

// RangeBoundsOrdered: a descriptor's block as the window layer's record,
// its corners put in order whichever way the descriptor names them.
inline RangeBounds RangeBoundsOrdered(const RangeDesc& d) {
  const CellAddr s = d.start, e = d.end;
  return RangeBounds{uint8_t(std::min(CellAddrColumn(s), CellAddrColumn(e))),
                     uint8_t(std::min(CellAddrSheet(s), CellAddrSheet(e))),
                     uint16_t(std::min(CellAddrRow(s), CellAddrRow(e))),
                     uint8_t(std::max(CellAddrColumn(s), CellAddrColumn(e))),
                     uint8_t(std::max(CellAddrSheet(s), CellAddrSheet(e))),
                     uint16_t(std::max(CellAddrRow(s), CellAddrRow(e)))};
}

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
// PlainCellRead: column letters and a row, each with or without '$', before
// a plain delimiter other than '.' (the argument separator given): what
// most formulas refer to, read in one step with the answer RangeParse gives
// for it at the sheet (the cell, its relative flags, the cursor). False for
// every other text (a sheet part, a range, a row out of bounds, a wide
// character after it), which the general reader then takes from the start.
// RangeParse reads such a part so; the compiler reads plain formulas so.
inline bool PlainCellRead(const char* p, int sheet, uint8_t separator, CellAddr* out, uint8_t* flags,
                          const char** cursor) {
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  auto value = [](char c) { return unsigned((c & ~0x20) - 'A'); };
  const uint8_t f = (*p != '$') ? kRelSheet : 0;
  if (*p == '$') ++p;
  if (!letter(p[0])) return false;
  unsigned col = value(p[0]);
  ++p;
  if (letter(p[0])) {
    col = col * 26 + value(p[0]) + 26;
    ++p;
    if (col >= 256) return false;
  }
  uint8_t g = f;
  if (*p == '$') ++p;
  else g |= kRelRow;
  if (*p < '0' || *p > '9') return false;
  unsigned row = 0;
  do {
    row = row * 10 + unsigned(*p - '0');
    if (row > 8192) return false;
    ++p;
  } while (*p >= '0' && *p <= '9');
  if (row < 1) return false;
  const uint8_t next = uint8_t(*p);
  if (next != 0 && (next < 32 || next >= 128 || next == '.' || !(NameDelimiterFixed(next) || next == separator)))
    return false;
  if (f & kRelSheet) g |= kRelColumn;
  else if (g & kRelRow) g |= kRelSheet;
  *flags = g;
  *out = MakeCellAddr(col, unsigned(sheet), row - 1);
  *cursor = p;
  return true;
}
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
