// The value stack: pushes, pops, drops, rearrangement and comparison.
//
// The numeric companion of every entry lives on the arithmetic unit's stack
// and is moved only through the operation table, so the stack never knows
// which arithmetic mode runs.
//
// Limits: a push onto a full stack turns the top entry into ERR instead of
// writing past the arrays, and a pop or drop of an empty stack reads nothing;
// both set g_vsOverflow, which the evaluator turns into an ERR result.
#include <cstring>

#include "arena.h"
#include "arith.h"
#include "engine_deps.h"
#include "mbcs.h"
#include "msgnum.h"
#include "slots.h"
#include "valstack.h"
#include "valstack_internal.h"

// Keeps type, slot pointer and cell origin of each entry in three parallel arrays that fill from
// the high index down to 0. The numeric value of the same entry sits on the arithmetic unit's
// stack, so each push and pop has to move both sides by one. Pushes go through PushEntry and then
// place one number; pops read the type, take the number off and finish with PopType. Entry n
// counts from the top and stands at index g_vsTop + n. Text entries either borrow their characters
// or own a heap block, and the type byte alone decides which one is freed.
uint8_t g_vsTypes[kVsCapacity];
void* g_vsSlots[kVsCapacity];
// Meaningful only while the type byte carries kVsFromCell. PushEntry does not write it, so an
// entry without the flag may show an old address.
CellAddr g_vsOrigins[kVsCapacity];
// Equal to kVsCapacity when the stack is empty and 0 when it is full.
uint16_t g_vsTop = kVsCapacity;
uint16_t g_vsEmptyMark = kVsCapacity;
// Set on overflow and underflow and cleared only by ValueStackInit in this module, so one test
// after a whole evaluation is enough.
uint8_t g_vsOverflow = 0;
// Holds the range descriptors copied by VsPushRangeCopy. ValueStackInit closes it, which ends the
// life of those copies.
uint16_t g_vsEvalArena = kArenaNone;
uint8_t g_vsEvalStorageUsed = 0;
void* g_vsReleaseList = nullptr;

namespace vs_detail {

void FreeOwned(int index) {
  // The type must be exactly kVsOwnedString, so an entry with the from-cell flag is never freed
  // here.
  if (g_vsTypes[index] == kVsOwnedString && g_vsSlots[index]) {
    char* s = static_cast<char*>(g_vsSlots[index]);
    // The block size is worked out again from the text, so an owned text must keep its length
    // while it is on the stack: "hello" was allocated with 6 bytes and is returned with 6.
    MemFree(s, uint16_t(std::strlen(s) + 1));
  }
  g_vsSlots[index] = nullptr;
}

bool Reserve() {
  // When full, the top entry becomes ERR and no entry is added. The false answer tells the caller
  // to push no number either, otherwise the arithmetic stack would be one deeper than the type
  // array.
  if (g_vsTop == 0) {
    g_vsOverflow = 1;
    FreeOwned(0);
    g_vsTypes[0] = kVsErr;
    return false;
  }
  --g_vsTop;
  return true;
}

// After true the caller must push exactly one number, after false none. A refused slot pointer
// still belongs to the caller.
bool PushEntry(uint8_t type, void* slot) {
  if (!Reserve()) return false;
  g_vsTypes[g_vsTop] = type;
  g_vsSlots[g_vsTop] = slot;
  return true;
}

// Returns null both for a text longer than a block may be and when memory runs out, so callers
// treat the two alike. The length check also keeps the 16-bit size from wrapping.
char* CopyText(const char* s) {
  size_t n = std::strlen(s) + 1;
  if (n > kBlockSizeMaxText) return nullptr;
  char* copy = static_cast<char*>(MemAlloc(uint16_t(n)));
  if (copy) std::memcpy(copy, s, n);
  return copy;
}

// Exchanges entry n with the top keeping both types whole (flags too).
void RawSwap(int n) {
  if (n <= 0 || g_vsTop + n >= kVsCapacity) return;
  // The number moves together with type, slot and origin. Origins have to move here because the
  // from-cell flags are kept.
  ArithExchangeNth(n);
  int a = g_vsTop, b = g_vsTop + n;
  uint8_t t = g_vsTypes[a];
  g_vsTypes[a] = g_vsTypes[b];
  g_vsTypes[b] = t;
  void* s = g_vsSlots[a];
  g_vsSlots[a] = g_vsSlots[b];
  g_vsSlots[b] = s;
  CellAddr o = g_vsOrigins[a];
  g_vsOrigins[a] = g_vsOrigins[b];
  g_vsOrigins[b] = o;
}

}  // namespace vs_detail

