// Cell writers and readers with their undo entries.
#include "cellwrite.h"

#include <cmath>
#include <cstring>
#include <string>

#include "arith.h"
#include "cellstore.h"
#include "fcode.h"
#include "feval_neighbours.h"
#include "formula.h"
#include "formula_internal.h"
#include "formula_neighbours.h"
#include "linksvc.h"
#include "fprint.h"
#include "mbcs.h"
#include "recalc.h"
#include "slots.h"
#include "undo.h"
#include "valstack.h"

uint8_t g_storeNumbersUnpacked = 0;
uint16_t g_compareBeforeStore = 0;
uint8_t g_evaluateOnStore = 0;
bool (*g_formulaEvaluatesOnStore)(bool evaluateOnStore) = nullptr;
uint8_t g_rangeUndoOpen = 0;

namespace {

constexpr uint16_t kUndoOffAnswer = 9491;

#pragma pack(push, 1)
struct OldCell {
  CellAddr addr;
  CellSlot slot;
  uint8_t type;
};
struct OldFormula {
  CellAddr addr;
  FormulaCellHeader* body;
  FormulaCellHeader header;
  uint16_t codeLength;  // external form bytes that follow
  uint16_t textLength;  // string result bytes (with terminator) after the code
};
struct OldPrefix {
  CellAddr addr;
  void* none;
  uint8_t first[4];
};
#pragma pack(pop)

bool Recording() { return UndoRecording() && !g_rangeUndoOpen && !g_cellStoreSwitched; }

bool Failed(int r) { return r != 0 && r != kUndoOffAnswer; }

FormulaCellHeader* AsFormula(CellSlot s) { return static_cast<FormulaCellHeader*>(CellSlotBody(s)); }

// What replacing a cell saved: nothing, the old slot (the journal keeps the
// body), or a copy of the old formula (its body may go).
enum class Saved { Nothing, Slot, FormulaCopy };

}  // namespace

int FormulaSaveForUndo(CellAddr a, FormulaCellHeader* h) {
  uint8_t ext[kExternalCodeMax];
  uint16_t extSize = sizeof ext;
  if (FormulaCodeExport(h, ext, &extSize, a, kExportUndo) != 0) return kMsgCodeCopy;
  uint16_t textLength = 0;
  const char* text = nullptr;
  if (FormulaResultIsSpecial(h->result) && FormulaResultKind(h->result) == kResultKindString)
    text = FormulaResultTextOf(h);
  if (text) textLength = uint16_t(std::strlen(text) + 1);
  void* data = nullptr;
  int r = UndoRecord(uint16_t(sizeof(OldFormula) + extSize + textLength), kUndoFormulaOld, &data);
  if (r != 0) return r;
  OldFormula f{a, h, *h, extSize, textLength};
  std::memcpy(data, &f, sizeof f);
  std::memcpy(static_cast<uint8_t*>(data) + sizeof f, ext, extSize);
  if (textLength) std::memcpy(static_cast<uint8_t*>(data) + sizeof f + extSize, text, textLength);
  return 0;
}

