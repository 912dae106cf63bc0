// The macro commands of the query assistant: its table, criteria, fields,
// sort keys and options set, its query run into a worksheet range, and
// worksheet records appended to a table. Worksheet criteria are turned into
// the assistant's grids on the way; the assistant's answers pass through.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "arena.h"
#include "argref.h"
#include "celladdr.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "formula.h"
#include "fprint.h"
#include "macro.h"
#include "macrokw.h"
#include "pool.h"
#include "query_internal.h"
#include "queryui.h"
#include "redisplay.h"
#include "refrecord.h"
#include "slots.h"
#include "undo.h"
#include "valstack.h"
#include "viewkeys.h"

namespace {

// Macro keyword handlers enter through QueryAssistantMacro, which reads the macro's arguments and
// passes them to the driver or to the option and sort key functions. These reach two libraries by
// ordinal, and a nonzero answer is an error code that is handed back up. A criterion takes a
// longer path: it is compiled to formula code, split into a tree, rewritten as an OR of ANDs, and
// written cell by cell into a grid whose handle the assistant then takes over. Fields added on the
// way are remembered in two globals that the driver resets at the start of each command.
constexpr uint16_t kQmArgumentMissing = 9297;
constexpr uint16_t kQmNoFieldNames = 9315;
constexpr uint16_t kQmWrongArgument = 9323;
constexpr uint16_t kQmAssistantBusy = 11270;
constexpr uint16_t kQmNotGroupable = 11343;
constexpr uint16_t kDqaRebuild = 11351;
constexpr uint16_t kDqaCancel = 11354;
constexpr uint16_t kDqaShownAlready = 11288;
constexpr uint16_t kGridRecord = 81, kGridGroup = 82;
constexpr uint16_t kOptionBusy = 0x0001;
constexpr uint16_t kRecordLimitItem = 15;
constexpr uint16_t kModeBusyEnter = 0x80, kModeBusyLeave = 0x40;
constexpr int kTextRoom = 512;
constexpr int kFieldsMax = 15;
constexpr uint16_t kDescriptionItem = 23;
constexpr uint16_t kDescriptionBytes = 3072;
constexpr uint16_t kValueRoom = 1100;
// Kinds of a grid cell: a field compared with a field, a formula, a value.
constexpr uint8_t kGridCellFields = 1, kGridCellFormula = 2, kGridCellValue = 3;


// The ids run without gaps from kAppend to kSortClear, and QueryAssistantMacro uses these two as
// its bounds, so an id added outside them would be refused there.
enum Command : uint16_t {
  kAppend = 3848,
  kTableCriterion = 3849,
  kTableCriterionB = 3850,
  kFieldsAdd = 3851,
  kRerun = 3852,
  kRecordCriterion = 3853,
  kGroupCriterion = 3854,
  kRunInto = 3855,
  kRefresh = 3856,
  kFieldsRemove = 3857,
  kNewQuery = 3858,
  kRunIntoByLabels = 3859,
  kOption = 3860,
  kSortKeys = 3861,
  kSortKey = 3862,
  kSortClear = 3863,
};

// F has to match the library function's real signature, since the cast checks nothing. The result
// is null when the library lacks the ordinal, so callers test it before the call.
template <typename F>
F Qa(int ordinal) {
  return reinterpret_cast<F>(CriteriaLibraryEntry(kLibraryAssistant, ordinal));
}
template <typename F>
F Crit(int ordinal) {
  return reinterpret_cast<F>(CriteriaLibraryEntry(kLibraryCriteria, ordinal));
}

// An ordinal that the library does not have answers as a failing call.
constexpr uint16_t kMissing = 9222;
constexpr uint16_t kBusyBit = 0x0001;
constexpr int kOrdViewRefresh = 41;

// This and the wrappers below look the ordinal up on each call and turn a missing one into
// kMissing, so callers need only test for a nonzero answer.
uint16_t Call0(int ord) {
  auto f = Qa<uint16_t (*)()>(ord);
  return f ? f() : kMissing;
}
uint16_t CallW(int ord, uint16_t w) {
  auto f = Qa<uint16_t (*)(uint16_t)>(ord);
  return f ? f(w) : kMissing;
}
uint16_t CallG(int ord, uint32_t grid) {
  auto f = Qa<uint16_t (*)(uint32_t)>(ord);
  return f ? f(grid) : kMissing;
}
uint16_t CallGetG(int ord, uint32_t* grid) {
  auto f = Qa<uint16_t (*)(uint32_t*)>(ord);
  return f ? f(grid) : kMissing;
}
uint16_t FieldListState(uint16_t keep) {
  auto f = Qa<uint16_t (*)(uint16_t, uint16_t, uint16_t, uint16_t)>(69);
  return f ? f(0, 0, keep, 0) : kMissing;
}
uint16_t FieldFind(const char* name, uint32_t* field) {
  auto f = Qa<uint16_t (*)(const char*, uint32_t*)>(70);
  return f ? f(name, field) : kMissing;
}
uint16_t OptionsGet(uint16_t* word) {
  auto f = Qa<uint16_t (*)(uint16_t*)>(16);
  return f ? f(word) : kMissing;
}
// The mask names the bits to change: BusyCheck passes 0 with mask 1 to clear a single bit, while
// QueryAssistantOption passes a whole word with mask 0xFFFF.
uint16_t OptionsSet(uint16_t value, uint16_t mask) {
  auto f = Qa<uint16_t (*)(uint16_t, uint16_t)>(17);
  return f ? f(value, mask) : kMissing;
}
// Takes the handle's address so that it can be zeroed: a second call on the same variable does
// nothing. Code that hands a grid to the assistant zeroes its variable for the same reason.
void GridFree(uint32_t* grid) {
  if (!*grid) return;
  if (auto f = Crit<uint16_t (*)(uint32_t*)>(2)) f(grid);
  *grid = 0;
}

// --- tree to grid ------------------------------------------------------------

constexpr uint8_t kNodeNot = 4;
// Toggled on a leaf's kind by PushNot and read back by FillCell, so a leaf's kind can't be
// compared with the plain leaf constants once negations have been pushed down.
constexpr uint8_t kNegated = 0x80;
// Distributing AND over OR can multiply the nodes, so this limit on copies stops a criterion whose
// expanded form would grow out of hand.
constexpr int kGridNodesMax = 4000;

// State of one conversion. Row and column are the cell being filled: row starts at 1, while column
// starts at 0 because Walk raises it before each condition. The value buffer sits here, not in the
// function that compiles into it, because a cell still points at it when it is stored.
struct GridMaker {
  uint8_t value[kValueRoom + 1];   // a formula cell's code
  uint16_t arena;
  CriteriaNode blank{};
  int made = 0;
  uint16_t kind;
  uint32_t grid = 0;
  uint16_t columns = 0;
  uint16_t row = 1;
  uint16_t column = 0;
};

// The copy is shallow, so both nodes point at the same children and code. Its memory comes from
// the arena and is given back when the caller closes that. The 4001st copy of a conversion raises
// kQmTooDeep.
CriteriaNode* NodeCopy(GridMaker& g, const CriteriaNode* n) {
  if (++g.made > kGridNodesMax) QueryRaise(kQmTooDeep);
  auto* c = QueryNew<CriteriaNode>(g.arena);
  *c = *n;
  return c;
}

// A condition's code split at its top-level #AND#, #OR# and #NOT#, so that
// a leaf is one comparison.
CriteriaNode* Expand(GridMaker& g, const uint8_t* start, const uint8_t* end) {
  CriteriaDepth depth;
  const uint8_t* last = nullptr;
  // The code is postfix, so the last element before the end is the outermost operator. Elements
  // differ in length and can only be stepped through forwards, hence the scan from the start.
  for (const uint8_t* p = start; p < end && *p != kFcEnd; p = CodeElementNext(p)) last = p;
  if (!last) QueryRaise(kQmCriteriaShape);
  // A closing parenthesis element only wraps what stands before it, so it is cut off and the rest
  // is looked at again.
  if (*last == kFcParen && last > start) return Expand(g, start, last);
  if (*last == kFcAnd || *last == kFcOr) {
    // The start of the second operand divides the code in two. For A 1 = B 2 = AND it points at B,
    // which gives A 1 = on the left and B 2 = on the right. A split that would leave either side
    // empty is refused.
    const uint8_t* second = CodeArgsStart(1, last, start);
    if (!second || second <= start || second >= last) QueryRaise(kQmCriteriaShape);
    CriteriaNode* n = NodeCopy(g, &g.blank);
    n->kind = *last == kFcAnd ? kNodeAnd : kNodeOr;
    n->left = Expand(g, start, second);
    n->right = Expand(g, second, last);
    return n;
  }
  if (*last == kFcNot && last > start) {
    CriteriaNode* n = NodeCopy(g, &g.blank);
    n->kind = kNodeNot;
    n->left = Expand(g, start, last);
    return n;
  }
  CriteriaNode* n = NodeCopy(g, &g.blank);
  n->kind = kLeafOneTable;
  // The leaf gets its own copy because a slice of the larger code has no end mark where the
  // condition stops. The recorded length counts the added end mark.
  size_t len = size_t(end - start);
  auto* code = static_cast<uint8_t*>(QueryAllocOrRaise(g.arena, uint32_t(len + 1)));
  std::memcpy(code, start, len);
  code[len] = kFcEnd;
  n->code = code;
  n->codeLength = uint16_t(len + 1);
  return n;
}

// Every leaf of a tree expanded.
CriteriaNode* ExpandTree(GridMaker& g, const CriteriaNode* n) {
  CriteriaDepth depth;
  if (!n) return nullptr;
  // AND and OR nodes are copied with their structure kept; other nodes must carry code, which
  // Expand may turn into a whole subtree.
  if (n->kind == kNodeAnd || n->kind == kNodeOr) {
    CriteriaNode* c = NodeCopy(g, n);
    c->left = ExpandTree(g, n->left);
    c->right = ExpandTree(g, n->right);
    return c;
  }
  if (!n->code) QueryRaise(kQmCriteriaShape);
  const uint8_t* end = n->code;
  while (*end != kFcEnd) end = CodeElementNext(end);
  return Expand(g, n->code, end);
}

// Negations go down to the conditions: under one AND and OR exchange.
CriteriaNode* PushNot(GridMaker& g, const CriteriaNode* n, bool negate) {
  CriteriaDepth depth;
  if (!n) return nullptr;
  // The NOT node itself vanishes and flips the flag for its operand, so two nested ones cancel
  // out. The operand may hang on either side.
  if (n->kind == kNodeNot) return PushNot(g, n->left ? n->left : n->right, !negate);
  CriteriaNode* c = NodeCopy(g, n);
  if (n->kind == kNodeAnd || n->kind == kNodeOr) {
    // #NOT#(A #AND# B) becomes not A OR not B: the operator is exchanged here, and the flag goes
    // on to both sides until it reaches the leaves.
    if (negate) c->kind = n->kind == kNodeAnd ? kNodeOr : kNodeAnd;
    c->left = PushNot(g, n->left, negate);
    c->right = PushNot(g, n->right, negate);
  } else if (negate) {
    c->kind = uint8_t(n->kind ^ kNegated);
  }
  return c;
}

// AND over OR distributed until the tree is an OR of ANDs.
CriteriaNode* Distribute(GridMaker& g, CriteriaNode* n) {
  CriteriaDepth depth;
  if (!n || (n->kind != kNodeAnd && n->kind != kNodeOr)) return n;
  n->left = Distribute(g, n->left);
  n->right = Distribute(g, n->right);
  if (n->kind != kNodeAnd) return n;
  CriteriaNode* l = n->left;
  CriteriaNode* r = n->right;
  // (A OR B) AND R becomes (A AND R) OR (B AND R), with R shared by both halves. The halves are
  // distributed again because R may be an OR too: (A OR B) AND (C OR D) ends as the four rows AC,
  // AD, BC and BD.
  if (l && l->kind == kNodeOr) {
    CriteriaNode* a = NodeCopy(g, n);
    a->left = l->left;
    a->right = r;
    CriteriaNode* b = NodeCopy(g, n);
    b->left = l->right;
    b->right = r;
    CriteriaNode* o = NodeCopy(g, l);
    o->left = Distribute(g, a);
    o->right = Distribute(g, b);
    return o;
  }
  if (r && r->kind == kNodeOr) {
    CriteriaNode* a = NodeCopy(g, n);
    a->left = l;
    a->right = r->left;
    CriteriaNode* b = NodeCopy(g, n);
    b->left = l;
    b->right = r->right;
    CriteriaNode* o = NodeCopy(g, r);
    o->left = Distribute(g, a);
    o->right = Distribute(g, b);
    return o;
  }
  return n;
}

// Expects a distributed tree, where the ORs stand above all ANDs, so it may stop at the first node
// that is no OR. The number of rows is one more than its result.
int CountOr(const CriteriaNode* n) {
  if (!n || n->kind != kNodeOr) return 0;
  return 1 + CountOr(n->left) + CountOr(n->right);
}
// Counts the conditions joined by AND, not the AND nodes: A AND B AND C gives 3, a single
// condition 1, and an empty tree 0.
int CountAnd(const CriteriaNode* n) {
  if (!n) return 0;
  if (n->kind == kNodeAnd) return CountAnd(n->left) + CountAnd(n->right);
  return 1;
}
// Rows may differ in length, so the longest one sets the grid's column count: (A AND B) OR C gives
// 2.
int WidestRow(const CriteriaNode* n) {
  if (!n) return 0;
  if (n->kind == kNodeOr) {
    int a = WidestRow(n->left), b = WidestRow(n->right);
    return a > b ? a : b;
  }
  return CountAnd(n);
}

// The comparison codes of a condition and the operator texts of a cell.
const char* OperatorText(uint8_t code, bool negated) {
  switch (code) {
    case kFcEq: case kFcCritEq: return negated ? "<>" : "=";
    case kFcNe: case kFcCritPattern: return negated ? "=" : "<>";
    case kFcLe: return negated ? ">" : "<=";
    case kFcGe: return negated ? "<" : ">=";
    case kFcLt: return negated ? ">=" : "<";
    case kFcGt: return negated ? "<=" : ">";
    default: return nullptr;
  }
}

#pragma pack(push, 1)
// Packed because these records are passed to the criteria library as they lie in memory; padding
// would shift the members after the first byte.
union GridOperand {
  uint32_t field;
  const void* data;
};
struct GridCell {
  uint8_t firstKind;
  uint16_t firstWord;
  GridOperand first;
  // Holds an operator of at most two characters and its terminating zero.
  char op[4];
  uint8_t kind;
  uint16_t length;
  GridOperand second;
};
#pragma pack(pop)

// Set when the criteria conversion added a field to the assistant's query;
// the fields it added, so that a failing group criterion can remove them.
bool g_fieldAdded = false;
// Holds field handles and not positions, since positions change as fields come and go;
// AddedFieldsDrop looks up the current positions when it needs them.
std::vector<uint32_t> g_fieldsAdded;

// The field of a condition, found by its name in the assistant's query. A
// group criterion may name a computed field (the name split into its
// qualifier and field first: a name that cannot be split is 9258); a field
// the query does not have yet is added to it.
uint32_t GridField(const char* name, uint16_t kind) {
  uint32_t field = 0;
  if (FieldFind(name, &field) == 0 && field) return field;
  if (kind == kGridGroup) {
    char first[kTextRoom] = {0}, second[kTextRoom] = {0};
    auto split = Qa<uint16_t (*)(const char*, char*, char*, uint16_t)>(57);
    auto computed = Qa<uint16_t (*)(const char*, const char*, uint32_t*)>(55);
    if (!split || !computed || split(name, first, second, kTextRoom)) QueryRaise(kQmBadFilePart);
    if (computed(first, second, &field) == 0 && field) return field;
  }
  // The chain stops at the first failing call. Its last step looks the name up again, because
  // adding a field returns only a status and the handle is still needed.
  auto take = Qa<uint16_t (*)(char**)>(74);
  auto add = Qa<uint16_t (*)(const char*)>(73);
  if (!take || !add || take(nullptr) || add(name) || FieldFind(name, &field) || !field) QueryRaise(kQmNoFieldOperand);
  g_fieldAdded = true;
  g_fieldsAdded.push_back(field);
  return field;
}

// The name of a field operand, or of a name that no range has.
const char* OperandName(const uint8_t* e) {
  // A range operand counts as a field name only when its reference is undefined. A name that
  // stands for a real range returns null, so it cannot be the field of a condition, and as the
  // value it leads to a formula cell.
  if (*e == kFcRange) {
    const void* rec = CodeRecord(e);
    return rec && ValueTag(RefDeref(rec)) == kRefUndefined ? RefNameText(rec) : nullptr;
  }
  if (*e == kFcTyped || *e == kFcCritField) {
    QueryField* f = CriteriaOperandField(e);
    return f ? f->name : nullptr;
  }
  return nullptr;
}

// A condition printed back into text (a negated one inside #NOT#) and
// compiled by the assistant; the code's length.
uint16_t FormulaCellCompile(const CriteriaNode* leaf, bool negated, uint8_t* out) {
  // Operands bound to a table's fields (a criteria range's) have no text
  // the formula printer knows.
  for (const uint8_t* p = leaf->code; *p != kFcEnd; p = CodeElementNext(p))
    if (*p == kFcTyped || *p == kFcCritField) QueryRaise(kQmCriteriaShape);
  char text[kTextRoom + 16] = {0};
  char* at = text;
  if (negated) {
    std::memcpy(at, "#NOT#(", 6);
    at += 6;
  }
  FormulaPrintState ps{};
  ps.cursor = at;
  // The room shrinks by the #NOT#( already written, leaving 505 of the 512 characters. The 16
  // extra bytes of the buffer take the closing parenthesis appended later.
  ps.room = int16_t(kTextRoom - (at - text) - 1);
  ps.code = leaf->code;
  ps.codeLength = leaf->codeLength;
  const uint8_t* after = nullptr;
  ps.endOut = &after;
  ps.home = CellPointerAddress();
  const int written = FormulaTextPrint(&ps);
  if (written <= 1 || written >= ps.room) QueryRaise(kQmCriteriaShape);
  if (negated) std::strcat(text, ")");
  auto compile = Qa<uint16_t (*)(uint8_t*, uint16_t*, const char*, uint16_t)>(80);
  // Goes in as the room of the output buffer and comes back as the length of the code, which is
  // why it is checked again after the call.
  uint16_t length = kValueRoom;
  if (!compile || compile(out, &length, text, 0) || length == 0 || length > kValueRoom) QueryRaise(kQmCriteriaShape);
  return length;
}

// Writes one condition into the current cell in one of three forms: a constant as text, a second
// field, or a compiled formula. The condition must begin with a field and end with a comparison,
// so one written as 5=A is refused.
void FillCell(GridMaker& g, const CriteriaNode* leaf) {
  const uint8_t* code = leaf->code;
  if (!code) QueryRaise(kQmCriteriaShape);
  // field value... op: the field, its value and the comparison before the
  // end (a NOT after it toggles the comparison).
  std::vector<const uint8_t*> e;
  for (const uint8_t* p = code; *p != kFcEnd; p = CodeElementNext(p)) {
    if (e.size() >= kValueRoom) QueryRaise(kQmCriteriaShape);
    e.push_back(p);
  }
  const bool leafNegated = (leaf->kind & kNegated) != 0;
  bool negated = leafNegated;
  // Needs four elements: field, value, comparison and NOT. It flips whatever the leaf's own flag
  // says, so A 1 = NOT gives <>, and the same code in a negated leaf gives = again.
  if (e.size() >= 4 && *e.back() == kFcNot) {
    negated = !negated;
    e.pop_back();
  }
  if (e.size() < 3) QueryRaise(kQmCriteriaShape);
  const char* op = OperatorText(*e.back(), negated);
  if (!op) QueryRaise(kQmCriteriaShape);
  const char* name = OperandName(e[0]);
  if (!name) QueryRaise(kQmCriteriaShape);
  GridCell cell{};
  cell.firstKind = 1;
  cell.first.field = GridField(name, g.kind);
  std::memcpy(cell.op, op, std::strlen(op) + 1);
  char value[kTextRoom] = {0};
  const bool single = e.size() == 3;
  // After a possible NOT is removed, three elements mean that the value is a single operand; the
  // two tests that follow depend on that.
  if (single && (*e[1] == kFcNumber || *e[1] == kFcPacked || *e[1] == kFcText)) {
    // A constant: its value as the cell's text.
    uint8_t constant[kFormulaCodeMax];
    // Operand lengths vary, so the constant's length is the distance to the comparison after it.
    // It gets an end mark of its own so that it can be evaluated alone.
    const size_t n = size_t(e[2] - e[1]);
    std::memcpy(constant, e[1], n);
    constant[n] = kFcEnd;
    FormulaEval(constant);
    // Each branch takes the evaluated constant off the value stack again. Text is copied out
    // before it is dropped, since the pointer refers to the stack's slot.
    if (VsTopType() == kVsNumber) {
      long double x = 0;
      VsPopFloat10(&x);
      std::snprintf(value, sizeof value, "%.15Lg", x);
    } else {
      const char* t = (VsTopType() & kVsMaskText) ? static_cast<const char*>(VsPeekSlot(0)) : "";
      std::snprintf(value, sizeof value, "\"%s\"", t ? t : "");
      VsDropOne();
    }
  } else if (const char* other = single ? OperandName(e[1]) : nullptr; other && g.kind == kGridGroup) {
    cell.kind = kGridCellFields;
    cell.second.field = GridField(other, g.kind);
  } else {
    // Another expression: the condition as text, compiled by the assistant
    // into a formula cell.
    cell.kind = kGridCellFormula;
    // Gets the leaf's own flag and not the toggled one: a NOT at the end of the code is still in
    // leaf->code and is printed along with it, so passing the toggled flag would count it twice.
    cell.length = FormulaCellCompile(leaf, leafNegated, g.value);
    cell.second.data = g.value;
  }
  // The kind is still zero only when the constant branch ran, which fills the text but leaves the
  // cell itself for here.
  if (cell.kind == 0) {
    cell.kind = kGridCellValue;
    cell.length = uint16_t(std::strlen(value));
    cell.second.data = value;
  }
  auto store = Crit<uint16_t (*)(uint32_t, uint16_t, uint16_t, const GridCell*)>(11);
  if (!store || store(g.grid, g.column, g.row, &cell)) QueryRaise(kQmCriteriaShape);
}

// Relies on a distributed tree, with no OR below an AND. For (A AND B) OR C it puts A in column 1
// and B in column 2 of row 1, then C in column 1 of row 2.
void Walk(GridMaker& g, const CriteriaNode* n, bool first) {
  CriteriaDepth depth;
  if (!n) return;
  if (n->kind == kNodeOr) {
    Walk(g, n->left, first);
    // The new row is made between the two sides, after the left one is finished, because filling
    // always goes on in the last row.
    auto row = Crit<uint16_t (*)(uint32_t, uint32_t)>(5);
    if (!row || row(g.grid, 0)) QueryRaise(kQmTooDeep);
    ++g.row;
    g.column = 0;
    Walk(g, n->right, false);
    return;
  }
  if (n->kind == kNodeAnd) {
    Walk(g, n->left, first);
    Walk(g, n->right, first);
    return;
  }
  ++g.column;
  // The grid is widened only when a row reaches past the widest one so far; later rows reuse the
  // columns that exist.
  if (g.column > g.columns) {
    auto col = Crit<uint16_t (*)(uint32_t, uint32_t)>(3);
    if (!col || col(g.grid, 0)) QueryRaise(kQmTooDeep);
    g.columns = g.column;
  }
  FillCell(g, n);
}

}  // namespace

