// Multi-byte characters (QMBCS) and string services.
//
// Every text of the program is a NUL-terminated byte string in QMBCS: a byte
// of 32-127 is a character by itself; group bytes 1-31 start characters of
// 2 bytes, or of 3 bytes when bits 3-4 of the group byte are 10 (16-23);
// bytes of 128 or more are characters by themselves unless they are lead
// bytes of the country's code page, which start 2-byte characters.
//
// A cursor is a pointer to the caller's string pointer; reading and writing
// routines advance it. Case mapping, classes beyond ASCII, collation,
// wildcards and code-page conversion go to the country driver (country.h);
// without one the ASCII rules and plain copies apply. Nothing here
// allocates. Routines never read past a string's terminator, also when the
// string ends inside a multi-byte character.
#pragma once

#include <cstdint>

#include "country.h"

using MbcsChar = uint32_t;

// Character class bits.
constexpr uint16_t kClassLetter = 1;
constexpr uint16_t kClassDigit = 2;
constexpr uint16_t kClassBlank = 4;
constexpr uint16_t kClassGraphic = 8;
constexpr uint16_t kClassUpper = 16;
constexpr uint16_t kClassLower = 32;
constexpr uint16_t kClassHex = 64;

// Case modes.
constexpr uint16_t kCaseUpper = 1;
constexpr uint16_t kCaseLower = 2;
constexpr uint16_t kCaseCompareUpper = 9;   // upper case as comparisons use it
constexpr uint16_t kNoUpperForm = 0xFFFF;

// Character-set selectors.
constexpr uint16_t kCharsetNative = 200;
constexpr uint16_t kCharsetE = 101;
constexpr uint16_t kCharsetF = 102;

// The character-set code and descriptor of the program's own texts: what a
// saved worksheet file states in its header, and what a read compares the
// file's set with.
uint8_t ProgramCharsetCode();
void ProgramCharsetDescriptor(uint8_t out[8]);

// ---------------------------------------------------------------------------
// The character model
// ---------------------------------------------------------------------------

// CharCodeWidth: bytes a code needs: 3 from 0x10000, 2 when bits 8-15 are
// set, else 1.
int CharCodeWidth(MbcsChar code);
// CharCodeWrite: writes the code's bytes (bits 16-23 when set, bits 8-15
// when set, bits 0-7 when set) and answers how many were written.
int CharCodeWrite(char* dest, MbcsChar code);
// CharByteLen: length of the character the byte starts (0 for the
// terminator, 1, 2 or 3). Host service 22.
int CharByteLen(uint8_t lead);
// IsLeadByte: the byte is a lead byte of the current lead-byte table.
bool IsLeadByte(uint8_t b);
// IsLeadByteIn: the same for a given table (null: none).
bool IsLeadByteIn(const uint8_t* table, uint8_t b);
// LeadByteTable: the current table (10 bytes, empty without a driver).
const uint8_t* LeadByteTable();
// NativeGroup: the group stored without group bytes; 0 without a driver.
// Host service 389.
uint8_t NativeGroup();

// ---------------------------------------------------------------------------
// Reading, writing and moving at a cursor
// ---------------------------------------------------------------------------