namespace {

// Records the old content of the cell for undo; the store is unchanged.
int SaveForUndo(CellAddr a, CellSlot old, Saved* saved) {
  *saved = Saved::Nothing;
  if (!Recording()) return 0;
  void* mark = UndoJournalHead();
  int r;
  if (old == 0) {
    r = UndoSaveBlock(kUndoCellWasEmpty, &a, sizeof a);
  } else if (CellSlotType(old) == kCellFormula) {
    r = FormulaSaveForUndo(a, AsFormula(old));
    if (r == 0) *saved = Saved::FormulaCopy;
  } else {
    OldCell c{a, old, CellSlotType(old)};
    r = UndoSaveBlock(kUndoCellOld, &c, sizeof c);
    if (r == 0) *saved = Saved::Slot;
  }
  if (Failed(r)) {
    UndoRollbackTo(mark);
    return r;
  }
  return 0;
}

// Gets rid of an old slot after the new one is in place.
void Dispose(CellSlot old, Saved saved) {
  if (old == 0 || CellSlotIsPacked(old)) return;
  if (CellSlotType(old) == kCellFormula) {
    FormulaCellHeader* h = AsFormula(old);
    FormulaChainUnlink(h);
    FormulaBodyFree(h);
    return;
  }
  void* body = CellSlotBody(old);
  if (saved == Saved::Slot) {
    // The journal keeps the body for undo and frees it when it is discarded.
    uint8_t payload[sizeof body + sizeof(uint16_t)];
    uint16_t size = CellBodySize(body);
    std::memcpy(payload, &body, sizeof body);
    std::memcpy(payload + sizeof body, &size, sizeof size);
    UndoDeferCleanup(kCleanupPoolFree, payload, sizeof payload);
    return;
  }
  CellBodyFree(body);
}

// Puts a new slot in place of whatever the cell holds. On failure the cell
// keeps its old content and the undo entry is taken back.
int StoreSlot(CellAddr a, CellSlot slot) {
  EvalResultCacheInvalidate(a);
  CellSlot old = CellFind(a);
  Saved saved;
  int r = SaveForUndo(a, old, &saved);
  if (r != 0) return r;
  if (CellSlotInsert(a, slot) != 0) {
    if (saved != Saved::Nothing) UndoRevertLast();
    return kMsgNoMemory;
  }
  Dispose(old, saved);
  CellNoteChanged(a);
  LinkDestinationOverwritten(a);
  return 0;
}

// Frees the text the body owns, also when its result was overwritten since
// (the text's size is then its length with the terminator).
void FreeResultText(FormulaCellHeader* h) {
  char* text = FormulaResultTextTake(h);
  if (!text) return;
  const bool sized = FormulaResultIsSpecial(h->result) && FormulaResultKind(h->result) == kResultKindString;
  MemFree(text, sized ? CodeWord(h->result.bytes + 4) : uint16_t(std::strlen(text) + 1));
}

// Links a new formula body in at the address.
int FormulaBodyLink(CellAddr a, FormulaCellHeader* h) {
  h->addr = a;
  int r = StoreSlot(a, CellSlotFromBody(h));
  if (r != 0) {
    FormulaBodyFree(h);
    g_evaluateOnStore = 0;
    return r;
  }
  FormulaChainAppend(h);
  RecalcOrderRebuildRequest(1);
  // A new formula is due for evaluation (the store above reported the
  // change: change maps, event 634, recalculation told).
  h->flags |= kFormulaFlagNeedsEval;
  // Recalculation evaluates it, unless it asks for the value now (evaluate
  // on store while recalculation is manual); with no recalculation bound the
  // formula is evaluated at once so that it shows its value.
  if (!g_formulaEvaluatesOnStore || g_formulaEvaluatesOnStore(g_evaluateOnStore != 0)) FormulaCellEval(a, h);
  return 0;
}

// --- undo replays ---------------------------------------------------------------

int EraseQuietly(CellAddr a) {
  CellSlot old = CellFind(a);
  EvalResultCacheInvalidate(a);
  if (old == 0) return 0;
  CellSlotRemove(a, 1);
  Dispose(old, Saved::Nothing);
  CellNoteChanged(a);
  return 0;
}

int ReplayWasEmpty(void* data, uint16_t size) {
  if (size < sizeof(CellAddr)) return 0;
  CellAddr a;
  std::memcpy(&a, data, sizeof a);
  return EraseQuietly(a);
}

int ReplayOldCell(void* data, uint16_t size) {
  if (size < sizeof(OldCell)) return 0;
  OldCell c;
  std::memcpy(&c, data, sizeof c);
  EraseQuietly(c.addr);
  if (CellSlotInsert(c.addr, c.slot) != 0) return kMsgNoMemory;
  CellNoteChanged(c.addr);
  return 0;
}

int ReplayOldFormula(void* data, uint16_t size) {
  if (size < sizeof(OldFormula)) return 0;
  OldFormula f;
  std::memcpy(&f, data, sizeof f);
  if (size < sizeof f + f.codeLength + f.textLength) return 0;
  const uint8_t* ext = static_cast<const uint8_t*>(data) + sizeof f;
  uint8_t code[kFormulaCodeMax];
  uint16_t length = 0;
  uint8_t flags = 0;
  uint16_t r = FormulaCodeImport(ext, f.codeLength, code, &length, f.addr, kExportUndo, &flags);
  if (r != 0) return r;
  auto* h = static_cast<FormulaCellHeader*>(
      CellBodyAlloc(CellAddrSheet(f.addr), uint16_t(sizeof(FormulaCellHeader) + length), kCellFormula));
  if (!h) {
    FormulaFreeOperands(0, code);
    return kMsgNoMemory;
  }
  *h = f.header;
  std::memcpy(reinterpret_cast<uint8_t*>(h + 1), code, length);
  h->codeLengthState = uint16_t((h->codeLengthState & 0xF000) | length);
  // A body gone with its pool may have left its text's entry at this address.
  FormulaResultTextKeep(h, nullptr);
  if (f.textLength) {
    char* t = static_cast<char*>(MemAlloc(f.textLength));
    if (t) {
      std::memcpy(t, ext + f.codeLength, f.textLength);
      t[f.textLength - 1] = 0;
      FormulaResultTextKeep(h, t);
    } else {
      FormulaResultSetSpecial(h->result, kResultKindErr);
    }
  }
  EraseQuietly(f.addr);
  h->addr = f.addr;
  if (CellSlotInsert(f.addr, CellSlotFromBody(h)) != 0) {
    FormulaBodyFree(h);
    return kMsgNoMemory;
  }
  FormulaChainAppend(h);
  RecalcOrderRebuildRequest(1);
  CellNoteChanged(f.addr);
  return 0;
}

int ReplayPrefix(void* data, uint16_t size) {
  if (size < sizeof(OldPrefix)) return 0;
  OldPrefix p;
  std::memcpy(&p, data, sizeof p);
  CellSlot s = CellFind(p.addr);
  if (CellSlotType(s) != kCellLabel) return 0;
  static_cast<char*>(CellSlotBody(s))[0] = char(p.first[0]);
  CellNoteChanged(p.addr);
  return 0;
}

std::string CurrentLabel(CellAddr a) {
  CellSlot s = CellFind(a);
  uint8_t t = CellSlotType(s);
  if (t != kCellLabel && t != kCellLabelAlt) return {};
  return static_cast<const char*>(CellSlotBody(s));
}

}  // namespace

