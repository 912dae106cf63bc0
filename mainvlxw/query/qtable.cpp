// Tables, fields and cursors: the table list, field lookup by plain and
// qualified names, the cursors' condition tables and criteria test, and the
// list of open cursors.
#include <cstring>
#include <new>

#include "arena.h"
#include "argref.h"
#include "formula.h"
#include "mbcs.h"
#include "query_internal.h"
#include "query_work.h"
#include "refrecord.h"
#include "slots.h"
#include "valstack.h"

// The single query context shared by all queries. The values are positional, so they must follow
// the member order in QueryContext; a member added in the middle shifts every value after it. The
// list of open cursors further down hangs off this object.
QueryContext g_query = {0, kArenaNone, kArenaNone, nullptr, nullptr, nullptr, 0, 0, 0, nullptr, 0, 0,
                        nullptr, 0, 0, 0, 0, 0, nullptr, 0, 0, {0}, nullptr, 0,
                        0, 0, 0, 0, nullptr, 0, 0, nullptr, nullptr};

// Code 0 is thrown as 1, because handlers such as the one in ConditionsBuild return the caught
// code and 0 there would read as success.
void QueryRaise(int code) { throw QueryError{uint16_t(code == 0 ? 1 : code)}; }

void* QueryAlloc(uint16_t arena, uint32_t size) {
  // Room to move the block up to an 8-byte boundary.
  uint32_t total = size + 8;
  // A block over the arena's limit gets the same null answer as exhausted memory. The check also
  // has to come before the size is narrowed to 16 bits for ArenaAlloc.
  if (total > kBlockSizeMax) return nullptr;
  auto* raw = static_cast<uint8_t*>(ArenaAlloc(uint16_t(total), kSlotScratch0, arena));
  if (!raw) return nullptr;
  auto at = reinterpret_cast<uintptr_t>(raw);
  // An address ending in 3 moves up by 5, an aligned one by 0. The shift is at most 7, so the 8
  // spare bytes cover it.
  auto* p = raw + ((8 - (at & 7)) & 7);
  // Callers rely on the zeroes: list links, counts and optional pointers of new records are not
  // set one by one.
  std::memset(p, 0, size);
  return p;
}

void* QueryAllocOrRaise(uint16_t arena, uint32_t size) {
  void* p = QueryAlloc(arena, size);
  if (!p) QueryRaise(kQmNoMemory);
  return p;
}

// The text must not be null. One of exactly 4096 bytes still passes; a longer one raises the
// out-of-memory message whatever room the arena has.
char* QueryDupText(uint16_t arena, const char* text) {
  size_t n = std::strlen(text);
  if (n > 4096) QueryRaise(kQmNoMemory);
  auto* p = static_cast<char*>(QueryAllocOrRaise(arena, uint32_t(n + 1)));
  std::memcpy(p, text, n + 1);
  return p;
}

namespace {
uint32_t g_fieldIds = 0;
}  // namespace

// Counting starts at 1, which leaves 0 free: QueryFieldNew takes 0 as a request for a fresh id,
// and QueryFieldIn's lookup by name hands 0 to the find operation.
uint32_t QueryFieldIdNext() { return ++g_fieldIds; }

uint16_t DbCurrentRecordRow = 0;

int DbTableCheck(const void* table) {
  return table && static_cast<const QueryTable*>(table)->kind == kTableWorksheet ? 1 : 0;
}

// --- field value lists ------------------------------------------------------------

FieldValueList* FieldValueListNew(uint16_t arena) {
  auto* l = static_cast<FieldValueList*>(QueryAlloc(arena, sizeof(FieldValueList)));
  // The list remembers its arena so that FieldValueAppend takes the nodes from the same one and
  // both go together.
  if (l) l->arena = arena;
  return l;
}

// A null field is allowed and makes an entry bound to nothing. Entries go at the tail because an
// entry's position has meaning: keys and work table slots are numbered by it.
FieldValue* FieldValueAppend(FieldValueList* list, QueryField* field) {
  auto* n = static_cast<FieldValueNode*>(QueryAlloc(list->arena, sizeof(FieldValueNode)));
  if (!n) return nullptr;
  n->v.attr = kAttrNotRead;
  n->v.field = field ? PoolFarOf(field) : 0;
  n->v.boundField = n->v.field;
  n->v.cell = 0xFFFFFFFFu;
  if (field) n->v.flags = field->flags;
  if (list->last) list->last->next = n; else list->first = n;
  list->last = n;
  ++list->count;
  return &n->v;
}