using namespace vs_detail;

uint16_t ValueStackInit() {
  // Frees the owned texts of an abandoned evaluation before the top is reset. On the first call
  // the stack is already empty and the loop does nothing. No numbers are popped here, that side is
  // left to ArithInit.
  while (g_vsTop < kVsCapacity) {
    FreeOwned(g_vsTop);
    ++g_vsTop;
  }
  g_vsTop = kVsCapacity;
  g_vsEmptyMark = kVsCapacity;
  g_vsOverflow = 0;
  g_vsArgStatus = 0;
  if (g_vsEvalArena != kArenaNone) ArenaClose(g_vsEvalArena);
  g_vsEvalArena = ArenaOpen();
  g_vsEvalStorageUsed = 0;
  g_vsReleaseList = nullptr;
  ArithInit();
  // Without an arena the stack is still reset and usable for plain values, but the caller is told
  // about the lack of memory.
  return g_vsEvalArena == kArenaNone ? msg::kOutOfMemory : 0;
}

// --- queries and rearrangement ---------------------------------------------

uint8_t VsTopType() {
  if (g_vsTop >= kVsCapacity) return 0;
  return uint8_t(g_vsTypes[g_vsTop] & ~kVsFromCell);
}

uint8_t VsTopIsRange() { return VsTopType() == kVsRange ? kVsRange : 0; }

ValueStackEntry VsEntry(int n) {
  int i = g_vsTop + n;
  // Out-of-range requests give an entry of type 0. Unlike VsTopType, a valid entry comes back with
  // its from-cell flag.
  if (n < 0 || i >= kVsCapacity) return ValueStackEntry{0, nullptr, 0};
  return ValueStackEntry{g_vsTypes[i], g_vsSlots[i], g_vsOrigins[i]};
}

// The pointer still belongs to the entry: an owned text is gone once the entry is popped or
// dropped.
void* VsPeekSlot(int n) {
  int i = g_vsTop + n;
  return (n < 0 || i >= kVsCapacity) ? nullptr : g_vsSlots[i];
}

void VsSwapNth(int n) {
  if (n <= 0 || g_vsTop + n >= kVsCapacity) return;
  ArithExchangeNth(n);
  int a = g_vsTop, b = g_vsTop + n;
  if ((g_vsTypes[a] & g_vsTypes[b] & kVsNumber)) return;
  void* s = g_vsSlots[a];
  g_vsSlots[a] = g_vsSlots[b];
  g_vsSlots[b] = s;
  // Both flags are cleared because the origins are not exchanged here; a kept flag would point at
  // the other entry's cell. RawSwap is the variant that keeps them.
  uint8_t t = g_vsTypes[a];
  g_vsTypes[a] = uint8_t(g_vsTypes[b] & ~kVsFromCell);
  g_vsTypes[b] = uint8_t(t & ~kVsFromCell);
}

void VsSwap() { VsSwapNth(1); }

namespace {
// Duplicates entry n; keepOrigin keeps flag 0x10 and the origin.
void DupNth(int n, bool keepOrigin) {
  if (n < 0 || g_vsTop + n >= kVsCapacity) {
    g_vsOverflow = 1;
    return;
  }
  if (!Reserve()) return;
  // Reserve has already moved the top down by one, so the source is one index further away. The
  // arithmetic stack has not grown yet, hence plain n in ArithCopyNth.
  int src = g_vsTop + 1 + n;
  ArithCopyNth(n);
  uint8_t t = g_vsTypes[src];
  g_vsTypes[g_vsTop] = keepOrigin ? t : uint8_t(t & ~kVsFromCell);
  g_vsSlots[g_vsTop] = (t & kVsNumber) ? nullptr : g_vsSlots[src];
  if (keepOrigin && (t & kVsFromCell)) g_vsOrigins[g_vsTop] = g_vsOrigins[src];
  // The slot copied above is the source's own block. It is replaced by a separate copy so that
  // each entry frees its own text, and if the copy fails the new entry becomes ERR with an empty
  // slot.
  if (t == kVsOwnedString && g_vsSlots[src]) {
    char* copy = CopyText(static_cast<const char*>(g_vsSlots[src]));
    g_vsSlots[g_vsTop] = copy;
    if (!copy) g_vsTypes[g_vsTop] = kVsErr;
  }
}
}  // namespace

