// The conjunctive normal form of criteria trees over several tables (an AND
// of clauses, each an OR of leaves), so that the planner can apply the
// clauses of one table to that table alone; and the criteria match.
//
// Distributing AND over OR can double the tree at every level, so the
// rewrite counts the nodes it makes and gives up with 9483 at its bound,
// as it does when the recursion grows too deep.
#include <cstring>

#include "atfunc.h"
#include "fcode.h"
#include "mbcs.h"
#include "query_internal.h"
#include "valstack.h"

namespace {

int g_made = 0;

CriteriaNode* Node(uint8_t kind, CriteriaNode* a, CriteriaNode* b, uint16_t arena) {
  if (++g_made > kCriteriaNormalNodesMax) QueryRaise(kQmTooDeep);
  auto* n = QueryNew<CriteriaNode>(arena);
  n->kind = kind;
  n->left = a;
  n->right = b;
  return n;
}

CriteriaNode* Copy(const CriteriaNode* n, uint16_t arena) {
  if (!n) return nullptr;
  CriteriaDepth depth;
  if (++g_made > kCriteriaNormalNodesMax) QueryRaise(kQmTooDeep);
  auto* c = QueryNew<CriteriaNode>(arena);
  *c = *n;
  if (n->code) {
    auto* code = static_cast<uint8_t*>(QueryAllocOrRaise(arena, n->codeLength));
    std::memcpy(code, n->code, n->codeLength);
    c->code = code;
  }
  c->left = Copy(n->left, arena);
  c->right = Copy(n->right, arena);
  return c;
}

bool IsAnd(const CriteriaNode* n) { return n && n->kind == kNodeAnd; }
bool IsOr(const CriteriaNode* n) { return n && n->kind == kNodeOr; }

CriteriaNode* CriteriaToCnf(CriteriaNode* n, uint16_t arena) {
  if (!n || CriteriaIsLeaf(n)) return n;
  CriteriaDepth depth;
  n->left = CriteriaToCnf(n->left, arena);
  n->right = CriteriaToCnf(n->right, arena);
  if (!IsOr(n)) return n;
  CriteriaNode* l = n->left;
  CriteriaNode* r = n->right;
  CriteriaNode* out = nullptr;
  if (IsAnd(l) && CriteriaIsLeaf(r)) {
    // OR(AND(a, b), c) = AND(OR(a, c), OR(b, c'))
    out = Node(kNodeAnd, Node(kNodeOr, l->left, r, arena), Node(kNodeOr, l->right, Copy(r, arena), arena), arena);
  } else if (IsAnd(l) && IsAnd(r)) {
    // OR(AND(a, b), AND(c, d)) = AND(AND(OR(a', c'), OR(a, d)), AND(OR(b, c), OR(b', d')))
    CriteriaNode *a = l->left, *b = l->right, *c = r->left, *d = r->right;
    CriteriaNode* ac = Node(kNodeOr, Copy(a, arena), Copy(c, arena), arena);
    CriteriaNode* ad = Node(kNodeOr, a, d, arena);
    CriteriaNode* bc = Node(kNodeOr, b, c, arena);
    CriteriaNode* bd = Node(kNodeOr, Copy(b, arena), Copy(d, arena), arena);
    out = Node(kNodeAnd, Node(kNodeAnd, ac, ad, arena), Node(kNodeAnd, bc, bd, arena), arena);
  } else if ((IsAnd(l) && IsOr(r)) || (IsOr(l) && IsAnd(r))) {
    // OR(OR x, AND(a, b)) = AND(OR(x, a), OR(x', b)), the children put in
    // that order first.
    CriteriaNode* x = IsOr(l) ? l : r;
    CriteriaNode* y = IsOr(l) ? r : l;
    out = Node(kNodeAnd, Node(kNodeOr, x, y->left, arena), Node(kNodeOr, Copy(x, arena), y->right, arena), arena);
  } else if (CriteriaIsLeaf(l) && IsAnd(r)) {
    out = Node(kNodeAnd, Node(kNodeOr, r->left, l, arena), Node(kNodeOr, r->right, Copy(l, arena), arena), arena);
  } else {
    return n;
  }
  // The new clauses may hold ANDs below their ORs: normalized again.
  out->left = CriteriaToCnf(out->left, arena);
  out->right = CriteriaToCnf(out->right, arena);
  return out;
}

}  // namespace

CriteriaNode* CriteriaTreeCopy(const CriteriaNode* tree, uint16_t arena) { return Copy(tree, arena); }

bool CriteriaNeedsNormalize(const CriteriaNode* tree) {
  if (!tree) return false;
  if (tree->connection == 0) return true;
  if (tree->firstTable && !tree->secondTable) return false;
  QueryTable* first = CriteriaFirstTable(tree);
  if (first && (QueryTableCapabilities(first) & kCapJoinCriteria) && OutsideCriteriaPushable(first, tree)) return false;
  return true;
}

CriteriaNode* CriteriaNormalize(CriteriaNode* tree, uint16_t arena) {
  if (!CriteriaNeedsNormalize(tree)) return tree;
  g_made = 0;
  CriteriaNode* out = CriteriaToCnf(tree, arena);
  CriteriaTablesCompute(out);
  return out;
}

// --- the match operator --------------------------------------------------------------

namespace {

constexpr AtFunctionCode kCodeMatch = 130;

// Code 130 of criteria: two texts match by the wildcard comparison (the
// top one, the criterion's literal, the pattern); other values are equal
// when they compare equal, blank, ERR and NA only to their own kind. The
// @function of the same code compares by the general comparison, under
// which a text or a blank equals 0, so the criteria test runs with this
// body in the table's entry.
void CriteriaMatch(int n) {
  if (n != 2 || VsDepth() < 2) {
    AtFnUnusedErr(n < 0 ? 0 : (n > VsDepth() ? VsDepth() : n));
    return;
  }
  uint8_t t = VsTopType(), u = uint8_t(VsEntry(1).type & ~kVsFromCell);
  bool tText = (t & kVsMaskText) != 0, uText = (u & kVsMaskText) != 0;
  int equal = 0;
  if (tText && uText) {
    const char* pattern = static_cast<const char*>(VsPeekSlot(0));
    const char* text = static_cast<const char*>(VsPeekSlot(1));
    equal = StrCompareWildcard(pattern ? pattern : "", text ? text : "") ? 1 : 0;
  } else if (tText || uText) {
    equal = 0;
  } else if ((t & kVsMaskSpecial) || (u & kVsMaskSpecial)) {
    equal = t == u ? 1 : 0;
  } else {
    equal = VsCompare(0) == 0 ? 1 : 0;
  }
  VsDropTwo();
  if (equal) VsPushOne(); else VsPushZero();
}

}  // namespace

QueryMatchScope::QueryMatchScope() : saved_(AtFunctionTable[AtFunctionEntry(kCodeMatch)]) {
  AtFunctionTable[AtFunctionEntry(kCodeMatch)] = CriteriaMatch;
}

QueryMatchScope::~QueryMatchScope() { AtFunctionTable[AtFunctionEntry(kCodeMatch)] = saved_; }