// Returns 0 with the grid's handle, which then belongs to the caller, or an error code with the
// handle left at zero. Nodes and code live in the caller's arena, which must stay open during the
// call.
int CriteriaTreeToGrid(const CriteriaNode* tree, uint16_t kind, uint16_t arena, uint32_t* grid) {
  *grid = 0;
  GridMaker g{};
  g.arena = arena;
  g.kind = kind;
  try {
    // The order matters: leaves must be split before negations can go down to single comparisons,
    // and negations exchange AND and OR, so distributing has to come last.
    CriteriaNode* t = Distribute(g, PushNot(g, ExpandTree(g, tree), false));
    const int rows = 1 + CountOr(t);
    const int columns = WidestRow(t);
    auto create = Crit<uint16_t (*)(uint16_t, uint16_t, uint32_t*, uint32_t)>(1);
    if (!create || create(uint16_t(rows), uint16_t(columns), &g.grid, 0)) return kQmNoMemory;
    auto col = Crit<uint16_t (*)(uint32_t, uint32_t)>(3);
    auto row = Crit<uint16_t (*)(uint32_t, uint32_t)>(5);
    // The first row and column are made here, matching the starting values of the walk: row 1
    // exists already and columns is set to 1. An empty tree gets them too, with no cell filled.
    if (!col || !row || col(g.grid, 0) || row(g.grid, 0)) QueryRaise(kQmTooDeep);
    g.columns = 1;
    if (t) Walk(g, t, true);
  } catch (const QueryError& e) {
    // A grid filled halfway is of no use to the caller, so it is freed before the error is turned
    // into a return code.
    GridFree(&g.grid);
    return e.code;
  }
  *grid = g.grid;
  return 0;
}

