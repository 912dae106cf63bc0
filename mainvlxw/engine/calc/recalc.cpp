// Change tracking, the recent-change list, the formula chain and the
// evaluation and mark passes.
#include <cstddef>
#include <cstring>
#include <vector>

#include <emmintrin.h>

#include <win/kernel.h>

#include "vlxassert.h"
#include "calc_deps.h"
#include "cellstore.h"
#include "events.h"
#include "formula.h"
#include "formula_linear.h"
#include "recalc.h"
#include "recalc_internal.h"
#include "refrecord.h"
#include "undo.h"
#include "valstack.h"

RecalcSettings g_recalcSettings = {1, 0, 1, 0};
RecalcState g_recalc;
uint16_t g_recalcBackground = 0;
uint32_t g_recalcDeadline = 0;
uint16_t g_engineBusy = 0;
FormulaCellHeader* g_formulaHead = nullptr;
FormulaCellHeader* g_formulaTail = nullptr;
uint32_t g_formulaCount = 0;
uint32_t g_recalcEvaluations = 0;

namespace {
CellAddr g_recent[kRecentChangesMax];
int g_recentCount = 0;
// One bit for each address in the list, by the low bits of its row and
// column: a change whose bit is clear is not in the list, and the scan is
// left out. Cleared with the list.
uint64_t g_recentBits = 0;
constexpr CellAddr kNoCell = 0xFFFFFFFFu;

uint64_t RecentBit(CellAddr a) { return uint64_t{1} << ((a ^ (a >> 24)) & 63); }

std::vector<FormulaCellHeader*> g_chainHint;

// RecalcMarkAll leaves the marks to the next pass from the chain's head,
// which takes every formula up to this one as marked; null when no marking
// waits. A walk that reads the marks before then sets them first. The
// pointer is compared, never followed; a formula leaving the chain sets the
// marks first.
FormulaCellHeader* g_markAllUpTo = nullptr;

// Marks from f to upTo (or to the end of the chain).
void MarkFrom(FormulaCellHeader* f, const FormulaCellHeader* upTo) {
  for (; f; f = f->next) {
    f->flags |= kFormulaNeedsEval;
    if (f == upTo) break;
  }
}
}  // namespace

namespace calc {

void ChainHint::Start(const FormulaCellHeader* head) {
  list = g_chainHint.data();
  const size_t size = g_chainHint.size();
  at = 0;
  limit = head && size > kAhead && list[0] == head ? size - kAhead : 0;
  for (size_t i = 1; limit && i < kAhead; ++i) __builtin_prefetch(list[i]);
}

void ChainHintReset() {
  g_chainHint.clear();
  g_chainHint.reserve(g_formulaCount);
}

void ChainHintAdd(FormulaCellHeader* f) { g_chainHint.push_back(f); }

void MarksSettle() {
  if (!g_markAllUpTo) return;
  const FormulaCellHeader* upTo = g_markAllUpTo;
  g_markAllUpTo = nullptr;
  MarkFrom(g_formulaHead, upTo);
}

}  // namespace calc

