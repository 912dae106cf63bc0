// The value stack: the one typed operand stack of the program.
//
// Each entry has a type byte (VsType), a slot (a pointer for texts and
// ranges), an origin cell address (valid while flag 0x10 is set) and a
// numeric companion on the arithmetic unit's stack (arith.h); every entry has
// a companion, so the two stacks always hold the same number of entries. The
// four parts live in four parallel arrays of 100 entries; the stack grows
// downward from the end: the top index starts at 100 (empty).
//
// Text ownership: an owned string (type 6) is a general-pool block of its
// length + 1 bytes and is freed when its entry is dropped; labels (type 2)
// and borrowed strings (type 4) point into cells or code and are never freed
// here.
#pragma once

#include <cstdint>

#include "arith.h"
#include "celltypes.h"

enum VsType : uint8_t {
  kVsNumber = 1,
  kVsLabel = 2,
  kVsStringRef = 4,
  kVsOwnedString = 6,
  kVsRange = 8,
  kVsFromCell = 0x10,  // flag: read by reference from a cell (origin valid)
  kVsBlank = 0x20,
  kVsErr = 0x40,
  kVsNa = 0x80,
};

// Type masks.
constexpr uint8_t kVsMaskText = 6;
constexpr uint8_t kVsMaskTextOrBlank = 0x26;
constexpr uint8_t kVsMaskValue = 0x27;       // usable as a number
constexpr uint8_t kVsMaskSpecial = 0xE0;     // blank, ERR or NA
constexpr uint8_t kVsMaskErrNa = 0xC0;
constexpr uint8_t kVsMaskNotRange = 0xE7;
constexpr uint8_t kVsMaskTextOrRange = 0x0E;
constexpr uint8_t kVsMaskNotNa = 0x6F;

// Class codes of values handed out of the stack (and of the cached results
// of formula cells).
constexpr uint8_t kVsClassNumber = 1;
constexpr uint8_t kVsClassErr = 0xC0;
constexpr uint8_t kVsClassNa = 0xD0;
constexpr uint8_t kVsClassString = 0xE0;
constexpr uint8_t kVsClassRange = 0;

constexpr int kVsCapacity = 100;

// A copy of one entry, for readers that want all of it at once.
struct ValueStackEntry {
  uint8_t type;
  void* slot;
  CellAddr origin;
};

// The parallel arrays (indexed by position; the top entry is at g_vsTop).
extern uint8_t g_vsTypes[kVsCapacity];
extern void* g_vsSlots[kVsCapacity];
extern CellAddr g_vsOrigins[kVsCapacity];
extern uint16_t g_vsTop;
extern uint16_t g_vsEmptyMark;

// Set when a push found the stack full (the top entry then became ERR) or a
// pop found it empty; the evaluator refuses the evaluation with ERR.
extern uint8_t g_vsOverflow;

// Argument-test status: 0 passed, 1 an NA argument failed, 2 another failed.
extern uint16_t g_vsArgStatus;

// Evaluation storage: the scratch arena of the outermost evaluation (16 =
// none), the flag that it or the release list was used, the release list.
extern uint16_t g_vsEvalArena;
extern uint8_t g_vsEvalStorageUsed;
extern void* g_vsReleaseList;

// Start-up: empties the stack, opens the evaluation arena and initialises
// the arithmetic unit. 0, or 9218 when no scratch arena is free.
uint16_t ValueStackInit();

// Queries and rearrangement (n counts entries below the top, 0 = top).
inline int VsDepth() { return kVsCapacity - g_vsTop; }
uint8_t VsTopType();      // flag 0x10 removed
uint8_t VsTopIsRange();   // 8 or 0
ValueStackEntry VsEntry(int n);
void* VsPeekSlot(int n);
void VsSwap();
void VsSwapNth(int n);
void VsDup();
void VsDupNth(int n);
void VsDupNthKeepOrigin(int n);
void VsStoreBelow(int n);
void VsDropBelowTop(int n);
void VsSinkTop(int n);
void VsInsertZeroBelow(int n);