void VsDup() { DupNth(0, false); }
void VsDupNth(int n) { DupNth(n, false); }
void VsDupNthKeepOrigin(int n) { DupNth(n, true); }

void VsStoreBelow(int n) {
  if (n <= 0 || g_vsTop + n >= kVsCapacity) return;
  int a = g_vsTop, b = g_vsTop + n;
  // The overwritten entry gives up its text first, since its slot is about to be replaced. The
  // exchange then brings its number to the top, where ArithPop removes it.
  FreeOwned(b);
  ArithExchangeNth(n);
  ArithPop();
  g_vsTypes[b] = uint8_t(g_vsTypes[a] & ~kVsFromCell);
  // Ownership of a text passes to the lower entry. The old slot still has the pointer, but it
  // leaves the live range with the increment and PushEntry overwrites it on reuse.
  g_vsSlots[b] = g_vsSlots[a];
  ++g_vsTop;
}

void VsDropBelowTop(int n) {
  // Each round overwrites the entry under the top: 3 2 1, top first, becomes 3 1 and then 3. It
  // stops with one entry left, however large n is.
  for (int i = 0; i < n && VsDepth() > 1; ++i) VsStoreBelow(1);
}

void VsSinkTop(int n) {
  // Swapping from the deepest place upward keeps the passed entries in order: 3 2 1 with n = 2
  // becomes 1 2 3, then 2 1 3. Places beyond the bottom are ignored by RawSwap, so an n that is
  // too large sinks the top to the very bottom.
  for (int k = n; k >= 1; --k) RawSwap(k);
}

void VsInsertZeroBelow(int n) {
  VsPushZero();
  VsSinkTop(n);
}

// --- pushes -------------------------------------------------------------------

void VsPushZero() {
  if (PushEntry(kVsNumber, nullptr)) ArithPushZero();
}
void VsPushOne() {
  if (PushEntry(kVsNumber, nullptr)) ArithPushOne();
}
void VsPushPi() {
  if (PushEntry(kVsNumber, nullptr)) ArithPushPi();
}
// The return value is the size of the operand in bytes and is the same when a full stack refused
// the push. The other pushes that return an int follow this pattern.
int VsPushShort(int16_t v) {
  if (PushEntry(kVsNumber, nullptr)) ArithPushShort(&v);
  return 2;
}
int VsPushUShort(uint16_t v) {
  if (PushEntry(kVsNumber, nullptr)) ArithPushUShort(&v);
  return 2;
}
int VsPushLong(int32_t v) {
  if (PushEntry(kVsNumber, nullptr)) ArithPushLong(&v);
  return 4;
}
int VsPushFloat4(const float* p) {
  if (PushEntry(kVsNumber, nullptr)) ArithPushFloat4(p);
  return 4;
}
int VsPushFloat8(const double* p) {
  if (PushEntry(kVsNumber, nullptr)) ArithPushFloat8(p);
  return 8;
}
void VsPushFloat10(const long double* p) {
  if (PushEntry(kVsNumber, nullptr)) ArithPushFloat10(p);
}
void VsPushPacked16(uint16_t w) {
  if (PushEntry(kVsNumber, nullptr)) ArithPushPacked(w);
}
void VsPushDecimal(const DecimalRecord* r) {
  if (PushEntry(kVsNumber, nullptr)) ArithPushDecimal(r);
}
void VsPushErr() {
  if (PushEntry(kVsErr, nullptr)) ArithCall(kArithPushErrValue);
}
// ERR and NA have the same number behind them, so only the type byte tells them apart.
void VsPushNa() {
  if (PushEntry(kVsNa, nullptr)) ArithCall(kArithPushErrValue);
}
void VsPushBlank() {
  if (PushEntry(kVsBlank, nullptr)) ArithPushZero();
}
// The text is borrowed: it must stay valid and unchanged until the entry is gone. The zero pushed
// with it is what numeric pops and comparisons see.
int VsPushStringRef(const char* s) {
  if (PushEntry(kVsStringRef, const_cast<char*>(s))) ArithPushZero();
  return 4;
}
void VsPushLabelText(const char* label) {
  // The entry starts after the prefix character, so 'hello is seen as hello.
  if (PushEntry(kVsLabel, const_cast<char*>(label) + 1)) ArithPushZero();
}
void VsPushOwnedString(char* block) {
  if (PushEntry(kVsOwnedString, block)) {
    ArithPushZero();
  } else if (block) {
    // The block passes to the stack in every case, so a refused push has to free it here. The
    // caller must not touch it afterwards.
    MemFree(block, uint16_t(std::strlen(block) + 1));
  }
}
void VsPushStringCopy(const char* s) {
  char* copy = s ? CopyText(s) : nullptr;
  if (!copy) {
    VsPushErr();
    return;
  }
  VsPushOwnedString(copy);
}
int VsPushRange(const void* rangeDesc) {
  if (PushEntry(kVsRange, const_cast<void*>(rangeDesc))) ArithPushZero();
  return 4;
}
void VsPushRangeCopy(const void* refRecord) {
  uint8_t desc[kRangeDescSize];
  ArgRangeDesc(desc, refRecord);
  // The descriptor is built in a local array and would vanish on return, so the entry gets a copy
  // in the evaluation arena. It needs no freeing of its own.
  void* copy = ArenaAlloc(kRangeDescSize, kSlotScratch0, g_vsEvalArena);
  if (!copy) {
    VsPushErr();
    return;
  }
  std::memcpy(copy, desc, kRangeDescSize);
  g_vsEvalStorageUsed = 1;
  VsPushRange(copy);
}