namespace calc {

void DeadlineSet() { g_recalcDeadline = GetTickCount() + kRecalcSliceMs; }

CellAddr CodeCellAddr(const uint8_t* element) {
  CellAddr a;
  std::memcpy(&a, element + 1, 4);
  return a & ~CellAddr(0xE000);  // the relative flags of the row
}

bool RangeOfRecord(const void* record, uint8_t desc[10]) {
  ArgRangeDesc(desc, record);
  CellAddr s;
  std::memcpy(&s, desc + 2, 4);
  return s != kNoCell;
}

namespace {
// Most code is cells, constants and arithmetic, read here in one loop: 1
// when a cell is marked, 0 when none is, -1 for code with anything else
// (the element walk below answers; cell tests change nothing).
int PlainOperandsMarked(const uint8_t* p) {
  for (;;) {
    switch (*p) {
      case kFcEnd:
        return 0;
      case kFcCell:
        if (CellMarkTest(CodeCellAddr(p))) return 1;
        p += 5;
        break;
      case kFcPacked:
        p += 3;
        break;
      case kFcNumber:
      case kFcBadNumber:
        p += 11;
        break;
      case kFcParen:
      case kFcNegate:
      case kFcAdd:
      case kFcSub:
      case kFcMul:
      case kFcDiv:
      case kFcPlus:
        ++p;
        break;
      default:
        return -1;
    }
  }
}
}  // namespace

bool OperandsMarked(FormulaCellHeader* f) {
  const uint8_t* p = FormulaCode(f);
  if (const int plain = PlainOperandsMarked(p); plain >= 0) return plain != 0;
  for (;;) {
    uint8_t code = 3;
    p = CodeOperandNext(p, &code);
    if (code == 3) return false;
    if (code == 1) {
      if (CellMarkTest(CodeCellAddr(p))) return true;
    } else if (code == 2) {
      auto* rec = static_cast<uint8_t*>(CodeRecord(p));
      if (rec) {
        if (rec[0] & kRefTouched) return true;
        const int kind = rec[0] & kRefKindMask;
        if ((kind == kRefRange || kind == kRefIndirect || kind == kRefDesc) && (g_recalc.walkFlags & kWalkMarksUsed)) {
          uint8_t desc[10];
          if (RangeOfRecord(rec, desc) && CellMarkTestBox(desc)) {
            if (kind == kRefRange && (rec[0] & kRefShared)) {
              rec[0] = uint8_t(rec[0] | kRefTouched);
              g_recalc.walkFlags |= kWalkClearCachedTouched;
            }
            return true;
          }
        }
      }
    }
    p = CodeElementLength(p);
  }
}

namespace {
// The box of rows first, last and columns first, last taken in by a
// sheet's change box.
inline void WidenChangeBoxBy(unsigned sheet, uint16_t top, uint16_t left, uint16_t bottom, uint16_t right) {
  uint16_t* box = g_sheetCellTable[sheet].changeBox;
  if (box[0] == 0xFFFF) {
    box[0] = top, box[1] = left, box[2] = bottom, box[3] = right;
    return;
  }
  if (top < box[0]) box[0] = top;
  if (bottom > box[2]) box[2] = bottom;
  if (left < box[1]) box[1] = left;
  if (right > box[3]) box[3] = right;
}

inline void WidenChangeBox(CellAddr a) {
  const uint16_t row = uint16_t(CellAddrRow(a)), col = uint16_t(CellAddrColumn(a));
  WidenChangeBoxBy(CellAddrSheet(a), row, col, row, col);
}

// The change box of one sheet widened in hand and taken into the sheet's
// own at the end (or when a cell of another sheet comes): for a walk that
// reads no change box meanwhile. The edges are one vector of the address's
// two halves, the row and the column with the sheet below it (one sheet:
// they order as the column does), twice: once as they are for the first
// row and column, once inverted for the last ones, so that one minimum
// widens all four. The lanes' minimum is signed: the top bit is flipped.
struct ChangeBoxInHand {
  static constexpr unsigned kNone = ~0u;
  unsigned sheet = kNone;
  __m128i edges = _mm_setzero_si128();
  static __m128i Lanes(CellAddr a) {
    const __m128i v = _mm_cvtsi32_si128(int(a));
    const __m128i flip = _mm_set_epi32(0, 0, 0x7FFF7FFF, int(0x80008000u));
    return _mm_xor_si128(_mm_unpacklo_epi32(v, v), flip);
  }
  __attribute__((always_inline)) void Widen(CellAddr a) {
    const __m128i v = Lanes(a);
    if (CellAddrSheet(a) != sheet) {
      Flush();
      sheet = CellAddrSheet(a);
      edges = v;
      return;
    }
    edges = _mm_min_epi16(edges, v);
  }
  void Flush() {
    if (sheet == kNone) return;
    alignas(16) uint16_t e[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(e), edges);
    WidenChangeBoxBy(sheet, uint16_t(e[0] ^ 0x8000), uint16_t((e[1] ^ 0x8000) >> 8), uint16_t(e[2] ^ 0x7FFF),
                     uint16_t((e[3] ^ 0x7FFF) >> 8));
    sheet = kNone;
  }
};
}  // namespace

// What a pass knows between its evaluations: FormulaLeanReady() as it last
// answered (only the general walk can change it), and the formula it
// evaluated last through the linear walk with its value (none after any
// other walk: the general one may have changed any cell).
struct PassState {
  bool leanReady = FormulaLeanReady();
  lean::Held last;
};

// The pass's own copy, inlined into its loop with the linear walk, so that
// the value of one formula reaches the next in a register.
__attribute__((always_inline)) inline void EvaluateInline(FormulaCellHeader* f, bool* changed, PassState* ps) {
  g_recalc.underEvaluation = f->addr;
  g_evalHome = f->addr;
  ++g_recalcEvaluations;
  if (ps->leanReady) {
    long double v;
    ps->last.cacheCell = lean::CacheCellNow();
    // The cell store switched, cells are not where their bodies are.
    if (g_cellStoreSwitched) ps->last.cell = nullptr;
    if (lean::LinearRun(FormulaCode(f), &v, ps->last) == 1) {
      *changed = lean::LeanStore(f, true, v) != 0;
      if (!g_cellStoreSwitched) {
        ps->last.cell = f;
        ps->last.value = v;
        ps->last.held = true;
        ps->last.span = -1;
      }
      return;
    }
    ps->last.cell = nullptr;
    const int lean = FormulaEvalStoreStack(f);
    if (lean >= 0) {
      *changed = lean != 0;
      return;
    }
  }
  FormulaEval(FormulaCode(f));
  *changed = FormulaResultStore(f) != 0;
  ps->leanReady = FormulaLeanReady();
  ps->last.cell = nullptr;
}

void EvaluateOne(FormulaCellHeader* f, bool* changed) {
  PassState ps;
  EvaluateInline(f, changed, &ps);
}

// Where a pass stands between two formulas: the marks RecalcMarkAll left
// (every formula up to markedUpTo is marked while allMarked holds), and
// whether the formula before forces the next one.
struct PassWalk {
  const FormulaCellHeader* markedUpTo;
  bool allMarked;
  bool forced;
};

// What a stretch carries from one formula to the next, handed to a run of
// chain links and back.
struct StretchCarry {
  ChainHint hint;
  lean::Held near;
  const FormulaCellHeader* markedUpTo;
  bool allMarked, forced;
  uint32_t evaluations;
  ChangeBoxInHand box;
};

// The four bytes of a formula from its code length on: the length (and the
// order's state bits), the flags and the first byte of the code, which in a
// link is its cell operand. The operand's address after it is read once the
// length is a tail's (at least 10 bytes).
inline uint32_t FormulaHeadWord(const FormulaCellHeader* f) {
  uint32_t w;
  std::memcpy(&w, &f->codeLengthState, 4);
  return w;
}
constexpr uint32_t kHeadKeyMask = 0xFF000FFFu;  // the length and the code's first byte

// A run of chain links, formulas each of which reads the one before it,
// whose value is held with its bound, and has the tail of code the run
// holds, of an operator kOp and codes of kLength bytes: from the first
// (which has the tail and reads the formula held), as many as follow, each
// with the stretch's bookkeeping. The operation and the refusals are the
// short read's (a link it would refuse ends the run, the stretch's
// general step then takes it). All that the run reads from one link to the
// next is in registers: it calls nothing and writes only the formulas it
// evaluates, their dependents and, when a sheet changes, the change box. The
// formula after the last link taken (null at the chain's end); *taken
// counts the links.
template <uint8_t kOp, unsigned kLength>
__attribute__((noinline)) FormulaCellHeader* ChainLinks(FormulaCellHeader* f, StretchCarry* carry,
                                                        const lean::LinkTail& tail, uint32_t* taken) {
  ChainHint h = carry->hint;
  const FormulaCellHeader* const markedUpTo = carry->markedUpTo;
  bool allMarked = carry->allMarked, forced = carry->forced;
  uint32_t evaluations = 0;
  ChangeBoxInHand box = carry->box;
  // Nothing the run does changes it.
  const bool evaluatedOutside = g_recalc.evaluatedOutside != 0;
  const uint32_t key = (uint32_t{kFcCell} << 24) | kLength;
  const uint64_t first = tail.first, last = tail.last;
  const long double k = tail.value;
  const int kSpan = tail.span;
  const bool zero = tail.zero;
  const FormulaCellHeader* held = carry->near.cell;
  CellAddr heldAddr = held->addr;
  long double x = carry->near.value;
  int xSpan = carry->near.span;
  for (;;) {
    const uint32_t head = FormulaHeadWord(f);
    const uint8_t flags = uint8_t(head >> 16);
    if ((head & kHeadKeyMask) != key) break;
    if (!forced && !allMarked && !(flags & kFormulaNeedsEval)) break;
    if ((flags & kFormulaMarksOwnCell) || FormulaResultIsSpecial(f->result)) break;
    const uint8_t* code = FormulaCode(f);
    if ((CodeLong(code + 1) & ~kRefRelMask) != heldAddr) break;
    if (lean::LinkTail::Word(code, kLength, true) != first || lean::LinkTail::Word(code, kLength, false) != last)
      break;
    long double v;
    int bound;
    if constexpr (kOp == kFcAdd || kOp == kFcSub) {
      v = kOp == kFcAdd ? x + k : x - k;
      bound = (xSpan > kSpan ? xSpan : kSpan) + 64;
    } else {
      if constexpr (kOp == kFcDiv) {
        if (zero) break;
        v = x / k;
      } else {
        v = x * k;
      }
      bound = xSpan + kSpan;
    }
    if (bound > lean::kSpanMax) break;
    if (f == markedUpTo) allMarked = false;
    forced = false;
    if ((flags & (kFormulaNeedsEval | kFormulaVolatile)) == kFormulaNeedsEval)
      f->flags = uint8_t(flags & ~kFormulaNeedsEval);
    FormulaCellHeader* next = f->next;
    ++evaluations;
    const bool changed = lean::PlainStore(f->result, v) != 0;
    held = f;
    heldAddr = f->addr;
    x = v;
    xSpan = lean::HeldSpan(v, bound);
    if (changed || (flags & kFormulaPassOn)) {
      box.Widen(heldAddr);
    } else if (!evaluatedOutside) {
      f = next;
      if (!f || xSpan < 0) break;
      continue;
    }
    FormulaCellHeader* d = f->dependent;
    if (flags & kFormulaForcesNext) {
      forced = true;
      if (d == next) d = nullptr;
    }
    if (d) d->flags |= kFormulaNeedsEval;
    f = next;
    if (!f || xSpan < 0) break;
  }
  // No prefetch of the links ahead: a chain filled down or copied lies in
  // its pool in the order of its links, which the processor's own prefetch
  // follows, and the hint's step for each link costs more than it brings.
  h.Skip(evaluations);
  carry->hint = h;
  carry->allMarked = allMarked;
  carry->forced = forced;
  carry->box = box;
  carry->evaluations += evaluations;
  if (evaluations) {
    carry->near.cell = held;
    carry->near.value = x;
    carry->near.held = true;
    carry->near.span = xSpan;
  }
  *taken = evaluations;
  return f;
}

// The run of links for the tail held: its operator and length chosen once.
FormulaCellHeader* ChainLinksOf(FormulaCellHeader* f, StretchCarry* carry, const lean::LinkTail& tail,
                                uint32_t* taken) {
  const bool real = tail.length == lean::LinkTail::kRealLength;
  switch (tail.op) {
    case kFcAdd:
      return real ? ChainLinks<kFcAdd, 18>(f, carry, tail, taken) : ChainLinks<kFcAdd, 10>(f, carry, tail, taken);
    case kFcSub:
      return real ? ChainLinks<kFcSub, 18>(f, carry, tail, taken) : ChainLinks<kFcSub, 10>(f, carry, tail, taken);
    case kFcMul:
      return real ? ChainLinks<kFcMul, 18>(f, carry, tail, taken) : ChainLinks<kFcMul, 10>(f, carry, tail, taken);
    default:
      return real ? ChainLinks<kFcDiv, 18>(f, carry, tail, taken) : ChainLinks<kFcDiv, 10>(f, carry, tail, taken);
  }
}
static_assert(lean::LinkTail::kRealLength == 18 && lean::LinkTail::kPackedLength == 10);

// The pass over formulas that need no call out between them: each marked
// or forced (or skipped where the marks hold no cell bits), with no mark of
// its own cell to set, its code taken by the linear walk without calls and
// a cached result that is not special; the pass unsliced and the
// dependents up to date. Nothing else then runs from one evaluation to the
// next, so the value of each formula stays in a register for the next one,
// which in a chain reads it. Stops at the end of the chain (null) or before
// the first formula it does not take (the walk changes nothing when it
// declines), which the pass's general step then takes; *evaluated tells
// whether it evaluated any. The bookkeeping is the general step's, but for
// a formula that forces its own dependent, which is the next one: the
// forcing stands for the dependent's mark (a pass stopping before the next
// formula sets it).
__attribute__((noinline)) FormulaCellHeader* PassStretch(FormulaCellHeader* f, PassWalk* w, ChainHint* hint,
                                                         PassState* ps, bool* evaluated) {
  RecalcState& r = g_recalc;
  ChainHint h = *hint;
  lean::Held near = ps->last;
  const FormulaCellHeader* const markedUpTo = w->markedUpTo;
  bool allMarked = w->allMarked, forced = w->forced;
  uint32_t evaluations = 0;
  ChangeBoxInHand box;
  // The bookkeeping of a formula evaluated to v of bound `bound`: the
  // formula after it.
  auto taken = [&](FormulaCellHeader* f, uint8_t flags, long double v, int bound)
      __attribute__((always_inline)) -> FormulaCellHeader* {
    h.Step(f);
    if (f == markedUpTo) allMarked = false;
    forced = false;
    if ((flags & (kFormulaNeedsEval | kFormulaVolatile)) == kFormulaNeedsEval)
      f->flags = uint8_t(flags & ~kFormulaNeedsEval);
    FormulaCellHeader* next = f->next;
    ++evaluations;
    const bool changed = lean::PlainStore(f->result, v) != 0;
    near.cell = f;
    near.value = v;
    near.held = true;
    near.span = lean::HeldSpan(v, bound);
    const bool passOn = changed || (flags & kFormulaPassOn);
    if (passOn) box.Widen(f->addr);
    if (passOn || r.evaluatedOutside) {
      FormulaCellHeader* d = f->dependent;
      if (flags & kFormulaForcesNext) {
        forced = true;
        if (d == next) d = nullptr;
      }
      if (d) d->flags |= kFormulaNeedsEval;
    }
    return next;
  };
  // The tail of the last link taken below.
  lean::LinkTail tail;
  for (;;) {
    // Links of a chain: a formula that reads the one evaluated just before,
    // whose value is held with its bound, through code of a tail shared
    // with the one before (or taken anew), starts a run of them.
    if (near.cell && near.held && near.span >= 0) {
      const uint8_t* code = FormulaCode(f);
      const unsigned length = FormulaCodeLength(f);
      if (code[0] == kFcCell && (CodeLong(code + 1) & ~kRefRelMask) == near.cell->addr &&
          (tail.Matches(code, length) || tail.Learn(code, length))) {
        StretchCarry carry{h, near, markedUpTo, allMarked, forced, evaluations, box};
        uint32_t taken = 0;
        FormulaCellHeader* after = ChainLinksOf(f, &carry, tail, &taken);
        if (taken) {
          h = carry.hint;
          near = carry.near;
          allMarked = carry.allMarked;
          forced = carry.forced;
          evaluations = carry.evaluations;
          box = carry.box;
          f = after;
          if (!f) break;
          continue;
        }
      }
    }
    const uint8_t flags = f->flags;
    if (!forced && !allMarked && !(flags & kFormulaNeedsEval)) {
      // Its operands are looked at: the general step.
      if (r.walkFlags & kWalkMarksHoldBits) break;
      h.Step(f);
      f = f->next;
      if (!f) break;
      continue;
    }
    if ((flags & kFormulaMarksOwnCell) || FormulaResultIsSpecial(f->result)) break;
    long double v;
    int bound;
    if (lean::LinearRun<false>(FormulaCode(f), &v, near, &bound) != 1) break;
    f = taken(f, flags, v, bound);
    if (!f) break;
  }
  // Read by nothing the stretch runs: set once.
  box.Flush();
  if (evaluations) {
    r.underEvaluation = near.cell->addr;
    g_evalHome = near.cell->addr;
    g_recalcEvaluations += evaluations;
    *evaluated = true;
  }
  *hint = h;
  ps->last = near;
  w->allMarked = allMarked;
  w->forced = forced;
  return f;
}

// One evaluation pass: 0 finished, 1 unfinished (slice ran out or restarted).
int EvaluationPass(bool sliced) {
  RecalcState& r = g_recalc;
  FormulaCellHeader* f;
  ChainHint hint;
  if (r.markPassInterrupted || !r.passInProgress) {
    r.passInProgress = 1;
    r.markPassInterrupted = 0;
    f = (r.walkFlags & kWalkChain) ? g_formulaHead : r.secondHead;
    hint.Start(f);
  } else {
    f = r.resume;
  }
  // The marks RecalcMarkAll left: taken as they stand when the walk starts
  // at the head, set first otherwise.
  PassWalk w{nullptr, false, false};
  if (g_markAllUpTo && f == g_formulaHead) {
    w.markedUpTo = g_markAllUpTo;
    g_markAllUpTo = nullptr;
  } else {
    MarksSettle();
  }
  w.allMarked = w.markedUpTo != nullptr;
  PassState ps;
  // Stopped before f, which is not the end: the marks it is owed are set.
  auto stop = [&] {
    if (w.forced) f->flags |= kFormulaNeedsEval;
    if (w.allMarked) MarkFrom(f, w.markedUpTo);
    r.resume = f;
    return 1;
  };
  // At the start and after each evaluation of the general step: formulas
  // skipped there (their operands looked at) stay there.
  bool tryStretch = true;
  while (f) {
    if (tryStretch && !sliced && ps.leanReady && !r.dependentsStale && !g_cellStoreSwitched && !g_evalResultCache.valid) {
      bool evaluated = false;
      f = PassStretch(f, &w, &hint, &ps, &evaluated);
      if (!f) break;
      if (evaluated && !r.passInProgress) return stop();
    }
    tryStretch = false;
    hint.Step(f);
    const uint8_t flags = f->flags;
    const bool marked = w.allMarked || (flags & kFormulaNeedsEval);
    if (f == w.markedUpTo) w.allMarked = false;
    if (!w.forced && !marked) {
      if (!(r.walkFlags & kWalkMarksHoldBits) || !OperandsMarked(f)) {
        f = f->next;
        continue;
      }
    }
    w.forced = false;
    // Written only when it changes: most passes leave most formulas' memory
    // clean.
    if ((flags & (kFormulaNeedsEval | kFormulaVolatile)) == kFormulaNeedsEval)
      f->flags = uint8_t(flags & ~kFormulaNeedsEval);
    FormulaCellHeader* next = f->next;
    bool changed;
    EvaluateInline(f, &changed, &ps);
    tryStretch = true;
    const bool passOn = changed || (f->flags & kFormulaPassOn);
    if (passOn) {
      if (sliced)
        CellMarkChanged(f->addr);
      else
        WidenChangeBox(f->addr);
    }
    if (passOn || r.evaluatedOutside) {
      if ((f->flags & kFormulaMarksOwnCell) || r.dependentsStale) {
        CellMarkSet(f->addr);
        r.walkFlags |= kWalkMarksHoldBits | kWalkMarksUsed;
      }
      if (!r.dependentsStale) {
        if (f->dependent) f->dependent->flags |= kFormulaNeedsEval;
        if (f->flags & kFormulaForcesNext) w.forced = true;
      }
    }
    f = next;
    if (!f) break;
    if (!r.passInProgress || (sliced && RecalcDeadlinePassed(GetTickCount()))) return stop();
  }
  const bool restarted = !r.passInProgress;
  r.walkFlags = uint16_t(r.walkFlags & ~(kWalkChain | kWalkMarksHoldBits));
  r.evaluatedOutside = 0;
  r.passInProgress = 0;
  r.resume = nullptr;
  return restarted ? 1 : 0;
}

int MarkPass(bool sliced) {
  RecalcState& r = g_recalc;
  MarksSettle();
  FormulaCellHeader* f = r.markPassInterrupted && r.markResume ? r.markResume : g_formulaHead;
  int n = 0;
  ChainHint hint;
  if (f == g_formulaHead) hint.Start(f);
  for (; f; f = f->next) {
    hint.Step(f);
    if (sliced && ++n % 50 == 0 && RecalcDeadlinePassed(GetTickCount())) {
      r.markResume = f;
      r.markPassInterrupted = 1;
      return 1;
    }
    if (!(f->flags & kFormulaNeedsEval) && (r.walkFlags & kWalkMarksHoldBits) && OperandsMarked(f))
      f->flags |= kFormulaNeedsEval;
  }
  r.markResume = nullptr;
  r.markPassInterrupted = 0;
  r.walkFlags = uint16_t(r.walkFlags & ~kWalkMarksHoldBits);
  return 0;
}

}  // namespace calc

