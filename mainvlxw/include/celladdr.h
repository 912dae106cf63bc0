// Cell addresses and reference text: the packing routines of CellAddr and
// the writers that turn cells, ranges and names into the reference text
// that the address reader (rangedesc.h) and the name layer read back:
// column letters, rows counted from 1, sheet letters or names before ':',
// '$' before absolute parts, ".." between corners and a bracketed file part
// in front when a reference leaves its file.
//
// Every writer takes the caller's cursor and the limit of the caller's
// buffer (one past its last byte). A writer never writes at or beyond the
// limit: when its text does not fit it writes nothing, leaves the cursor
// where it was (with a terminator there when there is room for one) and
// answers 9333. Otherwise it answers 0 and leaves the cursor past what it
// wrote (on the terminator for the range and name writers).
#pragma once

#include <cstdint>

#include "celltypes.h"
#include "mbcs.h"

struct RangeDesc;

constexpr uint16_t kMsgRefTextNoRoom = 9333;   // text too long for its buffer

// The unpacked form of the window and print layers.
struct CellPos {
  uint16_t row;
  uint16_t column;
  uint16_t sheet;
};

// Relativity flags of one corner: a set bit is a relative part.
constexpr uint8_t kRelColumn = 1;
constexpr uint8_t kRelRow = 2;
constexpr uint8_t kRelSheet = 4;

// Writer flags.
constexpr uint16_t kRefWriteSheet = 0x001;
constexpr uint16_t kRefWriteBothCorners = 0x002;
constexpr uint16_t kRefWriteAbsolute = 0x004;
constexpr uint16_t kRefWriteNameAsRange = 0x008;
constexpr uint16_t kRefWriteFile = 0x020;
constexpr uint16_t kRefWriteOffsets = 0x040;
constexpr uint16_t kRefWriteSheetNames = 0x100;

// PackCellAddress: (column, row, sheet) as a CellAddr. Host service 857.
CellAddr PackCellAddress(uint16_t column, uint16_t row, uint16_t sheet);
// UnpackCellAddress: the three parts; answers the sheet. Host service 856.
uint16_t UnpackCellAddress(CellAddr a, uint16_t* column, uint16_t* row, uint16_t* sheet);
void CellAddrToPos(CellAddr a, CellPos* out);
CellAddr CellPosToAddr(const CellPos* p);
// CellAddrValid: 1 when column <= 255, row <= 8191 and sheet <= 255.
int CellAddrValid(unsigned column, unsigned row, unsigned sheet);

// IsNameDelimiter: 1 when the character ends a name token: the argument
// separator, one of ; ) + - * / ^ # < > = & ( or the terminator. Host
// service 154.
int IsNameDelimiter(MbcsChar c);
// NameDelimiterFixed: the delimiters other than the argument separator, one
// bit test for readers that ask for every character: IsNameDelimiter(c) is
// NameDelimiterFixed(c) || c == IntlArgSeparator().
inline bool NameDelimiterFixed(MbcsChar c) {
  constexpr uint64_t kFixed = (1ull << 0) | (1ull << '(') | (1ull << ';') | (1ull << ')') | (1ull << '+') |
                              (1ull << '-') | (1ull << '*') | (1ull << '/') | (1ull << '#') | (1ull << '<') |
                              (1ull << '>') | (1ull << '=') | (1ull << '&');
  return c < 64 ? ((kFixed >> c) & 1) != 0 : c == '^';
}

// Number, letter and prefix writers (no terminator). Host services 152,
// 151 and 153 for EmitUnsigned, EmitSigned and EmitSheetPrefix.
int EmitUnsigned(char** cursor, const char* limit, uint16_t value);
int EmitSigned(char** cursor, const char* limit, int16_t value);
int EmitUnsigned32(char** cursor, const char* limit, uint32_t value);
// EmitColumnLetters: 0-25 one letter, 26-255 two (26 AA, 255 IV).
int EmitColumnLetters(char** cursor, const char* limit, uint16_t number);
// EmitSheetPrefix: '$' when relative is 0, the sheet's letters counted from
// the first sheet of its file, ':'.
int EmitSheetPrefix(char** cursor, const char* limit, uint16_t sheet, uint8_t relative);
// FilePartWriteText: the bracketed file part of the file (at most 157 bytes).
int FilePartWriteText(char** cursor, const char* limit, int16_t file);

