// Ordering and joining of work tables: an external merge sort over the
// table's pages (each page sorted in memory, runs merged in pairs, three
// pages in memory at most), the merge join of two tables sorted on unique
// keys and the cross product filtered by the join conditions. Every sort
// and join keeps its state in its own call: a condition evaluated during a
// join may run another query.
#include <cstring>
#include <utility>
#include <vector>

#include "commands.h"
#include "fcode.h"
#include "query_internal.h"
#include "query_work.h"
#include "slots.h"
#include "valstack.h"

namespace {

// The cast relies on a WorkCursor beginning with its QueryCursor base, whose address is what the
// open routine hands out. It is valid for cursors of work tables only.
WorkCursor* WC(QueryCursor* c) { return reinterpret_cast<WorkCursor*>(c); }

// Pushes one stored field on the value stack. A slot gives its value as an offset within the page,
// so page must be the one the slot was written for, while record may point into a copy of the
// slots, as it does during the page sort.
void PushSlot(const uint8_t* record, const uint8_t* page, uint16_t slot) {
  const uint8_t* s = record + slot;
  uint8_t t = s[kSlotType];
  const uint8_t* value = page + PgRd16(s + kSlotOffset);
  if (t == kVsNumber) {
    VsPushTyped(t, value);
  } else if (t == kVsLabel || t == kVsStringRef) {
    // A stored label starts with its prefix byte and a string reference does not: for a label
    // stored at offset 200 the text begins at 201.
    const char* text = reinterpret_cast<const char*>(value) + (t == kVsLabel ? 1 : 0);
    VsPushTyped(t, &text);
  } else if (t == kVsErr || t == kVsNa) {
    VsPushTyped(t, nullptr);
  } else {
    VsPushBlank();
  }
}

// --- the in-memory page sort --------------------------------------------------------

// The page's records go to the sort engine's record kind: it pushes a key
// field of a record through here.
const uint8_t* g_sortPage = nullptr;
// The engine hands over a record and a field number but no page, so g_sortPage has to stay set for
// as long as the engine runs.
void PushRecordField(const uint8_t* record, uint16_t field) { PushSlot(record, g_sortPage, uint16_t(field * kWorkSlot)); }

// Sorts an index of record offsets instead of the records, then rewrites the slot area in index
// order. The values do not move, since slots find them by page offset. With records of 40 bytes
// and an index that comes back as 80, 0, 40, the third record is copied to the front.
void WorkPageSort(WorkBuffer* b, const QueryKeyList* keys, uint16_t* unique) {
  uint16_t n = PgRd16(b->page + kTrailerCount);
  // A page with fewer than two records is in order already, and unique keeps the value the caller
  // gave it.
  if (n < 2) return;
  uint32_t bytes = uint32_t(n) * b->recordSize;
  auto* rows = static_cast<uint8_t*>(MemAlloc(uint16_t(bytes)));
  auto* index = static_cast<uint16_t*>(MemAlloc(uint16_t(n * 2u)));
  if (!rows || !index) {
    MemFreeSized(rows, uint16_t(bytes));
    MemFreeSized(index, uint16_t(n * 2u));
    QueryRaise(kQmNoMemory);
  }
  // The records are later written back over their own area, so they are read from a copy;
  // otherwise a record could be overwritten before its turn to move came.
  std::memcpy(rows, b->page, bytes);
  for (uint16_t k = 0; k < n; ++k) index[k] = uint16_t(k * b->recordSize);
  // The keys in order, for the engine.
  std::vector<uint16_t> fields, orders;
  for (const QueryKey* k = keys->first; k; k = k->next) {
    fields.push_back(k->position);
    orders.push_back(k->direction);
  }
  const SortRecordsSource source{index, rows, fields.data(), orders.data(), int(fields.size()), PushRecordField, unique};
  // The page of a sort already under way is remembered and put back, so that a sort started from
  // within another leaves the outer one its page.
  const uint8_t* interrupted = g_sortPage;
  g_sortPage = b->page;
  SortRecordsBind(&source);
  int e = IndexQuickSort(n, kSortKindRecords);
  g_sortPage = interrupted;
  // After a failed sort the page keeps its old order. The error is raised once both blocks have
  // been given back.
  if (e == 0)
    for (uint16_t k = 0; k < n; ++k) std::memcpy(b->page + k * b->recordSize, rows + index[k], b->recordSize);
  MemFree(rows, uint16_t(bytes));
  MemFree(index, uint16_t(n * 2u));
  if (e) QueryRaise(e);
}

// --- runs ------------------------------------------------------------------------------

struct RunReader {
  SpillFile* file;
  uint8_t* page;
  uint16_t recordSize;
  // A half-open range: with next at 2 and end at 4, pages 2 and 3 are still to be read. The page
  // in memory is the one before next.
  uint32_t next, end;   // page numbers
  uint16_t position;
  bool done;

