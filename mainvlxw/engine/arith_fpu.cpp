// The coprocessor mode: the x87's own extended arithmetic, control word,
// status word and transcendental instructions.
//
// The status word is read with fnstsw rather than through <cfenv>, whose
// fetestexcept also reports the SSE flags that double arithmetic elsewhere
// in the program leaves behind; only the coprocessor's own faults may turn a
// worksheet result into ERR. Rounding changes go through fldcw with the
// control words of the unit inside the same asm statement as the rounding
// instruction, so that the compiler cannot move the rounding outside them.
//
// Register budget: the values live in one array whose five top entries count
// as the coprocessor registers and the rest as the spill area; the counters
// follow the budget's rules (a sixth value spills the deepest register, an
// operation short of registers reloads from the spill area), while the x87
// register file itself is used only within each operation, as the native
// calling convention demands.
#include <cstring>

#include "arith_internal.h"
#include "arith_kernels.h"

namespace arith_detail {
namespace {

long double s_stack[kArithStackSize];
int s_top = kArithStackSize;
int s_held = 0;
int s_spilled = 0;
long double s_dummy;
bool s_nativeSine = true;

const uint16_t kCwWork = kArithControlWord;
const uint16_t kCwTrunc = kArithControlTruncate;
const uint16_t kCwDown = kArithControlDown;

inline uint16_t StatusWord() {
  uint16_t sw;
  asm volatile("fnstsw %0" : "=a"(sw) : : "memory");
  return sw;
}

struct Fpu {
  using R = long double;

  static void Need(int k) {
    if (s_held < k && s_spilled > 0) {
      int r = s_spilled < kArithRegisterBudget - s_held ? s_spilled : kArithRegisterBudget - s_held;
      s_held += r;
      s_spilled -= r;
    }
  }
  static void Reset() {
    asm volatile("fninit\n\tfldcw %0" : : "m"(kCwWork) : "memory");
    // An 80387 or later tells the two infinities apart after a reset.
    volatile long double one = 1, zero = 0;
    long double inf = one / zero;
    s_nativeSine = inf != -inf;
    asm volatile("fnclex" : : : "memory");
    s_top = kArithStackSize;
    s_held = 0;
    s_spilled = 0;
  }
  static void Push(R v) {
    if (s_top == 0) {
      g_vsOverflow = 1;
      s_stack[0] = v;
      return;
    }
    if (s_held < kArithRegisterBudget) ++s_held; else ++s_spilled;
    s_stack[--s_top] = v;
  }
  static R Pop() {
    if (s_top >= kArithStackSize) {
      g_vsOverflow = 1;
      return 0;
    }
    Need(1);
    if (s_held > 0) --s_held;
    return s_stack[s_top++];
  }
  // The 10-byte images go to and from their slots as bytes: loading them
  // through a register would stall on the partial store before it.
  static void PushImage(const uint8_t* p) {
    if (s_top == 0) {
      g_vsOverflow = 1;
      std::memcpy(&s_stack[0], p, 10);
      return;
    }
    if (s_held < kArithRegisterBudget) ++s_held; else ++s_spilled;
    std::memcpy(&s_stack[--s_top], p, 10);
  }
  static void PopImage(uint8_t* p) {
    if (s_top >= kArithStackSize) {
      g_vsOverflow = 1;
      std::memset(p, 0, 10);
      return;
    }
    Need(1);
    if (s_held > 0) --s_held;
    std::memcpy(p, &s_stack[s_top++], 10);
  }
  static R& At(int n) {
    int i = s_top + n;
    if (n < 0 || i >= kArithStackSize) {
      g_vsOverflow = 1;
      s_dummy = 0;
      return s_dummy;
    }
    if (n >= s_held) Need(n + 1);
    return s_stack[i];
  }

  static R FromI64(int64_t v) { return R(v); }
  static int64_t ToI64(R v) {
    long long r;
    asm("fistpll %0" : "=m"(r) : "t"(v) : "st");
    return r;
  }
  static int32_t ToI32(R v) {
    int32_t r;
    asm("fistpl %0" : "=m"(r) : "t"(v) : "st");
    return r;
  }
  static int16_t ToI16(R v) {
    int16_t r;
    asm("fistps %0" : "=m"(r) : "t"(v) : "st");
    return r;
  }
  static R FromDouble(double d) { return d; }
  static R FromFloat(float f) { return f; }
  static double ToDouble(R v) { return double(v); }
  static float ToFloat(R v) { return float(v); }
  static R FromImage(const uint8_t* p) {
    R v = 0;
    std::memcpy(&v, p, 10);
    return v;
  }
  static void ToImage(R v, uint8_t* p) { std::memcpy(p, &v, 10); }

