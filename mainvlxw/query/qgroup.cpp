// Unique and grouped output: the step that decides per record whether it
// is written, the group buffer that holds the previous record, the
// accumulators of aggregate columns and their final values; and the copy
// of a record source into a work table ordered by the unique or group keys.
#include <cstring>

#include "fcode.h"
#include "query_internal.h"
#include "query_work.h"
#include "valstack.h"

namespace {

// These five bits say which total an aggregate column keeps. They all lie inside the mask 0xFC,
// which the key builders below use to tell plain fields from computed entries.
constexpr uint8_t kAggMin = 0x08;
constexpr uint8_t kAggMax = 0x10;
constexpr uint8_t kAggSum = 0x20;
constexpr uint8_t kAggAverage = 0x40;
constexpr uint8_t kAggCount = 0x80;

// The entry of the field an aggregate column aggregates: its code begins
// with that field's operand.
const FieldValue* Aggregated(const FieldValue* column) {
  const uint8_t* code = nullptr;
  // For a computed column the value bytes hold a pointer to its code, not a number, so the pointer
  // is copied out of the byte array. No code, or code that starts with anything but a typed
  // operand, gives null, and callers must test for it.
  std::memcpy(&code, column->value, sizeof code);
  if (!code || code[0] != kFcTyped) return nullptr;
  return static_cast<const FieldValue*>(PoolNear(CodeLong(code + 1)));
}

bool NumberErrNa(uint8_t t) { return t == kVsNumber || t == kVsErr || t == kVsNa; }

// A number is stored in 10 bytes, while a long double object may take more room in memory. Hence
// the literal 10 here and in SetNumber; sizeof would run past the stored number.
long double Number(const uint8_t* bytes) {
  long double x = 0;
  std::memcpy(&x, bytes, 10);
  return x;
}
void SetNumber(uint8_t* bytes, long double x) {
  std::memset(bytes, 0, 10);
  std::memcpy(bytes, &x, 10);
}

// Starts the totals of a new group from the record that opens it. Accumulate must follow for that
// same record, since nothing is counted here.
void Reset(FieldValueList* list) {
  for (FieldValueNode* n = list->first; n; n = n->next) {
    FieldValue* v = &n->v;
    if (!FieldIsAggregate(v)) continue;
    v->count = 0;
    v->accType = kVsNumber;
    SetNumber(v->accumulator, 0);
    const FieldValue* f = Aggregated(v);
    // When the opening record holds a number, a min or max starts from it and not from 0: for 5
    // and then 7 the minimum stays 5, where a start at 0 would win over both.
    if ((v->flags & (kAggMin | kAggMax)) && f && NumberErrNa(f->type)) {
      v->accType = f->type;
      if (f->type == kVsNumber) std::memcpy(v->accumulator, f->value, 10);
    }
  }
}

void Accumulate(FieldValueList* list) {
  for (FieldValueNode* n = list->first; n; n = n->next) {
    FieldValue* v = &n->v;
    if (!FieldIsAggregate(v)) continue;
    const FieldValue* f = Aggregated(v);
    if (!f || f->type == kVsBlank || f->type == 0) continue;
    // The count goes up for every entry that is not blank, text included, and text adds 0 to a
    // sum. The values 4, a text and 8 give sum 12 and count 3, so their average is 4.
    ++v->count;
    if (v->flags & kAggCount) continue;
    uint8_t t = NumberErrNa(f->type) ? f->type : uint8_t(kVsNumber);
    long double x = f->type == kVsNumber ? Number(f->value) : 0;
    // An error outranks NA, and both stick: once either is in the accumulator, later numbers of
    // the group no longer change it. A count column has already left the loop above, so it never
    // takes on an error.
    if (v->accType == kVsErr || t == kVsErr) {
      v->accType = kVsErr;
      continue;
    }
    if (v->accType == kVsNa || t == kVsNa) {
      v->accType = kVsNa;
      continue;
    }
    long double acc = Number(v->accumulator);
    if (v->flags & (kAggSum | kAggAverage)) acc += x;
    else if (v->flags & kAggMin) acc = x < acc ? x : acc;
    else if (v->flags & kAggMax) acc = x > acc ? x : acc;
    SetNumber(v->accumulator, acc);
  }
}

void PushAccumulator(const FieldValue* v) {
  if (v->accType == kVsErr) VsPushErr();
  else if (v->accType == kVsNa) VsPushNa();
  else VsPushTyped(kVsNumber, v->accumulator);
}

// Writes the group buffer as one output record, with the totals the live
// record has gathered for its group.
int GroupWrite(FieldValueList* buffer, FieldValueList* record) {
  // The buffer holds the record that opened the finished group; the live record already holds the
  // next group's fields but still the old totals. So the totals are copied over before Reset
  // clears them. Both lists run in the same order, as the buffer is a snapshot of the record.
  FieldValueNode* b = buffer->first;
  for (FieldValueNode* r = record->first; r && b; r = r->next, b = b->next) {
    if (!FieldIsAggregate(&r->v)) continue;
    std::memcpy(b->v.accumulator, r->v.accumulator, sizeof b->v.accumulator);
    b->v.accType = r->v.accType;
    b->v.count = r->v.count;
  }
  QueryCursor* out = g_query.output;
  if (out && !g_query.countOnly) {
    // The output cursor appends from its field list, so the buffer takes that place for one call.
    // The list is put back before the error is looked at, so a failed append does not leave the
    // cursor on the buffer.
    FieldValueList* current = out->fields;
    out->fields = buffer;
    int e = out->ops->append(out);
    out->fields = current;
    if (e) return e;
  }
  g_query.groupWritten = 1;
  return 0;
}

}  // namespace

