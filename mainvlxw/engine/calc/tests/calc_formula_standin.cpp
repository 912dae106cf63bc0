// A small evaluator that stands in for the formula layer in the tests of
// recalculation while that layer is not linked: numbers, cell references,
// the four operators and unary minus, in the compiled code's own element
// layout; and the result store of the cell writers.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "calc_deps.h"
#include "calc_fixture.h"
#include "cellstore.h"
#include "formula.h"
#include "valstack.h"

CellAddr g_evalHome = 0;

namespace {

// A pop that does not return 1 becomes NaN, which then carries through the arithmetic of
// FormulaEval.
long double Pop() {
  long double v = 0;
  if (VsPopFloat10(&v) != 1) v = NAN;
  return v;
}

}  // namespace

// The size includes the code byte: a number takes 1 + 10 bytes, a cell reference 1 + 4, and a
// string its code, text and closing zero, so "ab" takes 4.
uint16_t CodeElementSize(const uint8_t* p) {
  switch (p[0]) {
    case 0:
    case 11:
      return 11;
    case 1:
    case 2:
    case 7:
    case 8:
    case 9:
    case 10:
    case 12:
      return 5;
    case 5:
    case 13:
      return 3;
    case 6:
      return uint16_t(2 + std::strlen(reinterpret_cast<const char*>(p + 1)));
    default:
      return 1;
  }
}
const uint8_t* CodeElementLength(const uint8_t* p) { return p + CodeElementSize(p); }
// Stops on the end code 3 as well as on an operand, so the code must be terminated. The result
// points at the element found; step past it before searching again.
const uint8_t* CodeOperandNext(const uint8_t* p, uint8_t* code) {
  while (*p != 1 && *p != 2 && *p != 3 && *p != 12) p = CodeElementLength(p);
  *code = *p;
  return p;
}
void* CodeRecord(const uint8_t* element) {
  void* r;
  // Copied bytewise because the pointer follows a one-byte code and may be unaligned.
  std::memcpy(&r, element + 1, sizeof r);
  return r;
}

// Runs postfix code over the value stack and leaves the result on top, where FormulaResultStore
// takes it.
void FormulaEval(const uint8_t* code) {
  ++g_testEvalCount;
  for (const uint8_t* p = code; *p != 3; p = CodeElementLength(p)) {
    long double a, b, v;
    switch (*p) {
      case 0:
        std::memcpy(&v, p + 1, 10);
        VsPushFloat10(&v);
        break;
      case 1: {
        CellAddr c;
        std::memcpy(&c, p + 1, 4);
        CellPushValueAt(c & ~CellAddr(0xE000));
        v = Pop();
        // A referenced cell that yields no number counts as 0.
        if (std::isnan(static_cast<double>(v))) v = 0;
        VsPushFloat10(&v);
        break;
      }
      case 14:
        v = -Pop();
        VsPushFloat10(&v);
        break;
      case 15:
      case 16:
      case 17:
      case 18:
        // The right operand lies on top: for 8 - 3, b is 3 and a is 8.
        b = Pop();
        a = Pop();
        v = *p == 15 ? a + b : *p == 16 ? a - b : *p == 17 ? a * b : a / b;
        VsPushFloat10(&v);
        break;
      default:
        break;
    }
  }
}

// Consumes the top value and returns whether the cached result changed.
int FormulaResultStore(FormulaCellHeader* h) {
  const uint8_t t = VsTopType();
  if (t & (kVsErr | kVsNa)) {
    VsDropOne();
    const uint8_t kind = (t & kVsErr) ? kResultKindErr : kResultKindNa;
    const bool changed = !FormulaResultIsSpecial(h->result) || FormulaResultKind(h->result) != kind;
    FormulaResultSetSpecial(h->result, kind);
    return changed;
  }
  long double v = 0;
  VsPopFloat10(&v);
  // Compares bits, not values: 0 and -0 count as a change, an identical NaN does not.
  const bool changed = std::memcmp(h->result.bytes, &v, 10) != 0;
  std::memcpy(h->result.bytes, &v, 10);
  h->result.text = nullptr;
  return changed;
}
