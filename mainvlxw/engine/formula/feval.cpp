// The formula evaluator: a build phase turns the postfix code into a linked
// list of nodes in execution order (every @IF a branch node), a run phase
// follows the links.
#include <algorithm>
#include <cstring>
#include <utility>

#include "addinentry.h"
#include "arena.h"
#include "argref.h"
#include "arith.h"
#include "atfunc.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "extfile.h"
#include "fcode.h"
#include "feval_neighbours.h"
#include "formula.h"
#include "formula_internal.h"
#include "formula_linear.h"
#include "formula_neighbours.h"
#include "operators.h"
#include "pool.h"
#include "slots.h"
#include "recalc.h"
#include "valstack.h"

using namespace lean;

CellAddr g_evalHome = 0;
// The database engine's nesting count of evaluations (value stack layer).
extern uint8_t DbNestingCount;

namespace {
// The innermost evaluation's code and its database @functions reached.
const uint8_t* g_evalCode = nullptr;
uint16_t g_evalDbCount = 0;
}  // namespace

namespace {

constexpr int kNodeBytes = 4096;
constexpr int kShortNode = 8, kNumberNode = 16;
constexpr int kMaxNodes = kNodeBytes / kShortNode;
constexpr int kPendingMax = 100;
constexpr uint16_t kNoNode = 0xFFFF;
constexpr uint16_t kEndNode = 0xFFFE;
constexpr uint16_t kBranchJoin = 29;  // the second half of a branch node: does nothing

// The fixed invalid-reference record: kind 14.
uint8_t g_invalidRefRecord[1] = {kRefInvalid};


struct Node {
  uint16_t code;   // element code
  uint16_t link;   // next node in execution order
  uint16_t alt;    // branch: head of the false branch
  uint16_t count;  // @function: argument count
  uint32_t operand;
  const uint8_t* ptr;  // number bytes, text, add-in element
};

struct Builder {
  Node nodes[kMaxNodes];
  int nodeCount = 0;
  int bytes = 0;
  uint16_t pending[kPendingMax];
  int pendingCount = 0;
  bool failed = false;