  // Reads on to the next page that has records, passing over empty ones, and sets done at the end
  // of the run. A new reader has no page yet, so this comes before the first call of Current. The
  // file ending before the run does counts as a failure, because the run's length is known.
  void Load() {
    for (;;) {
      if (next >= end) {
        done = true;
        return;
      }
      int e = SpillReadPage(file, next++, page, recordSize);
      if (e) QueryRaise(kQmSpillFailed);
      position = 0;
      if (PgRd16(page + kTrailerCount) > 0) return;
    }
  }
  bool Current() const { return !done; }
  void Advance() {
    position = uint16_t(position + recordSize);
    // The quotient is the index of the current record, so reaching the count means the page is
    // used up.
    if (position / recordSize >= PgRd16(page + kTrailerCount)) Load();
  }
};

// The merge's output page, written to `file` page by page.
struct RunWriter {
  WorkBuffer* out;
  SpillFile* file;
  // Start leaves this alone: the runs of one pass lie one after another in the same file.
  uint32_t index;     // next page number in the file
  uint32_t pages;     // pages of the current run
  // The number, within the run, of the first record on the page being filled. It starts at 0 for
  // each merged run, and rewinding a cursor later recognises the first page by that 0.
  uint32_t first;

  void Start() {
    pages = 0;
    first = 0;
    WorkPageStart(out, 0);
  }
  // Writes the page and starts the next one with the record number carried on: a page starting at
  // record 100 with 30 records is followed by one starting at 130.
  void Flush(uint8_t flag) {
    uint16_t count = PgRd16(out->page + kTrailerCount);
    uint32_t end = uint32_t(count) * out->recordSize;
    // The end mark is set only where a whole slot is free between the last record and the lowest
    // value; otherwise it would overwrite value bytes.
    if (end + kWorkSlot <= out->dataBoundary) out->page[end + kSlotType] = kWorkEndMark;
    if (int e = SpillWritePage(file, index, out->page, flag)) QueryRaise(e);
    ++index;
    ++pages;
    first += count;
    WorkPageStart(out, first);
  }
  void Put(const uint8_t* page, uint16_t record, const std::vector<SlotSource>& map) {
    const uint8_t* pages2[2] = {page, nullptr};
    const uint16_t records[2] = {record, 0};
    if (PageAppendRecord(out, pages2, records, map.data(), uint16_t(map.size()))) return;
    // A refused append has changed nothing, so the same record can be tried again on an empty
    // page. If that refuses it too, no page can hold it.
    Flush(kPageWritten);
    if (!PageAppendRecord(out, pages2, records, map.data(), uint16_t(map.size()))) QueryRaise(kQmRecordTooBig);
  }
};

void ReleaseBufferItem(void* argument, uint16_t) { WorkBufferRelease(static_cast<WorkBuffer*>(argument)); }

// Gives back the sort's extra buffers when the scope ends, by return or by a raised error. A null
// list is accepted.
struct ReleaseScope {
  ReleaseList* list = nullptr;
  ~ReleaseScope() { ReleaseListRun(list, 0); }
};

WorkBuffer* SortBuffer(ReleaseScope& scope, const WorkBuffer* like) {
  WorkBuffer* b = WorkBufferCreate(like->arena);
  if (!b) QueryRaise(kQmNoMemory);
  // From here the list owns the buffer. If adding fails, ReleaseListAdd has already released it,
  // so raising the error leaves nothing behind.
  if (int e = ReleaseListAdd(scope.list, ReleaseBufferItem, b, 0)) QueryRaise(e);
  b->recordSize = like->recordSize;
  WorkPageStart(b, 0);
  return b;
}

// Turns each page into a sorted run of one page, then merges runs in pairs, pass after pass,
// between two files until one run is left. b and second supply the input pages and third the
// output page; the files of b and second take turns as source and target.
void SortSpilled(WorkBuffer* b, const QueryKeyList* keys, uint16_t* unique, ReleaseScope& scope) {
  WorkBuffer* second = SortBuffer(scope, b);
  WorkBuffer* third = SortBuffer(scope, b);
  std::vector<SlotSource> map(b->recordSize / kWorkSlot);
  // The identity map: field i of the output comes from slot i of the one source record.
  for (size_t i = 0; i < map.size(); ++i) map[i] = SlotSource{0, uint16_t(i * kWorkSlot)};
  std::vector<uint32_t> runs;
  SpillFile* source = &second->spill;
  uint32_t written = 0;
  // The page in memory is a run of its own unless it already lies in the
  // table's file.
  if (b->dirty && PgRd16(b->page + kTrailerCount) > 0) {
    // This page has to be saved before the loop below, which reads the file's pages into the same
    // memory.
    WorkPageSort(b, keys, unique);
    if (int e = SpillWritePage(source, written++, b->page, kPageRunEnd)) QueryRaise(e);
    runs.push_back(1);
  }
  for (uint32_t n = 0;; ++n) {
    int e = SpillReadPage(&b->spill, n, b->page, b->recordSize);
    if (e == kQmEndOfRecords) break;
    if (e) QueryRaise(e);
    if (PgRd16(b->page + kTrailerCount) == 0) continue;
    WorkPageSort(b, keys, unique);
    if (int w = SpillWritePage(source, written++, b->page, kPageRunEnd)) QueryRaise(w);
    runs.push_back(1);
  }
  // The runs are all in source now, so b's file can go and its place serve as the first target;
  // the first page written creates the file anew.
  WorkSpillDelete(&b->spill);
  SpillFile* target = &b->spill;
  // Five runs become three, then two, then one. In the first pass runs 0 and 1 and runs 2 and 3
  // are merged, and run 4 is copied.
  while (runs.size() > 1) {
    std::vector<uint32_t> merged;
    RunWriter writer{third, target, 0, 0, 0};
    uint32_t at = 0;
    size_t r = 0;
    for (; r + 1 < runs.size(); r += 2) {
      RunReader x{source, b->page, b->recordSize, at, at + runs[r], 0, false};
      RunReader y{source, second->page, b->recordSize, at + runs[r], at + runs[r] + runs[r + 1], 0, false};
      at += runs[r] + runs[r + 1];
      x.Load();
      y.Load();
      writer.Start();
      while (x.Current() && y.Current()) {
        // On equal keys the record of the earlier run goes first.
        if (WorkRecordCompare(x.page + x.position, x.page, y.page + y.position, y.page, keys, unique) <= 0) {
          writer.Put(x.page, x.position, map);
          x.Advance();
        } else {
          writer.Put(y.page, y.position, map);
          y.Advance();
        }
      }
      for (RunReader* rest : {&x, &y}) {
        while (rest->Current()) {
          writer.Put(rest->page, rest->position, map);
          rest->Advance();
        }
      }
      writer.Flush(kPageRunEnd);
      // The length is counted by the writer and not added up from the inputs, because records are
      // packed afresh and may need a different number of pages.
      merged.push_back(writer.pages);
    }
    if (r < runs.size()) {
      // The odd run is copied as it stands.
      for (uint32_t k = 0; k < runs[r]; ++k) {
        // at has moved past each merged pair and so stands at the first page of the run left over.
        if (SpillReadPage(source, at + k, third->page, b->recordSize) != 0) QueryRaise(kQmSpillFailed);
        if (int e = SpillWritePage(target, writer.index++, third->page, third->page[kTrailerFlag])) QueryRaise(e);
      }
      merged.push_back(runs[r]);
    }
    // The source has been used up. Deleting it lets the next pass write its target from page 0
    // without leftovers of a longer file behind the new pages.
    WorkSpillDelete(source);
    std::swap(source, target);
    runs = std::move(merged);
  }
  // The sorted file becomes the table's own.
  if (source != &b->spill) std::swap(b->spill, second->spill);
  // One run is left at most, so its length is the page count of the table.
  b->pagesWritten = runs.empty() ? 0 : runs[0];
  b->readAt = 0;
  WorkPageStart(b, 0);
  if (b->pagesWritten) {
    if (int e = SpillReadPage(&b->spill, 0, b->page, b->recordSize)) QueryRaise(e);
    // Page 0 is in memory already, so reading in sequence goes on with the page after it.
    b->readAt = kWorkPageSize;
  }
  b->position = 0;
  b->mergePosition = 0;
  b->dirty = 0;
}

}  // namespace