int CellBodyStore(CellAddr a, CellSlot slot) { return StoreSlot(a, slot); }

void CellWritersInit() {
  UndoTypeHandlerSet(kUndoCellWasEmpty, ReplayWasEmpty);
  UndoTypeHandlerSet(kUndoCellOld, ReplayOldCell);
  UndoTypeHandlerSet(kUndoFormulaOld, ReplayOldFormula);
  UndoTypeHandlerSet(kUndoLabelPrefix, ReplayPrefix);
  UndoTypeHandlerSet(kUndoSortCycle, SortCycleUndo);
}

void FormulaBodyFree(FormulaCellHeader* h) {
  if (!h) return;
  FormulaFreeOperands(0, reinterpret_cast<uint8_t*>(h + 1));
  FreeResultText(h);
  CellBodyFree(h);
}

int CellPutLabel(CellAddr a, const char* text, char prefix) {
  if (!text) text = "";
  size_t room = size_t(kLabelBodyMax) - (prefix ? 1 : 0);
  size_t n = std::strlen(text);
  if (n > room) {
    const char* cut = text + room;
    CharAlignBack(text, &cut);
    n = size_t(cut - text);
  }
  size_t length = n + (prefix ? 1 : 0);
  char* body = static_cast<char*>(CellBodyAlloc(CellAddrSheet(a), uint16_t(length + 1), kCellLabel));
  if (!body) return kMsgNoMemory;
  size_t k = 0;
  if (prefix) body[k++] = prefix;
  std::memcpy(body + k, text, n);
  body[length] = 0;
  int r = StoreSlot(a, CellSlotFromBody(body));
  if (r != 0) CellBodyFree(body);
  return r;
}

