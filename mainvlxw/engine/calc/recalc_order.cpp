// The natural order: a depth-first rebuild of the formula chain in which
// every formula follows the formulas it refers to, a formula with a single
// dependent right behind it where it can, and circular references found and
// marked for iteration. The rebuild runs in slices and keeps its place.
#include <cstddef>
#include <cstring>
#include <unordered_set>
#include <vector>

#include <win/kernel.h>

#include "calc_deps.h"
#include "cellstore.h"
#include "formula.h"
#include "recalc.h"
#include "recalc_internal.h"

namespace {

constexpr uint16_t kStateBits = 0xF000;

// The old chain in its order (a formula's index is kept in its sequence
// field), the order numbers of placed formulas, and the work stack.
std::vector<FormulaCellHeader*> g_old;
std::vector<uint32_t> g_orderNo;
std::vector<FormulaCellHeader*> g_stack;
size_t g_nextRoot = 0;

bool Indexed(const FormulaCellHeader* f) { return f->sequence < g_old.size() && g_old[f->sequence] == f; }

FormulaCellHeader* FormulaAt(CellAddr a) {
  const CellSlot s = CellFind(a);
  if (CellSlotType(s) != kCellFormula) return nullptr;
  auto* h = static_cast<FormulaCellHeader*>(CellSlotBody(s));
  return Indexed(h) ? h : nullptr;
}

// A shared range record (kind 2 with flag 0x40) carries, during a rebuild,
// the formula of its range with the highest order number once every formula
// of the range is placed and already marks its own cell (bit 0x20 set): a
// further dependent then learns nothing new from the range's cells, so it
// compares that one formula instead of walking them all again.
constexpr uint8_t kSharedRangeKind = 0x42;
constexpr uint8_t kCachedBit = 0x20;
constexpr uint8_t kCachedNeeds = kFormulaMarksOwnCell | kFormulaIsPrecedent;

struct SharedRange {
  uint8_t kind;
  uint8_t flags;
  CellAddr start;
  CellAddr end;
  int16_t fileIndex;
  void* precedent;
  uint16_t uses;
} __attribute__((packed));

bool IsSharedRange(const uint8_t* rec) { return (rec[0] & 0x4F) == kSharedRangeKind; }
// The records whose bit 0x20 this rebuild set. A bit is believed only for
// them: one left behind by a rebuild given up with the worksheet (its
// records no longer written to) never leads to a formula of another rebuild.
std::unordered_set<const uint8_t*> g_cachedSet;
std::vector<uint8_t*> g_cached;

bool HasCache(const uint8_t* rec) {
  return IsSharedRange(rec) && (rec[0] & kCachedBit) && g_cachedSet.count(rec);
}
FormulaCellHeader* CachedPrecedent(const uint8_t* rec) {
  void* p;
  std::memcpy(&p, rec + offsetof(SharedRange, precedent), sizeof p);
  return static_cast<FormulaCellHeader*>(p);
}

std::vector<FormulaCellHeader*> g_rangeFormulas;

// Forgets the cached precedents; with `records` the bits are cleared too,
// which is done when the rebuild ends or is given up while the records are
// certainly alive (a formula leaves the chain, and gives the rebuild up,
// before its operands are released).
void CacheClear(bool records = true) {
  if (records)
    for (uint8_t* rec : g_cached) rec[0] = uint8_t(rec[0] & ~kCachedBit);
  std::vector<uint8_t*>().swap(g_cached);
  std::unordered_set<const uint8_t*>().swap(g_cachedSet);
}

// The formulas of a range operand's cells, in walk order, into out.
void RangeFormulas(const void* rec, std::vector<FormulaCellHeader*>* out) {
  out->clear();
  uint8_t desc[10];
  if (!calc::RangeOfRecord(rec, desc)) return;
  RangeCellWalk(
      desc, kWalkFormulasOnly,
      [](CellAddr, CellSlot s, void* c) -> int {
        if (CellSlotType(s) != kCellFormula) return 0;
        auto* h = static_cast<FormulaCellHeader*>(CellSlotBody(s));
        if (Indexed(h)) static_cast<std::vector<FormulaCellHeader*>*>(c)->push_back(h);
        return 0;
      },
      out);
}

// Hands every formula the code refers to (cells and formulas inside ranges)
// to cell(q); a range operand whose record holds a cached precedent goes to
// cached(record) instead, and one walked in full to walked(record, formulas).
template <typename CellFn, typename CachedFn, typename WalkedFn>
void ForEachPrecedent(FormulaCellHeader* f, CellFn cell, CachedFn cached, WalkedFn walked) {
  const uint8_t* p = FormulaCode(f);
  for (;;) {
    uint8_t code = 3;
    p = CodeOperandNext(p, &code);
    if (code == 3) return;
    if (code == 1) {
      if (FormulaCellHeader* q = FormulaAt(calc::CodeCellAddr(p))) cell(q);
    } else if (code == 2) {
      auto* rec = static_cast<uint8_t*>(CodeRecord(p));
      if (rec) {
        if (!cached(rec)) {
          std::vector<FormulaCellHeader*> found;
          found.swap(g_rangeFormulas);  // reused between operands
          RangeFormulas(rec, &found);
          for (FormulaCellHeader* q : found) cell(q);
          walked(rec, found);
          found.swap(g_rangeFormulas);
        }
      }
    }
    p = CodeElementLength(p);
  }
}

void SeeFresh(FormulaCellHeader* f) {
  f->codeLengthState = uint16_t((f->codeLengthState & ~kStateBits) | kOrderSeen);
  f->flags = uint8_t(f->flags & ~(kFormulaPassOn | kFormulaMarksOwnCell | kFormulaIsPrecedent | kFormulaForcesNext));
  f->dependent = nullptr;
}

void DependentNote(FormulaCellHeader* p, FormulaCellHeader* f) {
  if (!p->dependent) {
    p->dependent = f;
  } else if (p->dependent != f) {
    p->flags |= kFormulaMarksOwnCell;
    p->codeLengthState ^= kOrderSecondDependent;
  }
}

void Place(FormulaCellHeader* f) {
  RecalcState& r = g_recalc;
  FormulaCellHeader* best = nullptr;
  uint32_t bestNo = 0;
  auto consider = [&](FormulaCellHeader* q) {
    if (!q || q == f || !(q->codeLengthState & kOrderPlaced)) return;
    const uint32_t n = g_orderNo[q->sequence];
    if (!best || n > bestNo) best = q, bestNo = n;
  };
  ForEachPrecedent(
      f, consider,
      [&](uint8_t* rec) {
        if (!HasCache(rec)) return false;
        consider(CachedPrecedent(rec));
        return true;
      },
      [](uint8_t*, const std::vector<FormulaCellHeader*>&) {});
  uint32_t no;
  if (best && !(best->flags & kFormulaForcesNext) && best->next) {
    FormulaCellHeader* succ = best->next;
    no = bestNo + (g_orderNo[succ->sequence] - bestNo) / 2;
    f->next = succ;
    best->next = f;
    best->flags |= kFormulaForcesNext;
  } else {
    if (best && !(best->flags & kFormulaForcesNext)) best->flags |= kFormulaForcesNext;
    r.orderCounter += r.orderStep;
    no = r.orderCounter;
    f->next = nullptr;
    if (r.newTail)
      r.newTail->next = f;
    else
      r.newHead = f;
    r.newTail = f;
  }
  if (!f->next) r.newTail = f;
  g_orderNo[f->sequence] = no;
  f->codeLengthState = uint16_t((f->codeLengthState & ~kOrderVisiting) | kOrderPlaced);
}

void Circular(FormulaCellHeader* p, FormulaCellHeader* f) {
  RecalcState& r = g_recalc;
  bool placedLost = false;
  for (FormulaCellHeader* s : g_stack)
    if (s->dependent == p) {
      placedLost |= (s->codeLengthState & kOrderPlaced) != 0;
      s->dependent = nullptr;
    }
  // A cached range may hold the formula that lost its dependent: the next
  // dependent must be noted on it again.
  if (placedLost) CacheClear();
  r.circular = 1;
  r.circularCell = p->addr;
  p->flags |= kFormulaNeedsEval | kFormulaVolatile;
  Place(p);
  if (p == f)
    f->dependent = nullptr;
  else
    DependentNote(p, f);
}

void Visit(FormulaCellHeader* p, FormulaCellHeader* f, uint8_t precedentFlag) {
  const uint16_t st = p->codeLengthState;
  if (st & kOrderPlaced) {
    DependentNote(p, f);
    p->flags |= precedentFlag;
    return;
  }
  if (st & kOrderVisiting) {
    Circular(p, f);
    return;
  }
  if (!(st & kOrderSeen)) {
    SeeFresh(p);
    p->dependent = f;
  } else {
    DependentNote(p, f);
  }
  p->flags |= precedentFlag;
  g_stack.push_back(p);
}

// Makes the chain whole: the placed part in its new order, then the rest in
// the old order; back links restored, state bits cleared.
void Reassemble(bool finished) {
  RecalcState& r = g_recalc;
  FormulaCellHeader* head = r.newHead;
  FormulaCellHeader* tail = r.newTail;
  if (!finished) {
    for (FormulaCellHeader* f : g_old) {
      if (f->codeLengthState & kOrderPlaced) continue;
      f->next = nullptr;
      if (tail)
        tail->next = f;
      else
        head = f;
      tail = f;
    }
  }
  FormulaCellHeader* prev = nullptr;
  uint32_t count = 0;
  calc::ChainHintReset();
  for (FormulaCellHeader* f = head; f; f = f->next) {
    calc::ChainHintAdd(f);
    f->prev = prev;
    f->codeLengthState = uint16_t(f->codeLengthState & ~kStateBits);
    prev = f;
    ++count;
  }
  g_formulaHead = head;
  g_formulaTail = prev;
  g_formulaCount = count;
  r.newHead = r.newTail = nullptr;
  r.rebuildInProgress = 0;
}

}  // namespace