  uint16_t Alloc(int size, uint16_t code) {
    if (bytes + size > kNodeBytes || nodeCount >= kMaxNodes) {
      failed = true;
      return kNoNode;
    }
    bytes += size;
    uint16_t i = uint16_t(nodeCount++);
    nodes[i] = Node{code, i, kNoNode, 0, 0, nullptr};
    return i;
  }
  void PushPending(uint16_t last) {
    if (pendingCount >= kPendingMax) {
      failed = true;
      return;
    }
    pending[pendingCount++] = last;
  }
  // A node as a new pending list of its own.
  void Emit(uint16_t i) {
    if (i == kNoNode) return;
    PushPending(i);
  }
  // Joins the k top lists in order and the node behind them.
  void Join(int k, uint16_t node) {
    if (node == kNoNode) return;
    if (k > pendingCount) {
      failed = true;
      return;
    }
    if (k == 0) {
      PushPending(node);
      return;
    }
    int base = pendingCount - k;
    uint16_t first = nodes[pending[base]].link;  // the circle's first node
    for (int j = base; j < pendingCount - 1; ++j) {
      uint16_t last = pending[j];
      uint16_t nextFirst = nodes[pending[j + 1]].link;
      nodes[last].link = nextFirst;
    }
    nodes[pending[pendingCount - 1]].link = node;
    nodes[node].link = first;
    pendingCount = base;
    PushPending(node);
  }
  void Branch() {
    if (pendingCount < 3) {
      failed = true;
      return;
    }
    uint16_t b1 = Alloc(kShortNode, kFcIf);
    uint16_t b2 = Alloc(kShortNode, kBranchJoin);
    if (failed) return;
    uint16_t lf = pending[pendingCount - 1], lt = pending[pendingCount - 2], lc = pending[pendingCount - 3];
    uint16_t ff = nodes[lf].link, ft = nodes[lt].link, fc = nodes[lc].link;
    nodes[lc].link = b1;
    nodes[b1].link = ft;  // the true branch's head
    nodes[b1].alt = ff;   // the false branch's head
    nodes[lt].link = b2;
    nodes[lf].link = b2;
    nodes[b2].link = fc;
    pendingCount -= 3;
    PushPending(b2);
  }
};

bool IsFunctionCode(uint8_t c) { return c >= kFcFirstFunction && c <= kFcLastByteFunction; }

// Build phase; false when the code cannot be run (damaged or too large).
bool Build(Builder& b, const uint8_t* code, uint16_t* start) {
  const uint8_t* p = code;
  uint8_t first = p[0];
  if (IsFunctionCode(first) && first != kFcIf && first != kFcAddin) {
    uint8_t info = OpcodeInfoOf(first);
    int count = (info & kInfoVariable) ? p[1] : (info & kInfoCountMask);
    if (count > 0) {
      // The arguments are on the stack already.
      uint16_t i = b.Alloc(kShortNode, first);
      if (i == kNoNode) return false;
      b.nodes[i].count = uint16_t(count);
      b.nodes[i].link = kEndNode;
      *start = i;
      return true;
    }
  }
  for (;;) {
    uint8_t c = *p;
    if (c == kFcEnd) break;
    uint16_t size = CodeElementSize(p);
    switch (c) {
      case kFcNumber:
      case kFcBadNumber:
      case kFcCritNumber: {
        uint16_t i = b.Alloc(kNumberNode, c);
        if (i != kNoNode) b.nodes[i].ptr = p + 1;
        b.Emit(i);
        break;
      }
      case kFcCell: case kFcRange: case kFcName: case kFcNameAbs: case kFcBadCell: case kFcBadRange:
      case kFcTyped: case kFcCritField: case kFcCritRange: {
        uint16_t i = b.Alloc(kShortNode, c);
        if (i != kNoNode) b.nodes[i].operand = CodeLong(p + 1);
        b.Emit(i);
        break;
      }
      case kFcPacked: {
        uint16_t i = b.Alloc(kShortNode, c);
        if (i != kNoNode) b.nodes[i].operand = CodeWord(p + 1);
        b.Emit(i);
        break;
      }
      case kFcText: {
        uint16_t i = b.Alloc(kShortNode, c);
        if (i != kNoNode) b.nodes[i].ptr = p + 1;
        b.Emit(i);
        break;
      }
      case kFcParen:
      case kFcPlus:
        break;
      case kFcPrintMark:
        return false;
      case kFcNegate:
      case kFcNot:
        b.Join(1, b.Alloc(kShortNode, c));
        break;
      case kFcIf:
        b.Branch();
        break;
      case kFcAddin: {
        uint16_t i = b.Alloc(kShortNode, c);
        if (i != kNoNode) {
          b.nodes[i].ptr = p + 1;
          b.nodes[i].count = p[1];
        }
        b.Join(p[1], i);
        break;
      }
      case kFcCritEq:
      case kFcCritPattern:
        b.Join(2, b.Alloc(kShortNode, c));
        break;
      default:
        if (c >= kFcAdd && c <= kFcConcat) {
          b.Join(2, b.Alloc(kShortNode, c));
        } else if (IsFunctionCode(c)) {
          uint8_t info = OpcodeInfoOf(c);
          int count = (info & kInfoVariable) || c == kFcExtended ? p[1] : (info & kInfoCountMask);
          uint16_t i = b.Alloc(kShortNode, c);
          if (i != kNoNode) b.nodes[i].count = uint16_t(count);
          b.Join(count, i);
        } else {
          // Higher criteria codes read as numbers.
          uint16_t i = b.Alloc(kNumberNode, kFcCritNumber);
          if (i != kNoNode) b.nodes[i].ptr = p + 1;
          b.Emit(i);
          if (size < 11) return false;
        }
        break;
    }
    if (b.failed) return false;
    p += size;
  }
  if (b.pendingCount != 1 || b.nodeCount == 0) return false;
  // The last node allocated closes the whole expression.
  b.nodes[b.nodeCount - 1].link = kEndNode;
  *start = 0;
  return true;
}

void PushNumberBytes(const uint8_t* p) {
  long double v = CodeReal(p);
  VsPushFloat10(&v);
}

// The field of the current database record: one cell of the table's
// range, pushed as a range copy.
void CriteriaField(const Node& n) {
  const auto* rec = static_cast<const DbCriteriaField*>(PoolNear(n.operand));
  const DbFieldRecord* field = rec ? rec->field : nullptr;
  if (!field || !field->table || !DbTableCheck(field->table)) {
    VsPushErr();
    return;
  }
  CellAddr s = ArgRangeStart(field->table->source);
  unsigned col = CellAddrColumn(s) + uint8_t(field->column);
  unsigned row = CellAddrRow(s) + field->row + DbCurrentRecordRow;
  if (col >= unsigned(kColumnCount) || row >= unsigned(kRowCount)) {
    VsPushErr();
    return;
  }
  RangeDesc d{};
  d.type = kRangeDescType;
  d.flags = kRdOrdered;
  d.start = d.end = MakeCellAddr(col, CellAddrSheet(s), row);
  VsPushRangeCopy(&d);
}

void CriteriaRange(const Node& n) {
  const uint8_t* rec = static_cast<const uint8_t*>(PoolNear(n.operand));
  if (!rec) {
    VsPushErr();
    return;
  }
  RangeDesc d{};
  std::memcpy(&d, rec, sizeof d);
  int16_t file = 0;
  std::memcpy(&file, rec + 10, 2);
  d.type = kRangeDescType;
  // A range of another file: that file must be known and the range must
  // lie within its sheets.
  if (file < 0 && (!ExtFileIdValid(file) || !ExtRangeMap(&d, file))) {
    VsPushErr();
    return;
  }
  CellAddr s = d.start, e = d.end;
  unsigned c0 = CellAddrColumn(s), c1 = CellAddrColumn(e), r0 = CellAddrRow(s), r1 = CellAddrRow(e);
  unsigned s0 = CellAddrSheet(s), s1 = CellAddrSheet(e);
  if (c0 > c1) std::swap(c0, c1);
  if (r0 > r1) std::swap(r0, r1);
  if (s0 > s1) std::swap(s0, s1);
  int shift = int(DbCurrentRecordRow) - 1;
  int row0 = int(r0) + shift, row1 = int(r1) + shift;
  if (row0 < 0 || row1 >= kRowCount) {
    VsPushErr();
    return;
  }
  d.start = MakeCellAddr(c0, s0, unsigned(row0));
  d.end = MakeCellAddr(c1, s1, unsigned(row1));
  d.flags |= kRdOrdered;
  VsPushRangeCopy(&d);
}

// The add-in host finds the @function by its written form (after the "@").
void AddinCall(const Node& n) {
  const uint8_t* e = n.ptr;  // count byte
  char name[kAddinWrittenMax + 1];
  const size_t length = CodeWord(e + 1);
  const char* text = reinterpret_cast<const char*>(e + 3);
  const size_t start = length > 0 && text[0] == '@' ? 1 : 0;
  const size_t n2 = strnlen(text + start, std::min(length - start, sizeof name - 1));
  std::memcpy(name, text + start, n2);
  name[n2] = '\0';
  AddinFunctionEvalByName(name, e[0]);
}

// The operands and operators that need no branch or argument count: what
// a node of these codes does, shared by the node walk and the straight walk.
inline void RunSimple(uint8_t code, uint32_t operand, const uint8_t* ptr) {
  switch (code) {
    case kFcNumber:
    case kFcBadNumber:
    case kFcCritNumber:
      PushNumberBytes(ptr);
      break;
    case kFcCell:
      CellPushByAddress(operand & ~kRefRelMask);
      break;
    case kFcRange:
    case kFcName:
    case kFcNameAbs: {
      void* rec = PoolNear(operand);
      if (rec) VsPushRange(rec); else VsPushErr();
      break;
    }
    case kFcPacked:
      VsPushPacked16(uint16_t(operand));
      break;
    case kFcText:
      VsPushStringRef(reinterpret_cast<const char*>(ptr));
      break;
    case kFcBadCell:
      VsPushRange(g_invalidRefRecord);
      break;
    case kFcBadRange:
      VsPushErr();
      break;
    default:
      if (code >= kFcNegate && code <= kFcConcat) {
        OperatorBody body = OperatorForCode(code);
        if (body) body();
      }
      break;
  }
}

// Code without @functions, branches, add-ins or criteria runs in the order
// it is written: postfix order is then the execution order the node build
// would give, so it runs straight from the code without building nodes.
// StraightSize answers an element's size when the element is of that kind,
// 0 otherwise.
inline uint16_t StraightSize(const uint8_t* p) {
  switch (p[0]) {
    case kFcNumber:
    case kFcBadNumber:
      return 11;
    case kFcCell: case kFcRange: case kFcName: case kFcNameAbs: case kFcBadCell: case kFcBadRange:
      return 5;
    case kFcPacked:
      return 3;
    case kFcText:
      return uint16_t(2 + std::strlen(reinterpret_cast<const char*>(p + 1)));
    default:
      return p[0] >= kFcNegate && p[0] <= kFcConcat ? 1 : p[0] == kFcParen ? 1 : 0;
  }
}

// True when the code is straight and the node build would accept it: the
// same node and byte limits, the same depth of pending operands, one value
// at the end.
bool IsStraight(const uint8_t* code) {
  int nodes = 0, bytes = 0, pending = 0;
  for (const uint8_t* p = code; *p != kFcEnd;) {
    uint16_t size = StraightSize(p);
    if (size == 0) return false;
    uint8_t c = *p;
    if (c != kFcParen && c != kFcPlus) {
      bytes += (c == kFcNumber || c == kFcBadNumber) ? kNumberNode : kShortNode;
      if (++nodes > kMaxNodes || bytes > kNodeBytes) return false;
      if (c < kFcNegate) {
        if (++pending > kPendingMax) return false;
      } else if (c != kFcNegate && c != kFcNot) {
        if (pending < 2) return false;
        --pending;
      } else if (pending < 1) {
        return false;
      }
    }
    p += size;
  }
  return pending == 1 && nodes > 0;
}

void RunStraight(const uint8_t* p) {
  while (*p != kFcEnd) {
    uint8_t c = *p;
    uint16_t size = StraightSize(p);
    switch (c) {
      case kFcParen:
      case kFcPlus:
        break;
      case kFcPacked:
        RunSimple(c, CodeWord(p + 1), nullptr);
        break;
      case kFcCell: case kFcRange: case kFcName: case kFcNameAbs: case kFcBadCell: case kFcBadRange:
        RunSimple(c, CodeLong(p + 1), nullptr);
        break;
      default:
        RunSimple(c, 0, p + 1);
        break;
    }
    p += size;
  }
}

void Run(const Builder& b, uint16_t i) {
  while (i != kEndNode && i < b.nodeCount) {
    const Node& n = b.nodes[i];
    uint16_t next = n.link;
    switch (n.code) {
      case kFcNumber:
      case kFcBadNumber:
      case kFcCritNumber:
      case kFcCell:
      case kFcRange:
      case kFcName:
      case kFcNameAbs:
      case kFcPacked:
      case kFcText:
      case kFcBadCell:
      case kFcBadRange:
        RunSimple(uint8_t(n.code), n.operand, n.ptr);
        break;
      case kFcTyped: {
        const uint8_t* rec = static_cast<const uint8_t*>(PoolNear(n.operand));
        if (rec) VsPushTyped(rec[8], rec + 9); else VsPushErr();
        break;
      }
      case kFcIf: {
        if (!ArgTestNumber1()) {
          // The condition's ERR or NA is the value; both branches skipped.
          // The join node follows the branch node directly.
          next = b.nodes[i + 1].link;
          break;
        }
        bool chooseTrue = !VsTopIsZero();
        VsDropOne();
        next = chooseTrue ? n.link : n.alt;
        break;
      }
      case kBranchJoin:
        break;
      case kFcAddin:
        AddinCall(n);
        break;
      case kFcCritField:
        CriteriaField(n);
        break;
      case kFcCritRange:
        CriteriaRange(n);
        break;
      case kFcCritEq:
        VsCriteriaEq();
        break;
      case kFcCritPattern:
        VsCriteriaPattern();
        break;
      default:
        if (n.code >= kFcNegate && n.code <= kFcConcat) {
          RunSimple(uint8_t(n.code), 0, nullptr);
        } else if (n.code >= kFcFirstFunction && n.code <= kFcLastByteFunction) {
          if (AtFunctionIsDatabase(n.code)) ++g_evalDbCount;
          AtFunctionTable[n.code + 95](n.count);
        }
        break;
    }
    i = next;
  }
}

// A node of the release list, in the evaluation arena (whose blocks are
// not aligned).
#pragma pack(push, 1)
struct KeptRef {
  KeptRef* next;
  void* record;
};
#pragma pack(pop)

// The result of an outermost evaluation no longer needs the evaluation
// storage, which is emptied.
void EvalFinish() {
  if (!g_vsEvalStorageUsed) return;
  uint8_t t = VsTopType();
  if (t == kVsLabel || t == kVsOwnedString) {
    char* copy = VsPopString();
    if (copy) VsPushOwnedString(copy); else VsPushErr();
  }
  // Every reference kept for the evaluation loses the use it was given.
  for (auto* k = static_cast<KeptRef*>(g_vsReleaseList); k; k = k->next) RefRetain(k->record, 0);
  if (g_vsEvalArena != kArenaNone) ArenaClose(g_vsEvalArena);
  g_vsEvalArena = ArenaOpen();
  g_vsEvalStorageUsed = 0;
  g_vsReleaseList = nullptr;
}

// The node build and walk; a separate frame so that the straight walk does
// not carry the builder's 12 KB of nodes.
__attribute__((noinline)) void EvalNodes(const uint8_t* code, int depth0, int* expected, bool* ok) {
  Builder b;  // on the machine stack: no allocation per evaluation
  uint16_t start = 0;
  *ok = Build(b, code, &start);
  if (!*ok) return;
  // The single @function called with its arguments pushed consumes them.
  if (b.nodes[start].link == kEndNode && b.nodeCount == 1 && code[0] >= kFcFirstFunction)
    *expected = depth0 - b.nodes[start].count + 1;
  Run(b, start);
}

}  // namespace