// Every packed value times 40,000 lies within 2^-30 of an integer: the
// integers and the multiples of 500 exactly, and a quotient m / d (|m| up
// to 8,192, d one of 16, 64, 80, 800, 8,000, 20,000, each dividing 40,000)
// rounded to 64 bits is off by at most 2^-41 once multiplied, the double
// products adding less than 2^-31. A value farther off takes no packed form.
namespace {
inline bool MayPack(long double v) {
  // Above the integer form's reach only multiples of 500 pack (the x500 and
  // x5,000 forms), up to 2,048 x 5,000.
  const double m = std::fabs(double(v));
  if (m > 16384) {
    if (!(m <= 2048.0 * 5000)) return false;
    const double q = m / 500;
    return q == (q + 0x1p52) - 0x1p52;
  }
  const double x = m * 40000.0;
  // From 2^51 on every double is an integer; infinities and NaNs go to the
  // encoder too. Below it, adding and taking away 2^52 rounds to the
  // nearest integer (a tie goes to the even one, just as far away).
  if (!(x < 0x1p51)) return true;
  return !(std::fabs(x - ((x + 0x1p52) - 0x1p52)) > 0x1p-29);
}
}  // namespace

bool NumberMayPack(long double v) { return MayPack(v); }

namespace {
int PutNumber(CellAddr a, long double v);
}  // namespace

int CellPutStackNumber(CellAddr a) {
  EvalResultCacheInvalidate(a);
  uint8_t t = VsTopType();
  unsigned sheet = CellAddrSheet(a);
  if (t == kVsErr || t == kVsNa) {
    VsDropOne();
    auto* body = static_cast<uint8_t*>(CellBodyAlloc(sheet, 2, kCellErrNa));
    if (!body) return kMsgNoMemory;
    CodePutWord(body, t == kVsErr ? kCellCodeErr : kCellCodeNa);
    int r = StoreSlot(a, CellSlotFromBody(body));
    if (r != 0) CellBodyFree(body);
    return r;
  }
  long double v = 0;
  VsPopFloat10(&v);
  return PutNumber(a, v);
}

int CellPutNumber(CellAddr a, long double v) {
  EvalResultCacheInvalidate(a);
  // The value takes the arithmetic's own form, as it does on the stack;
  // the coprocessor keeps the image as it is.
  if (ArithModeCurrent() != kArithModeCoprocessor) {
    ArithPushFloat10(&v);
    ArithPopFloat10(&v);
  }
  return PutNumber(a, v);
}