// Pushes. Those that read a value from memory return the bytes consumed.
void VsPushZero();
void VsPushOne();
void VsPushPi();
int VsPushShort(int16_t v);
int VsPushUShort(uint16_t v);
int VsPushLong(int32_t v);
int VsPushFloat4(const float* p);
int VsPushFloat8(const double* p);
void VsPushFloat10(const long double* p);
void VsPushPacked16(uint16_t w);
void VsPushDecimal(const DecimalRecord* r);
void VsPushErr();
void VsPushNa();
void VsPushBlank();
int VsPushStringRef(const char* s);
void VsPushLabelText(const char* label);  // prefix character first
void VsPushOwnedString(char* block);      // the stack takes the block
void VsPushStringCopy(const char* s);     // ERR when s is null or no memory
int VsPushRange(const void* rangeDesc);
void VsPushRangeCopy(const void* refRecord);
// Codes 1 number (10-byte payload), 2 label, 4 string reference, 6 string
// copy (payloads holding a native pointer, whose size is answered for 2 and
// 4), 8 range (the 10-byte descriptor is the payload), 0x40 ERR, 0x80 NA;
// any other code pushes a blank and answers 10.
int VsPushTyped(uint8_t code, const void* payload);

// Pops.
int VsPopFloat10(long double* out);  // 1, 0xC0 ERR, 0xD0 NA
int VsPopFloat8(double* out);
int VsPopFloat4(float* out);
int16_t VsPopShort();
int16_t VsPopShortTrunc();
int32_t VsPopLong();
int32_t VsPopLongTrunc();
char* VsPopString();  // caller owns the block (length + 1 bytes); may be null
void* VsPopRange();
// The value handed out by VsPopAny: a number, or a text or range pointer.
union VsAnyValue {
  long double number;
  void* pointer;
};
int VsPopAny(VsAnyValue* out);
uint16_t VsTopPacked16();
int VsPopDecimal(DecimalRecord* out, int digits);

// Drops.
void VsDropOne();
void VsDropTwo();
void VsDropMany(int n);
void VsDropManyPushErr(int n);

// The rounding switch: the worksheet file reader sets it from its header's
// flag bit 0 for the values it reads; ValueRoundIfSwitch acts only while it
// is 1.
extern uint16_t RoundTo14Switch;
// Rounds the number on top of the stack to n significant digits (host
// service 213); zero, and a number whose places would lie outside -100 to
// 116, stay as they are.
void VsRoundSignificant(int n);
// Rounds to 14 significant digits when the switch asks it.
int ValueRoundIfSwitch(long double* p);

// Comparison of the top (t) with the entry below (u), nothing popped:
// 1 t sorts after u, 0 equal, -1 before. Modes 0-4 (collated, kind order,
// no-case, wildcard, criteria).
int VsCompare(int mode);

// Argument tests: 1 when all passed; else the n arguments are dropped, one
// NA (status 1) or ERR is pushed, and 0 is answered.
int ArgTestNumeric(int n);
int ArgTestNumber1();
int ArgTestNumbers2();
int ArgTestNumbers3();
int ArgTestNumbers4();
int ArgTestNumbers7();
int ArgTestBinaryNumbers();
int ArgTestAll(int n, uint8_t mask);
int ArgTestText1();
int ArgTestText2();
int ArgTestValues2();
int ArgTestAny1();
int ArgTestRanges2();
int ArgTestRangesOnly(int n);
int ArgTestTextValue();
int ArgTestTextValueValue();
int ArgTestTextValueValueText();
int ArgTestTextTextValue();
int ArgTestValueRangeValue();
int ArgTestValueRange();
int ArgTestRangeValues(int n);
int ArgTestTextRange();
int ArgTestRangeRangeValue();
int ArgTestQuiet(int n, uint8_t mask);
int ArgTestPair();
// Masks given first argument first (masks[0] is the deepest argument).
int ArgTestMasks(int n, const uint8_t* masks);

// Database @function argument preparation; answers the result's type byte.
uint8_t DbArgsPrepare(int n);

// Values of cells.
void CellPushValue(CellSlot slot);
void CellPushValueAt(CellAddr addr);
void CellPushValueBody(const void* body);
// Pushes n cell values, counting them and calling the per-value routine.
void CellPushValuesCounted(int n, const CellSlot* slots);
extern uint32_t g_cellsPushedCount;
extern void (*g_cellPushPerValue)();

// Numeric forwarders (arithmetic stack only).
void VsTruncate();
void VsSinRaw();
void VsCosRaw();
int VsTopIsZero();
int VsTopSign();
int VsCompareTop2();
int VsCompareShort(int16_t n);
int VsCompareLong(int32_t n);
int VsArithRaw(int op, void* p, int32_t n);

// Used by the arithmetic unit's two-operand operations: tests the two top
// entries as numbers and pops one type byte; false when the operation must
// be skipped (the test left one ERR or NA).
bool VsBinaryOperandTest();
// The result test's marking: the top entry becomes ERR.
inline void VsMarkTopErr() {
  if (g_vsTop < kVsCapacity) g_vsTypes[g_vsTop] = kVsErr;
}