// The first entry in list order wins, whether it matches by its field, its bound field or only by
// id.
FieldValue* FieldValueFor(FieldValueList* list, const QueryField* field) {
  if (!list || !field) return nullptr;
  for (FieldValueNode* n = list->first; n; n = n->next) {
    const QueryField* f = FieldValueField(&n->v);
    const auto* b = static_cast<const QueryField*>(PoolNear(n->v.boundField));
    if (f == field || b == field) return &n->v;
    // Matching by id finds a field that another table holds under the same id, as MakeKnown
    // arranges. An entry with any of the flag bits 0xFC set is excluded and matches by pointer
    // alone.
    if ((n->v.flags & 0xFC) == 0 && f && f->id == field->id) return &n->v;
  }
  return nullptr;
}

// --- tables ----------------------------------------------------------------------

const QueryTableOps* QueryTableOpsOf(const QueryTable* table) {
  // A null table or an unknown kind has no operations, and each caller turns that null into its
  // own answer: no capabilities, field not found or unsupported.
  if (!table) return nullptr;
  switch (table->kind) {
    case kTableWorksheet: return &kWorksheetTableOps;
    case kTableWork: return &kWorkTableOps;
    case kTableOutside: return &OutsideTableClass;
    default: return nullptr;
  }
}

uint16_t QueryTableCapabilities(const QueryTable* table) {
  const QueryTableOps* ops = QueryTableOpsOf(table);
  return ops ? ops->capabilities(const_cast<QueryTable*>(table)) : 0;
}

// The references end with a null pointer; a null array gives an empty list and success. On an
// error the tables linked so far stay reachable through the output, and the caller has to go by
// the returned code.
int QueryTableListBuild(const void* const* refs, uint16_t arena, QueryTable** out) {
  *out = nullptr;
  QueryTable* last = nullptr;
  for (; refs && *refs; ++refs) {
    QueryTable* t = nullptr;
    if (ValueTag(*refs) == kRefValueName) {
      if (int e = OutsideTableObjectCreate(*refs, arena, &t)) return e;
    } else {
      t = static_cast<QueryTable*>(QueryAlloc(arena, sizeof(QueryTable)));
      if (!t) return kQmNoMemory;
      t->kind = kTableWorksheet;
      t->arena = arena;
      // The table keeps the reference pointer itself, so the reference must outlive the table.
      t->source = const_cast<void*>(*refs);
    }
    // A plain descriptor carries no name. Its table's name stays null, and qualified lookups in
    // QueryFieldFind pass over it.
    const char* name = ValueTag(*refs) == kRefDesc ? nullptr : RefNameText(*refs);
    if (name && *name) {
      size_t n = std::strlen(name);
      auto* copy = static_cast<char*>(QueryAlloc(arena, uint32_t(n + 1)));
      if (!copy) return kQmNoMemory;
      std::memcpy(copy, name, n + 1);
      t->name = copy;
    }
    if (last) last->next = t; else *out = t;
    last = t;
  }
  return 0;
}

// A non-zero id is kept, which lets one field stand in several tables under the same id; 0 draws a
// new one. The field is linked only after both allocations succeed, so the table's list holds no
// field without a name.
int QueryFieldNew(QueryTable* table, uint32_t id, const char* name, uint16_t column, uint16_t row,
                  QueryField** out) {
  auto* f = static_cast<QueryField*>(QueryAlloc(table->arena, sizeof(QueryField)));
  if (!f) return kQmNoMemory;
  size_t n = std::strlen(name);
  auto* copy = static_cast<char*>(QueryAlloc(table->arena, uint32_t(n + 1)));
  if (!copy) return kQmNoMemory;
  std::memcpy(copy, name, n + 1);
  f->table = table;
  f->name = copy;
  f->id = id ? id : QueryFieldIdNext();
  f->column = column;
  f->row = row;
  if (table->lastField) table->lastField->next = f; else table->fields = f;
  table->lastField = f;
  *out = f;
  return 0;
}

