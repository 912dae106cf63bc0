// The operation table, the choice of the arithmetic mode and the
// power-of-ten table.
#include <cstring>
#include <vector>

#include "arith_internal.h"
#include "arith_kernels.h"
#include "msgnum.h"

// Holds the table of arithmetic operations and fills it with either the coprocessor or the
// software set. A static object loads the coprocessor set and builds the power-of-ten images
// during static initialisation; ArithModeChoose later turns the machine flags into calls of
// ArithModeSelect, which refills the table. The table and s_mode have to change together, because
// the depth, held and spilled queries use s_mode to decide which stack to ask. The packed-number
// conversions push and pop through the table, so they use the stack of the current mode.
ArithOp ArithOpTable[kArithOpCount];

namespace arith_detail {
namespace {

uint16_t s_mode = kArithModeCoprocessor;
uint8_t s_pow10[kArithPow10Count][10];
uint8_t s_pow10neg[kArithPow10Count][10];

using Big = std::vector<uint32_t>;  // little-endian 32-bit limbs

// Limbs past the end of the shorter number count as zero, so high zero limbs left by BigSubtract
// do not affect the result.
int BigCompare(const Big& a, const Big& b) {
  size_t n = a.size() > b.size() ? a.size() : b.size();
  for (size_t i = n; i-- > 0;) {
    uint32_t x = i < a.size() ? a[i] : 0, y = i < b.size() ? b[i] : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}
// Needs a >= b: a borrow out of the top limb is dropped. The size of a is never reduced.
void BigSubtract(Big& a, const Big& b) {
  int64_t borrow = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    int64_t v = int64_t(a[i]) - (i < b.size() ? b[i] : 0) - borrow;
    borrow = v < 0;
    a[i] = uint32_t(v);
  }
}
void BigShiftLeft1(Big& a) {
  uint32_t carry = 0;
  for (auto& limb : a) {
    uint32_t next = limb >> 31;
    limb = (limb << 1) | carry;
    carry = next;
  }
  if (carry) a.push_back(carry);
}

// 10^-k correctly rounded: the binary digits of 1 / 10^k by long division,
// 64 significant bits, then the next bit and the rest for the rounding.
void NegativePower(const Big& tenK, uint8_t out[10]) {
  // Scaling r up to at least 10^k finds the exponent. For 10^1, r goes 1, 2, 4, 8, 16, so exp = -4
  // and the first quotient bit is 1.
  Big r{1};
  int exp = 0;  // exponent of the first significant bit
  while (BigCompare(r, tenK) < 0) {
    BigShiftLeft1(r);
    --exp;
  }
  uint64_t mant = 0;
  for (int i = 0; i < 64; ++i) {
    mant <<= 1;
    // r stays below twice 10^k here, so one subtraction is enough and each quotient digit is 0 or
    // 1.
    if (BigCompare(r, tenK) >= 0) {
      mant |= 1;
      BigSubtract(r, tenK);
    }
    BigShiftLeft1(r);
  }
  // r was already doubled after the last digit, so this comparison yields the 65th bit. For 10^-1
  // that bit is 1 with a remainder left, and the mantissa ending in ...CC rounds up to ...CD.
  bool half = BigCompare(r, tenK) >= 0;
  if (half) BigSubtract(r, tenK);
  bool sticky = BigCompare(r, Big{0}) != 0;
  if (half && (sticky || (mant & 1))) {
    ++mant;
    // An all-ones mantissa wraps to 0 when rounded up; the true value is 2^64, stored as the top
    // bit alone with the exponent one higher.
    if (mant == 0) {
      mant = 0x8000000000000000ull;
      ++exp;
    }
  }
  uint16_t se = uint16_t(exp + 16383);
  std::memcpy(out, &mant, 8);
  std::memcpy(out + 8, &se, 2);
}

// 10^k correctly rounded to 64 bits: exact big-integer powers, the top 64
// bits kept and the rest rounded to nearest, ties to even.
void BuildPow10() {
  Big big{1};
  for (int k = 0; k < kArithPow10Count; ++k) {
    if (k > 0) {
      uint64_t carry = 0;
      for (auto& limb : big) {
        uint64_t v = uint64_t(limb) * 10 + carry;
        limb = uint32_t(v);
        carry = v >> 32;
      }
      if (carry) big.push_back(uint32_t(carry));
    }
    // __builtin_clz is undefined for 0. The top limb is never 0, since a limb is appended only for
    // a nonzero carry.
    int bits = int(big.size()) * 32 - __builtin_clz(big.back());
    // Bits b of the integer, most significant first.
    auto bit = [&](int b) -> unsigned { return (big[b / 32] >> (b % 32)) & 1; };
    uint64_t mant = 0;
    int top = bits - 1;
    // Short integers are padded with zero bits on the right. For 10 (binary 1010), top = 3, the
    // mantissa is 0xA000000000000000 and the stored exponent is 16386.
    for (int i = 0; i < 64; ++i) mant = (mant << 1) | (top - i >= 0 ? bit(top - i) : 0);
    int exp = top;
    if (bits > 64) {
      int rb = top - 64;  // the first dropped bit
      bool half = bit(rb);
      bool sticky = false;
      for (int b = rb - 1; b >= 0 && !sticky; --b) sticky = bit(b);
      if (half && (sticky || (mant & 1))) {
        ++mant;
        if (mant == 0) {
          mant = 0x8000000000000000ull;
          ++exp;
        }
      }
    }
    uint16_t se = uint16_t(exp + 16383);
    std::memcpy(s_pow10[k], &mant, 8);
    std::memcpy(s_pow10[k] + 8, &se, 2);
    // The reciprocal is taken from the exact integer, not the rounded image, so it is rounded just
    // once.
    NegativePower(big, s_pow10neg[k]);
  }
}

struct LoadTimeFill {
  LoadTimeFill() {
    BuildPow10();
    FillCoprocessorSet(ArithOpTable);
  }
} s_loadTimeFill;

}  // namespace

const uint8_t* Pow10Image(int k) { return s_pow10[k]; }
const uint8_t* Pow10NegImage(int k) { return s_pow10neg[k]; }

}  // namespace arith_detail