bool AtFunctionIsDatabase(unsigned code) {
  return (code >= 91 && code <= 97) || code == 127 || code == 128 || code == 133 || code == 134;
}
const uint8_t* EvalCurrentCode() { return g_evalCode; }
uint16_t EvalDatabaseCount() { return g_evalDbCount; }

void FormulaEval(const uint8_t* code) {
  // Each evaluation counts the database @functions of its own code.
  struct Level {
    const uint8_t* code = g_evalCode;
    uint16_t count = g_evalDbCount;
    ~Level() {
      g_evalCode = code;
      g_evalDbCount = count;
    }
  } level;
  g_evalCode = code;
  g_evalDbCount = 0;
  int depth0 = VsDepth();
  uint8_t overflow0 = g_vsOverflow;
  g_vsOverflow = 0;
  int expected = depth0 + 1;
  bool ok = code != nullptr;
  if (ok && IsStraight(code)) {
    RunStraight(code);
  } else if (ok) {
    EvalNodes(code, depth0, &expected, &ok);
  }
  if (!ok) {
    VsPushErr();
  }
  // Ranges left on top stand for their single cell.
  while (VsDepth() > 0 && VsTopIsRange()) {
    void* rec = VsPopRange();
    if (RangeFirstCellPush(rec, 1) != 0) VsPushErr();
  }
  if (g_vsOverflow || VsDepth() != expected) {
    // A body broke the stack's balance: the value is ERR, the depth restored.
    if (expected < 0) expected = 0;
    while (VsDepth() > expected) VsDropOne();
    while (VsDepth() < expected - 1) VsPushZero();
    if (VsDepth() == expected) VsDropOne();
    VsPushErr();
    g_vsOverflow = 0;
  }
  g_vsOverflow = uint8_t(g_vsOverflow | overflow0);
  if (VsDepth() == 1) EvalFinish();
}

