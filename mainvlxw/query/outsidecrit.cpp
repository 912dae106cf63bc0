// Criteria for outside drivers: whether a database can evaluate a criteria
// tree itself, judged against its capabilities block, and the tree turned
// into the driver's filter, an array of nodes (operators with up to three
// operand node indices, field references and constants). Constants always
// travel as values of the nodes: the driver binds them, no text of a
// criterion ever becomes part of a statement.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "arena.h"
#include "fcode.h"
#include "outside_query.h"
#include "valstack.h"

namespace {

constexpr uint16_t kQmNumberUnstorable = 9495;
constexpr uint8_t kNodeSqlText = 5;
constexpr uint8_t kFcMatch = 130;
constexpr uint8_t kFcNotMatch = kFcCritPattern;
constexpr int16_t kCodeSum = 112;
constexpr int16_t kCodeThirdList = 109;
constexpr int kWalkDepthMax = kCriteriaDepthMax;
// A filter node in the host's blocks (the drivers' 12-byte value record).
constexpr size_t kFilterNodeBytes = 12;

uint16_t Word(const uint8_t* caps, int offset) { return CapabilityWordGet(caps, offset); }
bool Bit(const uint8_t* caps, int offset, int bit) { return (Word(caps, offset) >> bit) & 1; }

// A support word counts only while its bit of the validity mask (word 2)
// is set.
uint16_t SupportWord(const uint8_t* caps, int offset) {
  int bit = 0;
  switch (offset) {
    case 62: bit = 1; break;
    case 56: case 58: bit = 2; break;
    case 54: bit = 3; break;
    case 50: bit = 4; break;
    case 46: bit = 5; break;
    case 42: bit = 6; break;
    case 38: bit = 7; break;
    default: return 0;
  }
  return Bit(caps, kCapOperatorMask, bit) ? Word(caps, offset) : 0;
}

struct Translation {
  uint8_t element;
  int16_t code;
  uint8_t word;   // byte offset of the support word (58: the high word of 56)
  uint8_t bit;
};
constexpr Translation kTranslations[] = {
    {14, 24, 42, 10},  {15, 19, 42, 15},  {16, 20, 42, 14},  {17, 21, 42, 13},  {18, 22, 42, 12},
    {19, 25, 42, 9},   {29, 23, 42, 11},
    {20, 4, 38, 12},   {130, 4, 38, 12},  {217, 4, 38, 12},  {21, 5, 38, 11},   {219, 5, 38, 11},
    {22, 8, 38, 8},    {23, 9, 38, 7},    {24, 6, 38, 10},   {25, 7, 38, 9},    {26, 1, 38, 15},
    {27, 2, 38, 14},   {28, 3, 38, 13},
    {30, 49, 46, 15},  {59, 31, 46, 10},  {128, 112, 46, 7},
    {33, 33, 50, 0},   {34, 40, 50, 9},   {35, 47, 50, 2},   {36, 42, 50, 7},   {37, 41, 50, 8},
    {38, 44, 50, 5},   {39, 46, 50, 3},   {40, 38, 50, 11},  {41, 48, 50, 1},   {42, 37, 50, 12},
    {43, 36, 50, 13},  {44, 35, 50, 14},  {45, 34, 50, 15},  {46, 39, 50, 10},  {47, 43, 50, 6},
    {63, 45, 50, 4},
    {54, 66, 58, 15},  {55, 70, 58, 11},  {60, 67, 58, 14},  {61, 68, 58, 13},  {62, 69, 58, 12},
    {64, 72, 58, 9},   {65, 73, 58, 8},   {66, 74, 58, 7},   {67, 75, 58, 6},   {131, 71, 58, 10},
    {77, 84, 56, 13},  {78, 85, 56, 12},
    {70, 54, 54, 11},  {71, 62, 54, 3},   {74, 65, 54, 0},   {75, 64, 54, 1},   {101, 58, 54, 6},
    {102, 56, 54, 9},  {103, 55, 54, 10}, {104, 51, 54, 14}, {105, 53, 54, 12}, {107, 61, 54, 8},
    {109, 57, 54, 7},  {113, 60, 54, 4},
    {56, 105, 62, 13}, {57, 106, 62, 12}, {58, 104, 62, 14}, {116, 107, 62, 11}, {117, 110, 62, 8},
    {118, 103, 62, 15}, {119, 108, 62, 10}, {120, 109, 62, 9},
};

bool IsOperandElement(uint8_t e) { return e <= 13 || e == kFcCritNumber; }

// CodeTopElement: the expression's operator or operand among the elements
// from lo to hi (exclusive): the last one but unary pluses, which change
// nothing; the index past it (lo when the expression has none).
size_t CodeTopElement(const std::vector<const uint8_t*>& el, size_t lo, size_t hi) {
  while (hi > lo && *el[hi - 1] == kFcPlus) --hi;
  return hi;
}

// --- the build --------------------------------------------------------------------

// One translation: the nodes in the order made (node 0 the root), the
// output fields' entries that field nodes point at, the entries of fields
// only the filter reads, and the capabilities block of the output's first
// table's database. A failure leaves by FilterBuild::Fail.
struct FilterBuild {
  OutsideCursorRec* c;
  std::vector<DriverValue>& nodes;
  std::vector<DriverFieldEntry> extra;
  uint16_t entryCount = 0;
  const uint8_t* caps = nullptr;
  int depth = 0;

