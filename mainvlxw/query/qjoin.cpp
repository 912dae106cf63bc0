// Query plans over several tables: each table is first reduced to a work
// table by the clauses that concern it alone; equality joins follow, then
// the other two-table conditions, then the clauses over three or more
// tables and the tables no clause links, joined as whole groups. The plan
// ends in one cursor over one table that holds every field the query
// reads.
#include <cstring>
#include <vector>

#include "fcode.h"
#include "query_internal.h"
#include "query_work.h"

namespace {

// State shared by all steps of one plan. Each step replaces a table by a new work table, and
// Rebind then moves the clauses, the query fields and the group slots to it, so a table pointer
// kept from before a step may be stale after it.
struct Plan {
  uint16_t arena;
  std::vector<QueryTable*> groups;   // a group's current table; null once merged
  ClauseList* clauses;
  std::vector<QueryField*> queryFields;
};

// An applied clause stays in the list with kind 0, so indexes hold; every loop over the clauses
// has to pass over it.
bool Applied(const CriteriaNode* n) { return n->kind == 0; }

// The top-level AND terms of a tree.
void Terms(CriteriaNode* n, ClauseList* out, uint16_t arena) {
  if (!n) return;
  CriteriaDepth depth;
  if (n->kind == kNodeAnd) {
    Terms(n->left, out, arena);
    Terms(n->right, out, arena);
    return;
  }
  // Anything but an AND is kept whole: a AND (b OR c) gives two clauses, a and the entire OR,
  // since neither half of an OR may filter records alone.
  ClauseListAdd(out, n, arena);
}

// Calls f with the place of each field operand in the leaf code and with its field. The place is
// writable, so that Rebind can patch an operand without moving the code around it. The walk ends
// at the end mark or the code length, whichever comes first.
template <typename F>
void ForEachOperand(CriteriaNode* n, F&& f) {
  if (!n) return;
  CriteriaDepth depth;
  if (CriteriaIsLeaf(n)) {
    auto* code = const_cast<uint8_t*>(n->code);
    const uint8_t* end = n->code + n->codeLength;
    for (uint8_t* p = code; p < end && *p != kFcEnd; p = const_cast<uint8_t*>(CodeElementNext(p)))
      if (QueryField* field = CriteriaOperandField(p)) f(p, field);
    return;
  }
  ForEachOperand(n->left, f);
  ForEachOperand(n->right, f);
}

// The distinct tables of a clause's field operands.
std::vector<QueryTable*> ClauseTables(CriteriaNode* n) {
  // Tables come in the order they first appear in the clause, and JoinComponents joins them in
  // that order.
  std::vector<QueryTable*> out;
  ForEachOperand(n, [&](uint8_t*, QueryField* f) {
    for (QueryTable* t : out)
      if (t == f->table) return;
    out.push_back(f->table);
  });
  return out;
}

// True also for an empty table list, so a clause without field operands fits every component.
bool Within(const std::vector<QueryTable*>& tables, const std::vector<QueryTable*>& component) {
  for (QueryTable* t : tables) {
    bool in = false;
    for (QueryTable* c : component) in = in || c == t;
    if (!in) return false;
  }
  return true;
}

// A field keeps its id as it moves from one work table to the next, which makes the id the link
// between them. Formula fields are passed over, and null means that the table does not carry the
// field.
QueryField* FieldOfId(QueryTable* t, uint32_t id) {
  for (QueryField* f = t->fields; f; f = f->next)
    if (f->id == id && f->formula == nullptr) return f;
  return nullptr;
}

void Recompute(CriteriaNode* n) {
  if (!n) return;
  CriteriaDepth depth;
  if (CriteriaIsLeaf(n)) {
    CriteriaLeafTables(n);
    if (n->kind == kLeafManyTables) CriteriaLeafClassify(n);
    return;
  }
  // Children come first, because a node's tables are computed from theirs. A leaf over A, B and C,
  // once A and B are one table, reads two tables and has to be classified again.
  Recompute(n->left);
  Recompute(n->right);
  CriteriaTablesCompute(n);
}

// Every clause operand and query field of `from` moves to the field of
// the same id of `to`.
void Rebind(void* planp, QueryTable* from, QueryTable* to) {
  // The plan comes as an untyped pointer because this function is also handed to WorkJoinCross as
  // a callback.
  auto* plan = static_cast<Plan*>(planp);
  if (from == to) return;
  for (uint16_t i = 0; i < plan->clauses->count; ++i) {
    CriteriaNode* c = plan->clauses->items[i];
    if (Applied(c)) continue;
    bool moved = false;
    ForEachOperand(c, [&](uint8_t* p, QueryField* f) {
      // Only field operands move; a range operand stays with its range.
      if (p[0] != kFcTyped || f->table != from) return;
      QueryField* nf = FieldOfId(to, f->id);
      if (!nf) return;
      // The operand's unbound form: a record whose second pointer is the
      // field.
      auto* rec = QueryNew<FieldValue>(plan->arena);
      rec->field = PoolFarOf(nf);
      p[0] = kFcTyped;
      CodePutLong(p + 1, PoolFarOf(rec));
      moved = true;
    });
    // The tables noted in the clause's nodes still name the old table until they are computed
    // again; JoinPairs picks its pairs by them.
    if (moved) Recompute(c);
  }
  for (QueryField*& f : plan->queryFields)
    if (f->table == from)
      if (QueryField* nf = FieldOfId(to, f->id)) f = nf;
  // After a join both merged slots name the same result; JoinTwo then empties the second.
  for (QueryTable*& g : plan->groups)
    if (g == from) g = to;
}

// A list with an entry for every field of the table.
FieldValueList* TableList(QueryTable* t, uint16_t arena) {
  FieldValueList* l = FieldValueListNew(arena);
  if (!l) QueryRaise(kQmNoMemory);
  for (QueryField* f = t->fields; f; f = f->next) {
    FieldValue* v = FieldValueAppend(l, f);
    if (!v) QueryRaise(kQmNoMemory);
    v->flags = uint8_t(f->flags & 0x03);
  }
  return l;
}

// For a table that is already filled: the cursor is positioned at the start, while begin is called
// on work tables that are about to be filled.
QueryCursor* Open(QueryTable* t, FieldValueList* list) {
  QueryCursor* c = nullptr;
  QueryCheck(QueryCursorOpen(t, list, nullptr, 0, &c));
  QueryCheck(c->ops->position(c, 0));
  return c;
}

// Closes and destroys a cursor whose table is kept.
void Keep(QueryCursor* c) {
  QueryCheck(c->ops->close(c));
  // The cursor lets go of the buffer before it is destroyed, since the table that stays goes on
  // using those records.
  reinterpret_cast<WorkCursor*>(c)->buffer = nullptr;
  c->ops->destroy(c);
}

// For inputs the plan no longer needs. The buffer is left with the cursor, unlike in Keep, and a
// close error is ignored.
void Drop(QueryCursor* c) {
  if (c->begun) c->ops->close(c);
  c->ops->destroy(c);
}

// Gives null when no clause is left to apply, which callers read as no filter.
CriteriaNode* AndOf(const ClauseList* clauses, uint16_t arena) {
  CriteriaNode* tree = nullptr;
  for (uint16_t i = 0; clauses && i < clauses->count; ++i)
    if (!Applied(clauses->items[i])) tree = CriteriaNodeJoin(tree, clauses->items[i], kNodeAnd, arena);
  return tree;
}

// A table read through its own cursor with the local clauses into a new
// work table over the fields it contributes.
QueryTable* LocalSource(Plan& plan, QueryTable* t, ClauseList* local) {
  FieldValueList* list = FieldValueListNew(plan.arena);
  if (!list) QueryRaise(kQmNoMemory);
  // Adds a field of this table once; a field that both the output and a clause read gets the flags
  // of both uses.
  auto add = [&](QueryField* f, uint8_t flags) {
    if (!f || f->table != t) return;
    for (FieldValueNode* n = list->first; n; n = n->next)
      if (FieldValueField(&n->v) == f) {
        n->v.flags |= flags;
        return;
      }
    FieldValue* v = FieldValueAppend(list, f);
    if (!v) QueryRaise(kQmNoMemory);
    v->flags = flags;
  };
  for (QueryField* f : plan.queryFields) add(f, kFieldBound);
  // Fields of clauses still to come must be kept too. If the output reads A.name and a clause says
  // A.id = B.id, A's work table needs both name and id, or the later join would find no operand to
  // move.
  for (uint16_t i = 0; i < plan.clauses->count; ++i)
    if (!Applied(plan.clauses->items[i]))
      ForEachOperand(plan.clauses->items[i], [&](uint8_t*, QueryField* f) { add(f, kFieldInCriteria); });
  if (list->count == 0) {
    // A table none of whose fields is read still gives its records.
    const char* name = nullptr;
    // The first field stands in, so that a table of 3 records still multiplies the others by 3
    // when the groups are joined.
    QueryField* f = nullptr;
    QueryCheck(QueryTableOpsOf(t)->fieldName(t, 0, &name));
    QueryCheck(QueryFieldFindIn(name, 0, t, &f));
    add(f, kFieldBound);
  }
  CriteriaNode* tree = AndOf(local, plan.arena);
  if (tree) {
    // Each leaf's operands are bound to the entries of the list before the cursor is opened with
    // the tree, so the test reads the values of the record just fetched. The walk uses its own
    // stack instead of recursion.
    std::vector<CriteriaNode*> stack{tree};
    while (!stack.empty()) {
      CriteriaNode* n = stack.back();
      stack.pop_back();
      if (CriteriaIsLeaf(n)) QueryOperandsBind(const_cast<uint8_t*>(n->code), list, plan.arena);
      else {
        if (n->left) stack.push_back(n->left);
        if (n->right) stack.push_back(n->right);
      }
    }
  }
  QueryCursor* in = nullptr;
  QueryCheck(QueryCursorOpen(t, list, tree, 0, &in));
  if (t->kind == kTableWork) QueryCheck(in->ops->position(in, 0));
  else QueryCheck(in->ops->begin(in));
  QueryTable* w = WorkTableCreate(list, plan.arena);
  if (!w) QueryRaise(kQmNoMemory);
  QueryCursor* out = nullptr;
  // Input and output share one list: next fills its entries and append writes them out again.
  QueryCheck(QueryCursorOpen(w, list, nullptr, 0, &out));
  QueryCheck(out->ops->begin(out));
  for (;;) {
    int e = in->ops->next(in);
    if (e == kQmEndOfRecords) break;
    QueryCheck(e);
    QueryCheck(out->ops->append(out));
  }
  if (t->kind == kTableWork) Drop(in);
  else {
    if (in->begun) in->ops->close(in);
    in->ops->destroy(in);
  }
  Keep(out);
  // Marked before Rebind, which passes over applied clauses: these were tested while reading and
  // need no operands in the new table.
  for (uint16_t i = 0; local && i < local->count; ++i) local->items[i]->kind = 0;
  Rebind(&plan, t, w);
  return w;
}

// The clause must read this table and no other. An OR qualifies when all its branches stay within
// the table, for example A.x = 1 OR A.y = 2, but not when one branch reads B.
bool Local(const CriteriaNode* c, const QueryTable* t) {
  if (Applied(c) || c->firstTable != t || (c->secondTable && c->secondTable != t)) return false;
  return c->kind == kLeafOneTable || c->kind == kNodeOr || c->kind == 4;
}

// The output of joining a and b: a work table over the fields of both.
QueryCursor* JoinOutput(Plan& plan, QueryTable* a, QueryTable* b, FieldValueList** listOut) {
  FieldValueList* list = FieldValueListNew(plan.arena);
  if (!list) QueryRaise(kQmNoMemory);
  for (QueryTable* t : {a, b}) {
    if (!t) continue;
    for (QueryField* f = t->fields; f; f = f->next) {
      bool seen = false;
      // Fields are matched by id, so a field both tables carry is output once, through a's entry.
      for (FieldValueNode* n = list->first; n && !seen; n = n->next) seen = FieldValueField(&n->v)->id == f->id;
      if (seen) continue;
      FieldValue* v = FieldValueAppend(list, f);
      if (!v) QueryRaise(kQmNoMemory);
      v->flags = uint8_t(f->flags & 0x03);
    }
  }
  QueryTable* w = WorkTableCreate(list, plan.arena);
  if (!w) QueryRaise(kQmNoMemory);
  QueryCursor* out = nullptr;
  QueryCheck(QueryCursorOpen(w, list, nullptr, 0, &out));
  QueryCheck(out->ops->begin(out));
  *listOut = list;
  return out;
}

// A's keys of the equality clauses: per clause, its operand of A.
QueryKeyList* KeysOf(Plan& plan, QueryTable* t, FieldValueList* list, const ClauseList* clauses) {
  // Both sides are built from the same clauses in the same order, so key 1 of A pairs with key 1
  // of B. A.id = B.ref and A.yr = B.yr give the keys id, yr for A and ref, yr for B.
  QueryKeyList* keys = QueryKeyListNew(plan.arena);
  for (uint16_t i = 0; i < clauses->count; ++i) {
    bool done = false;
    ForEachOperand(clauses->items[i], [&](uint8_t*, QueryField* f) {
      if (done || f->table != t) return;
      uint16_t k = 0;
      for (FieldValueNode* n = list->first; n; n = n->next, ++k)
        if (FieldValueField(&n->v)->id == f->id) {
          // The key's position is the field's slot in the work record, its column divided by the
          // slot width, and not its place in the list.
          QueryKeyAdd(keys, 0, uint16_t(f->column / kWorkSlot), &n->v, plan.arena);
          done = true;
          return;
        }
    });
  }
  return keys;
}

// Joins two tables under the clauses; the result replaces both.
QueryTable* JoinTwo(Plan& plan, QueryTable* a, QueryTable* b, ClauseList* clauses, uint8_t kind) {
  FieldValueList* la = TableList(a, plan.arena);
  FieldValueList* lb = TableList(b, plan.arena);
  QueryCursor* ca = Open(a, la);
  QueryCursor* cb = Open(b, lb);
  FieldValueList* lo = nullptr;
  QueryCursor* co = JoinOutput(plan, a, b, &lo);
  bool merged = false;
  // Merging needs both inputs sorted on their keys and one side without repeated keys; that side
  // is passed first. If key 7 occurs twice on both sides, four pairs are due, and the cross join
  // below produces them by testing the clauses on the pairs.
  if (kind == kLeafEquiJoin) {
    ca->groupKeys = KeysOf(plan, a, la, clauses);
    cb->groupKeys = KeysOf(plan, b, lb, clauses);
    QueryCheck(WorkTableSort(ca));
    QueryCheck(WorkTableSort(cb));
    WorkBuffer* ba = reinterpret_cast<WorkCursor*>(ca)->buffer;
    WorkBuffer* bb = reinterpret_cast<WorkCursor*>(cb)->buffer;
    if (ba->keysUnique) {
      WorkJoinMerge(ca, cb, co, clauses);
      merged = true;
    } else if (bb->keysUnique) {
      WorkJoinMerge(cb, ca, co, clauses);
      merged = true;
    }
  }
  // The cross join gets the addresses of the cursors and the Rebind callback, so it can exchange a
  // cursor as it works. The result table is therefore read from co only afterwards.
  if (!merged) WorkJoinCross(&ca, &cb, &co, clauses, Rebind, &plan, plan.arena);
  QueryTable* result = reinterpret_cast<WorkCursor*>(co)->table;
  // Clauses, query fields and groups leave a and b before the cursors on them are dropped.
  Rebind(&plan, a, result);
  Rebind(&plan, b, result);
  Drop(ca);
  Drop(cb);
  Keep(co);
  // The second group is emptied: its table is now the first's.
  bool first = true;
  for (QueryTable*& g : plan.groups) {
    if (g != result) continue;
    if (first) first = false;
    else g = nullptr;
  }
  return result;
}

// The table filtered by the clauses into a new work table; without a
// clause to apply the table itself.
QueryTable* FilterOne(Plan& plan, QueryTable* t, ClauseList* clauses) {
  bool any = false;
  for (uint16_t i = 0; clauses && i < clauses->count; ++i) any = any || !Applied(clauses->items[i]);
  if (!any) return t;
  FieldValueList* list = TableList(t, plan.arena);
  QueryCursor* in = Open(t, list);
  QueryTable* w = WorkTableCreate(list, plan.arena);
  if (!w) QueryRaise(kQmNoMemory);
  QueryCursor* out = nullptr;
  QueryCheck(QueryCursorOpen(w, list, nullptr, 0, &out));
  QueryCheck(out->ops->begin(out));
  // With no second cursor the cross join runs over the records of one table and just tests the
  // clauses.
  QueryCursor* none = nullptr;
  WorkJoinCross(&in, &none, &out, clauses, Rebind, &plan, plan.arena);
  Rebind(&plan, t, w);
  Drop(in);
  Keep(out);
  return w;
}

void JoinPairs(Plan& plan) {
  for (uint8_t kind : {kLeafEquiJoin, kLeafTwoTables}) {
    // Each pass is meant to use up at least one clause, so the number of clauses bounds the
    // passes.
    for (int guard = 0; guard <= plan.clauses->count; ++guard) {
      CriteriaNode* c0 = nullptr;
      for (uint16_t i = 0; i < plan.clauses->count && !c0; ++i) {
        CriteriaNode* c = plan.clauses->items[i];
        if (!Applied(c) && c->kind == kind) c0 = c;
      }
      if (!c0) break;
      QueryTable* a = c0->firstTable;
      QueryTable* b = c0->secondTable;
      // All clauses of this kind over the same pair, written in either order, are applied in one
      // join.
      ClauseList* same = ClauseListNew(plan.arena, 4);
      for (uint16_t i = 0; i < plan.clauses->count; ++i) {
        CriteriaNode* c = plan.clauses->items[i];
        if (Applied(c) || c->kind != kind) continue;
        if ((c->firstTable == a && c->secondTable == b) || (c->firstTable == b && c->secondTable == a))
          ClauseListAdd(same, c, plan.arena);
      }
      // An earlier join can put both sides of a clause into one table: after A.x = B.x, the clause
      // A.y < B.y reads W alone and becomes a filter.
      if (!b || a == b) FilterOne(plan, a, same);
      else JoinTwo(plan, a, b, same, kind);
    }
  }
}

// Each round takes the first clause still open and joins all its tables, along with every other
// open clause that needs no further table. When no clause is left, the remaining groups are joined
// without conditions until one table holds everything.
QueryTable* JoinComponents(Plan& plan) {
  QueryTable* last = nullptr;
  int limit = plan.clauses->count + int(plan.groups.size()) + 2;
  for (int round = 0;; ++round) {
    // A clause that no join marks as applied would be picked again in each round; the limit turns
    // that into an error.
    if (round > limit) QueryRaise(kQmTooDeep);
    std::vector<QueryTable*> component;
    ClauseList* taken = ClauseListNew(plan.arena, 4);
    CriteriaNode* c0 = nullptr;
    for (uint16_t i = 0; i < plan.clauses->count && !c0; ++i)
      if (!Applied(plan.clauses->items[i])) c0 = plan.clauses->items[i];
    if (c0) {
      component = ClauseTables(c0);
      for (uint16_t i = 0; i < plan.clauses->count; ++i) {
        CriteriaNode* c = plan.clauses->items[i];
        if (!Applied(c) && Within(ClauseTables(c), component)) ClauseListAdd(taken, c, plan.arena);
      }
    } else {
      for (QueryTable* g : plan.groups)
        if (g) component.push_back(g);
      if (component.size() <= 1) break;
    }
    if (component.size() > 1) {
      QueryTable* t = component[0];
      for (size_t k = 1; k < component.size(); ++k) t = JoinTwo(plan, t, component[k], taken, 0);
      last = t;
    } else if (!component.empty()) {
      last = FilterOne(plan, component[0], taken);
    }
  }
  // No round was needed, as with a single table whose clauses were all local: the one group left
  // is the result.
  if (!last)
    for (QueryTable* g : plan.groups)
      if (g) last = g;
  return last;
}

void QueryFieldsOf(Plan& plan, QueryTable* tables, FieldValueList* output) {
  auto add = [&](QueryField* f) {
    if (!f) return;
    for (QueryField* q : plan.queryFields)
      if (q == f) return;
    plan.queryFields.push_back(f);
  };
  auto inTables = [&](const QueryField* f) -> QueryField* {
    for (QueryTable* t = tables; t; t = t->next) {
      if (f->table == t) return const_cast<QueryField*>(f);
      if (QueryField* g = FieldOfId(t, f->id)) return g;
    }
    return nullptr;
  };
  for (FieldValueNode* n = output->first; n; n = n->next) {
    // A computed entry has code in place of a value, so the fields its operands read are
    // collected, not the entry itself. A field found in none of the plan's tables is passed over.
    if (n->v.flags & 0xFC) {
      const uint8_t* code = nullptr;
      std::memcpy(&code, n->v.value, sizeof code);
      for (const uint8_t* p = code; p && *p != kFcEnd; p = CodeElementNext(p))
        if (QueryField* f = CriteriaOperandField(p)) add(inTables(f));
      continue;
    }
    if (const QueryField* f = FieldValueField(&n->v)) add(inTables(f));
  }
}

}  // namespace