void FormulaEvalInSheet(const uint8_t* code) {
  RecalcNow(0);
  DbNestingCount = 0;
  g_evalHome = CellPointerAddress();
  FormulaEval(code);
}

CellAddr EvalCellAddress() { return g_evalHome; }

void CellPushByAddress(CellAddr a) {
  if (g_evalResultCache.valid && g_evalResultCache.addr == a) {
    VsPushFloat10(&g_evalResultCache.value);
    if (VsDepth() > 0) g_vsTypes[g_vsTop] = uint8_t(kVsNumber | kVsFromCell);
  } else {
    CellPushValue(CellFind(a));
  }
  if (VsDepth() > 0) g_vsOrigins[g_vsTop] = a;
}

namespace {

// The value a cell operand gives as a plain number, as CellPushByAddress
// would push it; false for every cell whose value is not a number or blank
// (labels, ERR, NA, string results), which the general walk handles.
__attribute__((always_inline)) inline bool LeanCellValue(CellAddr a, long double* v) {
  if (g_evalResultCache.valid && g_evalResultCache.addr == a) {
    *v = g_evalResultCache.value;
    return true;
  }
  const CellSlot s = CellFind(a);
  if (s == 0) {
    *v = 0;
    return true;
  }
  if (CellSlotIsPacked(s)) {
    *v = LeanPacked(CellSlotPackedWord(s));
    return true;
  }
  const uint8_t* body = static_cast<const uint8_t*>(CellSlotBody(s));
  switch (body[-1]) {
    case kCellLabel:
    case kCellLabelAlt:
    case kCellErrNa:
      return false;
    case kCellFormula: {
      const auto* h = reinterpret_cast<const FormulaCellHeader*>(body);
      if (FormulaResultIsSpecial(h->result)) return false;
      *v = LoadReal(h->result.bytes);
      return true;
    }
    default:
      *v = LoadReal(body);
      return true;
  }
}

// The operands the lean walk takes for + - * /: zero, or a magnitude from
// 2^-8,000 to 2^8,000. Any two of them give a zero or a normal number with
// no fault (no invalid operation, overflow, underflow or denormal), so the
// general walk's result test would pass every operation. A NaN, an
// infinity, a denormal or an encoding the coprocessor does not support
// fails the comparisons and goes to the general walk.
__attribute__((always_inline)) inline bool LeanSafe(long double v) {
  const long double a = __builtin_fabsl(v);
  return (a >= 0x1p-8000L && a <= 0x1p8000L) || v == 0;
}

// One operation; false when its operands are not both safe (a divisor must
// not be zero either). xSafe: x is known to be.
__attribute__((always_inline)) inline bool LeanApply(uint8_t op, long double& y, long double x, bool xSafe) {
  if (!LeanSafe(y) || (!xSafe && !LeanSafe(x))) return false;
  switch (op) {
    case kFcAdd: y = y + x; return true;
    case kFcSub: y = y - x; return true;
    case kFcMul: y = y * x; return true;
    default:
      if (x == 0) return false;
      y = y / x;
      return true;
  }
}
__attribute__((always_inline)) inline bool IsLeanBinary(uint8_t c) { return c >= kFcAdd && c <= kFcDiv; }

constexpr int kLeanDepth = 32;
static_assert(kLeanNodes == kNodeBytes / kNumberNode && kLeanNodes <= kMaxNodes, "lean code fits the node build");

}  // namespace