void QueryAggregateFinalPush(const FieldValue* v) {
  // With no values counted, a min, max or average gives an error, while a sum gives 0 and a count
  // gives 0. An average whose accumulator turned to error or NA passes that on before the
  // division.
  if (v->flags & (kAggMin | kAggMax)) {
    if (v->count == 0) VsPushErr(); else PushAccumulator(v);
  } else if (v->flags & kAggSum) {
    PushAccumulator(v);
  } else if (v->flags & kAggAverage) {
    if (v->accType != kVsNumber) {
      PushAccumulator(v);
    } else if (v->count == 0) {
      VsPushErr();
    } else {
      long double x = Number(v->accumulator) / v->count;
      VsPushFloat10(&x);
    }
  } else if (v->flags & kAggCount) {
    VsPushLong(v->count);
  }
}

void QueryUniqueKeysAdd(QueryKeyList* keys, FieldValueList* list, uint16_t arena) {
  uint16_t i = 0;
  // The position counts every entry, also those passed over, because a key refers to its field by
  // place in the whole list.
  for (FieldValueNode* n = list->first; n; n = n->next, ++i) {
    FieldValue* v = &n->v;
    if (!(v->flags & kFieldBound) || (v->flags & 0xFC) || QueryKeyListHas(keys, v)) continue;
    const QueryField* f = FieldValueField(v);
    if (f && f->table && f->table->kind == kTableWorksheet && f->row != 0) continue;
    QueryKeyAdd(keys, 0, i, v, arena);
  }
}

QueryKeyList* QueryGroupKeysBuild(FieldValueList* list, uint16_t arena) {
  QueryKeyList* keys = QueryKeyListNew(arena);
  uint16_t i = 0;
  for (FieldValueNode* n = list->first; n; n = n->next, ++i)
    if ((n->v.flags & kFieldBound) && !(n->v.flags & 0xFC)) QueryKeyAdd(keys, 0, i, &n->v, arena);
  return keys;
}