using namespace calc;

// ---------------------------------------------------------------- the chain

void FormulaChainAppend(FormulaCellHeader* h) {
  if (g_recalc.rebuildInProgress) RebuildAbandon();
  if (g_chainHint.size() == g_formulaCount && (g_formulaCount ? g_chainHint.back() == g_formulaTail : !g_formulaTail))
    g_chainHint.push_back(h);
  h->prev = g_formulaTail;
  h->next = nullptr;
  if (g_formulaTail)
    g_formulaTail->next = h;
  else
    g_formulaHead = h;
  g_formulaTail = h;
  ++g_formulaCount;
}

void FormulaChainUnlink(FormulaCellHeader* h) {
  VLX_ASSERT(g_formulaCount > 0 && (h->prev != nullptr || g_formulaHead == h),
             "unlinking a formula that is not in the chain");
  if (g_recalc.rebuildInProgress) RebuildAbandon();
  // The marks are set while the formula is still in the chain: it keeps
  // its mark wherever it goes.
  MarksSettle();
  if (g_recalc.resume == h) g_recalc.passInProgress = 0;
  if (g_recalc.markResume == h) g_recalc.markResume = nullptr, g_recalc.markPassInterrupted = 0;
  if (h->prev)
    h->prev->next = h->next;
  else if (g_formulaHead == h)
    g_formulaHead = h->next;
  if (h->next)
    h->next->prev = h->prev;
  else if (g_formulaTail == h)
    g_formulaTail = h->prev;
  h->prev = h->next = nullptr;
  --g_formulaCount;
  // Other formulas may still name it as their single dependent: until the
  // order is built again, changes travel through the marks alone.
  g_recalc.dependentsStale = 1;
  RecalcOrderRebuildRequest(1);
}