namespace {

// StoreSlot for a cell known to be empty while no undo is recorded: there
// is nothing to save or dispose of. The caller invalidated the result cache.
int StoreIntoEmpty(CellAddr a, CellSlot slot) {
  if (Recording()) return StoreSlot(a, slot);
  if (CellSlotInsert(a, slot) != 0) return kMsgNoMemory;
  CellNoteChanged(a);
  LinkDestinationOverwritten(a);
  return 0;
}

int PutNumber(CellAddr a, long double v) {
  unsigned sheet = CellAddrSheet(a);
  CellSlot old = CellFind(a);
  uint8_t oldType = CellSlotType(old);
  if (!g_storeNumbersUnpacked && NumberMayPack(v)) {
    uint16_t w = EncodePackedNumber(v);
    if (w != 0) {
      if (oldType == kCellPacked) {
        // Overwritten in place: no allocation.
        if (Recording()) {
          OldCell c{a, old, oldType};
          int r = UndoSaveBlock(kUndoCellOld, &c, sizeof c);
          if (Failed(r)) return r;
        }
        CellSlotInsert(a, CellSlotFromPacked(w));
        CellNoteChanged(a);
        return 0;
      }
      return old == 0 ? StoreIntoEmpty(a, CellSlotFromPacked(w)) : StoreSlot(a, CellSlotFromPacked(w));
    }
  }
  if (oldType == kCellNumber && (g_rangeUndoOpen || !UndoRecording())) {
    std::memcpy(CellSlotBody(old), &v, kNumberBodySize);
    CellNoteChanged(a);
    return 0;
  }
  void* body = CellBodyAlloc(sheet, kNumberBodySize, kCellNumber);
  if (!body) return kMsgNoMemory;
  std::memcpy(body, &v, kNumberBodySize);
  int r = old == 0 ? StoreIntoEmpty(a, CellSlotFromBody(body)) : StoreSlot(a, CellSlotFromBody(body));
  if (r != 0) CellBodyFree(body);
  return r;
}

// Cells of a run taken a batch at a time: as many bodies as the batch's
// values need are cut from the pool at once.
constexpr unsigned kRunBatch = 128;

// The value CellPutNumber stores: the arithmetic's own form of it.
long double StoredForm(long double v) {
  if (ArithModeCurrent() != kArithModeCoprocessor) {
    ArithPushFloat10(&v);
    ArithPopFloat10(&v);
  }
  return v;
}

}  // namespace

int CellPutNumberRun(const CellAddr* addrs, const long double* values, unsigned n, unsigned* stored) {
  unsigned i = 0;
  int r = 0;
  while (i < n && r == 0) {
    // With undo recording or numbers kept unpacked every cell takes the
    // general path. Only a watcher's code could turn either on during a
    // batch, and with a watcher the batch looks again at each cell.
    if (Recording() || g_storeNumbersUnpacked) {
      r = CellPutNumber(addrs[i], values[i]);
      if (r == 0) ++i;
      continue;
    }
    // A batch of cells of one sheet; the words of the values that pack
    // (0 for a value that takes a body).
    const unsigned sheet = CellAddrSheet(addrs[i]);
    const unsigned limit = n - i < kRunBatch ? n - i : kRunBatch;
    unsigned count = 1;
    while (count < limit && CellAddrSheet(addrs[i + count]) == sheet) ++count;
    // The values as stored: the arithmetic's own form of them, unless the
    // coprocessor keeps the images as they are.
    long double converted[kRunBatch];
    const long double* v = values + i;
    if (ArithModeCurrent() != kArithModeCoprocessor) {
      for (unsigned k = 0; k < count; ++k) converted[k] = StoredForm(v[k]);
      v = converted;
    }
    unsigned bodiesWanted = 0;
    uint16_t word[kRunBatch];
    for (unsigned k = 0; k < count; ++k) {
      word[k] = MayPack(v[k]) ? EncodePackedNumber(v[k]) : 0;
      bodiesWanted += word[k] == 0;
    }
    void* bodies[kRunBatch];
    unsigned have = 0, taken = 0;
    while (have < bodiesWanted) {
      unsigned got = CellBodyAllocRun(sheet, kNumberBodySize, kCellNumber, bodies + have, bodiesWanted - have);
      if (got == 0) break;   // the cells left take the general path, which reports it
      have += got;
    }
    const bool oneByOne = CellNotesWatched() || LinkOverwritesWatched();
    unsigned k = 0;
    if (!oneByOne) {
      // The cells stored fresh go into the store and are noted a stretch
      // at a time; a stretch ends at a cell that holds something or that
      // finds no body left, which takes the general path once the notes of
      // the cells before it are made.
      CellSlot slot[kRunBatch];
      while (k < count && r == 0) {
        unsigned end = k, t = taken;
        for (; end < count; ++end) {
          if (word[end] != 0) {
            slot[end] = CellSlotFromPacked(word[end]);
          } else if (t < have) {
            std::memcpy(bodies[t], &v[end], kNumberBodySize);
            slot[end] = CellSlotFromBody(bodies[t++]);
          } else {
            break;
          }
        }
        // (The cell that ends the stretch takes the general path next.)
        EvalResultCacheInvalidateList(addrs + i + k, end < count ? end + 1 - k : end - k);
        int outcome = 0;
        const unsigned done = CellSlotsInsertFresh(addrs + i + k, slot + k, end - k, &outcome);
        if (done == end - k) {
          taken = t;
        } else {
          for (unsigned j = k; j < k + done; ++j) taken += word[j] == 0;
        }
        // Each cell stored fresh is a different one.
        CellNotesChangedFresh(addrs + i + k, done);
        k += done;
        if (outcome == 1) {
          r = kMsgNoMemory;   // the cell's body goes back with those not taken
          break;
        }
        if (k < count) {
          r = PutNumber(addrs[i + k], v[k]);
          if (r == 0) ++k;
        }
      }
    }
    // A watcher hears of each change as it is made; a link may go with it.
    for (; k < count && r == 0; ++k) {
      const CellAddr a = addrs[i + k];
      EvalResultCacheInvalidate(a);
      int put = 2;
      void* body = nullptr;
      // (A watcher told of a change may have turned undo on.)
      if (Recording() || g_storeNumbersUnpacked) {
        // put stays 2
      } else if (word[k] != 0) {
        put = CellSlotInsertFresh(a, CellSlotFromPacked(word[k]));
      } else if (taken < have) {
        body = bodies[taken++];
        std::memcpy(body, &v[k], kNumberBodySize);
        put = CellSlotInsertFresh(a, CellSlotFromBody(body));
        if (put == 2) --taken;   // the body goes to the next cell
      }
      if (put == 1) {
        CellBodyFree(body);
        r = kMsgNoMemory;
        break;
      }
      if (put == 2) {
        // A cell that holds something, or a body memory did not give.
        r = PutNumber(a, v[k]);
        if (r != 0) break;
        continue;
      }
      CellNoteChanged(a);
      LinkDestinationOverwritten(a);
    }
    // Bodies the cells did not take go back.
    while (taken < have) CellBodyFree(bodies[taken++]);
    i += k;
  }
  *stored = i;
  return r;
}

