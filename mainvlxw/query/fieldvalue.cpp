// Field value lists: the current record of a table as one entry per field,
// copied for the unique and group steps, compared item by item or along a
// key list, and freed with the texts they own.
#include <cstring>

#include "query_internal.h"
#include "query_work.h"
#include "slots.h"
#include "valstack.h"

namespace {

bool IsText(uint8_t t) { return t == kVsLabel || t == kVsStringRef || t == kVsOwnedString; }

const char* TextOf(const FieldValue* v) {
  const char* s = nullptr;
  std::memcpy(&s, v->value, sizeof s);
  return s;
}

bool PlainOutput(uint8_t flags) { return (flags & 0x01) && (flags & 0xFC) == 0; }

// Equality of two items; x is the item of the second list.
bool ItemsEqual(const FieldValue* y, const FieldValue* x) {
  if (!PlainOutput(x->flags)) return x->flags == y->flags;
  if (x->type != y->type) return false;
  switch (x->type) {
    case kVsNumber:
    case kVsLabel:
    case kVsStringRef:
    case kVsOwnedString: {
      VsPushTyped(y->type, y->value);
      VsPushTyped(x->type, x->value);
      int c = VsCompare(0);
      VsDropTwo();
      return c == 0;
    }
    default:
      // Blank, ERR and NA equal their own kind; no value equals anything.
      return true;
  }
}

}  // namespace

QueryKeyList* QueryKeyListNew(uint16_t arena) { return QueryNew<QueryKeyList>(arena); }

void QueryKeyAdd(QueryKeyList* keys, uint16_t direction, uint16_t position, FieldValue* entry, uint16_t arena) {
  auto* k = QueryNew<QueryKey>(arena);
  k->direction = direction;
  k->position = position;
  k->entry = entry;
  if (keys->last) keys->last->next = k; else keys->first = k;
  keys->last = k;
  ++keys->count;
}

bool QueryKeyListHas(const QueryKeyList* keys, const FieldValue* entry) {
  for (const QueryKey* k = keys ? keys->first : nullptr; k; k = k->next)
    if (k->entry == entry) return true;
  return false;
}

FieldValue* FieldValueAt(FieldValueList* list, int i) {
  if (!list || i < 0) return nullptr;
  FieldValueNode* n = list->first;
  for (; n && i > 0; --i) n = n->next;
  return n ? &n->v : nullptr;
}

int FieldValuesEqualAt(FieldValueList* a, int i, FieldValueList* b) {
  FieldValue* y = FieldValueAt(a, i);
  FieldValue* x = FieldValueAt(b, i);
  if (!x || !y) return x == y;
  return ItemsEqual(y, x) ? 1 : 0;
}

void FieldValueTextFree(FieldValue* v) {
  if (!v->ownedText) return;
  const char* s = TextOf(v);
  // A label's block begins with its prefix, the byte before its text.
  if (s && v->type == kVsLabel) MemFree(const_cast<char*>(s - 1), uint16_t(std::strlen(s) + 2));
  else if (s) MemFree(const_cast<char*>(s), uint16_t(std::strlen(s) + 1));
  std::memset(v->value, 0, sizeof v->value);
  v->ownedText = 0;
}

int FieldValueCopy(FieldValue* destination, const FieldValue* source) {
  std::memcpy(destination, source, sizeof *destination);
  destination->ownedText = 0;
  const char* s = TextOf(source);
  if ((source->flags & 0xFC) != 0 || !IsText(source->type) || !s) return 0;
  // A label keeps its prefix, the byte before its text.
  const bool label = source->type == kVsLabel;
  const char* from = label ? s - 1 : s;
  size_t n = std::strlen(s) + (label ? 2 : 1);
  auto* copy = n <= 0xFFFF ? static_cast<char*>(MemAlloc(uint16_t(n))) : nullptr;
  if (!copy) {
    std::memset(destination->value, 0, sizeof destination->value);
    destination->type = 0;
    return kQmNoMemory;
  }
  std::memcpy(copy, from, n);
  char* text = label ? copy + 1 : copy;
  std::memcpy(destination->value, &text, sizeof text);
  destination->ownedText = 1;
  return 0;
}

namespace {

int CopyList(uint16_t arena, FieldValueList** out, FieldValueList* source, bool rebind) {
  *out = nullptr;
  FieldValueList* list = FieldValueListNew(arena);
  if (!list) return kQmNoMemory;
  *out = list;
  for (FieldValueNode* n = source->first; n; n = n->next) {
    FieldValue* v = FieldValueAppend(list, nullptr);
    if (!v) return kQmNoMemory;
    if (int e = FieldValueCopy(v, n->source ? n->source : &n->v)) return e;
    // The value came from the entry's source; the field stays the entry's.
    v->field = n->v.field;
    v->boundField = n->v.boundField;
    v->flags = n->v.flags;
  }
  if (!rebind) return 0;
  try {
    for (FieldValueNode* n = list->first; n; n = n->next) {
      if (!(n->v.flags & 0x04)) continue;
      uint8_t* code = nullptr;
      std::memcpy(&code, n->v.value, sizeof code);
      if (code) QueryOperandsBind(code, list, arena);
    }
  } catch (const QueryError& e) {
    return e.code;
  }
  return 0;
}

}  // namespace

int FieldValueListCopy(uint16_t arena, FieldValueList** out, FieldValueList* source) {
  return CopyList(arena, out, source, true);
}

int FieldValueListSnapshot(uint16_t arena, FieldValueList** out, FieldValueList* source) {
  return CopyList(arena, out, source, false);
}

int FieldValueListAssign(FieldValueList* destination, FieldValueList* source) {
  FieldValueNode* d = destination->first;
  for (FieldValueNode* s = source->first; s && d; s = s->next, d = d->next) {
    FieldValueTextFree(&d->v);
    FarPtr field = d->v.field, bound = d->v.boundField;
    uint8_t flags = d->v.flags;
    // Accumulators belong to the destination's group.
    uint8_t acc[10];
    std::memcpy(acc, d->v.accumulator, sizeof acc);
    uint16_t count = d->v.count;
    uint8_t accType = d->v.accType;
    int e = FieldValueCopy(&d->v, s->source ? s->source : &s->v);
    d->v.field = field;
    d->v.boundField = bound;
    d->v.flags = flags;
    std::memcpy(d->v.accumulator, acc, sizeof acc);
    d->v.count = count;
    d->v.accType = accType;
    if (e) return e;
  }
  return 0;
}

int FieldValueListsEqual(FieldValueList* a, FieldValueList* b) {
  if (a->count != b->count) return 0;
  FieldValueNode* x = b->first;
  for (FieldValueNode* y = a->first; y && x; y = y->next, x = x->next)
    if (!ItemsEqual(&y->v, &x->v)) return 0;
  return 1;
}

int FieldValueListsFirstDiff(FieldValueList* a, FieldValueList* b, const QueryKeyList* keys) {
  for (const QueryKey* k = keys ? keys->first : nullptr; k; k = k->next)
    if (!FieldValuesEqualAt(a, k->position, b)) return k->position;
  return -1;
}

void FieldValueListFree(FieldValueList* list) {
  if (!list) return;
  // Only texts the items own are freed: a text that points into a page or
  // a cell is never given to the pool.
  for (FieldValueNode* n = list->first; n; n = n->next) FieldValueTextFree(&n->v);
  // The nodes live in the list's arena and go with it.
  list->first = list->last = nullptr;
  list->count = 0;
}