// ---------------------------------------------------------------- changes

void RecalcFlushRecent() {
  if (g_recentCount == 0) return;
  for (int i = 0; i < g_recentCount; ++i) CellMarkSet(g_recent[i]);
  g_recalc.walkFlags |= kWalkChain | kWalkMarksHoldBits | kWalkMarksUsed;
  g_recentCount = 0;
  g_recentBits = 0;
}

int RecalcRecentCount() { return g_recentCount; }
CellAddr RecalcRecentAt(int i) { return i >= 0 && i < g_recentCount ? g_recent[i] : kNoCell; }

namespace {
// A changed cell joins the recent changes unless it is there already; a
// full list is flushed into the marks, and the cell marked with them.
void NoteRecent(CellAddr a) {
  const uint64_t bit = RecentBit(a);
  if (g_recentBits & bit)
    for (int i = g_recentCount - 1; i >= 0; --i)
      if (g_recent[i] == a) return;
  if (g_recentCount == kRecentChangesMax) {
    RecalcFlushRecent();
    CellMarkSet(a);
  } else {
    g_recent[g_recentCount++] = a;
    g_recentBits |= bit;
  }
}

// NoteRecent with the cells it would mark added to `out` in its order of
// marking instead.
void NoteRecentDeferred(CellAddr a, CellAddr* out, unsigned& k) {
  const uint64_t bit = RecentBit(a);
  if (g_recentBits & bit)
    for (int i = g_recentCount - 1; i >= 0; --i)
      if (g_recent[i] == a) return;
  if (g_recentCount == kRecentChangesMax) {
    for (int i = 0; i < g_recentCount; ++i) out[k++] = g_recent[i];
    out[k++] = a;
    g_recalc.walkFlags |= kWalkChain | kWalkMarksHoldBits | kWalkMarksUsed;
    g_recentCount = 0;
    g_recentBits = 0;
  } else {
    g_recent[g_recentCount++] = a;
    g_recentBits |= bit;
  }
}
}  // namespace