// Compares two records key by key; the first key that differs decides, and a descending key turns
// the sign round. Records equal in all keys clear unique, which is never set again here, so one
// flag can serve a whole sort. Without keys the records count as equal.
int WorkRecordCompare(const uint8_t* a, const uint8_t* pageA, const uint8_t* b, const uint8_t* pageB,
                      const QueryKeyList* keys, uint16_t* unique) {
  for (const QueryKey* k = keys ? keys->first : nullptr; k; k = k->next) {
    // The second record is pushed first, so that the result is negative when a comes before b.
    // JoinKeyCompare uses the same order.
    PushSlot(b, pageB, KeySlot(k));
    PushSlot(a, pageA, KeySlot(k));
    int c = VsCompare(1);
    VsDropTwo();
    if (c != 0) return k->direction == kKeyDescending ? -c : c;
  }
  if (unique) *unique = 0;
  return 0;
}

// Sorts by the group keys if there are any, else by the unique keys, and returns an error code
// instead of raising. With no keys or no page it returns 0 and leaves keysUnique untouched.
int WorkTableSort(QueryCursor* qc) {
  WorkCursor* c = WC(qc);
  auto* keys = static_cast<const QueryKeyList*>(qc->groupKeys ? qc->groupKeys : qc->uniqueKeys);
  if (!keys || keys->count == 0 || !c->buffer || !c->buffer->page) return 0;
  WorkBuffer* b = c->buffer;
  // Starts as true and is cleared by a comparison that finds equal keys. Duplicates on one page
  // meet in the page sort, those on different pages in a merge.
  uint16_t unique = 1;
  try {
    ReleaseScope scope;
    scope.list = ReleaseListCreate();
    if (!scope.list) QueryRaise(kQmNoMemory);
    // With no page written the whole table is in memory, and no spill file or extra buffer is
    // needed.
    if (b->pagesWritten == 0) {
      WorkPageSort(b, keys, &unique);
      b->position = 0;
      b->mergePosition = 0;
    } else {
      SortSpilled(b, keys, &unique, scope);
    }
  } catch (const QueryError& e) {
    return e.code;
  }
  b->keysUnique = unique;
  return 0;
}

