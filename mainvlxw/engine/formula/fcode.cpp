// The code format's tables and element lengths.
#include "fcode.h"

#include <cstring>

#include "pool.h"

// Gives the length and the argument count of each element of postfix formula code, which is what
// lets other code step through a formula. Codes 0-30 are settled by fixed rules, while most higher
// ones depend on a table byte, indexed by code less 31, that joins an argument count with flag
// bits. A walk has to start at an element's first byte and add sizes until the end code, as
// nothing inside an element marks where it begins. The range walk and the depth check are both
// built on that stepping.
const uint8_t kOpcodeInfoDelivered[kOpcodeInfoCount] = {
    0x00, 0x00, 0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x01, 0x01,  // 31-40
    0x01, 0x02, 0x01, 0x01, 0x01, 0x01, 0x02, 0x82, 0x01, 0x01,  // 41-50
    0x00, 0x00, 0x40, 0x03, 0x40, 0x03, 0x03, 0x03, 0x03, 0x01,  // 51-60
    0x01, 0x01, 0x02, 0x03, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,  // 61-70
    0x21, 0x22, 0x03, 0x01, 0x01, 0x03, 0x21, 0x21, 0x41, 0x81,  // 71-80
    0x81, 0x81, 0x81, 0x81, 0x03, 0x02, 0x81, 0x81, 0x02, 0x03,  // 81-90
    0x82, 0x82, 0x82, 0x82, 0x82, 0x82, 0x82, 0x83, 0x11, 0x11,  // 91-100
    0x02, 0x01, 0x01, 0x02, 0x02, 0x04, 0x01, 0x52, 0x01, 0x01,  // 101-110
    0x11, 0x11, 0x02, 0x00, 0x41, 0x03, 0x03, 0x03, 0x03, 0x04,  // 111-120
    0x04, 0x20, 0x11, 0x41, 0x81, 0x11, 0x82, 0xC1, 0x04, 0x02,  // 121-130
    0x20, 0x84, 0x82, 0x82, 0x81, 0x81, 0x02, 0x00, 0xA1, 0xA1,  // 131-140
    0x01, 0x03, 0x82, 0x02, 0x21, 0x01, 0x01, 0x04, 0x04, 0x04,  // 141-150
    0x01, 0x01, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81,  // 151-160
    0x03, 0x03, 0x03, 0x03, 0xA1, 0xA1, 0x01, 0x83, 0x83, 0x01,  // 161-170
    0x01, 0x81, 0x81, 0x82, 0x01, 0x01, 0x02, 0x01, 0x02, 0x01,  // 171-180
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x84, 0x81,  // 181-190
    0x02, 0x02, 0x02, 0x02, 0x03, 0x83, 0x82, 0x81, 0x02, 0x82,  // 191-200
    0x03, 0x81, 0x81, 0x01, 0x01, 0x01, 0x83, 0x02, 0x82, 0x81,  // 201-210
    0x81, 0x81, 0x81, 0x82, 0x02, 0x02, 0x82, 0x83, 0x81, 0x01,  // 211-220
    0x82, 0x82, 0x83, 0x84, 0x83, 0x81, 0x03, 0x83, 0x84, 0x82,  // 221-230
    0x84, 0x84, 0x81, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x02,  // 231-240
    0x82, 0x01, 0x82, 0xC1, 0x81, 0x82, 0x83, 0x01, 0x01, 0x01,  // 241-250
    0x81, 0x81, 0x82, 0x82, 0x83, 0x81, 0x01, 0x82, 0x01, 0x02,  // 251-260
    0x01, 0x81, 0x04, 0x82, 0x02, 0x01, 0x83, 0x03, 0x51, 0x00,  // 261-270
    0xC3, 0xC4, 0x51, 0xC2, 0x41, 0x83, 0x84, 0x84, 0x01, 0x84,  // 271-280
    0x01, 0xC1, 0x84, 0xC1, 0x82, 0x82, 0x82, 0x81, 0x81, 0x82,  // 281-290
    0x83, 0x02,                                                  // 291-292
};

// The compiler sets kInfoUsed bits here at run time, which is why the delivered table is kept
// apart as a constant. Until g_infoInit has run this one is all zeros, so static initialisers
// elsewhere must not depend on it.
uint8_t OpcodeInfo[kOpcodeInfoCount] = {};