namespace {

QueryField* FieldById(QueryTable* t, uint32_t id) {
  for (QueryField* f = t->fields; f; f = f->next)
    if (f->id == id) return f;
  return nullptr;
}

// Makes a field found elsewhere known to the asking table, same id and
// name, so that output and input fields match by id.
int MakeKnown(QueryField* f, QueryTable* asking) {
  if (!asking || asking == f->table || FieldById(asking, f->id)) return 0;
  const QueryTableOps* ops = QueryTableOpsOf(asking);
  if (!ops) return kQmUnsupported;
  QueryField* made = nullptr;
  // The field found for the asking table is not handed back; only the result code matters to the
  // caller.
  return ops->findField(f->id, f->name, asking, &made);
}

// The search goes on after a hit, because a second table with the same field name makes the plain
// name ambiguous. Any error other than field not found ends it at once.
int FindPlain(const char* name, uint16_t row, QueryTable* tables, QueryField** out) {
  QueryField* found = nullptr;
  for (QueryTable* t = tables; t; t = t->next) {
    QueryField* f = nullptr;
    int e = QueryFieldFindIn(name, row, t, &f);
    if (e == kQmFieldNotFound) continue;
    if (e) return e;
    if (found) return kQmAmbiguousField;
    found = f;
  }
  if (!found) return kQmFieldNotFound;
  *out = found;
  return 0;
}

}  // namespace

int QueryFieldFindIn(const char* name, uint16_t row, QueryTable* table, QueryField** out) {
  // Fields already known are tried first, so repeated lookups give the same object and id. The
  // table's own find operation runs only when none matches in both row and name.
  for (QueryField* f = table->fields; f; f = f->next) {
    if (f->row == row && StrCompareNoCase(f->name, name) == 0) {
      *out = f;
      return 0;
    }
  }
  const QueryTableOps* ops = QueryTableOpsOf(table);
  if (!ops) return kQmFieldNotFound;
  return ops->findField(0, name, table, out);
}

int QueryFieldFind(const char* name, QueryTable* tables, QueryField** out, QueryTable* asking) {
  *out = nullptr;
  if (!name) return kQmFieldNotFound;
  size_t n = std::strlen(name);
  // This bound keeps the copy with its terminating zero inside the 513 bytes below.
  if (n > 512) return kQmFieldNotFound;
  char copy[513];
  std::memcpy(copy, name, n + 1);
  // A dot takes precedence over a comma: "a,b.c" splits into "a,b" and "c". A name that starts or
  // ends with its separator is not split and is looked up whole.
  char* sep = std::strchr(copy, '.');
  if (!sep) sep = std::strchr(copy, ',');
  QueryField* found = nullptr;
  int e = kQmFieldNotFound;
  if (sep && sep != copy && sep[1]) {
    *sep = 0;
    const char* qualifier = copy;
    const char* part = sep + 1;
    // A file part in front of the qualifier names a file; tables here are
    // all of open worksheet files, reached without one.
    bool filePart = qualifier[0] == '<' || qualifier[0] == '[';
    if (!filePart) {
      e = kQmFieldNotFound;
      for (QueryTable* t = tables; t; t = t->next) {
        if (!t->name || StrCompareNoCase(t->name, qualifier) != 0) continue;
        QueryField* f = nullptr;
        int r = QueryFieldFindIn(part, 0, t, &f);
        if (r == kQmFieldNotFound) continue;
        if (r) return r;
        // Two tables may share a name; if both have the field, the qualified name is ambiguous
        // too.
        if (found) return kQmAmbiguousField;
        found = f;
      }
      if (found) e = 0;
    }
    *sep = name[sep - copy];  // the separator back: the whole name next
  }
  // With "Orders.Total", a field Total in a table Orders wins. Failing that, "Orders.Total" is
  // tried as the full name of a field in any table.
  if (!found) {
    e = FindPlain(copy, 0, tables, &found);
    if (e) return e;
  }
  int k = MakeKnown(found, asking);
  if (k) return k;
  *out = found;
  return 0;
}

// --- cursors ---------------------------------------------------------------------