void CellNoteChanged(CellAddr a) {
  if (g_cellStoreSwitched) return;
  if (!g_recalc.rangeChangeOpen) {
    if (EventPostHooked(kEventCellChanged)) RaiseEventAfter(kEventCellChanged, 0, &a);
    SheetMarkChanged(CellAddrSheet(a));
    CellMarkChanged(a);
    NoteRecent(a);
  }
  RecalcNoteChange();
}

bool CellNotesWatched() { return EventPostHooked(kEventCellChanged); }

namespace {
// NoteRecentDeferred of each cell in turn for cells each given once, their
// marks set. Until the list is first emptied it may hold any of them, and
// they are taken one by one; from then on it holds only cells of the list,
// each new to it, so that every kRecentChangesMax + 1 cells fill it and
// empty it into the marks, and the cells after the last such stretch stay.
void NoteRecentDistinct(const CellAddr* cells, unsigned n) {
  CellAddr toMark[kRecentChangesMax + 1];
  unsigned marked = 0, i = 0;
  while (i < n) {
    NoteRecentDeferred(cells[i++], toMark, marked);
    if (g_recentCount == 0) break;
  }
  CellMarkSetList(toMark, marked);
  const unsigned rest = (n - i) % (kRecentChangesMax + 1);
  CellMarkSetList(cells + i, n - i - rest);
  for (unsigned k = n - rest; k < n; ++k) {
    g_recent[g_recentCount++] = cells[k];
    g_recentBits |= RecentBit(cells[k]);
  }
}

void NotesOfList(const CellAddr* cells, unsigned n, bool distinct) {
  if (g_cellStoreSwitched || n == 0) return;
  // A watcher of the event hears of each change in turn.
  if (g_recalc.rangeChangeOpen || EventPostHooked(kEventCellChanged)) {
    for (unsigned i = 0; i < n; ++i) CellNoteChanged(cells[i]);
    return;
  }
  // The sheet bits and the change maps are read by nothing the notes of
  // the cells do in between: they take the whole list at once. The recent
  // changes and the recalculation state follow each cell.
  unsigned sheet = kSheetCount;
  for (unsigned i = 0; i < n; ++i)
    if (CellAddrSheet(cells[i]) != sheet) {
      sheet = CellAddrSheet(cells[i]);
      SheetMarkChanged(int(sheet));
    }
  CellMarksChangedList(cells, n);
  // With automatic recalculation in the foreground a second note of a
  // change finds it pending and does nothing more: one note tells it all.
  // The recent list keeps its order cell by cell; what leaves it for the
  // marks is set once a chunk is through, since nothing here reads them.
  const bool once = g_recalcSettings.automatic && !g_recalcBackground;
  if (once && distinct) {
    NoteRecentDistinct(cells, n);
    RecalcNoteChange();
    return;
  }
  constexpr unsigned kChunk = 64;
  CellAddr toMark[kChunk + kRecentChangesMax];
  for (unsigned at = 0; at < n; at += kChunk) {
    const unsigned end = n - at < kChunk ? n : at + kChunk;
    unsigned marked = 0;
    for (unsigned i = at; i < end; ++i) {
      NoteRecentDeferred(cells[i], toMark, marked);
      if (!once) RecalcNoteChange();
    }
    CellMarkSetList(toMark, marked);
  }
  if (once) RecalcNoteChange();
}
}  // namespace