  [[noreturn]] static void Fail(int code) { throw QueryError{uint16_t(code)}; }

  // The most nodes one block of the host holds.
  static size_t NodesMax() { return HostMaxBlockSize() / kFilterNodeBytes; }

  // FilterFieldsPrepare: the count of field entries starts after the
  // output fields; the working lists are empty.
  void FilterFieldsPrepare() {
    caps = c->database ? c->database->capabilities : nullptr;
    entryCount = c->desc->fieldCount;
    nodes.clear();
    extra.clear();
  }

  // A node gets its index when it is made. One past the limit is enough to
  // know the filter is too large.
  int16_t NodeNew() {
    if (nodes.size() > NodesMax()) Fail(kQmTooDeep);
    nodes.push_back(DriverValue{});
    return int16_t(nodes.size() - 1);
  }

  int16_t OperatorNode(int16_t code) {
    int16_t i = NodeNew();
    DriverValue& n = nodes[size_t(i)];
    n.cls = kValueClassOperator;
    n.data.op.code = code;
    for (int16_t& o : n.data.op.operand) o = kFilterNoOperand;
    return i;
  }

  // FilterListContinue: a continuation node takes over the node in the
  // full operator's place as its first operand and the new operand as its
  // second; further operands attach to it.
  int16_t FilterListContinue(int16_t op, int slot, int16_t operand) {
    int16_t taken = nodes[size_t(op)].data.op.operand[slot];
    int16_t more = OperatorNode(kFilterListContinue);
    DriverValue& m = nodes[size_t(more)];
    m.data.op.operand[0] = taken;
    m.data.op.operand[1] = operand;
    nodes[size_t(op)].data.op.operand[slot] = more;
    return more;
  }

  // FilterOperandAttach: the operand into the operator's first free place;
  // the node further operands attach to (a list that is full goes on in a
  // continuation node; a fourth operand of a fixed operator is dropped).
  int16_t FilterOperandAttach(int16_t op, int16_t operand) {
    DriverValue& n = nodes[size_t(op)];
    for (int16_t& place : n.data.op.operand) {
      if (place == kFilterNoOperand) {
        place = operand;
        return op;
      }
    }
    const int16_t code = n.data.op.code;
    const int slot = code == kCodeSum || code == kFilterListContinue ? 1 : code == kCodeThirdList ? 2 : -1;
    if (slot < 0) return op;
    return FilterListContinue(op, slot, operand);
  }

  int16_t NumberNode(double value, uint8_t type) {
    if (!std::isfinite(value)) Fail(kQmNumberUnstorable);
    int16_t i = NodeNew();
    DriverValue& n = nodes[size_t(i)];
    n.cls = kValueClassValue;
    n.dataType = type;
    n.data.number = value;
    return i;
  }