namespace {

// Nodes that are neither leaves nor AND or OR count as nothing, with all below them.
// FillConditions must skip the same nodes, since this count sizes the table it writes.
int CountConditions(const CriteriaNode* n, int depth) {
  if (!n) return 0;
  if (depth > kCriteriaDepthMax) QueryRaise(kQmTooDeep);
  if (CriteriaIsLeaf(n)) return 1;
  if (n->kind != kNodeAnd && n->kind != kNodeOr) return 0;
  return CountConditions(n->left, depth + 1) + CountConditions(n->right, depth + 1);
}

// Fills the conditions left to right; each gets the first condition of
// the right subtree of its nearest AND ancestor (true) and OR ancestor
// (false) whose left subtree holds it.
void FillConditions(const CriteriaNode* n, CriteriaCondition* table, int* at, uint16_t onTrue, uint16_t onFalse,
                    int depth) {
  if (!n) return;
  if (depth > kCriteriaDepthMax) QueryRaise(kQmTooDeep);
  if (CriteriaIsLeaf(n)) {
    CriteriaCondition& c = table[*at];
    c.node = const_cast<CriteriaNode*>(n);
    c.code = n->code;
    c.onTrue = onTrue;
    c.onFalse = onFalse;
    ++*at;
    return;
  }
  if (n->kind != kNodeAnd && n->kind != kNodeOr) return;
  int leftCount = CountConditions(n->left, depth + 1);
  int rightCount = CountConditions(n->right, depth + 1);
  // Taken before the left subtree is filled, because filling moves the position on. For (A and B)
  // or C the entries are A 0, B 1, C 2: A gets true 1 and false 2, B gets true 0 and false 2, C
  // gets 0 and 0. Target 0 means the answer is final, as no jump leads back to the first entry.
  uint16_t rightFirst = rightCount ? uint16_t(*at + leftCount) : 0;
  if (n->kind == kNodeAnd) {
    // When the right side holds no conditions there is nothing to jump to, so the left side
    // inherits the outer target.
    FillConditions(n->left, table, at, rightCount ? rightFirst : onTrue, onFalse, depth + 1);
  } else {
    FillConditions(n->left, table, at, onTrue, rightCount ? rightFirst : onFalse, depth + 1);
  }
  FillConditions(n->right, table, at, onTrue, onFalse, depth + 1);
}

}  // namespace

namespace {

// The condition table of a tree, in the table's arena.
int ConditionsBuild(QueryTable* tables, CriteriaNode* tree, CriteriaCondition** out, uint32_t* bytesOut) {
  *out = nullptr;
  *bytesOut = 0;
  int count = 0;
  try {
    count = CountConditions(tree, 0);
  } catch (const QueryError& e) {
    return e.code;
  }
  // The recorded size uses the fixed entry size, not the native structure's, which is what the
  // allocation below uses. QueryCriteriaTest divides by the same constant to get the count back.
  uint32_t bytes = uint32_t(count) * kConditionEntryBytes;
  if (bytes > 0xFFFF || bytes > kLargeBufferData) return kQmTooDeep;
  CriteriaCondition* table = nullptr;
  if (count) {
    table = static_cast<CriteriaCondition*>(QueryAlloc(tables->arena, uint32_t(count) * sizeof(CriteriaCondition)));
    if (!table) return kQmNoMemory;
    int at = 0;
    try {
      FillConditions(tree, table, &at, 0, 0, 0);
    } catch (const QueryError& e) {
      return e.code;
    }
  }
  *out = table;
  *bytesOut = bytes;
  return 0;
}

}  // namespace

int QueryCursorConditionsSet(QueryCursor* c, CriteriaNode* tree) {
  CriteriaCondition* table = nullptr;
  uint32_t bytes = 0;
  // The cursor is changed only after the build succeeds; on an error it keeps its earlier tree and
  // table.
  if (int e = ConditionsBuild(c->tables, tree, &table, &bytes)) return e;
  c->tree = tree;
  c->conditions = table;
  c->conditionBytes = uint16_t(bytes);
  return 0;
}