void CellNotesChanged(const CellAddr* cells, unsigned n) { NotesOfList(cells, n, false); }
void CellNotesChangedFresh(const CellAddr* cells, unsigned n) { NotesOfList(cells, n, true); }

void RecalcNoteChange() {
  RecalcState& r = g_recalc;
  const bool backgroundAuto = g_recalcBackground && g_recalcSettings.automatic;
  if (r.pending && !backgroundAuto) {
    if (!g_recalcSettings.automatic && (g_recentCount || r.manualRequest)) RecalcTaskRequest();
  } else if (r.reportingSuppressed) {
    r.suppressedChange = 1;
  } else {
    if (!r.pending) r.firstChange = 1;
    r.pending = 1;
    RecalcTaskRequest();
    IndicatorFlagsSet(g_recalcSettings.automatic ? 2 : 1);
  }
  r.passInProgress = 0;
  r.iterationCounter = 0;
}

void RefRecordTouched(void* record) {
  auto* rec = static_cast<uint8_t*>(record);
  if (!rec) return;
  const int kind = rec[0] & kRefKindMask;
  // A name's own record reaches its range through the name's item, the way
  // a formula's argument does; read as an item itself it would give a
  // pointer out of its start and end addresses.
  const void* arg = rec;
  if (kind != kRefRange && kind != kRefIndirect && kind != kRefDesc && kind != kRefInvalid)
    arg = static_cast<const NameRecord*>(record)->item;
  uint8_t desc[10];
  uint16_t flags = 0;
  switch (kind) {
    case kRefRange:
    case kRefIndirect:
    case kRefInvalid:
      // A shared record is cached by the formulas that hold it; a file's
      // own record only by its file.
      flags = kWalkChain | kWalkMarksHoldBits |
              ((rec[0] & kRefShared) ? kWalkClearCachedTouched : kWalkClearFileTouched);
      break;
    case kRefFileRange:
    case kRefOtherFileRange:
      flags = arg && RangeOfRecord(arg, desc) ? kWalkClearGlobalTouched : 0;
      break;
    case kRefCallerRange:
      flags = kWalkClearGlobalTouched;
      break;
    case kRefListKind9:
    case kRefAlias:
      flags = 0;
      break;
    default:
      flags = arg && RangeOfRecord(arg, desc) ? (kWalkChain | kWalkMarksHoldBits | kWalkClearGlobalTouched) : 0;
      break;
  }
  if (!flags) return;
  rec[0] = uint8_t(rec[0] | kRefTouched);
  g_recalc.walkFlags |= flags;
  if (flags & kWalkChain) RecalcNoteChange();
}