// --- clause lists ------------------------------------------------------------------------

ClauseList* ClauseListNew(uint16_t arena, uint16_t room) {
  auto* l = QueryNew<ClauseList>(arena);
  // A room of 0 would stay 0 when doubled, so an empty request gets four places.
  l->room = room ? room : 4;
  l->items = static_cast<CriteriaNode**>(QueryAllocOrRaise(arena, uint32_t(l->room) * sizeof(CriteriaNode*)));
  return l;
}

void ClauseListAdd(ClauseList* l, CriteriaNode* clause, uint16_t arena) {
  if (l->count == l->room) {
    // Doubling 0x8000 would overflow the 16-bit room to 0; 0x7FFF still doubles to 0xFFFE.
    if (l->room > 0x7FFF) QueryRaise(kQmTooDeep);
    uint16_t room = uint16_t(l->room * 2);
    auto* items = static_cast<CriteriaNode**>(QueryAllocOrRaise(arena, uint32_t(room) * sizeof(CriteriaNode*)));
    std::memcpy(items, l->items, l->count * sizeof(CriteriaNode*));
    l->items = items;
    l->room = room;
  }
  l->items[l->count++] = clause;
}

// Returns 1 if each condition not yet applied is bound to a table. An empty list gives 0, which
// tells the cross join that there is nothing to filter by.
int JoinClausesReady(const ClauseList* conditions) {
  if (!conditions || conditions->count == 0) return 0;
  for (uint16_t i = 0; i < conditions->count; ++i) {
    const CriteriaNode* n = conditions->items[i];
    // Kind 0 marks a condition that a join or filter has already applied.
    if (n->kind != 0 && n->firstTable == nullptr) return 0;
  }
  return 1;
}