namespace calc {

void RebuildFree() {
  CacheClear();
  RebuildDrop();
}

void RebuildDrop() {
  CacheClear(false);
  std::vector<FormulaCellHeader*>().swap(g_rangeFormulas);
  std::vector<FormulaCellHeader*>().swap(g_old);
  std::vector<uint32_t>().swap(g_orderNo);
  std::vector<FormulaCellHeader*>().swap(g_stack);
  g_nextRoot = 0;
}

void RebuildStart() {
  RecalcState& r = g_recalc;
  MarksSettle();
  RebuildFree();
  g_old.reserve(g_formulaCount);
  for (FormulaCellHeader* f = g_formulaHead; f;) {
    FormulaCellHeader* next = f->next;
    f->sequence = uint32_t(g_old.size());
    f->codeLengthState = uint16_t(f->codeLengthState & ~kStateBits);
    g_old.push_back(f);
    f = next;
  }
  g_orderNo.assign(g_old.size(), 0);
  uint32_t s = 1;
  while (uint64_t(g_old.size() + 1) * (uint64_t(s) * 2) < 16777215u) s *= 2;
  r.orderStep = s;
  r.orderMask = s - 1;
  r.orderCounter = 1;
  r.newHead = r.newTail = nullptr;
  r.rebuildInProgress = 1;
}

void RebuildAbandon() {
  if (!g_recalc.rebuildInProgress) return;
  Reassemble(false);
  RebuildFree();
  g_recalc.dependentsStale = 1;
  g_recalc.rebuildRequested = 1;
  g_recalc.maintenanceDue = 1;
}

int RebuildWork(bool sliced) {
  for (;;) {
    if (g_stack.empty()) {
      while (g_nextRoot < g_old.size() && (g_old[g_nextRoot]->codeLengthState & kOrderPlaced)) ++g_nextRoot;
      if (g_nextRoot >= g_old.size()) {
        Reassemble(true);
        RebuildFree();
        g_recalc.dependentsStale = 0;
        return 0;
      }
      g_stack.push_back(g_old[g_nextRoot]);
    }
    FormulaCellHeader* f = g_stack.back();
    const uint16_t st = f->codeLengthState;
    if (st & kOrderPlaced) {
      g_stack.pop_back();
      continue;
    }
    if (st & kOrderVisiting) {
      g_stack.pop_back();
      Place(f);
    } else {
      if (!(st & kOrderSeen)) SeeFresh(f);
      f->codeLengthState |= kOrderVisiting;
      const uint8_t precedentFlag = (f->flags & kFormulaGivesPassOn) ? 0x12 : 0x10;
      ForEachPrecedent(
          f, [&](FormulaCellHeader* p) { Visit(p, f, precedentFlag); },
          // Flag 0x12 would still add 0x02 to the range's formulas.
          [&](uint8_t* rec) { return precedentFlag == 0x10 && HasCache(rec); },
          [&](uint8_t* rec, const std::vector<FormulaCellHeader*>& found) {
            if (!IsSharedRange(rec) || HasCache(rec)) return;
            FormulaCellHeader* best = nullptr;
            for (FormulaCellHeader* q : found) {
              if (!(q->codeLengthState & kOrderPlaced) || (q->flags & kCachedNeeds) != kCachedNeeds || !q->dependent)
                return;
              if (!best || g_orderNo[q->sequence] > g_orderNo[best->sequence]) best = q;
            }
            void* bp = best;
            std::memcpy(rec + offsetof(SharedRange, precedent), &bp, sizeof bp);
            rec[0] = uint8_t(rec[0] | kCachedBit);
            g_cached.push_back(rec);
            g_cachedSet.insert(rec);
          });
    }
    if (sliced && RecalcDeadlinePassed(GetTickCount())) return 1;
  }
}

}  // namespace calc