void RefRecordChanged(void* record) {
  auto* rec = static_cast<uint8_t*>(record);
  if (!rec) return;
  const int kind = rec[0] & kRefKindMask;
  bool rebuild = kind == kRefRange || kind == kRefIndirect || kind == kRefInvalid;
  if (kind == kRefRangeName) {
    // A name's record keeps its range in place: what it names is its item,
    // and an item of any file asks for a rebuild.
    void* item;
    std::memcpy(&item, rec + offsetof(NameRecord, item), sizeof item);
    rebuild = item && (static_cast<uint8_t*>(item)[0] & kRefKindMask) == kRefAnyFile;
  }
  RecalcOrderRebuildRequest(rebuild ? 1 : 2);
  RefRecordTouched(record);
}

void RecalcMarkAll() {
  // The next pass from the head takes them all as marked.
  if (g_formulaTail) g_markAllUpTo = g_formulaTail;
  g_recalc.walkFlags |= kWalkChain;
}

void FormulaMarkAlways(CellAddr a) {
  const CellSlot s = CellFind(a);
  if (CellSlotType(s) != kCellFormula) return;
  auto* h = static_cast<FormulaCellHeader*>(CellSlotBody(s));
  h->flags |= kFormulaNeedsEval | kFormulaVolatile;
}