// CharReadNext: the next character's code, the cursor moved past it; at the
// terminator 0 and the cursor stays. Host service 929.
MbcsChar CharReadNext(const char** cursor);
// CharAt: the code of the first character. Host service 934.
MbcsChar CharAt(const char* s);
// NextCharUpper: reads the next character and answers its single-byte
// upper-case form, kNoUpperForm when it has none. Host service 930.
uint16_t NextCharUpper(const char** cursor);
// CharUpperAt: NextCharUpper without moving anything.
uint16_t CharUpperAt(const char* s);
// CharSkip: advances over one character; answers its byte length (0 at the
// terminator). Host service 29.
int CharSkip(const char** cursor);
// CharBack: moves back one character; 0 when already at the start, else
// minus the length of the character now under the cursor. Host service 30.
int CharBack(const char** cursor, const char* start);
// CharBefore: moves back one character and answers its code; 0 at the
// start. Host service 1095.
MbcsChar CharBefore(const char** cursor, const char* start);
// CharAlignBack: moves the cursor back to the first byte of the character
// that holds it. Host service 1091.
void CharAlignBack(const char* start, const char** cursor);
// CharInsert: inserts the code at the cursor (the rest shifted right) and
// advances past it; answers the bytes added. The buffer must have room.
// Host service 931.
int CharInsert(char** cursor, MbcsChar code);
// CharReplace: replaces the character under the cursor (at the terminator:
// inserts), shifting the rest by the difference, and advances; answers the
// change in length. Host service 932.
int CharReplace(char** cursor, MbcsChar code);
// CharDelete: deletes the character under the cursor; answers minus its
// length. Host service 31.
int CharDelete(char** cursor);
// CharPutEnd / BytePutEnd: writes the code (byte), advances and writes a
// terminator after it. Host service 935 (CharPutEnd).
void CharPutEnd(char** cursor, MbcsChar code);
void BytePutEnd(char** cursor, uint8_t b);
// SkipBlanks: advances over blanks; answers the blank characters skipped.
// Host service 36.
int SkipBlanks(const char** cursor);
// SkipNonBlanks: advances to the next blank or the end; answers the bytes
// skipped. Host service 37.
int SkipNonBlanks(const char** cursor);
// StrSkipToEnd: advances to the terminator; answers the bytes skipped.
int StrSkipToEnd(const char** cursor);
// StrAppendAt: copies the string with its terminator to the cursor and
// leaves the cursor on the new terminator. Host service 584.
void StrAppendAt(char** cursor, const char* s);
// StrCharCount: characters, not bytes. Host service 33.
int StrCharCount(const char* s);
// StrSize: bytes including the terminator. Host service 32.
int StrSize(const char* s);
// TextTokenExtract: copies the text up to the argument separator, a
// character whose low byte is in the delimiter set, or the end into the
// buffer of n bytes (n >= 1), cut at a character boundary to fewer than n
// bytes, terminates it and case-maps it by the mode (never beyond n bytes);
// answers its byte length.
int TextTokenExtract(uint16_t caseMode, const char* delimiters, int setLength, const char* text, int n,
                     char* buffer);
// ParseSignedInt: an optional sign and decimal digits into *result; 0 when at
// least one digit was read, 1 otherwise or when the value exceeds 32767. No
// blanks are skipped; the cursor stops at the first byte not taken.
int ParseSignedInt(const char** cursor, int16_t* result);

// Cursor routines that only read accept a mutable cursor too.
inline MbcsChar CharReadNext(char** c) { return CharReadNext(const_cast<const char**>(c)); }
inline uint16_t NextCharUpper(char** c) { return NextCharUpper(const_cast<const char**>(c)); }
inline int CharSkip(char** c) { return CharSkip(const_cast<const char**>(c)); }
inline int CharBack(char** c, const char* start) { return CharBack(const_cast<const char**>(c), start); }
inline MbcsChar CharBefore(char** c, const char* start) { return CharBefore(const_cast<const char**>(c), start); }
inline void CharAlignBack(const char* start, char** c) { CharAlignBack(start, const_cast<const char**>(c)); }
inline int SkipBlanks(char** c) { return SkipBlanks(const_cast<const char**>(c)); }
inline int SkipNonBlanks(char** c) { return SkipNonBlanks(const_cast<const char**>(c)); }
inline int StrSkipToEnd(char** c) { return StrSkipToEnd(const_cast<const char**>(c)); }
inline int ParseSignedInt(char** c, int16_t* r) { return ParseSignedInt(const_cast<const char**>(c), r); }

// Argument separator of formulas, as the international settings keep it
// (',' until they say otherwise); TextTokenExtract stops at it.
void MbcsArgSeparatorSet(uint8_t separator);
uint8_t MbcsArgSeparator();

// ---------------------------------------------------------------------------
// Classes and case
// ---------------------------------------------------------------------------