  static R Add(R a, R b) { return a + b; }
  static R Sub(R a, R b) { return a - b; }
  static R Mul(R a, R b) { return a * b; }
  static R Div(R a, R b) { return a / b; }
  static R Sqrt(R a) {
    asm("fsqrt" : "+t"(a));
    return a;
  }
  // The partial remainder repeated until the status word's C2 is clear.
  static R Rem(R y, R x) {
    asm("1:\n\tfprem\n\tfnstsw %%ax\n\ttestb $4, %%ah\n\tjnz 1b" : "+t"(y) : "u"(x) : "ax", "cc");
    return y;
  }
  static R Neg(R a) { return -a; }
  static R Abs(R a) { return __builtin_fabsl(a); }
  static R RoundInt(R a) {
    asm("frndint" : "+t"(a));
    return a;
  }
  static R Trunc(R a) {
    asm("fldcw %1\n\tfrndint\n\tfldcw %2" : "+t"(a) : "m"(kCwTrunc), "m"(kCwWork));
    return a;
  }
  static R Floor(R a) {
    asm("fldcw %1\n\tfrndint\n\tfldcw %2" : "+t"(a) : "m"(kCwDown), "m"(kCwWork));
    return a;
  }
  static R Scale(R a, int32_t n) {
    R nn = n;
    asm("fscale" : "+t"(a) : "u"(nn));
    return a;
  }
  static int Cmp(R a, R b) {
    if (__builtin_isless(a, b)) return -1;
    if (__builtin_isgreater(a, b)) return 1;
    if (a == b) return 0;
    return 2;
  }
  static bool IsZero(R a) { return a == 0; }
  static bool IsNeg(R a) { return __builtin_isless(a, R(0)); }
  static bool IsFinite(R a) { return __builtin_isfinite(a); }
  static bool IsNanOrDenormal(R a) {
    int c = __builtin_fpclassify(0, 1, 1, 0, 1, a);  // nan, inf, normal, subnormal, zero
    return c == 0;
  }
  static bool Faulted() { return (StatusWord() & 0x1D) != 0; }
  static void ClearFaults() { asm volatile("fnclex" : : : "memory"); }
  static R Indefinite() { return -__builtin_nanl(""); }

  static R Pi() { R r; asm("fldpi" : "=t"(r)); return r; }
  static R Log2e() { R r; asm("fldl2e" : "=t"(r)); return r; }
  static R Ln2() { R r; asm("fldln2" : "=t"(r)); return r; }
  static R Lg2() { R r; asm("fldlg2" : "=t"(r)); return r; }

  static R F2xm1(R x) {
    asm("f2xm1" : "+t"(x));
    return x;
  }
  // y * log2 x.
  static R Yl2x(R y, R x) {
    R r;
    asm("fyl2x" : "=t"(r) : "0"(x), "u"(y) : "st(1)");
    return r;
  }
  // atan(num / den) in the quadrant of (den, num).
  static R Patan(R num, R den) {
    R r;
    asm("fpatan" : "=t"(r) : "0"(den), "u"(num) : "st(1)");
    return r;
  }
  static R Tan(R x) {
    R one, t;
    asm("fptan" : "=t"(one), "=u"(t) : "0"(x));
    (void)one;
    return t;
  }
  // Without native sine: from t = tan(x / 2), sin x = 2t / (1 + t^2) and
  // cos x = (1 - t^2) / (1 + t^2).
  static R Sin(R x) {
    if (!s_nativeSine) {
      R t = Tan(x / 2);
      return 2 * t / (1 + t * t);
    }
    asm("fsin" : "+t"(x));
    return x;
  }
  static R Cos(R x) {
    if (!s_nativeSine) {
      R t = Tan(x / 2);
      return (1 - t * t) / (1 + t * t);
    }
    asm("fcos" : "+t"(x));
    return x;
  }

  static void Save(ArithSavedState* s) {
    for (int i = 0; i < kArithStackSize; ++i) std::memcpy(s->values + 10 * i, &s_stack[i], 10);
    s->top = uint16_t(s_top);
    s->held = uint16_t(s_held);
    s->spilled = uint16_t(s_spilled);
    uint16_t cw;
    asm volatile("fnstcw %0" : "=m"(cw));
    s->control = cw;
    s->status = StatusWord();
    s->mode = kArithModeCoprocessor;
  }
  static void Restore(const ArithSavedState* s) {
    for (int i = 0; i < kArithStackSize; ++i) {
      s_stack[i] = 0;
      std::memcpy(&s_stack[i], s->values + 10 * i, 10);
    }
    s_top = s->top <= kArithStackSize ? s->top : kArithStackSize;
    s_held = s->held;
    s_spilled = s->spilled;
    uint16_t cw = s->control;
    asm volatile("fnclex\n\tfldcw %0" : : "m"(cw) : "memory");
  }
};

}  // namespace

void FillCoprocessorSet(ArithOp* table) { Kernels<Fpu>::Fill(table); }

}  // namespace arith_detail

long double ArithPackedValueCoprocessor(uint16_t w) { return arith_detail::Kernels<arith_detail::Fpu>::Decode(w); }

namespace arith_detail {

bool CoprocessorProbe() {
  uint16_t sw = 0xFFFF, cw = 0;
  asm volatile("fninit\n\tfnstsw %0\n\tfnstcw %1" : "=m"(sw), "=m"(cw) : : "memory");
  return sw == 0 && cw == 0x037F;
}

int FpuHeld() { return s_held; }
int FpuSpilled() { return s_spilled; }
int FpuDepth() { return kArithStackSize - s_top; }

}  // namespace arith_detail
