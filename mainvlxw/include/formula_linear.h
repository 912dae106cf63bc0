// The linear walk of the formula layer's lean evaluation, inline for the
// recalculation pass. A pass evaluates formula after formula, and in natural
// order the next formula often reads the one evaluated last: the pass keeps
// that value in a register and hands it to the walk, since a value that went
// through memory would wait for its own 10-byte store on every link of a
// chain. FormulaEvalStore and FormulaEvalStoreReady in formula.h run the same
// walk, then the stack walk for the code it does not take.
#pragma once

#include <cstdint>
#include <cstring>

#include "arith.h"
#include "cellstore.h"
#include "celltypes.h"
#include "cellwrite.h"
#include "fcode.h"

// The one-entry cache of the last stored numeric formula result
// (EvalResultCacheSet): an operand at its cell takes its value.
struct EvalResultCache {
  bool valid;
  CellAddr addr;
  long double value;
};
extern EvalResultCache g_evalResultCache;

// The stack walk and store of a formula's code for a caller that saw
// FormulaLeanReady() answer true and whose linear walk declined: 1 when the
// cached result changed, 0 when not, -1 when it declines too (nothing
// changed; the general evaluator answers).
int FormulaEvalStoreStack(FormulaCellHeader* h);

namespace lean {

// A 10-byte real straight from memory into a register: a copy through a
// local would stall on the partial stores before the load.
__attribute__((always_inline)) inline long double LoadReal(const uint8_t* p) {
  long double v;
  asm("fldt %1" : "=t"(v) : "m"(*reinterpret_cast<const uint8_t(*)[10]>(p)));
  return v;
}

// The value of a packed word as operation 15 pushes it; the integer form
// inline (exact in either mode).
__attribute__((always_inline)) inline long double LeanPacked(uint16_t w) {
  if (!(w & 1)) return (long double)(int16_t(w) >> 1);
  return ArithPackedValueCoprocessor(w);
}

// At most this many operands and operators (the node build's bytes over its
// larger node): their nodes then always fit the node build's limits, so the
// general walk would not refuse the code.
constexpr int kLeanNodes = 4096 / 16;
// The nodes the node build would make of lean code (every element but
// parentheses and unary pluses).
int LeanNodeCount(const uint8_t* p);

// Most formulas are written left to right: an operand, then operators each
// with its operand right before it (A1*2+1, A1+B1-C1/4), with parentheses
// around a left part and unary minus and plus anywhere. Their value is one
// register, and instead of a test of every operand the walk keeps a bound S
// with every nonzero value between 2^-S and 2^S:
// - a 10-byte operand of biased exponent e in 1 to 32,766 with its integer
//   bit set (a normal number) lies in [2^(e-16383), 2^(e-16382)); a zero has
//   S = 0, and nothing else is taken (denormals, infinities, NaNs and the
//   encodings the coprocessor refuses);
// - a packed word is zero or lies between 2^-15 and 2^24 (S = 25);
// - a product or quotient is bounded by Sa + Sb; a sum or difference by
//   max(Sa, Sb) + 64: it is at most twice the larger operand, and a nonzero
//   one is a multiple of the smaller operand's last place, 2^-(S + 63).
// While S stays at most 16,382 every result is zero or a normal number, so
// no operation faults and the general walk's result test passes each one:
// the value is the general walk's, bit for bit. Anything else goes to the
// stack walk, from the start (this walk has changed nothing).
constexpr int kSpanMax = 16382;
constexpr int kSpanPacked = 25;
constexpr int kLinearNo = -2;

__attribute__((always_inline)) inline int RealSpan(const uint8_t* p) {
  uint64_t m;
  std::memcpy(&m, p, 8);
  const unsigned e = CodeWord(p + 8) & 0x7FFFu;
  if (int64_t(m) < 0 && e - 1 < 0x7FFEu) {
    const int d = int(e) - 16383;
    return d < 0 ? -d : d + 1;
  }
  return m == 0 && e == 0 ? 0 : -1;
}

// No cell: code cell addresses have the top bits of their row clear.
constexpr CellAddr kNoCacheCell = 0xFFFFFFFFu;
// The cell of the one-entry cache now (kNoCacheCell when it is not valid).
inline CellAddr CacheCellNow() { return g_evalResultCache.valid ? g_evalResultCache.addr : kNoCacheCell; }

// What a caller holds from one walk to the next.
// - cell: null, or the formula evaluated last through this walk, which is
//   the body of its cell: an operand at its cell takes its result without a
//   lookup. Its value is the result's, bit for bit (the store writes the
//   value's own bytes). With held it is in `value`, and unless span is -1
//   its bound is `span`; what is not held comes from the result's bytes. A
//   walk that read the bytes a store wrote just before would wait for the
//   store to finish: a 10-byte store of the coprocessor passes nothing on
//   to the loads behind it.
// - cacheCell: CacheCellNow(), as it stands for this walk (a walk without
//   calls runs only while the cache is not valid, and does not look).
// - The last 10-byte constant a walk without calls loaded (constExponent
//   kNoConst when none): a constant of the same bytes takes its value and
//   bound from here (formulas copied down a column share their constants),
//   which saves the coprocessor a load of a 10-byte real.
constexpr uint32_t kNoConst = 0x10000;  // no exponent word
struct Held {
  const FormulaCellHeader* cell = nullptr;
  long double value = 0;
  bool held = false;
  int span = -1;
  CellAddr cacheCell = kNoCacheCell;
  uint32_t constExponent = kNoConst;
  uint64_t constMantissa = 0;
  int constSpan = 0;
  long double constValue = 0;
};

// The walk calls out for cells of a sheet other than the cell store's
// current one, odd packed words, unary operators behind an operand and long
// code. Run with kCalls false it declines them instead and calls nothing, so
// that a caller can keep values in registers across it (a call empties the
// coprocessor's registers); the value is the same when it answers.

// A cell operand as CellPushByAddress would push it, with its bound (-1:
// not taken: labels, ERR, NA, string results and the numbers outside the
// bounds).
template <bool kCalls>
__attribute__((always_inline)) inline int LinearCell(CellAddr a, long double* v, const Held& near) {
  const uint8_t* bytes;
  if (kCalls && a == near.cacheCell) {
    bytes = reinterpret_cast<const uint8_t*>(&g_evalResultCache.value);
  } else if (near.cell && near.cell->addr == a) {
    // A special result (ERR, NA, text) has the exponent bits all set.
    if (near.held && near.span >= 0) {
      *v = near.value;
      return near.span;
    }
    const int span = RealSpan(near.cell->result.bytes);
    if (span >= 0) *v = near.held ? near.value : LoadReal(near.cell->result.bytes);
    return span;
  } else {
    if (!kCalls && ((a >> 16) & 0xFF) != g_cellCache.sheet) return -1;
    const CellSlot s = CellFind(a);
    if (s == 0) {
      *v = 0;
      return 0;
    }
    if (CellSlotIsPacked(s)) {
      if (!kCalls && (CellSlotPackedWord(s) & 1)) return -1;
      *v = LeanPacked(CellSlotPackedWord(s));
      return kSpanPacked;
    }
    const uint8_t* body = static_cast<const uint8_t*>(CellSlotBody(s));
    const uint8_t type = body[-1];
    if (type == kCellNumber) {
      bytes = body;
    } else if (type == kCellFormula) {
      const auto* h = reinterpret_cast<const FormulaCellHeader*>(body);
      if (FormulaResultIsSpecial(h->result)) return -1;
      bytes = h->result.bytes;
    } else if (type == kCellLabel || type == kCellLabelAlt || type == kCellErrNa) {
      return -1;
    } else {
      bytes = body;
    }
  }
  const int span = RealSpan(bytes);
  if (span >= 0) *v = LoadReal(bytes);
  return span;
}

// One operand at p, its value in *v and p moved past it: its bound, -1
// when the walk does not take it, kNotOperand (p unmoved) for an element
// that is no operand.
constexpr int kNotOperand = -2;
template <bool kCalls>
__attribute__((always_inline)) inline int LinearOperand(const uint8_t*& p, long double* v, Held& near) {
  const uint8_t c = *p;
  if (c == kFcCell) {
    const int span = LinearCell<kCalls>(CodeLong(p + 1) & ~kRefRelMask, v, near);
    p += 5;
    return span;
  }
  if (c == kFcPacked) {
    if (!kCalls && (CodeWord(p + 1) & 1)) return -1;
    *v = LeanPacked(CodeWord(p + 1));
    p += 3;
    return kSpanPacked;
  }
  if (c == kFcNumber || c == kFcBadNumber) {
    if (!kCalls) {
      uint64_t m;
      std::memcpy(&m, p + 1, 8);
      const uint16_t e = CodeWord(p + 9);
      if (e == near.constExponent && m == near.constMantissa) {
        *v = near.constValue;
        p += 11;
        return near.constSpan;
      }
      const int span = RealSpan(p + 1);
      if (span < 0) return -1;
      *v = near.constValue = LoadReal(p + 1);
      near.constMantissa = m;
      near.constExponent = e;
      near.constSpan = span;
      p += 11;
      return span;
    }
    const int span = RealSpan(p + 1);
    if (span >= 0) *v = LoadReal(p + 1);
    p += 11;
    return span;
  }
  return kNotOperand;
}

__attribute__((always_inline)) inline bool IsUnary(uint8_t c) { return c == kFcNegate || c == kFcPlus || c == kFcParen; }

// Unary operators and parentheses behind an operand (rare): p moved to the
// next other element, *negate flipped for each minus.
const uint8_t* LinearUnary(const uint8_t* p, bool* negate);

// The commonest code of all, a cell and a constant with one of the four
// operators between them (A1+1, B7*2, C3/0.5), read at once: the loop
// below would take its three elements one at a time, and in a chain of such
// formulas that reading is most of each link's work. The constant is an
// even packed word or a 10-byte real (the last one loaded is kept in `near`
// by a walk without calls, as the loop keeps it). The same operands,
// operation, bounds and refusals as the loop: kLinearNo or 1 as it would
// answer, kNotShort for other code (the loop then reads it).
constexpr int kNotShort = -3;
template <bool kCalls>
__attribute__((always_inline)) inline int LinearShort(const uint8_t* code, long double* value, Held& near,
                                                     int* bound) {
  if (code[0] != kFcCell) return kNotShort;
  // Each byte read is one the code has: the element after an operand, and
  // the end after an operator.
  uint8_t c;
  long double x;
  int xSpan;
  bool zero;
  if (code[5] == kFcPacked) {
    c = code[8];
    const unsigned word = CodeWord(code + 6);
    if (unsigned(c - kFcAdd) > 3u || code[9] != kFcEnd || (word & 1)) return kNotShort;
    x = (long double)(int16_t(word) >> 1);
    xSpan = kSpanPacked;
    zero = word == 0;
  } else if (code[5] == kFcNumber || code[5] == kFcBadNumber) {
    c = code[16];
    if (unsigned(c - kFcAdd) > 3u || code[17] != kFcEnd) return kNotShort;
    const uint8_t* k = code + 6;
    uint64_t m;
    std::memcpy(&m, k, 8);
    const uint16_t e = CodeWord(k + 8);
    if (!kCalls && e == near.constExponent && m == near.constMantissa) {
      x = near.constValue;
      xSpan = near.constSpan;
    } else {
      xSpan = RealSpan(k);
      if (xSpan < 0) return kLinearNo;
      x = LoadReal(k);
      if (!kCalls) {
        near.constValue = x;
        near.constMantissa = m;
        near.constExponent = e;
        near.constSpan = xSpan;
      }
    }
    // The only value of bound 0 is zero (of either sign).
    zero = xSpan == 0;
  } else {
    return kNotShort;
  }
  long double acc;
  int span = LinearCell<kCalls>(CodeLong(code + 1) & ~kRefRelMask, &acc, near);
  if (span < 0) return kLinearNo;
  if (c == kFcAdd || c == kFcSub) {
    acc = c == kFcAdd ? acc + x : acc - x;
    span = (span > xSpan ? span : xSpan) + 64;
  } else {
    if (c == kFcDiv) {
      if (zero) return kLinearNo;
      acc = acc / x;
    } else {
      acc = acc * x;
    }
    span += xSpan;
  }
  if (span > kSpanMax) return kLinearNo;
  *value = acc;
  if (bound) *bound = span;
  return 1;
}

// What follows the cell operand in code of the short shape above with
// nothing after its end (a constant, an operator, the end: 5 bytes with a
// packed word, 13 with a 10-byte real), as bytes and as what they mean. The
// formulas of a chain were mostly copied from one another and share it: a
// walk holding the tail of one compares the next formula's bytes with it
// instead of reading them element by element.
struct LinkTail {
  uint16_t length = 0;  // of the whole code (0: none held)
  uint64_t first = 0, last = 0;  // two overlapping words of the tail's bytes
  uint8_t op = 0;
  bool zero = false;  // the constant is zero (a divisor the walk refuses)
  int span = 0;
  long double value = 0;
  static constexpr uint16_t kPackedLength = 10, kRealLength = 18;