namespace {

// The texts of a reference for the ordinals that take a table's text.
std::string RefText(const void* ref) {
  if (!ref) return "";
  char buf[kTextRoom];
  char* p = buf;
  if (RefOperandToText(ref, CellPointerAddress(), &p, buf + sizeof buf - 1, 0) != 0) return "";
  *p = 0;
  return buf;
}

// A reference as a pool far pointer: a pool record as it is, a range
// descriptor copied into a block of its own for the call.
struct PoolRef {
  // far stays 0 for a null reference, for one that is neither a pool record nor a range
  // descriptor, and when no memory is left for the copy; the caller has to test it. The address of
  // a copy is valid only while this object lives.
  FarPtr far = 0;
  void* copy = nullptr;
  explicit PoolRef(const void* ref) {
    if (!ref) return;
    if (PoolOfBlock(ref) != 0) {
      far = PoolFarOf(ref);
    } else if (ValueTag(ref) == kRefDesc) {
      copy = MemAllocZero(sizeof(RangeDesc));
      if (copy) {
        std::memcpy(copy, ref, sizeof(RangeDesc));
        far = PoolFarOf(copy);
      }
    }
  }
  ~PoolRef() {
    if (copy) MemFree(copy, sizeof(RangeDesc));
  }
  // A copied object would free the same block a second time.
  PoolRef(const PoolRef&) = delete;
  PoolRef& operator=(const PoolRef&) = delete;
};

// The assistant's field table (ordinal 95): entry 0 is the table, a
// field's number is its position.
int FieldTableGet(const uint32_t** table, uint16_t* count) {
  auto get = Qa<uint16_t (*)(const uint32_t**, uint16_t*)>(95);
  if (!get) return kMissing;
  *table = nullptr;
  *count = 0;
  return get(table, count);
}

// Fields removed from the assistant's query by their numbers, the last
// first (ordinal 56).
int FieldsDrop(std::vector<uint16_t> numbers) {
  auto drop = Qa<uint16_t (*)(uint16_t, uint16_t, uint16_t)>(56);
  std::sort(numbers.begin(), numbers.end());
  // Removing a field moves the ones after it down, so the highest number goes first: for 2 and 5,
  // taking 2 away first would leave 5 naming a different field. An empty list succeeds without a
  // call.
  for (size_t i = numbers.size(); i > 0; --i) {
    if (!drop) return kMissing;
    if (uint16_t e = drop(0, 0, numbers[i - 1])) return e;
  }
  return 0;
}

// The fields the criteria conversion added during a failed command leave
// the assistant's query again.
void AddedFieldsDrop() {
  const uint32_t* table = nullptr;
  uint16_t count = 0;
  std::vector<uint16_t> numbers;
  if (!g_fieldsAdded.empty() && FieldTableGet(&table, &count) == 0 && table)
    for (uint16_t i = 1; i < count; ++i)
      if (std::find(g_fieldsAdded.begin(), g_fieldsAdded.end(), table[i]) != g_fieldsAdded.end()) numbers.push_back(i);
  g_fieldsAdded.clear();
  FieldsDrop(numbers);
}

// The assistant's query description (ordinal 13, item 23, into a caller's
// list) and its field table (ordinal 95): the fields that the old group
// criterion used and the new one does not lose their criteria; they are
// removed from the end.
int GroupFieldsRelease(uint32_t fresh) {
  uint32_t current = 0;
  if (uint16_t e = CallGetG(35, &current)) return e;
  // The driver calls ordinal 60 later, both when the group criterion has been set and in its
  // failure path.
  if (uint16_t e = Call0(59)) return e;
  auto describe = Qa<uint16_t (*)(uint16_t, char**, uint16_t)>(13);
  auto release = Qa<uint16_t (*)(char**)>(12);
  if (!describe || !release) return kMissing;
  // The size handed over is in bytes, so the list holds 3072 divided by the pointer size: 384
  // entries with 8-byte pointers.
  std::vector<char*> description(kDescriptionBytes / sizeof(char*), nullptr);
  uint16_t e = describe(kDescriptionItem, description.data(), kDescriptionBytes);
  // The description is released before its error is looked at, so a failing call takes the same
  // way out.
  release(description.data());
  if (e) return e;
  const uint32_t* fields = nullptr;
  uint16_t count = 0;
  if (int r = FieldTableGet(&fields, &count)) return r;
  uint32_t old = 0;
  if (uint16_t r = CallGetG(64, &old)) return r;
  std::vector<uint16_t> released;
  for (uint16_t i = 1; fields && i < count; ++i) {
    // Skips fields that the old criterion did not use and those that the new one still uses. The
    // numbers are collected first and dropped after the loop, because a removal inside it would
    // shift the positions being counted.
    if (!CriteriaFieldUse(old, fields[i]) || CriteriaFieldUse(fresh, fields[i])) continue;
    if (uint16_t r = CallG(21, 0)) return r;
    released.push_back(i);
  }
  return FieldsDrop(released);
}

// A set busy bit is refused only while a modify or extract is active. Otherwise the bit is cleared
// and the command goes on.
int BusyCheck() {
  uint16_t word = 0;
  if (uint16_t e = OptionsGet(&word)) return e;
  if (word & kOptionBusy) return g_query.modifyExtractActive ? kQmAssistantBusy : OptionsSet(0, kOptionBusy);
  return 0;
}

// The criterion text or range into the assistant's grid of the kind.
int ConvertCriterion(uint16_t id, const void* criterion, uint16_t kind, uint32_t* grid) {
  *grid = 0;
  if (!criterion) return 0;
  uint16_t arena = ArenaOpen();
  if (arena == kArenaNone) return kQmNoMemory;
  int result = 0;
  try {
    CriteriaNode* tree = nullptr;
    if (id == kRunIntoByLabels) {
      g_criteriaAssistantMode = 1;
      // Puts the mode back however the block is left, also when compiling the range raises an
      // error.
      struct Mode {
        ~Mode() { g_criteriaAssistantMode = 0; }
      } mode;
      tree = CriteriaRangeCompile(criterion, nullptr, arena);
    } else {
      uint8_t code[kFormulaCodeMax];
      uint16_t read = 0, length = 0;
      int e = FormulaCompile(static_cast<const char*>(criterion), CellPointerAddress(), code, &read, &length, 0);
      // -1 is no message code, so it is replaced by one before the general check sees the result.
      if (e == -1) QueryRaise(kQmCriteriaShape);
      QueryCheck(e);
      struct Free {
        uint8_t* code;
        ~Free() { FormulaFreeOperands(int(CellAddrSheet(CellPointerAddress())), code); }
      } release{code};
      auto* leaf = QueryNew<CriteriaNode>(arena);
      auto* copy = static_cast<uint8_t*>(QueryAllocOrRaise(arena, length));
      std::memcpy(copy, code, length);
      leaf->kind = kLeafOneTable;
      leaf->code = copy;
      leaf->codeLength = length;
      tree = leaf;
      // Converted inside this block on purpose: the leaf holds a byte copy of the code, and the
      // operands it refers to are freed by the guard above as soon as the block ends.
      result = CriteriaTreeToGrid(tree, kind, arena, grid);
      ArenaClose(arena);
      return result;
    }
    result = CriteriaTreeToGrid(tree, kind, arena, grid);
  } catch (const QueryError& e) {
    result = e.code;
  }
  ArenaClose(arena);
  return result;
}

// Ordinal 69 (0, 0, 1, 0), then 89; 11351 asks for the field list to be
// rebuilt and is no error.
int FieldsPrepare(bool* rebuild) {
  if (uint16_t e = FieldListState(1)) return e;
  uint16_t e = Call0(89);
  *rebuild = e == kDqaRebuild;
  return *rebuild ? 0 : e;
}

// Running the query from its third step.
int RunFromFields(uint16_t id, bool fieldsAdded) {
  if (fieldsAdded)
    if (uint16_t e = FieldListState(0)) return e;
  uint16_t e = Call0(90);
  if (e == 0) return Call0(id == kRunInto || id == kRunIntoByLabels ? 85 : 87);
  if (Call0(86) == 0) return Call0(90);
  return e;
}

// Names are worked through in order up to the first null or the fifteenth. An error stops the
// loop, and changes made for earlier names stay.
int FieldsChange(uint16_t id, const char* const* names) {
  if (!names || !names[0]) return kQmNoFieldNames;
  bool rebuild = false;
  if (int e = FieldsPrepare(&rebuild)) return e;
  char** list = nullptr;
  if (rebuild) {
    auto fieldList = Qa<uint16_t (*)(uint16_t, uint16_t, char***)>(25);
    if (!fieldList) return kMissing;
    if (uint16_t e = fieldList(0, 1, &list)) return e;
  }
  auto use = Qa<uint16_t (*)(char**)>(74);
  if (!use) return kMissing;
  // The list stays null unless a rebuild was asked for, and ordinal 74 is called in both cases.
  if (uint16_t e = use(list)) return e;
  bool changed = false;
  for (int i = 0; i < kFieldsMax && names[i]; ++i) {
    uint32_t field = 0;
    uint16_t found = FieldFind(names[i], &field);
    if (id == kFieldsAdd) {
      // A nonzero answer means that the query lacks the field, so it is added. A field it has
      // already is only shown, and being told that it is shown already counts as success.
      if (found) {
        auto add = Qa<uint16_t (*)(const char*)>(73);
        if (!add) return kMissing;
        if (uint16_t e = add(names[i])) return e;
        changed = true;
      } else {
        auto show = Qa<uint16_t (*)(uint32_t)>(72);
        if (!show) return kMissing;
        uint16_t e = show(field);
        if (e && e != kDqaShownAlready) return e;
      }
    } else {
      if (found) return found;
      auto remove = Qa<uint16_t (*)(uint32_t)>(83);
      if (!remove) return kMissing;
      if (uint16_t e = remove(field)) return e;
    }
  }
  return RunFromFields(id, changed);
}

// The labels of the output range's first row (formulas first become their
// text as labels); a null-ended list.
int LabelFields(const void* output, std::vector<std::string>* names) {
  RangeDesc r{};
  ArgRangeDesc(&r, output);
  RangeDescNormalize(&r);
  // Only the first row of the first sheet is read. Numbers and empty cells are passed over, and a
  // row without labels is an error.
  for (unsigned c = CellAddrColumn(r.start); c <= CellAddrColumn(r.end); ++c) {
    CellAddr a = MakeCellAddr(c, CellAddrSheet(r.start), CellAddrRow(r.start));
    CellSlot s = CellFind(a);
    if (CellSlotType(s) == kCellFormula) {
      char text[kTextRoom];
      if (!CellFormulaText(a, text, sizeof text)) return kQmNoMemory;
      if (int e = CellPutLabel(a, text, '\'')) return e;
      // The cell was just rewritten, so the slot found before no longer describes it.
      s = CellFind(a);
    }
    uint8_t t = CellSlotType(s);
    // The body starts with the label's prefix character, which is not part of the field name.
    if (t == kCellLabel || t == kCellLabelAlt) names->push_back(static_cast<const char*>(CellSlotBody(s)) + 1);
  }
  return names->empty() ? kQmNoFields : 0;
}

}  // namespace