// CharClassTest: nonzero when the character has a class bit of the mask; 0
// for code 0 and for codes 1-31. Host services 926, 953.
uint16_t CharClassTest(MbcsChar code, uint16_t mask);
// CharCaseMap: mode 1 upper, 2 lower (bit 3 ignored for ASCII, handed to
// the driver); codes the rules do not map come back unchanged. Host
// service 954.
MbcsChar CharCaseMap(MbcsChar code, uint16_t mode);
// CharCodeUpper: the single-byte upper-case form, kNoUpperForm when there is
// none. Host service 928.
uint16_t CharCodeUpper(MbcsChar code);
// StrCaseMap: maps the whole string in place; answers it. A mapping that
// lengthens characters needs room in the caller's buffer. Host service 28.
char* StrCaseMap(char* s, uint16_t mode);

// ---------------------------------------------------------------------------
// Search and compare
// ---------------------------------------------------------------------------

// CharFind: 1 and the cursor on the next occurrence of the code (the
// character under the cursor included), 0 at the end (cursor unchanged).
// Host service 933.
int CharFind(const char** cursor, MbcsChar code);
// CharFindUpper: the same, case-insensitive, for a single-byte character;
// CharFindUpperNext starts after the current character.
int CharFindUpper(const char** cursor, uint8_t b);
int CharFindUpperNext(const char** cursor, uint8_t b);
// StrHasCharNoCase: 1 when the string holds the character in either case.
// Host service 927.
int StrHasCharNoCase(const char* s, uint8_t b);
// TextHasCharNoCase: the same on message text n (0 when there is none).
int TextHasCharNoCase(uint16_t message, uint8_t b);
// CharFindCaseless: CharFind without regard to case. Host service 1089.
int CharFindCaseless(const char** cursor, MbcsChar code);
// CharFindLast / CharFindLastCaseless: the last occurrence in s before the
// limit (*cursor); 1 and the cursor on it, or 0 (cursor unchanged). Host
// services 1090, 1097.
int CharFindLast(const char** cursor, const char* s, MbcsChar code);
int CharFindLastCaseless(const char** cursor, const char* s, MbcsChar code);
// StrCompare / StrCompareNoCase: -1, 0 or 1 by character code (upper-cased
// for NoCase). Host services 1092, 34.
int StrCompare(const char* s1, const char* s2);
int StrCompareNoCase(const char* s1, const char* s2);
// StrPrefixCase / StrPrefixNoCase: 0 when the keyword is a prefix of the
// text at the cursor (the cursor moved past the matched part), else -1 or 1.
// Host services 586, 35.
int StrPrefixCase(const char* keyword, const char** cursor);
int StrPrefixNoCase(const char* keyword, const char** cursor);
// StrPrefixText: StrPrefixNoCase against message text n (1 when there is
// none).
int StrPrefixText(uint16_t message, const char** cursor);
// StrFind / StrFindNoCase: 1 and the cursor on the first byte of the
// pattern's next occurrence, or 0 (cursor unchanged). Host services 26, 27.
int StrFind(const char** cursor, const char* pattern);
int StrFindNoCase(const char** cursor, const char* pattern);
// StrCompareCollated: the driver's collating comparison, -1, 0 or 1;
// without a driver StrCompare. Host service 1093.
int StrCompareCollated(const char* s1, const char* s2, uint16_t mode);
// StrCompareWildcard: the driver's wildcard match, nonzero when the text
// matches; without a driver 1 when the texts are equal without regard to
// case. Host service 1094.
int StrCompareWildcard(const char* pattern, const char* text);

// ---------------------------------------------------------------------------
// Memory and string primitives (n an unsigned 16-bit count; comparisons
// treat bytes as unsigned and answer -1, 0 or 1)
// ---------------------------------------------------------------------------