int VsPushTyped(uint8_t code, const void* payload) {
  void* ptr = nullptr;
  switch (code) {
    case kVsNumber: {
      long double v = 0;
      // Copied byte by byte, so the payload needs no alignment.
      std::memcpy(&v, payload, 10);
      VsPushFloat10(&v);
      return 10;
    }
    case kVsLabel:
      std::memcpy(&ptr, payload, sizeof ptr);
      // The pointer is used as it stands, without the step over a prefix that VsPushLabelText
      // makes.
      if (PushEntry(kVsLabel, ptr)) ArithPushZero();
      return sizeof ptr;
    case kVsStringRef:
      std::memcpy(&ptr, payload, sizeof ptr);
      VsPushStringRef(static_cast<const char*>(ptr));
      return sizeof ptr;
    case kVsOwnedString: {
      std::memcpy(&ptr, payload, sizeof ptr);
      const char* s = static_cast<const char*>(ptr);
      int n = s ? int(std::strlen(s)) + 1 : 0;
      // The stack gets its own copy and the payload's text remains the caller's. The returned
      // count is the text length plus 1, not the size of the pointer.
      VsPushOwnedString(s ? CopyText(s) : nullptr);
      return n;
    }
    case kVsRange: {
      // The descriptor is the payload itself; the entry points at it.
      VsPushRange(payload);
      return kRangeDescSize;
    }
    case kVsErr:
      VsPushErr();
      return 0;
    case kVsNa:
      VsPushNa();
      return 0;
    default:
      VsPushBlank();
      return 10;
  }
}

// --- pops -----------------------------------------------------------------------

namespace {
// Class code of the top entry for the pops.
int PopClass() {
  uint8_t t = uint8_t(g_vsTypes[g_vsTop] & ~kVsFromCell);
  if (t == kVsErr) return kVsClassErr;
  if (t == kVsNa) return kVsClassNa;
  // Blanks, texts and ranges count as ordinary numbers here, and their value is the zero pushed
  // with them.
  return 1;
}
bool Empty() {
  if (g_vsTop < kVsCapacity) return false;
  g_vsOverflow = 1;
  return true;
}
// Frees what the top entry owns and removes its type byte (the numeric
// value is already popped).
void PopType() {
  FreeOwned(g_vsTop);
  ++g_vsTop;
}
}  // namespace