// Works in three stages: checks and preparation per command, conversion of the criterion, then the
// command itself and its closing calls. Returns 0 or an error code.
int QueryAssistantDriver(uint16_t id, const void* target, const void* source, const void* criterion,
                         const char* const* texts, int number) {
  const bool undoOff = id == kRecordCriterion || id == kGroupCriterion;
  const uint16_t undo = undoOff ? UndoStateExchange(kUndoOff) : 0;
  // Undo is switched off for the two criterion commands, and this guard restores its state on each
  // of the many ways out.
  struct UndoBack {
    bool on;
    uint16_t state;
    ~UndoBack() {
      if (on) UndoStateExchange(state);
    }
  } undoBack{undoOff, undo};
  const std::string table = (id == kTableCriterion || id == kTableCriterionB || id == kRunInto ||
                             id == kRunIntoByLabels)
                                ? RefText(target)
                                : std::string();
  bool tableOpen = false;
  g_fieldAdded = false;
  g_fieldsAdded.clear();
  uint16_t grid = id == kGroupCriterion ? kGridGroup : kGridRecord;
  // Holds the new grid for as long as this function owns it, and is zeroed once the assistant has
  // accepted it.
  uint32_t converted = 0;
  bool refresh = false;
  std::vector<std::string> labels;
  // Takes back what a failed command had begun. With 0 it does nothing, so the last return can go
  // through it as well.
  auto fail = [&](int e) {
    if (e == 0) return 0;
    if (id == kGroupCriterion) {
      GridFree(&converted);
      AddedFieldsDrop();
      Call0(60);
    }
    if (tableOpen) CallW(44, 0);
    return e;
  };
  // Before the criterion.
  switch (id) {
    case kTableCriterion:
    case kTableCriterionB: {
      auto select = Qa<uint16_t (*)(const char*, uint16_t)>(38);
      if (!select) return kMissing;
      if (uint16_t e = select(table.c_str(), 1)) return e;
      tableOpen = true;
      break;
    }
    case kFieldsAdd: case kRerun: case kRecordCriterion: case kRefresh: case kFieldsRemove: case kSortKeys:
      if (int e = BusyCheck()) return e;
      break;
    case kGroupCriterion:
      if (int e = BusyCheck()) return e;
      // Here zero is the refusal, unlike the status calls, where zero means success.
      if (Call0(111) == 0) return kQmNotGroupable;
      break;
    case kRunInto:
    case kRunIntoByLabels: {
      // The labels are read before the target is set, so an output range without labels fails with
      // the assistant's target unchanged.
      if (id == kRunIntoByLabels)
        if (int e = LabelFields(source, &labels)) return e;
      auto targetSet = Qa<uint16_t (*)(const char*, const char*)>(32);
      if (!targetSet) return kMissing;
      const std::string output = RefText(source);
      if (uint16_t e = targetSet(table.c_str(), output.c_str())) return e;
      refresh = true;
      break;
    }
    default:
      break;
  }
  if (criterion)
    if (int e = ConvertCriterion(id, criterion, grid, &converted)) return fail(e);
  int result = 0;
  switch (id) {
    case kAppend: {
      // The target is the only input; the source's records are appended.
      // The state record and what it points to live in the pool.
      PoolRef t(target), src(source);
      auto* state = static_cast<QueryState*>(MemAllocZero(sizeof(QueryState)));
      // Two zeroed entries: the first takes the only input, the second stays zero.
      auto* list = static_cast<FarPtr*>(MemAllocZero(2 * sizeof(FarPtr)));
      if (!state || !list || !t.far || !src.far) {
        if (state) MemFree(state, sizeof(QueryState));
        if (list) MemFree(list, 2 * sizeof(FarPtr));
        // Running out of memory is reported first; a wrong argument is named only when both blocks
        // were allocated.
        return (!t.far || !src.far) && state && list ? kQmWrongArgument : kQmNoMemory;
      }
      std::memcpy(list, &t.far, sizeof t.far);
      state->inputs = PoolFarOf(list);
      state->output = src.far;
      state->criteriaKind = kQsInsert;
      result = QueryModifyInsertWith(state);
      MemFree(list, 2 * sizeof(FarPtr));
      MemFree(state, sizeof(QueryState));
      break;
    }
    case kTableCriterion:
    case kTableCriterionB:
      result = CallG(id == kTableCriterion ? 37 : 40, converted);
      if (result == 0) {
        // The assistant keeps the criterion now.
        converted = 0;
        // Cleared before the closing call, so that an error from that call does not make fail
        // close the table a second time.
        tableOpen = false;
        result = CallW(44, 0);
      }
      break;
    case kFieldsAdd:
    case kFieldsRemove:
      result = FieldsChange(id, texts);
      break;
    case kRecordCriterion:
    case kRunInto:
    case kRunIntoByLabels:
    case kRerun: {
      // The grid in use is fetched and freed before the new one is handed over. Without a
      // criterion the assistant keeps the one it has.
      if (id != kRerun && criterion) {
        uint32_t old = 0;
        if ((result = CallGetG(35, &old)) != 0) break;
        GridFree(&old);
        if ((result = CallG(21, converted)) != 0) break;
        converted = 0;
      }
      if (id == kRecordCriterion) break;
      // The limit is passed as decimal text: 250 goes as "250". Zero or less leaves the
      // assistant's limit as it is.
      if ((id == kRunInto || id == kRunIntoByLabels) && number > 0) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%d", number);
        auto item = Qa<uint16_t (*)(uint16_t, const char*, uint16_t)>(19);
        if (!item) return fail(kMissing);
        if ((result = item(kRecordLimitItem, digits, 0)) != 0) break;
      }
      bool rebuild = false;
      if ((result = FieldsPrepare(&rebuild)) != 0) break;
      // Skipped for kRunIntoByLabels, whose label list is never empty by the time it gets here.
      if (!texts && labels.empty()) {
        if ((result = Call0(113)) != 0) break;
      }
      result = RunFromFields(id, g_fieldAdded);
      break;
    }
    case kGroupCriterion: {
      // Has to run while the assistant still holds the old group grid, since it compares that grid
      // with the new one to find the fields no longer used.
      if ((result = GroupFieldsRelease(converted)) != 0) break;
      uint32_t old = 0;
      if ((result = CallGetG(64, &old)) != 0) break;
      GridFree(&old);
      if ((result = CallG(65, converted)) != 0) break;
      converted = 0;
      result = Call0(60);
      break;
    }
    case kRefresh:
      result = CallW(41, 1);
      break;
    case kNewQuery:
      result = Call0(31);
      break;
    case kSortClear:
      result = Call0(93);
      break;
    default:
      result = kQmUnsupported;
      break;
  }
  // The closing calls run only after success and each depends on the one before: a failed view
  // refresh keeps ordinal 43 from being called.
  if (result) return fail(result);
  if (refresh) result = CallW(41, 1);
  else if (id == kGroupCriterion) result = Call0(90);
  if (result == 0 && (id == kRunInto || id == kRunIntoByLabels)) result = CallW(43, 1);
  GridFree(&converted);
  return fail(result);
}

