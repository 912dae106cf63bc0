// Query plans over several tables. Each clause of the normalized criteria
// goes where it costs least: a connection that can join its own tables
// gets them with the clauses it evaluates; a clause of one table reduces
// that table to a work table before any join; equality joins come next,
// then the other two-table conditions; clauses over three or more tables,
// and tables that nothing links, are left to joins of whole groups. The
// plan ends in one cursor over one table holding every field the query
// reads.
#include <cstring>
#include <vector>

#include "fcode.h"
#include "outside_query.h"
#include "query_internal.h"
#include "query_work.h"

namespace {

// A clause's kind is set to 0 once it has been evaluated, and the node stays in plan.clauses. The
// passes over clauses test this mark first, so a clause that was tested by a connection or a local
// reduction is not tested or rewritten again.
bool Applied(const CriteriaNode* n) { return n->kind == 0; }

TableGroupList* GroupListNew(uint16_t arena) {
  auto* l = QueryNew<TableGroupList>(arena);
  l->room = 4;
  l->items = static_cast<TableGroup*>(QueryAllocOrRaise(arena, l->room * sizeof(TableGroup)));
  return l;
}

// The group is returned as a pointer into the array. A later call that grows the array copies the
// groups elsewhere, so the pointer may be kept only until the next GroupAdd; the callers here use
// it at once.
TableGroup* GroupAdd(TableGroupList* l, void* key, uint16_t arena) {
  if (l->count == l->room) {
    // Room doubles from 4, so the last growth allowed is from 8192 to 16384. A full list of 16384
    // is over 0x3FFF and raises, which keeps room and count well within 16 bits.
    if (l->room > 0x3FFF) QueryRaise(kQmTooDeep);
    auto room = uint16_t(l->room * 2);
    auto* items = static_cast<TableGroup*>(QueryAllocOrRaise(arena, uint32_t(room) * sizeof(TableGroup)));
    std::memcpy(items, l->items, l->count * sizeof(TableGroup));
    l->items = items;
    l->room = room;
  }
  TableGroup* g = &l->items[l->count++];
  g->key = key;
  g->local = ClauseListNew(arena, 4);
  g->linking = ClauseListNew(arena, 4);
  return g;
}

bool ListHas(const ClauseList* l, const CriteriaNode* c) {
  for (uint16_t i = 0; l && i < l->count; ++i)
    if (l->items[i] == c) return true;
  return false;
}

// Calls f with each code element that names a field, from the leaves left to right. The callback
// gets the element's own address and may patch it in place, as PlanRebind does, but it must keep
// the element's length, because the step to the next element is computed after the call.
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

// Tests whether a clause reads t. The two cached tables answer at once when the first is set; a
// null first table means that they say nothing about the clause, so its operands are scanned
// instead.
bool Involves(CriteriaNode* clause, const QueryTable* t) {
  if (!t) return false;
  if (clause->firstTable == t || clause->secondTable == t) return true;
  if (clause->firstTable) return false;
  std::vector<QueryTable*> tables;
  PlanClauseTables(clause, &tables);
  for (QueryTable* u : tables)
    if (u == t) return true;
  return false;
}

// A field keeps its id when its values are copied to a work table, so the id finds the same field
// again in another table. Formula fields are passed over. The result is null when the table did
// not carry the field, and callers must test for that.
QueryField* FieldOfId(QueryTable* t, uint32_t id) {
  for (QueryField* f = t->fields; f; f = f->next)
    if (f->id == id && f->formula == nullptr) return f;
  return nullptr;
}

// The tables of one connection linked as a list of their own while the
// object lives: an outside cursor reads its tables' whole list, and the
// query's list joins tables of other connections.
class TableChain {
 public:
  explicit TableChain(const std::vector<QueryTable*>& tables) : tables_(tables) {
    // The record is packed: its link is read by value, never bound.
    for (QueryTable* t : tables_) {
      QueryTable* next = t->next;
      saved_.push_back(next);
    }
    // The last table's link becomes null, so a cursor opened on the first table sees the tables of
    // this list and no others. The destructor puts the saved links back, and the list must not be
    // relinked by anyone else meanwhile.
    for (size_t i = 0; i < tables_.size(); ++i) tables_[i]->next = i + 1 < tables_.size() ? tables_[i + 1] : nullptr;
  }
  ~TableChain() {
    for (size_t i = 0; i < tables_.size(); ++i) tables_[i]->next = saved_[i];
  }
  // A copy would hold the same saved links and write them back a second time, perhaps over a newer
  // chain.
  TableChain(const TableChain&) = delete;
  TableChain& operator=(const TableChain&) = delete;