// --- joins ---------------------------------------------------------------------------------

namespace {

const QueryField* FieldOfId(const QueryTable* t, uint32_t id) {
  for (const QueryField* f = t->fields; f; f = f->next)
    if (f->id == id) return f;
  return nullptr;
}

// Side and slot of each field of the output table.
std::vector<SlotSource> JoinFieldMap(const QueryTable* output, const QueryTable* first, const QueryTable* second) {
  std::vector<SlotSource> map;
  for (const QueryField* f = output->fields; f; f = f->next) {
    // 0xFFFF stands for a field that neither input has; the append leaves its slot zeroed.
    SlotSource s{0, 0xFFFF};
    // A field id found in both inputs is taken from the first.
    if (const QueryField* a = FieldOfId(first, f->id)) s = SlotSource{0, a->column};
    else if (const QueryField* b = second ? FieldOfId(second, f->id) : nullptr) s = SlotSource{1, b->column};
    map.push_back(s);
  }
  return map;
}

struct KeyPair {
  uint16_t firstSlot;
  uint16_t secondSlot;
};

// The two field operands of each equality condition, as slots of the two
// tables (a condition whose operands do not lie one in each is left out).
std::vector<KeyPair> JoinKeyPairs(const ClauseList* conditions, const QueryTable* first, const QueryTable* second) {
  std::vector<KeyPair> pairs;
  for (uint16_t i = 0; conditions && i < conditions->count; ++i) {
    const CriteriaNode* n = conditions->items[i];
    if (!CriteriaIsLeaf(n)) continue;
    int sides[2] = {-1, -1};
    uint16_t slots[2] = {0, 0};
    int found = 0;
    const uint8_t* end = n->code + n->codeLength;
    // The scan stops at the second field found; constants and fields of other tables are passed
    // over without being counted.
    for (const uint8_t* p = n->code; p < end && *p != kFcEnd && found < 2; p = CodeElementNext(p)) {
      const QueryField* f = CriteriaOperandField(p);
      if (!f) continue;
      if (const QueryField* a = FieldOfId(first, f->id)) {
        sides[found] = 0;
        slots[found++] = a->column;
      } else if (const QueryField* b = FieldOfId(second, f->id)) {
        sides[found] = 1;
        slots[found++] = b->column;
      }
    }
    if (found != 2 || sides[0] == sides[1]) continue;
    // Pairs are kept in table order whatever the order in the condition: operands found as second
    // table, then first, give sides 1 and 0 and are swapped.
    pairs.push_back(sides[0] == 0 ? KeyPair{slots[0], slots[1]} : KeyPair{slots[1], slots[0]});
  }
  return pairs;
}

// The first table's key compared with the second's: blank, ERR and NA of
// the first side are greater than the same kind of the second, so they
// never match.
int JoinKeyCompare(const WorkBuffer* a, const WorkBuffer* b, const std::vector<KeyPair>& pairs) {
  for (const KeyPair& k : pairs) {
    PushSlot(b->page + b->position, b->page, k.secondSlot);
    PushSlot(a->page + a->position, a->page, k.firstSlot);
    int c = VsCompare(4);
    VsDropTwo();
    if (c != 0) return c;
  }
  return 0;
}

// Whether the buffer has a current record, reading its next page at the
// end of one.
bool HasRecord(WorkBuffer* b) {
  for (;;) {
    // The division gives the index of the current record, so a position just past the last record
    // fails the test and leads to the next page.
    if (b->recordSize && uint32_t(b->position) / b->recordSize < PgRd16(b->page + kTrailerCount)) return true;
    // A page still being filled is the last of its table, and nothing in the file follows it.
    if (b->page[kTrailerFlag] == kPageFilling) return false;
    int e = WorkPageRead(b, b, nullptr);
    if (e == kQmEndOfRecords) return false;
    if (e) QueryRaise(e);
  }
}

void Advance(WorkBuffer* b) { b->position = uint16_t(b->position + b->recordSize); }

// Appends the combined record to the output's page, writing a full page.
void JoinRecordBuild(WorkBuffer* out, const WorkBuffer* a, const WorkBuffer* b, const std::vector<SlotSource>& map) {
  const uint8_t* pages[2] = {a->page, b ? b->page : nullptr};
  const uint16_t records[2] = {a->position, b ? b->position : uint16_t(0)};
  if (PageAppendRecord(out, pages, records, map.data(), uint16_t(map.size()))) return;
  // Writing out an empty page would gain no room, so a record refused here is too big for any
  // page.
  if (PgRd16(out->page + kTrailerCount) == 0) QueryRaise(kQmRecordTooBig);
  if (int e = WorkPageWrite(out, nullptr, kPageWritten)) QueryRaise(e);
  if (!PageAppendRecord(out, pages, records, map.data(), uint16_t(map.size()))) QueryRaise(kQmRecordTooBig);
}

void Rewind(QueryCursor* c) { QueryCheck(WorkCursorRewind(WC(c))); }

// Marks conditions as done, so that JoinClausesReady and OneTable pass over them from now on.
void MarkApplied(ClauseList* conditions) {
  for (uint16_t i = 0; conditions && i < conditions->count; ++i) conditions->items[i]->kind = 0;
}

void BindLeaves(CriteriaNode* n, FieldValueList* list, uint16_t arena) {
  if (!n) return;
  CriteriaDepth depth;
  if (CriteriaIsLeaf(n)) {
    QueryOperandsBind(const_cast<uint8_t*>(n->code), list, arena);
    return;
  }
  BindLeaves(n->left, list, arena);
  BindLeaves(n->right, list, arena);
}

// Also true for a condition between two tables once both have been rebound to the same product
// table.
bool OneTable(const CriteriaNode* n) {
  return n->kind != 0 && n->firstTable && (!n->secondTable || n->secondTable == n->firstTable);
}

// Filters the input into the output by the conditions that now concern
// one table only.
void Filter(QueryCursor* input, QueryCursor* output, ClauseList* conditions, uint16_t arena) {
  CriteriaNode* tree = nullptr;
  ClauseList* taken = ClauseListNew(arena, conditions ? conditions->count : 1);
  for (uint16_t i = 0; conditions && i < conditions->count; ++i) {
    CriteriaNode* n = conditions->items[i];
    if (!OneTable(n)) continue;
    tree = CriteriaNodeJoin(tree, n, kNodeAnd, arena);
    ClauseListAdd(taken, n, arena);
  }
  BindLeaves(tree, input->fields, arena);
  QueryCheck(QueryCursorConditionsSet(input, tree));
  // The cursor's next operation applies this test, so the loop below sees matching records only.
  input->test = QueryCriteriaTest;
  Rewind(input);
  for (;;) {
    int e = input->ops->next(input);
    if (e == kQmEndOfRecords) break;
    QueryCheck(e);
    // Nothing is copied between the cursors here: both must use the same field list, which next
    // fills and append stores.
    QueryCheck(output->ops->append(output));
  }
  QueryCheck(QueryCursorConditionsSet(input, nullptr));
  MarkApplied(taken);
}

}  // namespace