namespace {
// The writable table starts as the delivered one.
struct InfoInit {
  InfoInit() { std::memcpy(OpcodeInfo, kOpcodeInfoDelivered, sizeof OpcodeInfo); }
} g_infoInit;
}  // namespace

uint8_t* OpcodeInfoAddress(uint16_t* count) {
  // The caller gets the live table, not a copy: a change made through the pointer alters how code
  // is measured and compiled.
  if (count) *count = kOpcodeInfoCount;
  return OpcodeInfo;
}

// Tokens 0-14: + - * / ^ = <> <= >= < > and or not &.
const OperatorForm kOperatorForms[15] = {
    {4, kFcAdd, 6, kFcPlus}, {4, kFcSub, 6, kFcNegate}, {5, kFcMul, 0, 0}, {5, kFcDiv, 0, 0},
    {7, kFcPow, 0, 0},       {3, kFcEq, 0, 0},          {3, kFcNe, 0, 0},  {3, kFcLe, 0, 0},
    {3, kFcGe, 0, 0},        {3, kFcLt, 0, 0},          {3, kFcGt, 0, 0},  {1, kFcAnd, 0, 0},
    {1, kFcOr, 0, 0},        {0, 0, 2, kFcNot},         {1, kFcConcat, 0, 0},
};

long double CodeReal(const uint8_t* p) {
  // Only ten bytes are stored, fewer than a long double may occupy in memory, so the rest is
  // zeroed first. The byte copy also allows any alignment of p.
  long double v = 0;
  std::memcpy(&v, p, 10);
  return v;
}

void CodePutReal(uint8_t* p, long double v) { std::memcpy(p, &v, 10); }

void* CodeRecord(const uint8_t* element) { return PoolNear(CodeLong(element + 1)); }

namespace {
// Sizes of codes 0-30 but text (6, by its terminator), 0 for that one.
constexpr uint8_t kFixedSize[31] = {11, 5, 5, 1, 1, 3, 0, 5, 5, 5, 5, 11, 5, 3, 1, 1,
                                    1,  1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  1, 1, 1, 1};
// The element after p: the fixed sizes at once, the rest by CodeElementSize.
inline const uint8_t* NextElement(const uint8_t* p) {
  const uint8_t c = p[0];
  // A size of 0 in the table marks text, whose length has to be measured.
  if (c < 31 && kFixedSize[c]) return p + kFixedSize[c];
  return p + CodeElementSize(p);
}
}  // namespace

uint16_t CodeElementSize(const uint8_t* p) {
  // Needs a complete element at p: text is read up to its terminator with no other limit. Where
  // the end of the bytes is known, CodeElementSizeIn does the checking.
  uint8_t c = p[0];
  if (c < 31 && kFixedSize[c]) return kFixedSize[c];
  switch (c) {
    case kFcNumber:
    case kFcBadNumber:
    case kFcCritNumber:
      return 11;
    case kFcCell: case kFcRange: case kFcName: case kFcNameAbs: case kFcBadCell: case kFcBadRange:
    case kFcTyped: case kFcCritField: case kFcCritRange:
      return 5;
    case kFcPacked:
    case kFcPrintMark:
      return 3;
    case kFcText:
      // The code byte, the characters and the terminator: the text ABC takes 5 bytes.
      return uint16_t(2 + std::strlen(reinterpret_cast<const char*>(p + 1)));
    case kFcAddin:
      // Four bytes of head (code, argument count, length word) come before the add-in's text, so a
      // length of 9 gives 13.
      return uint16_t(4 + CodeWord(p + 2));
    case kFcCritEq:
    case kFcCritPattern:
      return 1;
    default:
      break;
  }
  if (c < kFcFirstFunction) return 1;
  // The conditional applies to the whole test: functions with a variable count, and kFcExtended,
  // are followed by a count byte and take 2.
  return (OpcodeInfoOf(c) & kInfoVariable) || c == kFcExtended ? 2 : 1;
}

const uint8_t* CodeElementLength(const uint8_t* p) { return p + CodeElementSize(p); }
const uint8_t* CodeElementNext(const uint8_t* p) { return p + CodeElementSize(p); }