  // The tail of code of `length` bytes taken when it has the shape and the
  // walk takes its constant (true); else none is held.
  bool Learn(const uint8_t* code, unsigned length) {
    this->length = 0;
    if (code[0] != kFcCell) return false;
    if (length == kPackedLength && code[5] == kFcPacked) {
      const unsigned word = CodeWord(code + 6);
      if ((word & 1) || code[9] != kFcEnd) return false;
      op = code[8];
      value = (long double)(int16_t(word) >> 1);
      span = kSpanPacked;
      zero = word == 0;
    } else if (length == kRealLength && (code[5] == kFcNumber || code[5] == kFcBadNumber)) {
      if (code[17] != kFcEnd) return false;
      span = RealSpan(code + 6);
      if (span < 0) return false;
      op = code[16];
      value = LoadReal(code + 6);
      zero = span == 0;
    } else {
      return false;
    }
    if (unsigned(op - kFcAdd) > 3u) return false;
    first = Word(code, length, true);
    last = Word(code, length, false);
    this->length = uint16_t(length);
    return true;
  }
  static uint64_t Word(const uint8_t* code, unsigned length, bool atFirst) {
    if (length == kRealLength) {
      uint64_t w;
      std::memcpy(&w, code + (atFirst ? 5 : 10), 8);
      return w;
    }
    uint32_t w;
    std::memcpy(&w, code + (atFirst ? 5 : 6), 4);
    return w;
  }
  // Code of `length` bytes has this tail.
  __attribute__((always_inline)) bool Matches(const uint8_t* code, unsigned length) const {
    return length == this->length && Word(code, length, true) == first && Word(code, length, false) == last;
  }
};

// The linear walk: kLinearNo when the code is not of its shape or an
// operand or result leaves its bounds, else 1 with the value (which came
// out of an operation) and, in *bound, its bound.
template <bool kCalls = true>
__attribute__((always_inline)) inline int LinearRun(const uint8_t* code, long double* value, Held& near,
                                                   int* bound = nullptr) {
  if (const int s = LinearShort<kCalls>(code, value, near, bound); s != kNotShort) return s;
  const uint8_t* p = code;
  long double acc;
  int span = LinearOperand<kCalls>(p, &acc, near);
  if (span < 0) return kLinearNo;
  bool computed = false;
  for (;;) {
    long double x;
    const int xSpan = LinearOperand<kCalls>(p, &x, near);
    if (xSpan < 0) {
      if (xSpan != kNotOperand) return kLinearNo;
      // The end, or unary operators of the value so far (rare).
      if (*p == kFcEnd) break;
      if (!kCalls || !IsUnary(*p)) return kLinearNo;
      bool negate = false;
      p = LinearUnary(p, &negate);
      if (negate) acc = -acc;
      continue;
    }
    uint8_t c = *p;
    if (unsigned(c - kFcAdd) > 3u) {
      if (!kCalls) return kLinearNo;
      bool negate = false;
      p = LinearUnary(p, &negate);
      if (negate) x = -x;
      c = *p;
    }
    if (c == kFcAdd || c == kFcSub) {
      acc = c == kFcAdd ? acc + x : acc - x;
      span = (span > xSpan ? span : xSpan) + 64;
    } else if (c == kFcMul) {
      acc = acc * x;
      span += xSpan;
    } else if (c == kFcDiv) {
      if (x == 0) return kLinearNo;
      acc = acc / x;
      span += xSpan;
    } else {
      return kLinearNo;
    }
    if (span > kSpanMax) return kLinearNo;
    computed = true;
    ++p;
  }
  // Bare operands keep their bytes: the stack walk's case.
  if (!computed) return kLinearNo;
  // Code of fewer bytes than the node limit has fewer nodes.
  if (p - code >= kLeanNodes && (!kCalls || LeanNodeCount(code) > kLeanNodes)) return kLinearNo;
  *value = acc;
  if (bound) *bound = span;
  return 1;
}

// A bound of a value that came out of the walk (zero or a normal number)
// without its bytes: the walk's own bound while it is small, else as the
// coprocessor's comparisons give it (64 or 1,000), -1 when it is outside
// both. The walk's bound of a sum grows with each link of a chain; the
// comparisons bring it back now and then.
__attribute__((always_inline)) inline int HeldSpan(long double v, int bound) {
  if (bound <= 1000) return bound;
  const long double a = __builtin_fabsl(v);
  if (a <= 0x1p64L && a >= 0x1p-64L) return 64;
  if (a == 0) return 0;
  if (a <= 0x1p1000L && a >= 0x1p-1000L) return 1000;
  return -1;
}

// The cached result a normal number in the coprocessor's own encoding: a
// value that came out of an operation is then stored with no call.
// (A special result has the exponent bits all set.)
__attribute__((always_inline)) inline bool ResultIsNormal(const FormulaCachedResult& r) {
  uint64_t mantissa;
  std::memcpy(&mantissa, r.bytes, 8);
  const unsigned exponent = CodeWord(r.bytes + 8) & 0x7FFFu;
  return exponent - 1 < 0x7FFEu && int64_t(mantissa) < 0;
}

// The store of a computed value over a normal cached result: equal values
// have equal bytes, so the comparison needs no bytes of the new value, and
// the value goes to the cell straight from the register (reading it back
// through memory would stall on the partial store). 1 when it changed.
__attribute__((always_inline)) inline int NormalStore(FormulaCachedResult& r, long double v) {
  if (LoadReal(r.bytes) == v) return 0;
  asm("fstpt %0" : "=m"(*reinterpret_cast<uint8_t(*)[10]>(r.bytes)) : "t"(v) : "st");
  return 1;
}

// The store of a value over a cached result that is not special, as
// FormulaResultStoreNumber makes it, with no call: 1 when the bytes
// changed. The value leaves the register once, for a scratch copy, and is
// compared and copied as integers (loading the old 10-byte real for a
// comparison in the coprocessor costs more).
__attribute__((always_inline)) inline int PlainStore(FormulaCachedResult& r, long double v) {
  alignas(16) uint8_t bytes[16];
  asm("fstpt %0" : "=m"(*reinterpret_cast<uint8_t(*)[10]>(bytes)) : "t"(v) : "st");
  uint64_t mantissa, oldMantissa;
  uint16_t exponent, oldExponent;
  std::memcpy(&mantissa, bytes, 8);
  std::memcpy(&exponent, bytes + 8, 2);
  std::memcpy(&oldMantissa, r.bytes, 8);
  std::memcpy(&oldExponent, r.bytes + 8, 2);
  if (mantissa == oldMantissa && exponent == oldExponent) return 0;
  std::memcpy(r.bytes, &mantissa, 8);
  std::memcpy(r.bytes + 8, &exponent, 2);
  return 1;
}

// The store of a lean walk's value as FormulaResultStore makes it: 1 when
// the cached result changed, 0 when not. computed: the value came out of an
// operation (else it is an operand's bytes as they stand, perhaps negated).
__attribute__((always_inline)) inline int LeanStore(FormulaCellHeader* h, bool computed, long double v) {
  if (computed && ResultIsNormal(h->result)) return NormalStore(h->result, v);
  return FormulaResultStoreNumber(h, v);
}

}  // namespace lean