// Reads the tables step by step into one and returns a cursor on it. The clauses and the query
// fields must be collected before the first LocalSource, which keeps only the fields they name;
// one missed there is lost to the later joins.
QueryCursor* QueryPlanJoin(QueryTable* tables, FieldValueList* output, CriteriaNode* tree, int unique, void* keys,
                           uint16_t arena) {
  if (!output || output->count == 0) QueryRaise(kQmFieldNotFound);
  Plan plan{arena, {}, ClauseListNew(arena, 8), {}};
  for (QueryTable* t = tables; t; t = t->next) {
    if (t->kind != kTableWorksheet && t->kind != kTableWork) QueryRaise(kQmUnsupported);
    plan.groups.push_back(t);
  }
  Terms(tree, plan.clauses, arena);
  QueryFieldsOf(plan, tables, output);
  // Each table first gives only its records that pass its own clauses.
  for (size_t g = 0; g < plan.groups.size(); ++g) {
    // Fetched from the slot on each turn, because LocalSource puts the new work table into that
    // slot.
    QueryTable* t = plan.groups[g];
    ClauseList* local = ClauseListNew(arena, 4);
    for (uint16_t i = 0; i < plan.clauses->count; ++i)
      if (Local(plan.clauses->items[i], t)) ClauseListAdd(local, plan.clauses->items[i], arena);
    LocalSource(plan, t, local);
  }
  JoinPairs(plan);
  QueryTable* final = JoinComponents(plan);
  if (!final) QueryRaise(kQmEndOfRecords);
  // The query reads the final table into its own entries, matched by id.
  for (FieldValueNode* n = output->first; n; n = n->next) {
    if ((n->v.flags & 0xFC) == 0) continue;
    // The code of computed entries is bound to the output's own entries, so it calculates from the
    // record the final cursor reads.
    uint8_t* code = nullptr;
    std::memcpy(&code, n->v.value, sizeof code);
    if (code) QueryOperandsBind(code, output, arena);
  }
  QueryCursor* c = nullptr;
  QueryCheck(QueryCursorOpen(final, output, nullptr, 0, &c));
  QueryCheck(c->ops->position(c, 0));
  // Unique output, sort keys and aggregates need the records ordered, which takes one more copy;
  // otherwise the final table is read directly.
  bool copy = unique || keys || (g_query.aggregateFlags & 4);
  if (copy) return WorkTableSource(c, output, unique, keys, arena);
  return c;
}