int lean::LeanNodeCount(const uint8_t* p) {
  int nodes = 0;
  for (; *p != kFcEnd; ++nodes) {
    switch (*p) {
      case kFcParen:
      case kFcPlus:
        --nodes;
        ++p;
        break;
      case kFcCell: p += 5; break;
      case kFcNumber: case kFcBadNumber: p += 11; break;
      case kFcPacked: p += 3; break;
      default: ++p; break;
    }
  }
  return nodes;
}

const uint8_t* lean::LinearUnary(const uint8_t* p, bool* negate) {
  for (; IsUnary(*p); ++p)
    if (*p == kFcNegate) *negate = !*negate;
  return p;
}

namespace {

// The lean walk: -1 when it declines, else the value in *value and 1 when
// that is the result of an operation (a normal number or zero, in the
// coprocessor's own encoding), 0 when it is an operand's bytes as they
// stand (perhaps negated).
__attribute__((noinline)) int LeanRun(const uint8_t* code, long double* value) {
  // With both stacks empty the general walk leaves them as it found them;
  // the lean walk touches neither. Nor does it read or clear the
  // coprocessor's flags: its operations raise no fault, and the general
  // walk clears what earlier arithmetic left before each result test.
  if (!code || VsDepth() != 0 || g_vsEvalStorageUsed || !ArithCoprocessorIdle()) return -1;
  // The top value stays in a register; the ones below it in st.
  long double top = 0, st[kLeanDepth];
  int n = 0;
  bool computed = false;  // the top value came out of an operation
  const uint8_t* p = code;
  for (;;) {
    const uint8_t c = *p;
    long double v;
    bool vSafe = false;
    switch (c) {
      case kFcParen:
      case kFcPlus:
        // They do nothing.
        ++p;
        continue;
      case kFcEnd:
        goto done;
      case kFcCell:
        if (!LeanCellValue(CodeLong(p + 1) & ~kRefRelMask, &v)) return -1;
        p += 5;
        break;
      case kFcNumber:
      case kFcBadNumber:
        v = LoadReal(p + 1);
        p += 11;
        break;
      case kFcPacked:
        v = LeanPacked(CodeWord(p + 1));
        vSafe = true;  // zero or a magnitude from 2^-15 to 2^24
        p += 3;
        break;
      case kFcNegate:
        if (n < 1) return -1;
        top = -top;
        ++p;
        continue;
      case kFcAdd:
      case kFcSub:
      case kFcMul:
      case kFcDiv: {
        if (n < 2) return -1;
        --n;
        long double y = st[n - 1];
        if (!LeanApply(c, y, top, false)) return -1;
        top = y;
        computed = true;
        ++p;
        continue;
      }
      default:
        return -1;
    }
    // An operand and the operator right behind it: no trip through st.
    if (IsLeanBinary(*p) && n >= 1) {
      if (!LeanApply(*p++, top, v, vSafe)) return -1;
      computed = true;
    } else {
      if (n == kLeanDepth) return -1;
      if (n > 0) st[n - 1] = top;
      top = v;
      computed = false;
      ++n;
    }
  }
done:
  if (n != 1) return -1;
  // Code of fewer bytes than the node limit has fewer nodes.
  if (p - code >= kLeanNodes && LeanNodeCount(code) > kLeanNodes) return -1;
  *value = top;
  return computed ? 1 : 0;
}

bool LeanStacksIdle() { return VsDepth() == 0 && !g_vsEvalStorageUsed && ArithCoprocessorIdle(); }

// Both walks: -1 declined, else LeanRun's answer.
__attribute__((always_inline)) inline int LeanWalkIdle(const uint8_t* code, long double* value,
                                                      const Held& near = Held{}) {
  if (!code) return -1;
  Held h = near;
  h.cacheCell = CacheCellNow();
  const int kind = LinearRun(code, value, h);
  if (kind != kLinearNo) return kind;
  return LeanRun(code, value);
}
__attribute__((always_inline)) inline int LeanWalk(const uint8_t* code, long double* value) {
  return LeanStacksIdle() ? LeanWalkIdle(code, value) : -1;
}

}  // namespace