// Walks both tables once in step, so both must be sorted on the join keys. Keys 1, 3, 4 against 3,
// 4: 1 is passed over, 3 matches, then 4 matches.
void WorkJoinMerge(QueryCursor* first, QueryCursor* second, QueryCursor* output, ClauseList* conditions) {
  WorkBuffer* a = WC(first)->buffer;
  WorkBuffer* b = WC(second)->buffer;
  WorkBuffer* out = WC(output)->buffer;
  Rewind(first);
  Rewind(second);
  if (!WorkBufferEmpty(a) && !WorkBufferEmpty(b)) {
    std::vector<SlotSource> map = JoinFieldMap(WC(output)->table, WC(first)->table, WC(second)->table);
    std::vector<KeyPair> pairs = JoinKeyPairs(conditions, WC(first)->table, WC(second)->table);
    while (HasRecord(a) && HasRecord(b)) {
      int c = JoinKeyCompare(a, b, pairs);
      if (c < 0) {
        Advance(a);
      } else {
        // After a match the second side alone moves on. The first side's record is compared again
        // and passed over once the second side's key is greater, which loses no match as long as
        // the first side's keys are unique.
        if (c == 0) JoinRecordBuild(out, a, b, map);
        Advance(b);
      }
    }
  }
  QueryCheck(output->ops->close(output));
  MarkApplied(conditions);
}