 private:
  std::vector<QueryTable*> tables_;
  std::vector<QueryTable*> saved_;
};

// A list over the fields of the tables that the query fields and the
// unapplied clauses read; a table none of whose fields is read gives its
// first field so that its records can be counted.
FieldValueList* UsageList(QueryPlan& plan, const std::vector<QueryTable*>& tables) {
  FieldValueList* list = FieldValueListNew(plan.arena);
  if (!list) QueryRaise(kQmNoMemory);
  auto mine = [&](const QueryField* f) {
    for (QueryTable* t : tables)
      if (f && f->table == t) return true;
    return false;
  };
  // Fields of other tables are ignored, and a repeated field only gains flags: one that the query
  // outputs and a clause tests has a single entry with both kFieldBound and kFieldInCriteria.
  auto add = [&](QueryField* f, uint8_t flags) {
    if (!mine(f)) return;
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
  // Applied clauses no longer ask for their fields, so a column needed only by them drops out of
  // the next work table. The list must therefore be built before the clauses it is to serve are
  // marked applied.
  for (uint16_t i = 0; i < plan.clauses->count; ++i)
    if (!Applied(plan.clauses->items[i]))
      ForEachOperand(plan.clauses->items[i], [&](uint8_t*, QueryField* f) { add(f, kFieldInCriteria); });
  for (QueryTable* t : tables) {
    bool read = false;
    for (FieldValueNode* n = list->first; n && !read; n = n->next) read = FieldValueField(&n->v)->table == t;
    if (read) continue;
    const char* name = nullptr;
    QueryField* f = nullptr;
    QueryCheck(QueryTableOpsOf(t)->fieldName(t, 0, &name));
    QueryCheck(QueryFieldFindIn(name, 0, t, &f));
    add(f, kFieldBound);
  }
  return list;
}

// Points the operands of each leaf at the entries of the list, so that the values a cursor reads
// into the list are the ones the criteria test. An explicit stack replaces recursion, and the
// order of the leaves does not matter.
void BindLeaves(CriteriaNode* tree, FieldValueList* list, uint16_t arena) {
  if (!tree) return;
  std::vector<CriteriaNode*> stack{tree};
  while (!stack.empty()) {
    CriteriaNode* n = stack.back();
    stack.pop_back();
    if (CriteriaIsLeaf(n)) {
      QueryOperandsBind(const_cast<uint8_t*>(n->code), list, arena);
      continue;
    }
    if (n->left) stack.push_back(n->left);
    if (n->right) stack.push_back(n->right);
  }
}

// Returns null when there is no list or every clause in it is applied; the cursor is then opened
// without criteria and gives all records.
CriteriaNode* AndOf(const ClauseList* clauses, uint16_t arena) {
  CriteriaNode* tree = nullptr;
  for (uint16_t i = 0; clauses && i < clauses->count; ++i)
    if (!Applied(clauses->items[i])) tree = CriteriaNodeJoin(tree, clauses->items[i], kNodeAnd, arena);
  return tree;
}

// Closes and destroys a cursor whose work table is kept.
void Keep(QueryCursor* c) {
  QueryCheck(c->ops->close(c));
  reinterpret_cast<WorkCursor*>(c)->buffer = nullptr;
  c->ops->destroy(c);
}

// Ends a cursor without detaching its buffer, unlike Keep. Close is called only for a cursor that
// was begun, so this also serves one that failed to start.
void Drop(QueryCursor* c) {
  if (c->begun) c->ops->close(c);
  c->ops->destroy(c);
}

QueryCursor* OpenWork(QueryTable* t, FieldValueList* list) {
  QueryCursor* c = nullptr;
  QueryCheck(QueryCursorOpen(t, list, nullptr, 0, &c));
  QueryCheck(c->ops->position(c, 0));
  return c;
}

// The single-table query over a list of tables of one connection (or one
// table): its matches under the tree copied into a new work table.
QueryTable* SingleTableQuery(QueryPlan& plan, const std::vector<QueryTable*>& tables, FieldValueList* list,
                             CriteriaNode* tree) {
  // The chain has to live until the input cursor is dropped, since that cursor walks the tables
  // through their links.
  TableChain chain(tables);
  BindLeaves(tree, list, plan.arena);
  QueryTable* t = tables.front();
  QueryCursor* in = nullptr;
  QueryCheck(QueryCursorOpen(t, list, tree, 0, &in));
  if (!in) QueryRaise(kQmEndOfRecords);
  // A work table already holds its records and is read from position 0, as in OpenWork. Worksheet
  // and outside tables are started with begin, which is also how a new work table is opened for
  // appending below.
  if (t->kind == kTableWork) QueryCheck(in->ops->position(in, 0));
  else QueryCheck(in->ops->begin(in));
  QueryTable* w = WorkTableCreate(list, plan.arena);
  if (!w) {
    Drop(in);
    QueryRaise(kQmNoMemory);
  }
  QueryCursor* out = nullptr;
  // Input and output share one list: next fills its entries and append stores the same entries, so
  // no values are moved between the cursors. With no matches the loop ends at once and the work
  // table is empty.
  QueryCheck(QueryCursorOpen(w, list, nullptr, 0, &out));
  QueryCheck(out->ops->begin(out));
  for (;;) {
    int e = in->ops->next(in);
    if (e == kQmEndOfRecords) break;
    QueryCheck(e);
    QueryCheck(out->ops->append(out));
  }
  Drop(in);
  Keep(out);
  return w;
}

// Gives PlanRebind the plain function form that WorkJoinCross takes, with the plan passed as an
// untyped pointer.
void RebindFn(void* plan, QueryTable* from, QueryTable* to) { PlanRebind(*static_cast<QueryPlan*>(plan), from, to); }

TableGroup* GroupOf(QueryPlan& plan, const QueryTable* t) {
  for (uint16_t i = 0; i < plan.groups->count; ++i)
    if (plan.groups->items[i].key == t) return &plan.groups->items[i];
  return nullptr;
}

// Joins the two groups' tables under the clauses into a new work table
// that becomes the first group's; equality joins merge when one side's
// keys are unique.
QueryTable* JoinTwo(QueryPlan& plan, TableGroup* ga, TableGroup* gb, ClauseList* clauses, uint8_t kind) {
  auto* a = static_cast<QueryTable*>(ga->key);
  auto* b = static_cast<QueryTable*>(gb->key);
  FieldValueList* la = UsageList(plan, {a});
  FieldValueList* lb = UsageList(plan, {b});
  QueryCursor* ca = OpenWork(a, la);
  QueryCursor* cb = OpenWork(b, lb);
  FieldValueList* lo = PlanJoinFields(plan, ga, gb);
  QueryTable* w = WorkTableCreate(lo, plan.arena);
  if (!w) QueryRaise(kQmNoMemory);
  QueryCursor* co = nullptr;
  QueryCheck(QueryCursorOpen(w, lo, nullptr, 0, &co));
  QueryCheck(co->ops->begin(co));
  bool merged = false;
  if (kind == kLeafEquiJoin) {
    // Both key lists are built from the same clauses in the same order, so that the nth key of one
    // side answers the nth key of the other.
    ca->groupKeys = PlanKeyList(plan, a, la, clauses);
    cb->groupKeys = PlanKeyList(plan, b, lb, clauses);
    QueryCheck(WorkTableSort(ca));
    QueryCheck(WorkTableSort(cb));
    // keysUnique is read after the sort by the join keys. The side with unique keys is passed
    // first: with keys 1, 2, 3 in a and 1, 1, 3 in b, ca leads. If both sides repeat a key, the
    // clauses are tested by the cross join instead.
    if (reinterpret_cast<WorkCursor*>(ca)->buffer->keysUnique) {
      WorkJoinMerge(ca, cb, co, clauses);
      merged = true;
    } else if (reinterpret_cast<WorkCursor*>(cb)->buffer->keysUnique) {
      WorkJoinMerge(cb, ca, co, clauses);
      merged = true;
    }
  }
  if (!merged) WorkJoinCross(&ca, &cb, &co, clauses, RebindFn, &plan, plan.arena);
  if (merged) ++plan.merges;
  // The table is taken from the output cursor and not from w, because WorkJoinCross receives the
  // address of that cursor and can put another one in its place.
  QueryTable* result = reinterpret_cast<WorkCursor*>(co)->table;
  // Remaining clauses and query fields must leave both inputs before the groups are merged, since
  // later steps find a group by the table that a clause names.
  PlanRebind(plan, a, result);
  PlanRebind(plan, b, result);
  Drop(ca);
  Drop(cb);
  Keep(co);
  PlanGroupsMerge(plan, ga, gb, result);
  ++plan.joins;
  return result;
}

}  // namespace

// --- clause bookkeeping --------------------------------------------------------------------

void PlanClauseTables(CriteriaNode* clause, std::vector<QueryTable*>* out) {
  ForEachOperand(clause, [&](uint8_t*, QueryField* f) {
    for (QueryTable* t : *out)
      if (t == f->table) return;
    out->push_back(f->table);
  });
}

// An empty list of tables is within any component, so a clause that reads no field can be taken
// along with whichever component comes first.
bool PlanTablesWithin(const std::vector<QueryTable*>& tables, const std::vector<QueryTable*>& component) {
  for (QueryTable* t : tables) {
    bool in = false;
    for (QueryTable* c : component) in = in || c == t;
    if (!in) return false;
  }
  return true;
}

// Sorts the unapplied clauses into local ones, which the group can evaluate alone, and linking
// ones, which need other tables too. A clause that fits neither list is not lost: it stays
// unapplied in plan.clauses, where PlanComponent picks it up.
void PlanClausesDistribute(QueryPlan& plan, TableGroup* group, bool connectionGroup) {
  for (uint16_t i = 0; i < plan.clauses->count; ++i) {
    CriteriaNode* c = plan.clauses->items[i];
    if (Applied(c)) continue;
    if (connectionGroup) {
      const auto* db = static_cast<const DatabaseConnectionRec*>(group->key);
      bool involves = false;
      for (QueryTable* t = plan.tables; t && !involves; t = t->next)
        if (t->kind == kTableOutside && OutsideTableDatabase(OutsideTableOf(t)) == db) involves = Involves(c, t);
      // A clause without a cached first table is placed by the first table found in its operands,
      // so it can still belong to a connection.
      const QueryTable* first = c->firstTable ? c->firstTable : CriteriaFirstTable(c);
      bool ours = c->connection != 0 && first && first->kind == kTableOutside &&
                  OutsideTableDatabase(OutsideTableOf(first)) == db;
      if (ours && (CriteriaIsLeaf(c) || c->kind == kNodeOr || c->kind == 4 || c->kind == 5))
        ClauseListAdd(group->local, c, plan.arena);
      else if (c->connection == 0 && involves)
        ClauseListAdd(group->linking, c, plan.arena);
      continue;
    }
    auto* t = static_cast<QueryTable*>(group->key);
    // A clause with no first table, or with a second one, cannot be settled by this table alone.
    // It links the group if it reads the table, and the same clause then stands in the linking
    // list of each group it touches.
    if (!c->firstTable || c->secondTable) {
      if (Involves(c, t)) ClauseListAdd(group->linking, c, plan.arena);
    } else if (c->firstTable == t && (c->kind == kLeafOneTable || c->kind == kNodeOr || c->kind == 4)) {
      ClauseListAdd(group->local, c, plan.arena);
    }
  }
}

// A null b gives a null group and is not looked up: groups emptied by a merge have a null key, and
// a null table would match one of them.
void PlanGroupsOf(QueryPlan& plan, const QueryTable* a, const QueryTable* b, TableGroup** ga, TableGroup** gb) {
  *ga = GroupOf(plan, a);
  *gb = b ? GroupOf(plan, b) : nullptr;
}

// Makes output the table of the first group and empties the second. With a null second group only
// the key is replaced and the local list cleared, as after a reduction of one table.
void PlanGroupsMerge(QueryPlan& plan, TableGroup* first, TableGroup* second, QueryTable* output) {
  if (second && second != first) {
    for (uint16_t i = 0; second->linking && i < second->linking->count; ++i) {
      CriteriaNode* c = second->linking->items[i];
      // A clause that links the two groups stands in both lists, so it is added only if the first
      // list lacks it.
      if (!Applied(c) && !ListHas(first->linking, c)) ClauseListAdd(first->linking, c, plan.arena);
    }
    // The emptied group stays in the array with a null key, so pointers to other groups remain
    // good. Loops over plan.groups have to skip null keys.
    second->key = nullptr;
    second->local = nullptr;
    second->linking = nullptr;
  }
  first->key = output;
  first->local = nullptr;
}

// Moves clauses and query fields from one table to the table that now holds its records. When A
// and B have been joined into W, an unapplied clause over A and B reads W on both sides, and one
// over A and C now links W and C.
void PlanRebind(QueryPlan& plan, QueryTable* from, QueryTable* to) {
  if (from == to) return;
  for (uint16_t i = 0; i < plan.clauses->count; ++i) {
    CriteriaNode* c = plan.clauses->items[i];
    if (Applied(c)) continue;
    bool moved = false;
    ForEachOperand(c, [&](uint8_t* p, QueryField* f) {
      // Only field operands move; a range operand stays with its range.
      if (p[0] != kFcTyped || f->table != from) return;
      QueryField* nf = FieldOfId(to, f->id);
      // A field that the new table did not carry leaves its operand as it was.
      if (!nf) return;
      // The operand's unbound form: a record whose second pointer is the
      // field.
      auto* rec = QueryNew<FieldValue>(plan.arena);
      rec->field = PoolFarOf(nf);
      // The new pointer overwrites the operand's data behind its type byte, so the element keeps
      // its length and the walk over the code can go on.
      CodePutLong(p + 1, PoolFarOf(rec));
      moved = true;
    });
    if (!moved) continue;
    // The clause's tables again, bottom-up.
    std::vector<CriteriaNode*> order, stack{c};
    while (!stack.empty()) {
      CriteriaNode* n = stack.back();
      stack.pop_back();
      order.push_back(n);
      if (CriteriaIsLeaf(n)) continue;
      if (n->left) stack.push_back(n->left);
      if (n->right) stack.push_back(n->right);
    }
    // The order list has every parent before its children, so reading it backwards reclassifies
    // the leaves first and computes each inner node's tables from children that are already right.
    for (size_t k = order.size(); k-- > 0;) {
      if (CriteriaIsLeaf(order[k])) CriteriaLeafReclassify(order[k]);
      else CriteriaTablesCompute(order[k]);
    }
  }
  for (QueryField*& f : plan.queryFields)
    if (f->table == from)
      if (QueryField* nf = FieldOfId(to, f->id)) f = nf;
}

// --- groups ----------------------------------------------------------------------------------

TableGroupList* PlanConnectionGroups(QueryPlan& plan) {
  TableGroupList* groups = GroupListNew(plan.arena);
  for (QueryTable* t = plan.tables; t; t = t->next) {
    if (t->kind != kTableOutside) continue;
    DatabaseConnectionRec* db = OutsideTableDatabase(OutsideTableOf(t));
    if (!db) continue;
    bool known = false;
    for (uint16_t i = 0; i < groups->count && !known; ++i) known = groups->items[i].key == db;
    if (known) continue;
    PlanClausesDistribute(plan, GroupAdd(groups, db, plan.arena), true);
  }
  return groups;
}

// Returns 0 and takes no table if the connection has fewer than two tables here, cannot join under
// criteria, or cannot evaluate the combined tree. Its tables then get groups of their own in
// PlanTableGroups. With no local clauses the tree is null and the join is still made.
int PlanConnectionJoin(QueryPlan& plan, TableGroup* group, std::vector<QueryTable*>* results) {
  const auto* db = static_cast<const DatabaseConnectionRec*>(group->key);
  std::vector<QueryTable*> tables;
  for (QueryTable* t = plan.tables; t; t = t->next)
    if (t->kind == kTableOutside && OutsideTableDatabase(OutsideTableOf(t)) == db) tables.push_back(t);
  if (tables.size() < 2 || !(QueryTableCapabilities(tables.front()) & kCapJoinCriteria)) return 0;
  CriteriaNode* tree = AndOf(group->local, plan.arena);
  if (tree && !OutsideCriteriaPushable(tables.front(), tree)) return 0;
  // The usage list comes before the clauses are marked, so that it holds the fields they test. The
  // marks come before PlanRebind, which then leaves the evaluated clauses alone.
  FieldValueList* list = UsageList(plan, tables);
  QueryTable* w = SingleTableQuery(plan, tables, list, tree);
  for (uint16_t i = 0; i < group->local->count; ++i) group->local->items[i]->kind = 0;
  for (QueryTable* t : tables) {
    PlanRebind(plan, t, w);
    plan.taken.push_back(t);
  }
  group->key = w;
  results->push_back(w);
  return 1;
}

// On entry extra already holds the work tables that connections produced; the tables not taken are
// added behind them. Each gets one group, and since the clauses were rebound by then, they are
// distributed by the tables they read now.
TableGroupList* PlanTableGroups(QueryPlan& plan, std::vector<QueryTable*>* extra) {
  // The tables that no connection took over: worksheet ranges and the
  // outside tables of connections that could not join them.
  for (QueryTable* t = plan.tables; t; t = t->next) {
    bool taken = false;
    for (QueryTable* u : plan.taken) taken = taken || u == t;
    if (!taken) extra->push_back(t);
  }
  TableGroupList* groups = GroupListNew(plan.arena);
  for (QueryTable* t : *extra) PlanClausesDistribute(plan, GroupAdd(groups, t, plan.arena), false);
  return groups;
}

// Reduces the group's table to the records that pass its local clauses. A table without local
// clauses is copied whole, because the joins read their inputs as work tables. With skipWorkTables
// set, a table that is one already is left as it is.
void PlanApplyLocal(QueryPlan& plan, TableGroup* group, bool skipWorkTables) {
  auto* t = static_cast<QueryTable*>(group->key);
  if (!t) return;
  if (skipWorkTables && t->kind == kTableWork) return;
  CriteriaNode* tree = AndOf(group->local, plan.arena);
  FieldValueList* list = UsageList(plan, {t});
  QueryTable* w = SingleTableQuery(plan, {t}, list, tree);
  for (uint16_t i = 0; group->local && i < group->local->count; ++i) group->local->items[i]->kind = 0;
  PlanRebind(plan, t, w);
  PlanGroupsMerge(plan, group, nullptr, w);
}

// --- joins -----------------------------------------------------------------------------------

FieldValueList* PlanJoinFields(QueryPlan& plan, TableGroup* ga, TableGroup* gb) {
  auto* a = static_cast<QueryTable*>(ga->key);
  auto* b = static_cast<QueryTable*>(gb->key);
  FieldValueList* list = FieldValueListNew(plan.arena);
  if (!list) QueryRaise(kQmNoMemory);
  // Entries are matched by id and not by address, so a field present in both tables is stored
  // once, from the first table where possible. The first entry's flags stand; a repeat adds
  // nothing.
  auto add = [&](QueryField* f, uint8_t flags) {
    for (FieldValueNode* n = list->first; n; n = n->next)
      if (FieldValueField(&n->v)->id == f->id) return;
    FieldValue* v = FieldValueAppend(list, f);
    if (!v) QueryRaise(kQmNoMemory);
    v->flags = flags;
  };
  for (QueryField* q : plan.queryFields) {
    QueryField* f = FieldOfId(a, q->id);
    if (!f && b) f = FieldOfId(b, q->id);
    if (f) add(f, uint8_t(q->flags & 0x03));
  }
  // The linking clauses of both groups include those that this join tests and those that wait for
  // a later one, so the columns for both must reach the output.
  for (TableGroup* g : {ga, gb}) {
    for (uint16_t i = 0; g && g->linking && i < g->linking->count; ++i) {
      CriteriaNode* c = g->linking->items[i];
      if (Applied(c)) continue;
      ForEachOperand(c, [&](uint8_t*, QueryField* f) {
        if (f->table == a || f->table == b) add(f, uint8_t((f->flags & 0x03) | kFieldInCriteria));
      });
    }
  }
  if (list->count == 0) {
    // Only the records count: one field keeps them apart.
    add(a->fields, uint8_t(a->fields->flags & 0x03));
  }
  return list;
}

// Adds at most one key per clause: the first operand that belongs to t and has an entry in the
// list. The walk cannot be stopped from the callback, so done silences the rest of the clause.
QueryKeyList* PlanKeyList(QueryPlan& plan, QueryTable* t, FieldValueList* list, const ClauseList* clauses) {
  QueryKeyList* keys = QueryKeyListNew(plan.arena);
  for (uint16_t i = 0; i < clauses->count; ++i) {
    bool done = false;
    ForEachOperand(clauses->items[i], [&](uint8_t*, QueryField* f) {
      if (done || f->table != t) return;
      for (FieldValueNode* n = list->first; n; n = n->next)
        if (FieldValueField(&n->v)->id == f->id) {
          // Dividing the column by kWorkSlot turns the field's place in the record into the number
          // of its slot.
          QueryKeyAdd(keys, 0, uint16_t(f->column / kWorkSlot), &n->v, plan.arena);
          done = true;
          return;
        }
    });
  }
  return keys;
}

// Takes the first unapplied clause of the kind and every other one over the same two tables, in
// either order. For A.x = B.x, B.y = A.y and A.z = C.z it returns the first two, so one join tests
// both. Null means that no clause of the kind is left.
ClauseList* PlanPairClauses(QueryPlan& plan, uint8_t kind) {
  CriteriaNode* c0 = nullptr;
  for (uint16_t i = 0; i < plan.clauses->count && !c0; ++i) {
    CriteriaNode* c = plan.clauses->items[i];
    if (!Applied(c) && c->kind == kind) c0 = c;
  }
  if (!c0) return nullptr;
  QueryTable* a = c0->firstTable;
  QueryTable* b = c0->secondTable;
  ClauseList* same = ClauseListNew(plan.arena, 4);
  for (uint16_t i = 0; i < plan.clauses->count; ++i) {
    CriteriaNode* c = plan.clauses->items[i];
    if (Applied(c) || c->kind != kind) continue;
    if ((c->firstTable == a && c->secondTable == b) || (c->firstTable == b && c->secondTable == a))
      ClauseListAdd(same, c, plan.arena);
  }
  return same;
}

void PlanJoinPairs(QueryPlan& plan) {
  for (uint8_t kind : {kLeafEquiJoin, kLeafTwoTables}) {
    // Every round applies at least the clause it started from.
    for (int round = 0; round <= plan.clauses->count; ++round) {
      ClauseList* same = PlanPairClauses(plan, kind);
      if (!same) break;
      QueryTable* a = same->items[0]->firstTable;
      QueryTable* b = same->items[0]->secondTable;
      TableGroup *ga = nullptr, *gb = nullptr;
      PlanGroupsOf(plan, a, b, &ga, &gb);
      if (!ga || (b && b != a && !gb)) QueryRaise(kQmTooDeep);
      // A join can bring both tables of a waiting clause into one work table. Such a clause is
      // only a filter, so it becomes the group's local list and the table is reduced again; false
      // is passed because the table is already a work table.
      if (!b || a == b) {
        ga->local = same;
        PlanApplyLocal(plan, ga, false);
        continue;
      }
      JoinTwo(plan, ga, gb, same, kind);
    }
  }
}

// Chooses the tables to join next and the clauses to test on them, starting from the first
// unapplied clause. If that clause reads A, B and C, a clause over A and B is taken too, while one
// over C and D waits. Both output lists must be empty on entry.
void PlanComponent(QueryPlan& plan, std::vector<QueryTable*>* component, ClauseList* taken) {
  CriteriaNode* c0 = nullptr;
  for (uint16_t i = 0; i < plan.clauses->count && !c0; ++i)
    if (!Applied(plan.clauses->items[i])) c0 = plan.clauses->items[i];
  // With no clause left, every table still standing forms the component and taken stays empty, so
  // unlinked tables are joined in all combinations.
  if (!c0) {
    for (uint16_t i = 0; i < plan.groups->count; ++i)
      if (plan.groups->items[i].key) component->push_back(static_cast<QueryTable*>(plan.groups->items[i].key));
    return;
  }
  PlanClauseTables(c0, component);
  // A clause that reads no field of any table is tested on the first.
  if (component->empty())
    for (uint16_t i = 0; i < plan.groups->count && component->empty(); ++i)
      if (plan.groups->items[i].key) component->push_back(static_cast<QueryTable*>(plan.groups->items[i].key));
  for (uint16_t i = 0; i < plan.clauses->count; ++i) {
    CriteriaNode* c = plan.clauses->items[i];
    if (Applied(c)) continue;
    std::vector<QueryTable*> tables;
    PlanClauseTables(c, &tables);
    if (PlanTablesWithin(tables, *component)) ClauseListAdd(taken, c, plan.arena);
  }
}

// Filters one table by the clauses left for it. Without unapplied clauses it only opens the table.
// The returned cursor belongs to the caller, who must end it with Keep if the table is to stay.
QueryCursor* PlanSingleTable(QueryPlan& plan, QueryTable* t, ClauseList* clauses, FieldValueList* fields) {
  bool any = false;
  for (uint16_t i = 0; clauses && i < clauses->count; ++i) any = any || !Applied(clauses->items[i]);
  if (!any) return OpenWork(t, fields ? fields : UsageList(plan, {t}));
  FieldValueList* list = UsageList(plan, {t});
  QueryCursor* in = OpenWork(t, list);
  FieldValueList* copy = nullptr;
  QueryCheck(FieldValueListCopy(plan.arena, &copy, list));
  QueryTable* w = WorkTableCreate(copy, plan.arena);
  if (!w) QueryRaise(kQmNoMemory);
  QueryCursor* out = nullptr;
  QueryCheck(QueryCursorOpen(w, copy, nullptr, 0, &out));
  QueryCheck(out->ops->begin(out));
  // A null second cursor makes the cross join a pass over one table, so clauses of any shape can
  // be tested by the same code.
  QueryCursor* none = nullptr;
  WorkJoinCross(&in, &none, &out, clauses, RebindFn, &plan, plan.arena);
  PlanRebind(plan, t, w);
  if (TableGroup* g = GroupOf(plan, t)) PlanGroupsMerge(plan, g, nullptr, w);
  Drop(in);
  return out;
}

QueryCursor* PlanJoinComponents(QueryPlan& plan, FieldValueList* fields) {
  // Rounds are expected to apply a clause or merge groups, so their number is bounded by both
  // counts. With 3 clauses and 2 groups the limit is 7, and a plan that makes no progress raises
  // instead of looping forever.
  const int limit = plan.clauses->count + plan.groups->count + 2;
  for (int round = 0;; ++round) {
    if (round > limit) QueryRaise(kQmTooDeep);
    std::vector<QueryTable*> component;
    ClauseList* taken = ClauseListNew(plan.arena, 4);
    PlanComponent(plan, &component, taken);
    if (taken->count == 0 && component.size() <= 1) break;
    if (component.size() > 1) {
      // The first group is looked up once, before its key changes to the join's output. Its
      // pointer stays good, as no group is added now, and the other tables are still keys of their
      // own groups when their turn comes.
      TableGroup* first = GroupOf(plan, component[0]);
      for (size_t k = 1; k < component.size(); ++k) {
        TableGroup* next = GroupOf(plan, component[k]);
        if (!first || !next) QueryRaise(kQmTooDeep);
        JoinTwo(plan, first, next, taken, 0);
      }
    } else {
      QueryCursor* c = PlanSingleTable(plan, component[0], taken, nullptr);
      Keep(c);
    }
  }
  QueryTable* final = nullptr;
  for (uint16_t i = 0; i < plan.groups->count && !final; ++i)
    final = static_cast<QueryTable*>(plan.groups->items[i].key);
  if (!final) QueryRaise(kQmEndOfRecords);
  return OpenWork(final, fields);
}

// --- the plan ------------------------------------------------------------------------------

void PlanClauseTerms(CriteriaNode* n, ClauseList* out, uint16_t arena) {
  if (!n) return;
  CriteriaDepth depth;
  if (n->kind == kNodeAnd) {
    PlanClauseTerms(n->left, out, arena);
    PlanClauseTerms(n->right, out, arena);
    return;
  }
  ClauseListAdd(out, n, arena);
}

// Collects each field that the output reads, once, including those inside computed entries. It
// must run before the first UsageList, which carries only these fields and those of unapplied
// clauses into the work tables.
void PlanQueryFields(QueryPlan& plan, FieldValueList* output) {
  auto add = [&](QueryField* f) {
    if (!f) return;
    for (QueryField* q : plan.queryFields)
      if (q == f) return;
    plan.queryFields.push_back(f);
  };
  // A field of a table outside the plan is replaced by the plan's field with the same id. If there
  // is none the result is null, which add ignores.
  auto inTables = [&](const QueryField* f) -> QueryField* {
    for (QueryTable* t = plan.tables; t; t = t->next) {
      if (f->table == t) return const_cast<QueryField*>(f);
      if (QueryField* g = FieldOfId(t, f->id)) return g;
    }
    return nullptr;
  };
  for (FieldValueNode* n = output->first; n; n = n->next) {
    // Entries with any of these flag bits hold a pointer to code in their value bytes instead of
    // naming a field directly. The pointer is copied out with memcpy, as the bytes need not be
    // aligned for it.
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

QueryCursor* PlanJoinRun(QueryPlan& plan, QueryTable* tables, FieldValueList* output, CriteriaNode* tree) {
  if (!output || output->count == 0) QueryRaise(kQmFieldNotFound);
  for (QueryTable* t = tables; t; t = t->next)
    if (t->kind != kTableWorksheet && t->kind != kTableWork && t->kind != kTableOutside) QueryRaise(kQmUnsupported);
  plan.tables = tables;
  plan.clauses = ClauseListNew(plan.arena, 8);
  PlanClauseTerms(tree, plan.clauses, plan.arena);
  PlanQueryFields(plan, output);
  // A connection that joins its own tables takes them with the clauses it
  // evaluates.
  std::vector<QueryTable*> extra;
  TableGroupList* connections = PlanConnectionGroups(plan);
  for (uint16_t i = 0; i < connections->count; ++i) PlanConnectionJoin(plan, &connections->items[i], &extra);
  // Groups are made only after every connection has had its turn, because their tables are the
  // connection results and whatever was not taken.
  plan.groups = PlanTableGroups(plan, &extra);
  // Each table first gives only its records that pass its own clauses.
  for (uint16_t i = 0; i < plan.groups->count; ++i) PlanApplyLocal(plan, &plan.groups->items[i], true);
  PlanJoinPairs(plan);
  // The query reads the final table into its own entries, matched by id.
  for (FieldValueNode* n = output->first; n; n = n->next) {
    if ((n->v.flags & 0xFC) == 0) continue;
    uint8_t* code = nullptr;
    std::memcpy(&code, n->v.value, sizeof code);
    if (code) QueryOperandsBind(code, output, plan.arena);
  }
  return PlanJoinComponents(plan, output);
}

QueryCursor* QueryPlanJoin(QueryTable* tables, FieldValueList* output, CriteriaNode* tree, int unique, void* keys,
                           uint16_t arena) {
  QueryPlan plan;
  plan.arena = arena;
  QueryCursor* c = PlanJoinRun(plan, tables, output, tree);
  // Unique records, sort keys or this aggregate flag need the whole result in a work table of its
  // own, so the final cursor is handed to WorkTableSource. Otherwise the caller reads the last
  // table of the plan directly.
  bool copy = unique || keys || (g_query.aggregateFlags & 4);
  if (copy) return WorkTableSource(c, output, unique, keys, arena);
  return c;
}