int QueryCursorOpen(QueryTable* tables, FieldValueList* fields, CriteriaNode* tree, uint32_t options,
                    QueryCursor** out) {
  *out = nullptr;
  const QueryTableOps* ops = QueryTableOpsOf(tables);
  if (!ops) return kQmUnsupported;
  CriteriaCondition* table = nullptr;
  uint32_t bytes = 0;
  // Built before the cursor is opened, so criteria that are too deep fail while there is no cursor
  // to give back.
  if (int e = ConditionsBuild(tables, tree, &table, &bytes)) return e;
  // Criteria that an outside driver takes whole are its own: no test here.
  CriteriaTestFn test = QueryCriteriaTest;
  if (tree && tables->kind == kTableOutside && OutsideCriteriaPushable(tables, tree)) {
    test = nullptr;
    table = nullptr;
    bytes = 0;
  }
  QueryCursor* c = nullptr;
  int e = ops->openCursor(tables, fields, tree, options, nullptr, nullptr, test, &c);
  if (e) return e;
  // A statement that returned no rows ran at open and left no cursor.
  if (!c) return 0;
  c->conditions = table;
  c->conditionBytes = uint16_t(bytes);
  c->nextOpen = g_query.openCursors;
  g_query.openCursors = c;
  *out = c;
  return 0;
}

int QueryCriteriaTest(QueryCursor* c) {
  // Without conditions every record matches.
  if (!c->conditions || c->conditionBytes == 0) return 1;
  QueryMatchScope match;
  unsigned count = c->conditionBytes / kConditionEntryBytes;
  unsigned i = 0;
  int answer = 0;
  // Each step moves to a later entry, so the walk ends.
  for (unsigned steps = 0; steps <= count; ++steps) {
    const CriteriaCondition& k = c->conditions[i];
    FormulaEval(k.code);
    uint8_t t = VsTopType();
    // A number is true unless it is zero, NA counts as true, and a value of any other type is
    // false.
    if (t == kVsNumber) answer = VsTopIsZero() ? 0 : 1;
    else answer = t == kVsNa ? 1 : 0;
    VsDropOne();
    uint16_t next = answer ? k.onTrue : k.onFalse;
    // For (A and B) or C with A true and B false, the walk goes 0, 1, 2 and C decides; with both
    // true it stops at B and C is not evaluated. A target that does not lead forward or lies past
    // the table also ends the walk with the answer so far.
    if (next == 0 || next <= i || next >= count) break;
    i = next;
  }
  return answer;
}

// Only the pointers are kept. The condition table and the list link are not touched here;
// QueryCursorOpen sets them once the cursor exists.
void QueryCursorBaseInit(QueryCursor* c, QueryTable* tables, FieldValueList* fields, CriteriaNode* tree,
                         void* unique, void* group, CriteriaTestFn test, const QueryCursorOps* ops) {
  c->tables = tables;
  c->fields = fields;
  c->tree = tree;
  c->uniqueKeys = unique;
  c->groupKeys = group;
  c->test = test;
  c->ops = ops;
}

void QueryCursorUnlink(QueryCursor* c) {
  // Walking the links rather than the cursors lets the head be removed like any other. A cursor
  // that is not on the list is left as it is.
  for (QueryCursor** p = &g_query.openCursors; *p; p = &(*p)->nextOpen) {
    if (*p == c) {
      *p = c->nextOpen;
      c->nextOpen = nullptr;
      return;
    }
  }
}

void QueryCursorRelink(QueryCursor* c) {
  // Linking a cursor twice would close the list into a ring, so one already present stays where it
  // is; otherwise it goes to the front, not to its former place.
  for (QueryCursor* p = g_query.openCursors; p; p = p->nextOpen)
    if (p == c) return;
  c->nextOpen = g_query.openCursors;
  g_query.openCursors = c;
}

int QueryCursorsRelease() {
  int first = 0;
  // The head is read afresh on each pass because destroying a cursor changes the list. A failed
  // close does not stop the release: the first error is kept for the answer and the remaining
  // cursors still go.
  while (QueryCursor* c = g_query.openCursors) {
    if (c->begun) {
      int e = c->ops->close(c);
      if (!first) first = e;
    }
    // Destroy takes the cursor off the list.
    c->ops->destroy(c);
    if (g_query.openCursors == c) g_query.openCursors = c->nextOpen;
  }
  return first;
}

int OutsideChangesEndByName(const char*, const char*, int) { return kQmUnknownTable; }