// Combines two inputs, or filters a single one when second is null. The cursors are passed by
// address because they may change places: the result is whatever *output holds on return.
void WorkJoinCross(QueryCursor** first, QueryCursor** second, QueryCursor** output, ClauseList* conditions,
                   PlanRebindFn rebind, void* plan, uint16_t arena) {
  if (!*second) {
    if (!conditions || conditions->count == 0) {
      // With nothing to apply, the input itself becomes the result and no record is copied.
      std::swap(*output, *first);
      return;
    }
    // The input reads into the output's list for the filter.
    FieldValueList* own = (*first)->fields;
    (*first)->fields = (*output)->fields;
    QueryTable* from = WC(*first)->table;
    Filter(*first, *output, conditions, arena);
    rebind(plan, from, WC(*output)->table);
    (*first)->fields = own;
    QueryCheck((*output)->ops->close(*output));
    return;
  }
  // The table with more written pages becomes the outer one. The swap reaches the caller's
  // pointers too.
  if (WC(*second)->buffer->pagesWritten > WC(*first)->buffer->pagesWritten) std::swap(*first, *second);
  WorkBuffer* a = WC(*first)->buffer;
  WorkBuffer* b = WC(*second)->buffer;
  WorkBuffer* out = WC(*output)->buffer;
  std::vector<SlotSource> map = JoinFieldMap(WC(*output)->table, WC(*first)->table, WC(*second)->table);
  Rewind(*first);
  if (!WorkBufferEmpty(a) && !WorkBufferEmpty(b)) {
    // Page against page: the inner table is read once per outer page.
    for (bool outer = HasRecord(a); outer;) {
      // HasRecord has just confirmed a record at this position, so the loops below run at least
      // once and leave both positions past the last record. That is what makes the next HasRecord
      // call read a new page.
      uint16_t outerStart = a->position;
      Rewind(*second);
      for (bool inner = HasRecord(b); inner;) {
        uint16_t innerStart = b->position;
        uint16_t outerCount = PgRd16(a->page + kTrailerCount);
        uint16_t innerCount = PgRd16(b->page + kTrailerCount);
        for (a->position = outerStart; a->position / a->recordSize < outerCount; Advance(a)) {
          for (b->position = innerStart; b->position / b->recordSize < innerCount; Advance(b))
            JoinRecordBuild(out, a, b, map);
        }
        inner = HasRecord(b);
      }
      outer = HasRecord(a);
    }
  }
  if (!JoinClausesReady(conditions)) {
    QueryCheck((*output)->ops->close(*output));
    return;
  }
  QueryTable* product = WC(*output)->table;
  // Binding both inputs to the product turns conditions between them into conditions on one table,
  // which is what Filter picks out; it therefore has to come before the filtering.
  rebind(plan, WC(*first)->table, product);
  rebind(plan, WC(*second)->table, product);
  QueryCheck((*output)->ops->close(*output));
  // The filtered table uses the product's own field list, so a record read from the product can be
  // appended directly.
  QueryTable* filtered = WorkTableCreate((*output)->fields, arena);
  if (!filtered) QueryRaise(kQmNoMemory);
  QueryCursor* next = nullptr;
  QueryCheck(QueryCursorOpen(filtered, (*output)->fields, nullptr, 0, &next));
  // Below, the old first input is destroyed, the product takes its place as the input and the new
  // table becomes the output.
  QueryCheck(next->ops->begin(next));
  (*first)->ops->close(*first);
  (*first)->ops->destroy(*first);
  *first = *output;
  *output = next;
  Filter(*first, *output, conditions, arena);
  rebind(plan, product, filtered);
  QueryCheck((*output)->ops->close(*output));
}