int CellPutNumberUnpacked(CellAddr a) {
  uint8_t saved = g_storeNumbersUnpacked;
  g_storeNumbersUnpacked = 1;
  int r = CellPutStackNumber(a);
  g_storeNumbersUnpacked = saved;
  return r;
}

int FormulaCellStore(unsigned sheet, CellAddr a, const uint8_t* code, uint16_t length, uint8_t flags) {
  auto* h = static_cast<FormulaCellHeader*>(
      CellBodyAlloc(sheet, uint16_t(sizeof(FormulaCellHeader) + length), kCellFormula));
  if (!h) {
    uint8_t copy[kFormulaCodeMax];
    std::memcpy(copy, code, length < sizeof copy ? length : sizeof copy);
    FormulaFreeOperands(0, copy);
    g_evaluateOnStore = 0;
    return kMsgNoMemory;
  }
  std::memset(h, 0, sizeof *h);
  std::memcpy(reinterpret_cast<uint8_t*>(h + 1), code, length);
  h->codeLengthState = uint16_t(length & 0x0FFF);
  h->flags = flags;
  FormulaResultSetSpecial(h->result, kResultKindNone);
  // Whatever names it refers to, the linking below marks the new formula
  // due for evaluation; nothing reads the mark before.
  int r = FormulaBodyLink(a, h);
  g_evaluateOnStore = 0;
  return r;
}