  // A text constant holds a copy of its text, which the cursor frees.
  int16_t TextNode(const char* text) {
    size_t len = std::strlen(text);
    if (len > 0xFFFE) Fail(kQmNoMemory);
    auto* copy = static_cast<char*>(std::malloc(len + 1));
    if (!copy) Fail(kQmNoMemory);
    std::memcpy(copy, text, len + 1);
    c->filterTexts.push_back(copy);
    int16_t i = NodeNew();
    DriverValue& n = nodes[size_t(i)];
    n.cls = kValueClassValue;
    n.dataType = kTypeText;
    n.data.t.length = uint16_t(len);
    n.data.t.lengthPlus1 = uint16_t(len + 1);
    n.data.t.text = copy;
    return i;
  }

  // FilterFieldNode: a field the select reads is its output entry (the
  // same table and column: several tables of a select share column
  // numbers); another field of one of the select's tables gets an entry of
  // its own after the output's; a field of no table of the select is -1,
  // which the driver refuses.
  int16_t FilterFieldNode(const FieldValue* v) {
    int16_t i = NodeNew();
    DriverValue& n = nodes[size_t(i)];
    n.cls = kValueClassField;
    for (size_t k = 0; k < c->read.size(); ++k) {
      if (&c->read[k]->v == v) {
        n.data.field = int16_t(k);
        return i;
      }
    }
    const QueryField* f = v ? OutsideCursorField(c, v) : nullptr;
    for (size_t k = 0; f && k < c->entryFields.size(); ++k) {
      const QueryField* e = c->entryFields[k];
      if (e && e->table == f->table && e->column == f->column) {
        nodes[size_t(i)].data.field = int16_t(k);
        return i;
      }
    }
    OutsideTableRec* t = f ? OutsideTableOf(f->table) : nullptr;
    uint16_t table = t ? OutsideSelectTableIndex(c, t) : c->desc->tableCount;
    if (t && table < c->desc->tableCount) {
      extra.push_back(DriverFieldEntry{int16_t(table), 1, f->name});
      nodes[size_t(i)].data.field = int16_t(entryCount++);
    } else {
      nodes[size_t(i)].data.field = -1;
    }
    return i;
  }

  // FilterNodesFromCode: the elements of one expression, from lo to hi
  // (exclusive), as one node: its top element (the last but unary pluses)
  // is the operator, whose operands are the complete sub-expressions
  // before it, or the operand itself.
  int16_t FilterNodesFromCode(const std::vector<const uint8_t*>& el, size_t lo, size_t hi) {
    struct Level {
      int& d;
      explicit Level(int& x) : d(x) {
        if (++d > kWalkDepthMax) Fail(kQmTooDeep);
      }
      ~Level() { --d; }
    } level(depth);
    hi = CodeTopElement(el, lo, hi);
    if (hi <= lo) Fail(kQmTooDeep);
    const uint8_t* top = el[hi - 1];
    if (*top == kFcParen) return FilterNodesFromCode(el, lo, hi - 1);
    int16_t code = 0;
    if (!CriteriaElementDriverCode(top, caps, &code)) Fail(kQmTooDeep);
    if (code == 0) return OperandNode(top);
    int args = CodeElementArgs(top);
    int16_t op = OperatorNode(code);
    // The starts of the complete operands before the operator.
    std::vector<size_t> starts;
    for (size_t k = lo; k + 1 < hi; ++k) {
      int n = CodeElementArgs(el[k]);
      if (n < 0) {
        starts.push_back(k);
        continue;
      }
      if (size_t(n) > starts.size()) Fail(kQmTooDeep);
      size_t first = n == 0 ? k : starts[starts.size() - size_t(n)];
      starts.resize(starts.size() - size_t(n));
      starts.push_back(first);
    }
    if (args < 0 || size_t(args) > starts.size()) Fail(kQmTooDeep);
    size_t base = starts.size() - size_t(args);
    const bool match = *top == kFcMatch || *top == kFcNotMatch;
    int16_t attachTo = op;
    for (int a = 0; a < args; ++a) {
      size_t from = starts[base + size_t(a)];
      size_t to = a + 1 < args ? starts[base + size_t(a) + 1] : hi - 1;
      if (match && a == 1 && to == from + 1 && *el[from] == kFcText && PatternNode(el[from], op, &attachTo)) continue;
      int16_t node = FilterNodesFromCode(el, from, to);
      attachTo = FilterOperandAttach(attachTo, node);
    }
    return op;
  }