void FarMemSet(void* dest, uint8_t b, uint16_t n);
// FarMemCopy: the blocks must not overlap (overlapping ones are moved as
// by FarMemMove).
void FarMemCopy(void* dest, const void* source, uint16_t n);
void FarMemMove(void* dest, const void* source, uint16_t n);
int FarMemCmp(const void* a, const void* b, uint16_t n);
void* FarMemChr(const void* block, uint8_t b, uint16_t n);
void FarMemSwap(void* a, void* b, uint16_t n);
// FarWordFind: index of the first of n 16-bit words equal to w, or -1.
int32_t FarWordFind(const void* block, uint16_t w, uint16_t n);
// FarPatternFill: repeats the first k bytes through the first n bytes;
// nothing when n <= k.
void FarPatternFill(void* block, uint16_t k, uint16_t n);
uint16_t FarStrLen(const char* s);
uint16_t FarStrSize(const char* s);
char* FarStrCopy(char* dest, const char* source);
char* FarStrCat(char* dest, const char* source);
// FarStrNCopy: at most n bytes, the rest of the n filled with zeros; a
// source of n bytes or more leaves dest unterminated.
char* FarStrNCopy(char* dest, const char* source, uint16_t n);
int FarStrNCompare(const char* s1, const char* s2, uint16_t n);
int FarStrCompare(const char* s1, const char* s2);
// Runs of plain bytes (32-127).
uint16_t PlainRunLength(const char* s, uint16_t n);
uint16_t PlainRunCopy(char* dest, const char* source, uint16_t n);
uint16_t PlainPrefixLength(const char* s1, const char* s2);
uint16_t PlainRunUpper(char* s, uint16_t n);
uint16_t PlainRunLower(char* s, uint16_t n);

// ---------------------------------------------------------------------------
// Conversions: 1 when complete, 0 when the destination (size bytes, the
// terminator included) was too small; what fits is written and terminated.
// ---------------------------------------------------------------------------

// TextNativeToMbcs / TextMbcsToNative: through the driver with the table;
// plain copies without a driver. Host services 17, 18.
int TextNativeToMbcs(const void* table, const char* source, char* dest, uint16_t size);
int TextMbcsToNative(const void* table, const char* source, char* dest, uint16_t size);
// TextAnsiToMbcs / TextMbcsToAnsi: Windows (1252) text through the ANSI
// table; plain copies without a driver. Host services 379, 378.
int TextAnsiToMbcs(const char* source, char* dest, uint16_t size);
int TextMbcsToAnsi(const char* source, char* dest, uint16_t size);
// CharsetToMbcs: text of the selected set into the program's own form.
// Host service 4.
int CharsetToMbcs(uint16_t charset, const uint8_t* leadTable, const char* source, char* dest, uint16_t size);
// MbcsToCharset: the program's text into the selected set (`unused` is not
// read). Host service 3.
int MbcsToCharset(uint16_t charset, const void* unused, const char* source, char* dest, uint16_t size);
// TextConvertCharset: from the native group to the group. Host service 39.
int TextConvertCharset(uint8_t group, const uint8_t* leadTable, const char* source, char* dest, uint16_t size);
// StdGroupToMbcs / MbcsToStdGroup: between group-1 text and the program's;
// a null source gives an empty destination and 1.
int StdGroupToMbcs(const char* source, char* dest, uint16_t size);
int MbcsToStdGroup(const char* source, char* dest, uint16_t size);
// CharCodeFromCharset: one character of the set as a QMBCS code.
MbcsChar CharCodeFromCharset(MbcsChar code, uint16_t charset);
// GroupTextConvert: text whose group-A characters stand without group bytes
// into text whose group-B characters do. Host service 388.
int GroupTextConvert(uint8_t groupA, uint8_t groupB, const uint8_t* leadA, const uint8_t* leadB,
                     const char* source, char* dest, uint16_t size);
// XlatTableCurrent: the current native table (by the code-table word).
// Host services 38, 19.
const void* XlatTableCurrent();
// XlatTableRefresh: asks the driver's native table again. Host service 585.
const void* XlatTableRefresh();
// MbcsCodeTableWordsSet: the two code-table words of the international
// settings (first: which native table is current; second: what selector
// 102 selects). Both are 0 until set.
void MbcsCodeTableWordsSet(uint16_t first, uint16_t second);
// NumberTextConvert: the driver's number-text conversion (selectors 5-7);
// without a driver a plain copy.
int NumberTextConvert(uint16_t selector, const char* source, char* dest, uint16_t size);