using namespace calc;

void RecalcOrderRebuildRequest(uint16_t flags) {
  RecalcState& r = g_recalc;
  if (flags & 1) {
    r.rebuildRequested = 1;
    r.evaluatedOutside = 1;
  }
  if (flags & 2) r.watchRefresh = 1;
  r.maintenanceDue = 1;
  if (!r.maintenanceTaskRequested) {
    r.maintenanceTaskRequested = 1;
    RequestTask(8);
  }
}

int RecalcOrderMaintain(uint16_t flags) {
  RecalcState& r = g_recalc;
  const bool sliced = flags & 2;
  if (!r.maintenanceDue) return 0;
  if (r.rebuildRequested) {
    r.rebuildRequested = 0;
    r.passInProgress = 0;
    r.circular = 0;
    r.circularCell = 0xFFFFFFFFu;
    r.secondHead = nullptr;
    r.evaluatedOutside = 1;
    r.watchRefresh = 1;
    if (r.rebuildInProgress) {
      Reassemble(false);
      RebuildFree();
    }
    if (g_formulaCount) RebuildStart();
  }
  if (r.rebuildInProgress && RebuildWork(sliced)) return 1;
  r.maintenanceDue = 0;
  IndicatorFlagsChange(r.circular && g_recalcSettings.order == 0, 4);
  RequestTask(0);
  if (r.watchRefresh) {
    r.watchRefresh = 0;
    WatchListRefresh();
  }
  return 0;
}

void RecalcOrderFinish() {
  while (RecalcOrderMaintain(0)) {
  }
}