  // The second operand of a match: a text with wildcards becomes a
  // pattern, the match a pattern match (a not-match NOT over one, which
  // takes the operand already attached); false when it has none (the
  // caller attaches the text as it is).
  bool PatternNode(const uint8_t* element, int16_t op, int16_t* attachTo) {
    const char* text = reinterpret_cast<const char*>(element + 1);
    if (!TextHasWildcard(text)) return false;
    // The driver's patterns escape by a backslash: the text's own "%", "_"
    // and "\" stay plain characters.
    size_t len = std::strlen(text);
    std::vector<char> escaped;
    escaped.reserve(len * 2 + 1);
    for (size_t k = 0; k < len; ++k) {
      char ch = text[k];
      if (ch == '%' || ch == '_' || ch == '\\') escaped.push_back('\\');
      escaped.push_back(ch);
    }
    escaped.push_back(0);
    WildcardsToDriver(escaped.data());
    DriverValue& n = nodes[size_t(op)];
    if (n.data.op.code == kFilterNe) {
      n.data.op.code = kFilterNot;
      int16_t first = n.data.op.operand[0];
      int16_t like = OperatorNode(kFilterLike);
      nodes[size_t(like)].data.op.operand[0] = first;
      nodes[size_t(op)].data.op.operand[0] = like;
      *attachTo = like;
    } else {
      n.data.op.code = kFilterLike;
    }
    *attachTo = FilterOperandAttach(*attachTo, TextNode(escaped.data()));
    return true;
  }

  // A field or constant node. Dates go over in the drivers' day numbers.
  int16_t OperandNode(const uint8_t* e) {
    switch (*e) {
      case kFcText: return TextNode(reinterpret_cast<const char*>(e + 1));
      case kFcTyped: return FilterFieldNode(static_cast<const FieldValue*>(PoolNear(CodeLong(e + 1))));
      case kFcNumber: return NumberNode(double(CodeReal(e + 1)), kTypeDouble);
      case kFcPacked: {
        VsPushPacked16(CodeWord(e + 1));
        long double v = 0;
        VsPopFloat10(&v);
        return NumberNode(double(v), kTypeDouble);
      }
      case kFcCritNumber: {
        long double v = CodeReal(e + 1);
        if (v < kDateSixtyDay) v += 1;
        return NumberNode(double(v), kTypeDate);
      }
      default:
        Fail(kQmTooDeep);
    }
  }

  // FilterNodesFromTree: the tree from the node; the index of the node
  // made, or -1 for none (kind 0, an absent child).
  int16_t FilterNodesFromTree(const CriteriaNode* n) {
    if (!n || n->kind == 0) return kFilterNoOperand;
    struct Level {
      int& d;
      explicit Level(int& x) : d(x) {
        if (++d > kWalkDepthMax) Fail(kQmTooDeep);
      }
      ~Level() { --d; }
    } level(depth);
    if (n->kind == kNodeAnd || n->kind == kNodeOr) {
      int16_t op = OperatorNode(n->kind == kNodeAnd ? kFilterAnd : kFilterOr);
      int16_t left = FilterNodesFromTree(n->left);
      if (left != kFilterNoOperand) nodes[size_t(op)].data.op.operand[0] = left;
      int16_t right = FilterNodesFromTree(n->right);
      if (right != kFilterNoOperand) nodes[size_t(op)].data.op.operand[1] = right;
      return op;
    }
    if (!CriteriaIsLeaf(n)) return kFilterNoOperand;
    std::vector<const uint8_t*> el;
    const uint8_t* end = n->code + n->codeLength;
    for (const uint8_t* p = n->code; p < end && *p != kFcEnd; p = CodeElementNext(p)) {
      el.push_back(p);
      if (el.size() > kCriteriaBufferBytes) Fail(kQmTooDeep);
    }
    return FilterNodesFromCode(el, 0, el.size());
  }
};

}  // namespace

int TextHasWildcard(const char* text) {
  return text && (std::strchr(text, '*') || std::strchr(text, '?')) ? 1 : 0;
}

int WildcardsToDriver(char* text) {
  int changed = 0;
  for (char* p = text; p && *p; ++p) {
    if (*p == '*') {
      *p = '%';
      changed = 1;
    } else if (*p == '?') {
      *p = '_';
      changed = 1;
    }
  }
  return changed;
}

