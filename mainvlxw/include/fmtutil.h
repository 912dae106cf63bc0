// Small routines shared by the formatting module and its neighbours (the
// display layer, the print engine, the drawing layer): texts and memory,
// 16- and 32-bit integer arithmetic, 2.14 fixed-point trigonometry, bit
// arrays, path names, nibble streams and measurement texts.
//
// They are plain functions without state, except the default text buffer
// (16 bytes, used when a number or column routine is given no buffer) and
// the measurement unit. Texts are NUL-terminated QMBCS texts; a byte below
// 32 is a group byte that travels with the byte after it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "celltypes.h"
#include "rangedesc.h"

constexpr int kFmtDefaultBufferSize = 16;
constexpr int16_t kFmtOverflow = 0x7FFF;   // what the scaled-division routines answer when they cannot
constexpr int16_t kQ14One = 16384;         // 1.0 in 2.14 fixed point
constexpr uint16_t kQ14QuarterTurn = 0x4000;

// Memory and texts.
void WysMemZero(void* area, size_t n);
void WysMemFill(void* area, uint8_t byte, size_t n);
// WysMemMove: copies n bytes; overlapping areas come out right. Answers the
// target.
void* WysMemMove(void* target, const void* source, size_t n);
// WysMemSwap: exchanges n bytes of two areas, 256 bytes at a time.
void WysMemSwap(void* a, void* b, size_t n);
// WysMemCompare: 0 when equal (and for n = 0), else 1 or -1 by the first
// differing byte, unsigned.
int WysMemCompare(size_t n, const void* a, const void* b);
size_t WysStrLen(const char* s);
char* WysStrEnd(char* s);
// WysStrChr: the first byte equal to c, or null when the text ends first
// (searching for 0 finds the terminator).
char* WysStrChr(char* s, char c);
// WysStrCopy / WysStrCat: copy, or append, within the target's size (the
// result is cut and always terminated); both answer the target.
char* WysStrCopy(char* target, const char* source, size_t size);
char* WysStrCat(char* target, const char* source, size_t size);
// WysStrCompare: 0 when equal byte for byte, non-zero otherwise.
int WysStrCompare(const char* a, const char* b);
// WysStrCompareNoCase: as WysStrCompare; where the bytes differ and the
// first text's byte is a letter of 0x40-0x5A or 0x60-0x7A, both are compared
// with bit 5 cleared.
int WysStrCompareNoCase(const char* a, const char* b);
// FarPtrMake: the text itself, or when it is null the formatting text of
// that number (null when the formatting texts lack it).
const char* FarPtrMake(const char* text, uint16_t textNumber);

// Integers.
int32_t MulWordsToLong(int16_t a, int16_t b);
// DivLongWithRem: signed quotient (and *rem the remainder); with d = 0 the
// value comes back unchanged and the remainder is 0.
int32_t DivLongWithRem(int32_t a, int16_t d, int16_t* rem = nullptr);
// DivLongUnsigned: unsigned quotient by a 16-bit divisor; d = 0 answers the
// value unchanged.
uint32_t DivLongUnsigned(uint32_t a, uint16_t d);
// RoundDownToMultiple: a - (a mod d), unsigned; d = 0 leaves a.
uint32_t RoundDownToMultiple(uint32_t a, uint16_t d);
uint32_t MulLongByWord(uint32_t a, uint16_t d);
// MulDivTrunc: a*b/c truncated toward zero; 0x7FFF when c = 0 or the
// quotient does not fit 16 bits.
int16_t MulDivTrunc(int16_t a, int16_t b, int16_t c);
// MulDivRound: a*b/c to the nearest integer, an exact half toward zero;
// 0x7FFF when c = 0 or the quotient's magnitude is 32,768 or more. The page
// layout knows it as ScaleRound and the sheet commands as MulDivSafe: one
// routine under three names.
int16_t MulDivRound(int16_t a, int16_t b, int16_t c);
inline int16_t ScaleRound(int16_t a, int16_t b, int16_t c) { return MulDivRound(a, b, c); }
inline int16_t MulDivSafe(int16_t a, int16_t b, int16_t c) { return MulDivRound(a, b, c); }
// MulDivLong: (2|ab| + |c|) / (2|c|), halves away from zero, with the sign
// of a*b*c; 0 when a or b is 0; +-0x7FFF (sign of a*b) when c = 0 or the
// quotient overflows.
int16_t MulDivLong(int16_t a, int16_t b, int16_t c);
inline int16_t MulQ14(int16_t a, int16_t b) { return MulDivRound(a, b, kQ14One); }
// SinPolyQ14: sine of x in [-0x4000, 0x4000] (quarter turns) in 2.14.
int16_t SinPolyQ14(int16_t x);
// SinQ14 / CosQ14: angle 65536 to the full turn, result in 2.14.
int16_t SinQ14(uint16_t angle);
int16_t CosQ14(uint16_t angle);
// HypotInt: integer square root of a*a + b*b; 0 when both are 0.
uint16_t HypotInt(int16_t a, int16_t b);
// DecimalToShort: skips blanks, reads decimal digits; 0 when the first
// non-blank is no digit. A value past 32,767 reads as 32,767, so that a
// caller's limit check sees it as too large.
int16_t DecimalToShort(const char* text);
// FmtLongToText / FmtLongPairToText: signed decimal text of a 16-bit value
// or of a 32-bit value given in halves; the buffer (at least 12 bytes) or,
// when null, the default buffer. Answer the buffer.
char* FmtLongToText(int16_t value, char* buffer);
char* FmtLongPairToText(uint16_t high, uint16_t low, char* buffer);
// FmtColumnLetters: A-Z, AA-IV for columns 0-255; empty for any other.
char* FmtColumnLetters(int column, char* buffer);
// FmtDefaultBuffer: the default text buffer.
char* FmtDefaultBuffer();

