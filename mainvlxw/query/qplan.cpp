// The record source of a query: the input table's cursor over the fields
// that the output and the criteria read, with the criteria's field
// operands bound to the entries that receive the record's values.
#include <cstring>
#include <vector>

#include "argref.h"
#include "fcode.h"
#include "query_internal.h"

namespace {

bool TakesRange(uint8_t c) {
  switch (c) {
    case 85: case 86: case 89: case 90: case 98: case 99: case 100: case 108: case 111: case 112: case 115:
    case 123: case 124:
      return true;
    default:
      return false;
  }
}

// The record code 215 points at: its second pointer is the field.
struct FieldRangeOperand {
  void* first;
  QueryField* field;
};

FieldValue* EntryFor(FieldValueList* usage, QueryField* f) {
  FieldValue* v = FieldValueFor(usage, f);
  if (v) return v;
  v = FieldValueAppend(usage, f);
  if (!v) QueryRaise(kQmNoMemory);
  v->flags = f->flags;
  return v;
}

void BindTree(CriteriaNode* n, FieldValueList* usage, uint16_t arena) {
  if (!n) return;
  CriteriaDepth depth;
  if (CriteriaIsLeaf(n)) {
    QueryOperandsBind(const_cast<uint8_t*>(n->code), usage, arena);
    return;
  }
  BindTree(n->left, usage, arena);
  BindTree(n->right, usage, arena);
}

// Adds an entry for every field of the table that a condition uses.
void CollectCriteriaFields(const CriteriaNode* n, QueryTable* table, FieldValueList* usage) {
  if (!n) return;
  CriteriaDepth depth;
  if (CriteriaIsLeaf(n)) {
    const uint8_t* end = n->code + n->codeLength;
    for (const uint8_t* p = n->code; p < end && *p != kFcEnd; p = CodeElementNext(p)) {
      QueryField* f = CriteriaOperandField(p);
      if (f && f->table == table) {
        FieldValue* v = EntryFor(usage, f);
        v->flags |= kFieldInCriteria;
      }
    }
    return;
  }
  CollectCriteriaFields(n->left, table, usage);
  CollectCriteriaFields(n->right, table, usage);
}

bool CodeReadsTable(const uint8_t* code, const QueryTable* table) {
  for (const uint8_t* p = code; *p != kFcEnd; p = CodeElementNext(p)) {
    const QueryField* f = CriteriaOperandField(p);
    if (f && f->table == table) return true;
  }
  return false;
}

QueryField* TableFieldById(QueryTable* t, uint32_t id) {
  for (QueryField* f = t->fields; f; f = f->next)
    if (f->id == id && f->formula == nullptr) return f;
  return nullptr;
}

}  // namespace

void QueryOperandsBind(uint8_t* code, FieldValueList* usage, uint16_t arena) {
  std::vector<uint8_t*> elements;
  for (uint8_t* p = code; *p != kFcEnd; p = const_cast<uint8_t*>(CodeElementNext(p))) {
    elements.push_back(p);
    if (elements.size() > kCriteriaBufferBytes) QueryRaise(kQmNotAllowed);
  }
  std::vector<uint8_t> rangeArg(elements.size(), 0);
  for (size_t i = 0; i < elements.size(); ++i) {
    if (!TakesRange(*elements[i])) continue;
    const uint8_t* s = CodeOperatorArgsStart(elements[i], code);
    for (size_t j = 0; j < i; ++j)
      if (elements[j] >= s) rangeArg[j] = 1;
  }
  for (size_t i = 0; i < elements.size(); ++i) {
    uint8_t* p = elements[i];
    if (*p != kFcTyped) continue;
    QueryField* f = CriteriaOperandField(p);
    if (!f) continue;
    FieldValue* v = EntryFor(usage, f);
    if (rangeArg[i]) {
      if (f->table->kind != kTableWorksheet || ArgIsNotPlainRange(f->table->source)) QueryRaise(kQmNotAllowed);
      auto* op = static_cast<FieldRangeOperand*>(QueryAllocOrRaise(arena, sizeof(FieldRangeOperand)));
      op->field = f;
      p[0] = kFcCritField;
      CodePutLong(p + 1, PoolFarOf(op));
    } else {
      p[0] = kFcTyped;
      CodePutLong(p + 1, PoolFarOf(v));
    }
  }
}

QueryCursor* QueryPlanBuild(QueryTable* tables, FieldValueList* output, CriteriaNode* tree, int unique, void* keys,
                            uint16_t arena) {
  if (!tables) QueryRaise(kQmInputMissing);
  if (tables->next) return QueryPlanJoin(tables, output, tree, unique, keys, arena);
  if (tables->kind == kTableWork) QueryRaise(kQmUnsupported);
  // The output's list is the usage list: each entry learns the input's
  // field of its id, the fields that only the criteria use are added.
  FieldValueList* usage = output;
  for (FieldValueNode* n = usage->first; n; n = n->next) {
    QueryField* f = FieldValueField(&n->v);
    if (!f || (n->v.flags & 0xFC)) continue;
    QueryField* in = f->table == tables ? f : TableFieldById(tables, f->id);
    if (in) n->v.boundField = PoolFarOf(in);
  }
  CollectCriteriaFields(tree, tables, usage);
  // A computed column reads the fields its formula names, also when it is
  // the only thing asked for (a value delivered from a formula).
  bool any = false;
  for (FieldValueNode* n = usage->first; n && !any; n = n->next) {
    if (n->v.flags & 0xFC) {
      const uint8_t* code = nullptr;
      std::memcpy(&code, n->v.value, sizeof code);
      any = code && CodeReadsTable(code, tables);
      continue;
    }
    auto* b = static_cast<QueryField*>(PoolNear(n->v.boundField));
    any = b && b->table == tables;
  }
  if (!any) return nullptr;
  uint16_t caps = QueryTableCapabilities(tables);
  BindTree(tree, usage, arena);
  for (FieldValueNode* n = usage->first; n; n = n->next) {
    if ((n->v.flags & 0xFC) == 0) continue;
    uint8_t* code = nullptr;
    std::memcpy(&code, n->v.value, sizeof code);
    if (code) QueryOperandsBind(code, usage, arena);
  }
  bool distinct = (caps & kCapDistinct) != 0;
  QueryCursor* c = nullptr;
  QueryCheck(QueryCursorOpen(tables, usage, tree, unique && distinct ? 1 : 0, &c));
  if (!c) return nullptr;
  QueryCheck(c->ops->begin(c));
  bool copy = (unique && !distinct) || keys || (g_query.aggregateFlags & 4);
  if (copy) return WorkTableSource(c, usage, unique, keys, arena);
  return c;
}

QueryCursor* QueryPlanBuildEntry(QueryTable* tables, FieldValueList* output, CriteriaNode* tree, int unique,
                                 void* keys, uint16_t arena, int* err) {
  *err = 0;
  try {
    return QueryPlanBuild(tables, output, tree, unique, keys, arena);
  } catch (const QueryError& e) {
    *err = e.code;
    return nullptr;
  }
}