// CornerWriteText: one corner with its relativity bits.
int CornerWriteText(uint8_t relativity, int16_t file, uint16_t flags, char** cursor, const char* limit,
                    CellAddr a);
// RangeRefWriteText: the core range writer; `d` is the caller's copy and is
// changed (made file-relative, offsets applied). `ref` is the cell whose
// text is written.
int RangeRefWriteText(RangeDesc* d, CellAddr ref, int16_t file, char** cursor, const char* limit,
                      uint16_t flags);
// RangeDescToText: the descriptor written for reference sheet `sheet`, in
// the file of its start sheet. Host service 729.
int RangeDescToText(RangeDesc* d, uint16_t sheet, char** cursor, const char* limit, uint16_t flags);
// RangeAddrsToText: two addresses with the given relativity byte; a
// non-zero forceEnd writes the end corner always. Host service 874.
int RangeAddrsToText(uint8_t relativity, CellAddr start, CellAddr end, CellAddr ref, int forceEnd,
                     char** cursor, const char* limit, uint16_t flags);
// CellAddrToText: one address. Host service 873.
int CellAddrToText(uint8_t relativity, CellAddr a, CellAddr ref, char** cursor, const char* limit,
                   uint16_t flags);
// RangeDescToTextShort: no file part, no reference cell. Host service 811.
int RangeDescToTextShort(const RangeDesc* d, char** cursor, const char* limit, uint16_t flags);
// NamedRefToText: a reference by name (item data of the name dictionary).
int NamedRefToText(uint16_t flags, int16_t file, const void* item, char** cursor, const char* limit);
// RefOperandToText: an inline RangeDesc (first byte 15) or name item data.
int RefOperandToText(const void* operand, CellAddr ref, char** cursor, const char* limit, uint16_t flags);

// END key. CellFindBlockEdge: directions 1 left, 2 down, 3 right, 4 up, 6
// previous sheet, 8 next sheet; 0 and 10 the END+HOME corner. Host service
// 894.
CellAddr CellFindBlockEdge(int direction, CellAddr a);
// CellHomeEndCorner: mode 0 the address's sheet, 10 the current file's
// sheets. Host service 1177.
CellAddr CellHomeEndCorner(CellAddr a, int mode, int attributes);
CellAddr UsedCornerFind(int firstSheet, int lastSheet, int mode, int attributes);
// SheetsUsedExtent: the last sheet of the run that holds cells, or -1; the
// third argument is ignored.
int SheetsUsedExtent(int firstSheet, int lastSheet, int unused);
extern uint16_t g_endFilledFlag;
extern int16_t g_usedLastColumn;
extern int16_t g_usedLastRow;
extern int16_t g_usedSheet;

// Changed-cell map, tracked rows. Without a block every row reads as
// changed in every column.
int ChangeMapReserve(uint16_t rows);                          // host service 236
void ChangeMapRowsClear();                                    // 238
void ChangeMapRowsTrack(uint16_t sheet, uint16_t firstRow, int count);   // 237
uint8_t* ChangeMapRowMask(uint16_t row, uint16_t sheet);      // 572
uint8_t* ChangeMapRowMaskInBox(int check, uint16_t row, uint16_t sheet);
int ChangeMapCellTest(CellAddr a);                            // 882
// CellBitmapSetRange: sets the bits of a range (its two corners) in the
// changed-cell bitmaps, so that its cells are repainted. Host service 883.
void CellBitmapSetRange(CellAddr start, CellAddr end);
// ChangeMapRelease: frees the block (shutdown, tests).
void ChangeMapRelease();