// Returns 0 on success and 1 on refusal. A refusal leaves both the table and s_mode as they were,
// which lets ArithModeChoose try one mode after another.
uint16_t ArithModeSelect(uint16_t mode) {
  using namespace arith_detail;
  switch (mode) {
    case kArithModeCoprocessor:
      if (!CoprocessorProbe()) return 1;
      FillCoprocessorSet(ArithOpTable);
      s_mode = kArithModeCoprocessor;
      return 0;
    case kArithModeSoftware:
      FillSoftwareSet(ArithOpTable);
      s_mode = kArithModeSoftware;
      return 0;
    default:
      return 1;
  }
}

uint16_t ArithModeCurrent() { return arith_detail::s_mode; }

bool ArithCoprocessorIdle() {
  return arith_detail::s_mode == kArithModeCoprocessor && arith_detail::FpuDepth() == 0;
}

// Returns 0 or a message number. Flags 0x404 try the coprocessor and then software; the same flags
// with softwareSwitch go straight to software. The 486 bit counts as a coprocessor even without
// 0x400.
uint16_t ArithModeChoose(uint16_t winFlags, bool softwareSwitch) {
  constexpr uint16_t kCoprocessor = 0x400, k486 = 0x08, k386 = 0x04, k286 = 0x02;
  if ((winFlags & (kCoprocessor | k486)) && !softwareSwitch) {
    if (ArithModeSelect(kArithModeCoprocessor) == 0) return 0;
    return ArithModeSelect(kArithModeSoftware) == 0 ? 0 : msg::kLibraryMissing;
  }
  if (winFlags & (k386 | k486)) {
    if (ArithModeSelect(kArithModeSoftware) == 0) return 0;
    return ArithModeSelect(kArithModeRefused) == 0 ? 0 : msg::kLibraryMissing;
  }
  if (winFlags & k286) return ArithModeSelect(kArithModeRefused) == 0 ? 0 : msg::kLibraryMissing;
  if (ArithModeSelect(kArithModeCoprocessor) == 0) return 0;
  if (ArithModeSelect(kArithModeSoftware) == 0) return 0;
  return ArithModeSelect(kArithModeRefused) == 0 ? 0 : msg::kLibraryMissing;
}

int ArithHeld() { return arith_detail::s_mode == kArithModeCoprocessor ? arith_detail::FpuHeld() : 0; }
int ArithSpilled() { return arith_detail::s_mode == kArithModeCoprocessor ? arith_detail::FpuSpilled() : 0; }
int ArithDepth() {
  return arith_detail::s_mode == kArithModeCoprocessor ? arith_detail::FpuDepth() : arith_detail::SoftDepth();
}

const void* ArithPow10Entry(int k) {
  if (k < 0 || k >= kArithPow10Count) return nullptr;
  return arith_detail::Pow10Image(k);
}

// Copying 10 bytes relies on long double having the 80-bit layout: 8 bytes of mantissa, then sign
// and exponent.
uint16_t EncodePackedNumber(long double v) {
  uint8_t image[10];
  std::memcpy(image, &v, 10);
  ArithOpTable[kArithPushFloat10](image, 0);
  uint16_t w = ArithEncodePacked();
  // On a zero word the pushed value is popped here to keep the stack balanced; otherwise
  // ArithEncodePacked is relied on to have consumed it.
  if (!w) ArithPop();
  return w;
}

long double DecodePackedNumber(uint16_t w) {
  ArithPushPacked(w);
  uint8_t image[10];
  ArithOpTable[kArithPopFloat10](image, 0);
  // Cleared first because the copy fills only 10 bytes of a type that is usually padded to more.
  long double v = 0;
  std::memcpy(&v, image, 10);
  return v;
}