// Changes one bit and writes the whole word back: with 0x05 set, turning option 1 on gives 0x07,
// and turning option 3 off gives 0x01. Option 2 also stores the number as the record limit, even
// when it is being turned off.
int QueryAssistantOption(int option, int on, int number) {
  static const uint16_t kBits[] = {0x01, 0x02, 0x20, 0x04, 0x08};
  if (option < 0 || option > 4) return kQmWrongArgument;
  const uint16_t undo = UndoStateExchange(kUndoOff);
  uint16_t word = 0;
  uint16_t e = OptionsGet(&word);
  if (e == 0) {
    const uint16_t bit = kBits[option];
    e = OptionsSet(on ? uint16_t(word | bit) : uint16_t(word & ~bit), 0xFFFF);
  }
  if (e == 0 && option == 2) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", number);
    auto item = Qa<uint16_t (*)(uint16_t, const char*, uint16_t)>(19);
    e = item ? item(kRecordLimitItem, digits, 0) : kMissing;
  }
  // There is no return between switching undo off and this line, so the state is put back after an
  // error too.
  UndoStateExchange(undo);
  return e;
}

int QueryAssistantSortKey(const char* field, int ascending, int level) {
  if (int e = BusyCheck()) return e;
  uint32_t handle = 0;
  if (uint16_t e = FieldFind(field, &handle)) return e;
  auto set = Qa<uint16_t (*)(uint32_t, const char*, uint16_t)>(92);
  if (!set) return kMissing;
  return set(handle, ascending ? "A" : "D", uint16_t(level));
}