int CriteriaElementDriverCode(const uint8_t* element, const uint8_t* caps, int16_t* code) {
  *code = 0;
  if (!caps || !Bit(caps, kCapOperands, 15)) return 0;
  uint8_t e = *element;
  if (IsOperandElement(e)) return 1;
  for (const Translation& t : kTranslations) {
    if (t.element != e) continue;
    if (!((SupportWord(caps, t.word) >> t.bit) & 1)) return 0;
    *code = t.code;
    return 1;
  }
  return 0;
}

int CriteriaOperandPushable(const uint8_t* element, const uint8_t* caps) {
  uint16_t operands = Word(caps, kCapOperands);
  switch (*element) {
    case kFcNumber:
    case kFcPacked:
    case kFcCritNumber:
      return (operands >> 13) & 1;
    case kFcText: {
      if (!((operands >> 13) & 1)) return 0;
      const uint8_t* next = CodeElementNext(element);
      if ((*next == kFcMatch || *next == kFcNotMatch) && TextHasWildcard(reinterpret_cast<const char*>(element + 1))) {
        uint16_t w38 = SupportWord(caps, kCapOperators38);
        if (!((w38 >> 4) & 1)) return 0;
        if (*next == kFcNotMatch && !((w38 >> 13) & 1)) return 0;
      }
      return 1;
    }
    case kFcTyped:
      return (operands >> 14) & 1;
    default:
      return 0;
  }
}

namespace {
int TreePushable(const CriteriaNode* node, const uint8_t* caps, int depth) {
  if (depth > kWalkDepthMax) return 0;
  if (!node) return 1;
  if (node->kind == kNodeSqlText) return Bit(caps, kCapSqlText, 11);
  if (node->kind == kNodeAnd || node->kind == kNodeOr) {
    if (!Bit(caps, kCapOperatorMask, 7)) return 0;
    if (!Bit(caps, kCapOperators38, node->kind == kNodeAnd ? 15 : 14)) return 0;
    return TreePushable(node->left, caps, depth + 1) && TreePushable(node->right, caps, depth + 1) ? 1 : 0;
  }
  if (CriteriaIsLeaf(node)) {
    const uint8_t* end = node->code + node->codeLength;
    for (const uint8_t* p = node->code; p < end && *p != kFcEnd; p = CodeElementNext(p)) {
      if (*p == kFcParen) continue;
      int16_t code = 0;
      if (!CriteriaElementDriverCode(p, caps, &code)) return 0;
      if (code == 0 && !CriteriaOperandPushable(p, caps)) return 0;
    }
    return 1;
  }
  return 1;
}
}  // namespace

int CriteriaTreePushable(const CriteriaNode* node, const uint8_t* caps) {
  if (!caps) return 0;
  return TreePushable(node, caps, 0);
}

int OutsideCriteriaPushable(QueryTable* table, const CriteriaNode* tree) {
  if (!table || table->kind != kTableOutside) return 0;
  if (!(OutsideTableCaps(table) & kCapDriverCriteria)) return 0;
  return CriteriaTreePushable(tree, OutsideTableCapsBlock(table));
}

int OutsideFilterBuild(OutsideCursorRec* c) {
  OutsideSelectDesc* d = c->desc;
  if (!d) return 0;
  FilterBuild b{c, c->filter, {}};
  int result = 0;
  try {
    b.FilterFieldsPrepare();
    b.FilterNodesFromTree(c->tree);
    if (!c->filter.empty() && c->filter.size() * kFilterNodeBytes > HostMaxBlockSize()) result = kQmTooDeep;
  } catch (const QueryError& e) {
    result = e.code;
  } catch (const std::bad_alloc&) {
    result = kQmNoMemory;
  }
  if (result) {
    c->filter.clear();
    d->filter = nullptr;
    return result;
  }
  d->filter = c->filter.empty() ? nullptr : c->filter.data();
  try {
    c->fieldEntries.insert(c->fieldEntries.end(), b.extra.begin(), b.extra.end());
  } catch (const std::bad_alloc&) {
    return kQmNoMemory;
  }
  d->fields = c->fieldEntries.empty() ? nullptr : c->fieldEntries.data();
  d->fieldCount = uint16_t(c->fieldEntries.size());
  return 0;
}
