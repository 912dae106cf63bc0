// Compiled formula code: the stored form of every formula, a byte stream of
// elements in postfix order ended by code 3, and the walks over it.
//
// An element is one code byte and the operand bytes its code defines. Every
// multi-byte field is little-endian. Pointers to reference records (codes 2,
// 7, 8, 12, 215, 216) are 32-bit far pointers of the pool layer (FarPtr,
// pool.h), so the element lengths are those of the stored format.
#pragma once

#include <cstdint>

#include "celltypes.h"

enum FormulaOpcode : uint8_t {
  kFcNumber = 0,      // 10-byte real
  kFcCell = 1,        // CellAddr with the relative flags in row bits 13-15
  kFcRange = 2,       // FarPtr to a RefRecord
  kFcEnd = 3,
  kFcParen = 4,       // the operand before it was written in parentheses
  kFcPacked = 5,      // PackedNumber16
  kFcText = 6,        // zero-terminated text
  kFcName = 7,        // name elements of the external form
  kFcNameAbs = 8,
  kFcBadCell = 9,     // deleted cell: 4 bytes kept
  kFcBadRange = 10,   // deleted range: 4 bytes kept
  kFcBadNumber = 11,  // deleted reference keeping a 10-byte number
  kFcTyped = 12,      // criteria code: FarPtr to a typed value record
  kFcPrintMark = 13,  // printer only, never stored
  kFcNegate = 14,
  kFcAdd = 15,
  kFcSub = 16,
  kFcMul = 17,
  kFcDiv = 18,
  kFcPow = 19,
  kFcEq = 20,
  kFcNe = 21,
  kFcLe = 22,
  kFcGe = 23,
  kFcLt = 24,
  kFcGt = 25,
  kFcAnd = 26,
  kFcOr = 27,
  kFcNot = 28,
  kFcPlus = 29,
  kFcConcat = 30,
  kFcFirstFunction = 31,
  kFcIf = 59,
  kFcNpv = 86,
  kFcAddin = 122,     // count, 16-bit length n, n bytes of opening text
  kFcExtended = 166,  // preceded by code 5 holding the extended code
  kFcLastByteFunction = 214,
  kFcCritField = 215,
  kFcCritRange = 216,
  kFcCritEq = 217,
  kFcCritNumber = 218,
  kFcCritPattern = 219,
};

constexpr int kFormulaCodeMax = 1100;      // bytes the compiler may write
constexpr int kFormulaCodeReserve = 10;    // kept free for the end code of a failure
constexpr int kFormulaDepthMax = 49;       // values pending at any operator
constexpr int kExtendedFirst = 167;
constexpr int kExtendedLast = 292;
constexpr int kOpcodeInfoCount = 262;      // codes 31 to 292
constexpr int kExternalCodeMax = 2048;     // undo copies of code

// Relative flags of a cell reference in the row word.
constexpr uint32_t kRefRelColumn = 0x2000;
constexpr uint32_t kRefRelRow = 0x4000;
constexpr uint32_t kRefRelSheet = 0x8000;
constexpr uint32_t kRefRelMask = 0xE000;

// Info bits of OpcodeInfo.
constexpr uint8_t kInfoCountMask = 0x07;
constexpr uint8_t kInfoUsed = 0x08;
constexpr uint8_t kInfoLastIsRange = 0x10;
constexpr uint8_t kInfoIntl = 0x20;
constexpr uint8_t kInfoVolatile = 0x40;
constexpr uint8_t kInfoVariable = 0x80;

// Formula flags gathered by the compiler and the import.
constexpr uint8_t kFormulaFlagNeedsEval = 0x01;
constexpr uint8_t kFormulaFlagDatabase = 0x04;
constexpr uint8_t kFormulaFlagIntl = 0x20;
constexpr uint8_t kFormulaFlagVolatile = 0x40;

// The writable info table of codes 31-292 (host service 383 hands out its
// address and the count 262).
extern uint8_t OpcodeInfo[kOpcodeInfoCount];
// OpcodeInfoAddress: host service 383: the table, 262 written to *count.
uint8_t* OpcodeInfoAddress(uint16_t* count);
// The info byte of a code 31-292; 0 for any other code.
inline uint8_t OpcodeInfoOf(unsigned code) {
  return (code >= 31 && code <= 292) ? OpcodeInfo[code - 31] : 0;
}
// The delivered values, for tests and for resetting the used bits.
extern const uint8_t kOpcodeInfoDelivered[kOpcodeInfoCount];

// Operator precedence (higher binds tighter); 0 when the code has no such
// form. Tokens are those of the compiler: 0 '+' ... 14 '&'.
struct OperatorForm {
  uint8_t binaryPrecedence, binaryCode, unaryPrecedence, unaryCode;
};
extern const OperatorForm kOperatorForms[15];