bool FormulaEvalNumber(const uint8_t* code, long double* value) {
  long double v;
  if (LeanWalk(code, &v) < 0) return false;
  *value = v;
  return true;
}

int FormulaEvalStore(FormulaCellHeader* h) {
  long double v;
  const int kind = LeanWalk(FormulaCode(h), &v);
  if (kind < 0) return -1;
  return LeanStore(h, kind != 0, v);
}

bool FormulaLeanReady() { return LeanStacksIdle(); }

int FormulaEvalStoreReady(FormulaCellHeader* h, const FormulaCellHeader* near) {
  long double v;
  Held n;
  if (!g_cellStoreSwitched) n.cell = near;
  const int kind = LeanWalkIdle(FormulaCode(h), &v, n);
  if (kind < 0) return -1;
  return LeanStore(h, kind != 0, v);
}

int FormulaEvalStoreStack(FormulaCellHeader* h) {
  long double v;
  const int kind = LeanRun(FormulaCode(h), &v);
  if (kind < 0) return -1;
  return LeanStore(h, kind != 0, v);
}

EvalResultCache g_evalResultCache = {false, 0, 0};

void EvalResultCacheSet(CellAddr a, long double value) {
  g_evalResultCache.valid = true;
  g_evalResultCache.addr = a;
  g_evalResultCache.value = value;
}

void EvalResultCacheInvalidate(CellAddr a) {
  if (g_evalResultCache.valid && g_evalResultCache.addr == a) g_evalResultCache.valid = false;
}

void EvalResultCacheInvalidateList(const CellAddr* cells, unsigned n) {
  for (unsigned i = 0; i < n && g_evalResultCache.valid; ++i)
    if (g_evalResultCache.addr == cells[i]) g_evalResultCache.valid = false;
}

void EvalResultCacheClear() { g_evalResultCache.valid = false; }

bool EvalResultCacheGet(CellAddr a, long double* value) {
  if (!g_evalResultCache.valid || g_evalResultCache.addr != a) return false;
  if (value) *value = g_evalResultCache.value;
  return true;
}

int EvalKeepRef(void* record) {
  auto* k = static_cast<KeptRef*>(ArenaAlloc(sizeof(KeptRef), kSlotScratch0, g_vsEvalArena));
  if (!k) return kMsgNoMemory;
  k->next = static_cast<KeptRef*>(g_vsReleaseList);
  k->record = record;
  g_vsReleaseList = k;
  g_vsEvalStorageUsed = 1;
  return 0;
}