uint16_t CodeElementSizeIn(const uint8_t* p, const uint8_t* end) {
  // 0 means that no whole element fits. A caller must stop on it, since stepping by 0 would never
  // advance.
  if (p >= end) return 0;
  size_t room = size_t(end - p);
  uint8_t c = p[0];
  if (c == kFcText) {
    // The terminator is searched for within the room left, so unterminated text gives 0 instead of
    // a read past the end.
    const void* z = std::memchr(p + 1, 0, room - 1);
    if (!z) return 0;
    return uint16_t(static_cast<const uint8_t*>(z) - p + 1);
  }
  if (c == kFcAddin) {
    if (room < 4) return 0;
    size_t n = 4 + size_t(CodeWord(p + 2));
    return n <= room ? uint16_t(n) : 0;
  }
  // For the remaining codes the size depends on the first byte alone, so it can be worked out
  // before it is compared with the room.
  uint16_t n = CodeElementSize(p);
  return n <= room ? n : 0;
}

const uint8_t* CodeOperandNext(const uint8_t* p, uint8_t* code) {
  for (;;) {
    uint8_t c = *p;
    // The end code stops the search too, so a caller has to check which code was found. It must
    // also step past a found operand before calling again, or it gets the same one.
    if (c == kFcCell || c == kFcRange || c == kFcEnd || c == kFcTyped) {
      if (code) *code = c;
      return p;
    }
    p = CodeElementLength(p);
  }
}

int CodeElementArgs(const uint8_t* p) {
  uint8_t c = p[0];
  // -1 marks an operand, which keeps 0 free for functions without arguments. Parentheses are the
  // exception among these codes, as they take one value and leave one.
  if (c <= 13) return c == kFcParen ? 1 : -1;
  if (c == kFcNegate || c == kFcNot || c == kFcPlus) return 1;
  if (c <= 30) return 2;
  if (c == kFcAddin || c == kFcExtended) return p[1];
  if (c == kFcCritEq || c == kFcCritPattern) return 2;
  if (c == kFcCritField || c == kFcCritRange || c == kFcCritNumber) return -1;
  uint8_t info = OpcodeInfoOf(c);
  // With a variable count the number written in the code is the true one; the compiler treats the
  // table's count as the minimum.
  return (info & kInfoVariable) ? p[1] : (info & kInfoCountMask);
}

int FormulaRangeOperandsWalk(int stop, RangeOperandFn fn, const uint8_t* code, void* ctx) {
  // With stop 0 the walk ends at the first range for which fn returns non-zero and gives its
  // offset, or -1 if there is none. Otherwise it visits every range and gives the last non-zero
  // answer, or 0.
  int last = 0;
  for (const uint8_t* p = code; *p != kFcEnd; p = NextElement(p)) {
    if (*p != kFcRange) continue;
    int r = fn(CodeRecord(p), ctx);
    if (r == 0) continue;
    if (stop == 0) return int(p - code);
    last = r;
  }
  return stop == 0 ? -1 : last;
}

uint16_t FormulaCodeCheck(const uint8_t* code, uint8_t* flags) {
  // Follows how many values evaluation would have on its stack, without evaluating anything.
  int depth = 0;
  for (const uint8_t* p = code; *p != kFcEnd; p = NextElement(p)) {
    uint8_t c = *p;
    // Operands and operators (codes 0-30) the common way, the rest by
    // their table.
    int args;
    if (c <= 13)
      args = c == kFcParen ? 1 : -1;
    else if (c <= 30)
      args = (c == kFcNegate || c == kFcNot || c == kFcPlus) ? 1 : 2;
    else
      args = CodeElementArgs(p);
    if (args < 0) {
      ++depth;
    } else {
      // Arguments are taken off and one result is put back. For three operands followed by two
      // binary operators the depth goes 1, 2, 3, 2, 1, while a function without arguments adds
      // one.
      depth += 1 - args;
    }
    if (depth > kFormulaDepthMax) return 9535;
    // The flag is only added, never cleared, so the caller has to reset flags beforehand; a null
    // pointer skips this.
    if (flags && ((c >= 91 && c <= 97) || c == 127 || c == 133 || c == 134)) *flags |= kFormulaFlagDatabase;
  }
  return 0;
}