// Little-endian field access inside code.
inline uint16_t CodeWord(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t CodeLong(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline void CodePutWord(uint8_t* p, uint16_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }
inline void CodePutLong(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}
long double CodeReal(const uint8_t* p);   // the 10-byte real at p
void CodePutReal(uint8_t* p, long double v);

// The RefRecord that a code-2, 7, 8, 12, 215 or 216 operand points at (null
// for a zero operand).
void* CodeRecord(const uint8_t* element);

// CodeElementSize: the length of the element at p (host service 348): codes
// 0-13 by their fixed lengths, 6 by its text, 14-30 one byte, 122 four plus
// its length word, criteria codes 215-219 by theirs, other codes one byte
// and the count byte when info bit 7 is set.
uint16_t CodeElementSize(const uint8_t* p);
// CodeElementLength: the element after the one at p.
const uint8_t* CodeElementLength(const uint8_t* p);
// CodeElementNext: the same; knows the criteria codes too.
const uint8_t* CodeElementNext(const uint8_t* p);
// CodeElementSizeIn: the length of the element at p when it lies wholly
// before end, else 0 (walks over code read from outside).
uint16_t CodeElementSizeIn(const uint8_t* p, const uint8_t* end);

// CodeOperandNext: the next element of code 1, 2, 3 or 12 from p (p itself
// when it is one); *code gets its code.
const uint8_t* CodeOperandNext(const uint8_t* p, uint8_t* code);

// The argument count an operator or @function element consumes (its count
// byte, or the info count); -1 for an operand head.
int CodeElementArgs(const uint8_t* p);

// FormulaRangeOperandsWalk: hands the record of every code-2 operand to fn.
// stop 0: answers the offset of the first element whose callback answered
// non-zero, -1 when none; stop 1: runs through and answers the last
// non-zero answer (0 when none).
using RangeOperandFn = int (*)(void* record, void* ctx);
int FormulaRangeOperandsWalk(int stop, RangeOperandFn fn, const uint8_t* code, void* ctx = nullptr);

// FormulaCodeCheck (host service 326): walks the code keeping the depth of
// the evaluation stack; 9535 when it would pass 49, else 0. The database
// @functions set 0x04 in *flags (flags may be null).
uint16_t FormulaCodeCheck(const uint8_t* code, uint8_t* flags);

// FormulaFreeOperands (host service 901): releases every range operand of
// the code up to its end code.
void FormulaFreeOperands(int fileId, uint8_t* code);
// FormulaOperandRelease: releases the record of one range operand (an
// indirect record first drops its use of the name item); null is ignored.
void FormulaOperandRelease(void* record);

// CodeOperandSizes: appends to the list (2-byte items) the size in bytes of
// each top-level operand expression of the code, in order; 0, or 9218 when
// the list cannot grow.
struct ChainList;
uint16_t CodeOperandSizes(const uint8_t* code, ChainList* list);

// The external form (files and undo copies).
constexpr uint16_t kExportUndo = 0;
constexpr uint16_t kExportFile = 0x22;
constexpr uint16_t kExportFileRelative = 0x24;
// FormulaCodeExport: writes the external form of the formula body's code
// into out (*size in: room, out: bytes written); 0, 9279 when the room is
// too small, 9218 when memory is short.
uint16_t FormulaCodeExport(const FormulaCellHeader* body, uint8_t* out, uint16_t* size, CellAddr at, uint16_t mode);
// FormulaCodeExportCode: the same for code of a given length.
uint16_t FormulaCodeExportCode(const uint8_t* code, uint16_t codeLength, uint8_t* out, uint16_t* size, CellAddr at,
                               uint16_t mode);
// FormulaCodeImport: rebuilds compiled code (at most 1,100 bytes) from the
// external form into out; *outLength gets its length and *flags the flags
// gathered. 0, 9497 (too long or damaged), 9218, or FormulaCodeCheck's
// 9535. On failure no range operand stays referenced.
uint16_t FormulaCodeImport(const uint8_t* ext, uint16_t extLength, uint8_t* out, uint16_t* outLength, CellAddr at,
                           uint16_t mode, uint8_t* flags);
// FormulaCodeExportService (host service 1087): the external form of the
// caller's code (mode 2 or 0) into its buffer, in the room *size gives (at
// most 2,048 bytes; out: the bytes written, 0 on failure); the export's
// message number (9279 when it does not fit).
uint16_t FormulaCodeExportService(const uint8_t* code, uint16_t codeLength, CellAddr at, uint16_t mode,
                                  uint8_t* out, uint16_t* size);
// FormulaCodeImportService (host service 1088): rebuilds compiled code from
// the caller's external form and copies it, its length (*codeLength in: room)
// and its flags into the caller's buffers; the import's message number, or
// 9279 when the room is too small (nothing is then kept).
uint16_t FormulaCodeImportService(const uint8_t* ext, uint16_t extLength, CellAddr at, uint16_t mode,
                                  uint8_t* code, uint16_t* codeLength, uint8_t* flags);

// Operand location (criteria codes 215, 216 and 218 count as operands, 217
// and 219 as two-argument operators).
// CodeOperandEnd: the element that completes the operand expression that
// begins right after `element` (the end code when none does).
const uint8_t* CodeOperandEnd(const uint8_t* element);
// CodeArgsStart: scanning from scanStart, where the last `count` complete
// operands before `target` begin (target itself when there are not so many).
const uint8_t* CodeArgsStart(int count, const uint8_t* target, const uint8_t* scanStart);
// CodeOperatorArgsStart: the same with the operator's own argument count.
const uint8_t* CodeOperatorArgsStart(const uint8_t* op, const uint8_t* scanStart);
// CodeSecondArgStart: the start of the operator's last argument; *scanStart
// becomes the start of its first.
const uint8_t* CodeSecondArgStart(const uint8_t* op, const uint8_t** scanStart);