int VsPopFloat10(long double* out) {
  if (Empty()) {
    *out = 0;
    return kVsClassErr;
  }
  // The class has to be read before PopType, which moves the top past the type byte.
  int c = PopClass();
  long double v = 0;
  ArithPopFloat10(&v);
  *out = v;
  PopType();
  return c;
}

int VsPopFloat8(double* out) {
  if (Empty()) {
    *out = 0;
    return kVsClassErr;
  }
  int c = PopClass();
  ArithPopFloat8(out);
  PopType();
  return c;
}

int VsPopFloat4(float* out) {
  if (Empty()) {
    *out = 0;
    return kVsClassErr;
  }
  int c = PopClass();
  ArithPopFloat4(out);
  PopType();
  return c;
}

int16_t VsPopShort() {
  // A number can give the same value, so only g_vsOverflow tells an empty stack apart.
  if (Empty()) return -32768;
  int16_t v = 0;
  ArithPopShort(&v);
  PopType();
  return v;
}

int16_t VsPopShortTrunc() {
  if (Empty()) return -32768;
  // The integer part replaces the number in place, so the pop that follows has no fraction left to
  // round.
  ArithCall(kArithIntPart);
  return VsPopShort();
}

int32_t VsPopLong() {
  if (Empty()) return INT32_MIN;
  int32_t v = 0;
  ArithPopLong(&v);
  PopType();
  return v;
}

int32_t VsPopLongTrunc() {
  if (Empty()) return INT32_MIN;
  ArithCall(kArithIntPart);
  return VsPopLong();
}

char* VsPopString() {
  if (Empty()) return nullptr;
  uint8_t t = uint8_t(g_vsTypes[g_vsTop] & ~kVsFromCell);
  char* out = nullptr;
  if (t == kVsOwnedString) {
    out = static_cast<char*>(g_vsSlots[g_vsTop]);
    // The caller becomes the owner. Clearing the slot keeps PopType from freeing the block that is
    // being returned.
    g_vsSlots[g_vsTop] = nullptr;  // handed over
  } else if ((t & kVsMaskText) && g_vsSlots[g_vsTop]) {
    // Borrowed text is copied, so the caller frees the result in either case. An entry that is not
    // text gives null but is removed all the same.
    out = CopyText(static_cast<const char*>(g_vsSlots[g_vsTop]));
  }
  ArithPop();
  PopType();
  return out;
}

// The type is not checked, so the caller must know that the top is a range, as VsPopAny does.
void* VsPopRange() {
  if (Empty()) return nullptr;
  void* s = g_vsSlots[g_vsTop];
  ArithPop();
  PopType();
  return s;
}

int VsPopAny(VsAnyValue* out) {
  if (Empty()) return kVsClassErr;
  uint8_t t = uint8_t(g_vsTypes[g_vsTop] & ~kVsFromCell);
  // The type decides which member of the result is filled, and the class code tells the caller
  // which one to read. On an empty stack nothing is written.
  if (t & kVsMaskText) {
    char* s = VsPopString();
    out->pointer = s;
    return s ? kVsClassString : kVsClassErr;
  }
  if (t == kVsRange) {
    out->pointer = VsPopRange();
    return kVsClassRange;
  }
  long double v;
  int c = VsPopFloat10(&v);
  out->number = v;
  return c;
}

uint16_t VsTopPacked16() {
  if (g_vsTop >= kVsCapacity || !(g_vsTypes[g_vsTop] & kVsNumber)) return 0;
  uint16_t w = ArithEncodePacked();
  // A zero word means the number has no packed form, and the entry then stays. On success only the
  // type side moves here, so ArithEncodePacked must have taken the number off its own stack.
  if (w) ++g_vsTop;
  return w;
}

int VsPopDecimal(DecimalRecord* out, int digits) {
  if (Empty()) return 1;
  // The exponent is an input to the conversion: two decimal places are passed as -2. If the
  // conversion fails, the type entry stays in place.
  out->exponent = int8_t(-digits);
  if (ArithPopDecimal(out) != 0) return 1;
  PopType();
  return 0;
}

// --- drops ----------------------------------------------------------------------

void VsDropOne() {
  if (Empty()) return;
  ArithPop();
  PopType();
}

void VsDropTwo() {
  VsDropOne();
  VsDropOne();
}