int CellPutFormulaText(CellAddr a, const char* text, uint16_t* errorPos) {
  uint8_t code[kFormulaCodeMax];
  uint16_t read = 0, length = 0;
  int r = FormulaCompile(text, a, code, &read, &length, 0);
  if (r != 0) {
    if (errorPos) *errorPos = read;
    return r;
  }
  g_evaluateOnStore = 1;
  return FormulaCellStore(CellAddrSheet(a), a, code, length, g_formulaCompileFlags);
}

int CellPutStackValue(CellAddr a) {
  uint16_t compare = g_compareBeforeStore;
  g_compareBeforeStore = 0;
  // A cell of another file's private store has no protection of its own.
  if (!g_cellStoreSwitched) {
    if (uint16_t refused = CellCheckProtected(a)) {
      VsDropOne();
      return refused;
    }
  }
  uint8_t t = VsTopType();
  CellSlot old = CellFind(a);
  uint8_t oldType = CellSlotType(old);
  switch (t) {
    case kVsNumber:
      if (compare && (oldType == kCellNumber || oldType == kCellPacked)) {
        CellPushValue(old);
        bool same = VsCompareTop2() == 0;
        VsDropOne();
        if (same) {
          VsDropOne();
          return 0;
        }
      }
      return CellPutStackNumber(a);
    case kVsStringRef:
    case kVsOwnedString: {
      char* s = VsPopString();
      int r = CellPutLabel(a, s ? s : "", '\'');
      if (s) MemFree(s, uint16_t(std::strlen(s) + 1));
      return r;
    }
    case kVsLabel: {
      // The label keeps its own alignment prefix, the byte before its text.
      const char* text = static_cast<const char*>(VsPeekSlot(0));
      std::string label = text ? std::string(text - 1) : std::string();
      VsDropOne();
      if (compare && CurrentLabel(a) == label) return 0;
      return CellPutLabel(a, label.c_str(), 0);
    }
    case kVsErr:
    case kVsNa:
      if (compare && oldType == kCellErrNa) {
        uint16_t code = CodeWord(static_cast<const uint8_t*>(CellSlotBody(old)));
        if (code == (t == kVsErr ? kCellCodeErr : kCellCodeNa)) {
          VsDropOne();
          return 0;
        }
      }
      return CellPutStackNumber(a);
    default: {
      VsDropOne();
      return CellErase(a);
    }
  }
}

int CellErase(CellAddr a) {
  EvalResultCacheInvalidate(a);
  CellSlot old = CellFind(a);
  if (old == 0) return 0;
  Saved saved;
  int r = SaveForUndo(a, old, &saved);
  if (r != 0) return r;
  CellSlotRemove(a, 1);
  Dispose(old, saved);
  CellNoteChanged(a);
  return 0;
}

int CellSetLabelPrefix(CellAddr a, char prefix) {
  CellSlot s = CellFind(a);
  if (CellSlotType(s) != kCellLabel) return 0;
  char* body = static_cast<char*>(CellSlotBody(s));
  if (body[0] == prefix) return 0;
  if (Recording()) {
    OldPrefix p{a, nullptr, {}};
    std::memcpy(p.first, body, std::strlen(body) + 1 < 4 ? std::strlen(body) + 1 : 4);
    int r = UndoSaveBlock(kUndoLabelPrefix, &p, sizeof p);
    if (Failed(r)) return r;
  }
  body[0] = prefix;
  CellNoteChanged(a);
  return 0;
}

int FormulaResultSet(CellAddr a) {
  CellSlot s = CellFind(a);
  if (CellSlotType(s) != kCellFormula) {
    VsDropOne();
    return 0;
  }
  EvalResultCacheInvalidate(a);
  FormulaResultStore(AsFormula(s));
  return 0;
}