// The pairs are all checked before the first key is set, so a field without its order, or the
// reverse, changes nothing. Skipped pairs keep their level: keys given first and third get levels
// 1 and 3.
int QueryAssistantSortKeys(const char* const fields[3], const int ascending[3], const bool given[3][2]) {
  for (int i = 0; i < 3; ++i)
    if (given[i][0] != given[i][1]) return kQmArgumentMissing;
  for (int i = 0; i < 3; ++i) {
    if (!given[i][0]) continue;
    if (int e = QueryAssistantSortKey(fields[i], ascending[i], i + 1)) return e;
  }
  return 0;
}

// Results are collected in a variable and not returned early, so that the busy indicator set at
// the start is taken back at the end.
int QueryAssistantMacro(uint16_t id) {
  if (id < kAppend || id > kSortClear) return kQmUnsupported;
  if (Call0(115) != 0) UndoClear(UndoState());
  ModeIndicatorSet(kModeBusyEnter);
  auto present = [&](int n) { return MacroArgPresent(n) != 0; };
  auto rangeArg = [&](int n, RangeDesc* d) -> const void* {
    if (!present(n)) return nullptr;
    if (MacroArgRange(n, d)) return d;
    return MacroArgRecord(n);
  };
  // Declared out here because the driver is given pointers to them.
  RangeDesc d0{}, d1{}, d2{};
  int result = 0;
  switch (id) {
    case kOption:
      result = QueryAssistantOption(MacroArgInteger(0), MacroArgInteger(1), present(2) ? MacroArgInteger(2) : 0);
      break;
    case kSortKeys: {
      const char* fields[3] = {};
      int ascending[3] = {};
      bool given[3][2] = {};
      for (int i = 0; i < 3; ++i) {
        given[i][0] = present(2 * i);
        given[i][1] = present(2 * i + 1);
        fields[i] = given[i][0] ? MacroArgString(2 * i) : nullptr;
        ascending[i] = given[i][1] ? MacroArgInteger(2 * i + 1) : 0;
      }
      result = QueryAssistantSortKeys(fields, ascending, given);
      break;
    }
    case kSortKey:
      if (!present(0) || !present(1) || !present(2)) result = kQmArgumentMissing;
      else result = QueryAssistantSortKey(MacroArgString(1), MacroArgInteger(2), MacroArgInteger(0));
      break;
    default: {
      const void* target = nullptr;
      const void* source = nullptr;
      const void* criterion = nullptr;
      // One slot more than the field limit, so the list ends in a null even with 15 names. Absent
      // arguments are closed up, since a null in the middle would end the list early.
      const char* names[kFieldsMax + 1] = {};
      const char* const* texts = nullptr;
      int number = 0;
      if (id == kAppend) {
        source = rangeArg(0, &d0);
        target = rangeArg(1, &d1);
        if (!source || !target) result = kQmArgumentMissing;
      } else if (id == kTableCriterion || id == kTableCriterionB || id == kRunInto || id == kRunIntoByLabels) {
        target = rangeArg(0, &d0);
        if (id == kRunInto || id == kRunIntoByLabels) source = rangeArg(1, &d1);
        // The criterion is argument 2 after a table and an output range, and argument 1 after a
        // table alone. Only kRunIntoByLabels takes it as a range; the others expect text.
        int c = id == kRunInto || id == kRunIntoByLabels ? 2 : 1;
        if (present(c)) criterion = id == kRunIntoByLabels ? rangeArg(c, &d2) : MacroArgString(c);
        if (present(4)) number = MacroArgInteger(4);
      } else if (id == kRecordCriterion || id == kGroupCriterion) {
        if (present(0)) criterion = MacroArgString(0);
      } else if (id == kFieldsAdd || id == kFieldsRemove) {
        int n = 0;
        for (int i = 0; i < kFieldsMax; ++i)
          if (present(i) && MacroArgString(i)) names[n++] = MacroArgString(i);
        texts = names;
      }
      if (result == 0) result = QueryAssistantDriver(id, target, source, criterion, texts, number);
      // The name in argument 3 is passed on only after the query has run, and an error from this
      // call becomes the command's result.
      if (result == 0 && (id == kRunInto || id == kRunIntoByLabels) && present(3)) {
        auto name = Qa<uint16_t (*)(int16_t, const char*)>(27);
        result = name ? name(-1, MacroArgString(3)) : kMissing;
      }
      break;
    }
  }
  ModeIndicatorSet(kModeBusyLeave);
  // The assistant's cancel answer becomes 3; other codes are returned as they are.
  return result == kDqaCancel ? 3 : result;
}

// The macro keywords of the assistant's commands: the keyword's id is its
// index past the keyword texts' base.
#define QUERY_MACRO_HANDLER(index, name) \
  int name() { return QueryAssistantMacro(static_cast<uint16_t>(kKeywordTextBase + (index))); }
MACRO_QUERY_HANDLERS(QUERY_MACRO_HANDLER)
#undef QUERY_MACRO_HANDLER

// The data query context's F7: the assistant is started (its view brought
// up) unless its state says it is busy. The state comes as two words, of
// which bit 0 of the first is the busy bit.
void DataQueryAssistantStart() {
  uint16_t state[2] = {};
  // A failed state call is treated like the busy bit: nothing is started and no error is reported.
  if (OptionsGet(state) != 0 || (state[0] & kBusyBit) != 0) return;
  CallW(kOrdViewRefresh, 1);
}