void FormulaCellEval(CellAddr a, FormulaCellHeader* h) {
  bool changed;
  h->addr = a;
  EvaluateOne(h, &changed);
  if (!g_recalc.rangeChangeOpen) CellMarkChanged(a);
  g_recalc.evaluatedOutside = 1;
}

void RecalcShowPending() {
  if (!g_recalc.pending && g_recalc.suppressedChange) IndicatorFlagsSet(g_recalcSettings.automatic ? 2 : 1);
}

int RecalcStateReset() {
  RebuildDrop();
  g_recalc = RecalcState{};
  g_recalc.circularCell = kNoCell;
  g_recentCount = 0;
  g_recentBits = 0;
  std::vector<FormulaCellHeader*>().swap(g_chainHint);
  g_markAllUpTo = nullptr;
  RangeWatchesClear();
  RecalcCircularClear();
  if (int r = RecalcSettingsSave()) return r;
  IndicatorFlagsChange(0, kRecalcIndicatorManual);
  g_recalcSettings = RecalcSettings{1, 0, 1, 0};
  RecalcSettingsStateReset();
  return 0;
}

// ---------------------------------------------------------------- passes

int RecalcPasses(uint16_t flags) {
  RecalcState& r = g_recalc;
  if (r.endNotifyDue) RecalcEndNotify(1);
  RecalcFlushRecent();
  if (flags & 4) return 0;
  const bool sliced = flags & 2;
  // With a circle every iteration walks the chain, the first one too: a
  // forced recalculation with no change otherwise finds nothing to walk in
  // its first pass and comes out one iteration short.
  if (!(flags & 1) && r.circular && !r.passInProgress) r.walkFlags |= kWalkChain;
  for (;;) {
    const int unfinished = (flags & 1) ? MarkPass(sliced) : EvaluationPass(sliced);
    if (unfinished) return 1;
    if (!(flags & 1) && r.circular) {
      ++r.iterationCounter;
      if (r.iterationCounter < g_recalcSettings.iterations) {
        RecalcEndNotify(0);
        // The next iteration walks the chain again: the circular formulas
        // keep their flag, and what they change is passed on as before.
        r.walkFlags |= kWalkChain;
        continue;
      }
    }
    break;
  }
  r.iterationCounter = 0;
  return 0;
}

void RecalcMarkPass() {
  RecalcFlushRecent();
  MarkPass(false);
  RecalcEndNotify(1);
}