// Bits, ranges and files.
int BitTest(int n, const uint8_t* bits);
void BitSet(int n, int value, uint8_t* bits);
void RangeRecClear(RangeBounds* record);
// RangeRecFromDesc: a range descriptor (type 15, flags 1) from the bounds;
// both corners -1 when the bounds are empty. Answers the target.
RangeDesc* RangeRecFromDesc(RangeDesc* target, const RangeBounds* bounds);
// RangeFromCorners: packs the corners (lower column first) into *out and
// marks the range changed so that it is repainted.
void RangeFromCorners(uint8_t column1, uint8_t sheet1, uint16_t row1, uint8_t column2, uint8_t sheet2,
                      uint16_t row2, RangeDesc* out);
// RangeExpandGroup: in group mode the sheets widen to the whole file.
void RangeExpandGroup(RangeBounds* bounds);
uint16_t SheetGroupFlagOf(int sheet);
const char* PathSkipDirectory(const char* path);
const char* SkipToRefEnd(const char* text);
// The path editors keep within the buffer's size; 0, or 1 when the result
// would not fit (the path is then unchanged).
int PathAddSeparator(char* path, size_t size);
const char* PathExtensionPos(const char* name);
int PathDefaultExtension(char* name, size_t size, const char* extension);
int PathReplaceExtension(char* name, size_t size, const char* extension);

// Nibble streams: nibble 2k is the high half of byte k. A read past the end
// of the stream answers 0 and leaves the position.
struct NibbleStream {
  const uint8_t* bytes;
  size_t size;        // bytes in the stream
  size_t nibble;      // next nibble to read
};
int NibbleReadSigned(NibbleStream* s);
uint8_t NibbleReadByte(NibbleStream* s);
uint16_t NibbleReadWord(NibbleStream* s);

// Measurements: lengths are thousandths of an inch.
constexpr uint8_t kMeasureInches = 0;
constexpr uint8_t kMeasureMillimetres = 1;
uint8_t MeasureUnitGet();
void MeasureUnitSet(uint8_t unit);
// MeasureToText: the length in the current unit ("1.5", "38"), with "in" or
// "mm" when asked, within the buffer's size. Answers the buffer.
char* MeasureToText(int16_t length, char* buffer, size_t size, bool withUnit);
// MeasureFromText: thousandths of an inch; -1 for an unknown unit, 0x7FFF
// when too large. A unit named in the text becomes the current unit.
int16_t MeasureFromText(const char* text);

// NowToText: the current date and time in the fixed form of the header
// code '@' ("27-Dec-26 09:05PM"), within the buffer's size (at least 32).
char* NowToText(char* buffer, size_t size);
