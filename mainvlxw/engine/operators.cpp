// Operators and comparisons of the formula language.
#include "operators.h"

#include <cstring>

#include "arith.h"
#include "slots.h"
#include "valstack.h"

namespace {

// The unary operators' result is a plain number.
void AsNumber() {
  if (g_vsTop < kVsCapacity && (g_vsTypes[g_vsTop] & kVsNumber)) g_vsTypes[g_vsTop] = kVsNumber;
}

// Comparison of left (below) and right (top) by mode 0, both dropped and
// 1 or 0 pushed. c is 1 when the right operand sorts after the left.
template <bool (*Fits)(int)>
void Compare() {
  if (!ArgTestValues2()) return;
  int c = VsCompare(0);
  VsDropTwo();
  if (Fits(c)) VsPushOne(); else VsPushZero();
}
bool FitsEq(int c) { return c == 0; }
bool FitsNeq(int c) { return c != 0; }
bool FitsLte(int c) { return c == 0 || c == 1; }
bool FitsGte(int c) { return c == 0 || c == -1; }
bool FitsLt(int c) { return c == 1; }
bool FitsGt(int c) { return c == -1; }

const char* Text(int n) {
  const char* s = static_cast<const char*>(VsPeekSlot(n));
  return s ? s : "";
}

}  // namespace

void VsNegate() {
  if (!ArgTestNumber1()) return;
  ArithCall(kArithNegate);
  AsNumber();
}
void VsAdd() { ArithCall(kArithAdd); }
void VsSub() { ArithCall(kArithSub); }
void VsMul() { ArithCall(kArithMul); }
void VsDiv() { ArithCall(kArithDiv); }
void VsPow() { ArithCall(kArithPow); }
void VsEq() { Compare<FitsEq>(); }
void VsNeq() { Compare<FitsNeq>(); }
void VsLte() { Compare<FitsLte>(); }
void VsGte() { Compare<FitsGte>(); }
void VsLt() { Compare<FitsLt>(); }
void VsGt() { Compare<FitsGt>(); }
void VsAnd() { ArithCall(kArithAnd); }
void VsOr() { ArithCall(kArithOr); }
void VsNot() {
  if (!ArgTestNumber1()) return;
  ArithCall(kArithNot);
  AsNumber();
}

// Left text then right text in a new general-pool block; more than 511
// bytes, or no memory, gives ERR.
void VsConcat() {
  if (!ArgTestText2()) return;
  const char* left = Text(1);
  const char* right = Text(0);
  size_t nl = std::strlen(left), nr = std::strlen(right);
  char* block = nullptr;
  if (nl + nr <= size_t(kConcatMax)) block = static_cast<char*>(MemAlloc(uint16_t(nl + nr + 1)));
  if (block) {
    std::memcpy(block, left, nl);
    std::memcpy(block + nl, right, nr + 1);
  }
  VsDropTwo();
  if (block) VsPushOwnedString(block); else VsPushErr();
}

void VsCriteriaEq() {
  int c = VsCompare(4);
  VsDropTwo();
  if (c == 0) VsPushOne(); else VsPushZero();
}

// The "~" form of criteria: 1 when the text does not match the pattern on
// top.
void VsCriteriaPattern() {
  if (!ArgTestText2()) {
    VsDropOne();
    VsPushZero();
    return;
  }
  int c = VsCompare(3);
  VsDropTwo();
  if (c != 0) VsPushOne(); else VsPushZero();
}

void VsMin() { ArithCall(kArithMin); }
void VsMax() { ArithCall(kArithMax); }

void VsMulLong(int32_t n) {
  if (!ArgTestNumber1()) return;
  ArithCall(kArithMulLong, nullptr, n);
  AsNumber();
}

void VsMulByNth(int n) {
  VsDupNth(n);
  VsMul();
}

void VsIncrement() {
  if (!ArgTestNumber1()) return;
  VsPushOne();
  VsAdd();
}

void VsDecrement() {
  if (!ArgTestNumber1()) return;
  VsPushOne();
  VsSub();
}

OperatorBody OperatorForCode(uint8_t code) {
  static const OperatorBody kBodies[] = {VsNegate, VsAdd, VsSub, VsMul, VsDiv, VsPow, VsEq, VsNeq,
                                         VsLte,    VsGte, VsLt,  VsGt,  VsAnd, VsOr,  VsNot};
  if (code >= 14 && code <= 28) return kBodies[code - 14];
  if (code == 30) return VsConcat;
  if (code == 217) return VsCriteriaEq;
  if (code == 219) return VsCriteriaPattern;
  return nullptr;
}