int FormulaResultStore(FormulaCellHeader* h) {
  FormulaCachedResult& r = h->result;
  uint8_t oldKind = FormulaResultIsSpecial(r) ? FormulaResultKind(r) : uint8_t(kVsClassNumber);
  uint8_t t = VsTopType();
  if (t == kVsLabel || t == kVsStringRef || t == kVsOwnedString) {
    char* s = VsPopString();
    if (!s) {
      VsPushErr();
      return FormulaResultStore(h);
    }
    uint16_t size = uint16_t(std::strlen(s) + 1);
    const char* old = oldKind == kResultKindString ? FormulaResultTextOf(h) : nullptr;
    if (old && CodeWord(r.bytes + 4) == size && std::memcmp(old, s, size) == 0) {
      MemFree(s, size);
      return 0;
    }
    FreeResultText(h);
    FormulaResultSetSpecial(r, kResultKindString);
    CodePutWord(r.bytes + 4, size);
    FormulaResultTextKeep(h, s);
    return 1;
  }
  if (t == kVsErr || t == kVsNa) {
    VsDropOne();
    uint8_t kind = t == kVsErr ? kResultKindErr : kResultKindNa;
    if (oldKind == kResultKindString) FreeResultText(h);
    FormulaResultSetSpecial(r, kind);
    return oldKind != kind ? 1 : 0;
  }
  // Number or blank (a blank as 0); anything else counts as ERR.
  if (t != kVsNumber && t != kVsBlank) {
    VsDropOne();
    VsPushErr();
    return FormulaResultStore(h);
  }
  long double v = 0;
  VsPopFloat10(&v);
  if (t == kVsBlank) v = 0;
  return FormulaResultStoreNumber(h, v);
}

int FormulaResultStoreNumber(FormulaCellHeader* h, long double v) {
  FormulaCachedResult& r = h->result;
  const uint8_t oldKind = FormulaResultIsSpecial(r) ? FormulaResultKind(r) : uint8_t(kVsClassNumber);
  if (oldKind == kResultKindString) FreeResultText(h);
  bool changed = oldKind != kVsClassNumber || std::memcmp(r.bytes, &v, 10) != 0;
  std::memcpy(r.bytes, &v, 10);
  return changed ? 1 : 0;
}

int FormulaResultKind(const FormulaCellHeader* body, const char** text) {
  if (!FormulaResultIsSpecial(body->result)) return 1;
  uint8_t k = FormulaResultKind(body->result);
  if (k == kResultKindString && text) *text = FormulaResultTextOf(body);
  return k;
}

int CellContentClass(CellAddr a) {
  switch (CellSlotType(CellFind(a))) {
    case kCellEmpty: return 0;
    case kCellLabel: case kCellLabelAlt: return 1;
    case kCellNumber: case kCellNumberAlt: case kCellPacked: return 2;
    case kCellFormula: return 3;
    case kCellErrNa: {
      uint16_t code = CodeWord(static_cast<const uint8_t*>(CellSlotBody(CellFind(a))));
      return code == kCellCodeNa ? 5 : 4;
    }
    default: return 0;
  }
}

const char* CellLabelBody(CellAddr a) {
  CellSlot s = CellFind(a);
  return CellSlotType(s) == kCellLabel ? static_cast<const char*>(CellSlotBody(s)) : nullptr;
}

const uint8_t* CellFormulaCode(CellAddr a) {
  CellSlot s = CellFind(a);
  return CellSlotType(s) == kCellFormula ? FormulaCode(AsFormula(s)) : nullptr;
}

char* CellFormulaTextEx(CellAddr a, char* buffer, int size, uint16_t options) {
  CellSlot s = CellFind(a);
  if (CellSlotType(s) != kCellFormula || !buffer || size <= 0) return nullptr;
  const FormulaCellHeader* h = AsFormula(s);
  FormulaPrintState st{buffer, int16_t(size > 32767 ? 32767 : size), FormulaCode(h), uint16_t(FormulaCodeLength(h)),
                       nullptr, a};
  FormulaDecompile(&st, 0, nullptr, options);
  return buffer;
}

char* CellFormulaText(CellAddr a, char* buffer, int size) { return CellFormulaTextEx(a, buffer, size, 0x80); }