void VsDropMany(int n) {
  for (int i = 0; i < n; ++i) VsDropOne();
}

void VsDropManyPushErr(int n) {
  VsDropMany(n);
  VsPushErr();
}

uint16_t RoundTo14Switch = 0;

void VsRoundSignificant(int n) {
  const int e = ArithDecimalExponent();
  if (e == -128 || e == -127) return;  // zero, or beyond what is rounded
  // The leading digit stands at 10 to the exponent: n digits from it end
  // n - 1 places further down.
  const int places = n - 1 - e;
  if (places < -100 || places > 116) return;
  ArithRoundPlaces(int16_t(places));
}

int ValueRoundIfSwitch(long double* p) {
  if (RoundTo14Switch != 1) return 0;
  // The value passes through the stack, so one free entry is needed. The depth is the same
  // afterwards.
  VsPushFloat10(p);
  VsRoundSignificant(14);
  VsPopFloat10(p);
  return 0;
}

// --- comparison -----------------------------------------------------------------

namespace {
// Kind order of the modes that order different kinds: blank < text < NA <
// number < ERR; a range sorts with the numbers (its value is 0).
int KindRank(uint8_t t) {
  if (t == kVsBlank) return 0;
  if (t & kVsMaskText) return 1;
  if (t == kVsNa) return 2;
  if (t == kVsErr) return 4;
  return 3;
}
int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }
const char* TextOf(int index) {
  const char* s = static_cast<const char*>(g_vsSlots[index]);
  return s ? s : "";
}
}  // namespace

// Answers the sign of the top against the entry below and leaves both on the stack. With fewer
// than two entries it raises g_vsOverflow and answers 0, which by itself looks like equality.
int VsCompare(int mode) {
  if (VsDepth() < 2) {
    g_vsOverflow = 1;
    return 0;
  }
  int ti = g_vsTop, ui = g_vsTop + 1;
  uint8_t t = uint8_t(g_vsTypes[ti] & ~kVsFromCell);
  uint8_t u = uint8_t(g_vsTypes[ui] & ~kVsFromCell);
  bool tText = (t & kVsMaskText) != 0, uText = (u & kVsMaskText) != 0;
  if (tText && uText) {
    switch (mode) {
      case 1: return Sign(StrCompareCollated(TextOf(ti), TextOf(ui), 1));
      case 2: return Sign(StrCompareNoCase(TextOf(ti), TextOf(ui)));
      // The wildcard match answers non-zero on a match: equal, as the
      // other modes answer 0 for equal texts.
      case 3: return StrCompareWildcard(TextOf(ti), TextOf(ui)) ? 0 : 1;
      default: return Sign(StrCompareCollated(TextOf(ti), TextOf(ui), 0));
    }
  }
  // These modes compare the numbers even for mixed kinds, so a blank or a text counts as 0.
  if (mode == 0 || mode == 2) return ArithCompare();
  int rt = KindRank(t), ru = KindRank(u);
  if (rt != ru) return rt > ru ? 1 : -1;
  // Entries of the same kind without a value of their own are equal, except in mode 4, where such
  // a pair is reported as different.
  if (t == kVsBlank || t == kVsErr || t == kVsNa) return mode == 4 ? 1 : 0;
  return ArithCompare();
}

// --- numeric forwarders -------------------------------------------------------

void VsTruncate() { ArithCall(kArithIntPart); }
void VsSinRaw() { ArithCall(kArithSin); }
void VsCosRaw() { ArithCall(kArithCos); }
int VsTopIsZero() { return ArithIsZero(); }
int VsTopSign() { return ArithSign(); }
// Unlike VsCompare, this looks at neither types nor depth, so the caller must have two entries
// ready.
int VsCompareTop2() { return ArithCompare(); }
int VsCompareShort(int16_t n) { return ArithCompareShort(n); }
int VsCompareLong(int32_t n) { return ArithCompareLong(n); }
// Operations outside the allowed span answer 0 without a call. The type array is not adjusted, so
// an operation used here must leave the number of entries as it was.
int VsArithRaw(int op, void* p, int32_t n) {
  if (op < 0 || op >= kArithPushFloat10Entry) return 0;
  return ArithCall(op, p, n);
}