// Decides for the record just read whether it is written now. Only the buffer is compared with it,
// so records with equal keys must arrive next to each other. With a sum over A 1, A 2, B 5, the
// first two write nothing, B writes A's total 3, and QueryGroupFlush writes B's 5.
int QueryGroupStep(uint16_t arena, uint16_t kind, uint16_t* write) {
  *write = 1;
  const bool aggregates = (g_query.aggregateFlags & 4) != 0;
  if (!aggregates && (kind == kQueryExtract || kind == kQueryExtractByText || kind == kQueryExtractRecord)) return 0;
  QueryCursor* in = g_query.input;
  if (!in || !in->fields) return 0;
  FieldValueList* record = in->fields;
  auto* keys = static_cast<const QueryKeyList*>(in->groupKeys ? in->groupKeys : in->uniqueKeys);
  auto* buffer = static_cast<FieldValueList*>(g_query.groupBuffer);
  if (!buffer) {
    FieldValueList* copy = nullptr;
    int e = FieldValueListSnapshot(arena, &copy, record);
    // Stored before the error test, so that QueryGroupFlush can free even what a failed snapshot
    // left.
    g_query.groupBuffer = copy;
    if (e) return e;
    if (aggregates) {
      *write = 0;
      Reset(record);
      Accumulate(record);
    }
    return 0;
  }
  // Without keys no record opens a new group, and all records fall into one.
  if (keys && keys->count && FieldValueListsFirstDiff(record, buffer, keys) >= 0) {
    int written = 0;
    if (aggregates) {
      *write = 0;
      written = GroupWrite(buffer, record);
      Reset(record);
      Accumulate(record);
    }
    int copied = FieldValueListAssign(buffer, record);
    return written ? written : copied;
  }
  if (kind == kQueryUnique || kind == kQueryUniqueRecord) *write = 0;
  if (aggregates) {
    *write = 0;
    Accumulate(record);
  }
  return 0;
}

int QueryGroupFlush(int result) {
  int e = 0;
  auto* buffer = static_cast<FieldValueList*>(g_query.groupBuffer);
  // The last group has no following record to push it out, so it is written here, but only after a
  // run that ended normally. The buffer and the flags are cleared after any result.
  if (buffer && (result == 0 || result == kQmEndOfRecords) && (g_query.aggregateFlags & 4) && g_query.input)
    e = GroupWrite(buffer, g_query.input->fields);
  FieldValueListFree(buffer);
  g_query.groupBuffer = nullptr;
  g_query.aggregateFlags = 0;
  return e;
}

// Takes over the source: it is read to its end, closed and destroyed. The source must read into
// the entries of usage, because the work cursor appends from those same entries with no copy
// between.
QueryCursor* WorkTableSource(QueryCursor* source, FieldValueList* usage, int unique, void* keys, uint16_t arena) {
  // A work table delivers distinct or ordered records only by being
  // sorted, which is this copy's own work.
  const uint16_t caps =
      source->tables && source->tables->kind == kTableWork ? 0 : QueryTableCapabilities(source->tables);
  const bool helped = (caps & kCapDistinct) != 0;
  QueryTable* table = WorkTableCreate(usage, arena);
  if (!table) QueryRaise(kQmNoMemory);
  QueryKeyList* uniqueKeys = QueryKeyListNew(arena);
  // The given keys come first and so rank above the unique keys, which only add fields not yet
  // among them.
  if (auto* given = static_cast<const QueryKeyList*>(keys))
    for (const QueryKey* k = given->first; k; k = k->next) QueryKeyAdd(uniqueKeys, k->direction, k->position, k->entry, arena);
  if (unique && !helped) QueryUniqueKeysAdd(uniqueKeys, usage, arena);
  QueryCursor* work = nullptr;
  QueryCheck(QueryCursorOpen(table, usage, nullptr, 0, &work));
  work->uniqueKeys = uniqueKeys;
  QueryCheck(work->ops->begin(work));
  for (;;) {
    int e = source->ops->next(source);
    if (e == kQmEndOfRecords) break;
    QueryCheck(e);
    QueryCheck(work->ops->append(work));
  }
  if (source == g_query.input) g_query.input = nullptr;
  if (source->begun) source->ops->close(source);
  source->ops->destroy(source);
  QueryCheck(work->ops->close(work));
  QueryKeyList* groupKeys = nullptr;
  if (g_query.aggregateFlags & 4) {
    groupKeys = QueryGroupKeysBuild(usage, arena);
    if (unique) QueryUniqueKeysAdd(groupKeys, usage, arena);
    work->groupKeys = groupKeys;
  }
  // The sort is left out only if the source already delivers in order, no group keys exist, and
  // distinctness is either not asked for or supplied by the source.
  if (!(caps & kCapOrdered) || groupKeys || (unique && !helped)) QueryCheck(WorkTableSort(work));
  return work;
}
