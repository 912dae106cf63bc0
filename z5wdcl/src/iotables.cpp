// Input and output tables of the current query: the candidate tables the
// assistant chooses from, the selected input tables and their iteration,
// the output table, and the open files by id.
#include <cstring>

#include "dcl.h"

namespace {

// Slots handed to DclPoolItemAlloc must be below 4, or it returns null. Slot 3 is the one
// DclPoolItemPtr maps items through, so the two slots chosen here stay clear of it.
constexpr uint16_t kCandidateSlot = 2;
constexpr uint16_t kTableItemSlot = 0;
constexpr uint16_t kFieldOperand = 1;
constexpr uint16_t kSearchTable = 1;

// ---------------------------------------------------------------------------
// Candidate tables.

struct Gather {
  DclEngine* engine;
  // Holds the host's own range pointers, not copies of the ranges.
  void** array;
  uint16_t capacity;
  uint16_t kept;
};

// The walk under way: the host's 32-bit context value cannot carry a
// native pointer, so the routine finds its list here.
Gather* g_gather = nullptr;

// Offered every range name of a file: keeps worksheet ranges that can serve
// as tables and outside tables.
uint16_t offerName(const void* value, uint32_t) {
  Gather* g = g_gather;
  // The list was sized by a count taken before the walk, so an offer beyond that capacity is
  // dropped rather than written past the end.
  if (g == nullptr || value == nullptr || g->kept >= g->capacity) return 0;
  const uint16_t kind = DclRefKind(value);
  bool keep = kind == kRefKindOutside;
  if (kind == kRefKindName) {
    // A name that fails the check is an ordinary rejection, so the error the check may have left
    // in the engine is cleared before the walk goes on.
    keep = DclCheckTableRange(g->engine, value, kCheckInput) == 0;
    DclEngineSetError(g->engine, 0);
  }
  if (keep) g->array[g->kept++] = const_cast<void*>(value);
  return 0;
}

// Walks the open files twice: first to add up their range names, which fixes the capacity, then to
// offer each name to offerName. The result 0 covers no names, no memory and nothing kept alike. In
// the last case the blocks are already stored in the engine, so the caller has to run
// candidatesRelease even on 0.
uint16_t candidatesBuild(DclEngine* e) {
  const auto files = static_cast<uint16_t>(DclHost<hs::kFileCount>());
  uint16_t names = 0;
  auto id = static_cast<int16_t>(DclHost<hs::kFileBySheet>(uint16_t{0}));
  // Bounded both by the file count and by the end mark -1, whichever comes first.
  for (uint16_t i = 0; i < files && id != -1; ++i, id = static_cast<int16_t>(DclHost<hs::kFileNextId>(id)))
    names = static_cast<uint16_t>(names + DclHost<hs::kAddinRangeNameCount>(id));
  if (names == 0) return 0;
  // The pool takes a 16-bit size. 16380 names need 65520 bytes (0xFFF0) and just fit; 16381 would
  // need 65524 and are cut to 65520.
  void* block = DclPoolItemAlloc(static_cast<uint16_t>(names * 4u > 0xFFF0u ? 0xFFF0u : names * 4u), kCandidateSlot);
  if (block == nullptr) return 0;
  // Entries of 4 bytes where far pointers took 4: here a native pointer.
  auto** array = static_cast<void**>(DclAlloc(sizeof(void*) * names));
  // Nothing is stored in the engine yet, so the pool block has to be given back here.
  if (array == nullptr) {
    DclPoolItemFree(block, static_cast<uint16_t>(names * 4u));
    return 0;
  }
  Gather g{e, array, names, 0};
  id = static_cast<int16_t>(DclHost<hs::kFileBySheet>(uint16_t{0}));
  uint16_t (*offer)(const void*, uint32_t) = &offerName;
  // g lives on this stack frame. The pointer is set just for the walk and cleared right after it,
  // so that a later offer finds null instead of a dead frame.
  g_gather = &g;
  for (uint16_t i = 0; i < files && id != -1; ++i, id = static_cast<int16_t>(DclHost<hs::kFileNextId>(id)))
    DclHost<hs::kAddinRangeNameEnum>(id, reinterpret_cast<const void*>(offer), uint32_t{0});
  g_gather = nullptr;
  // From here the engine owns both blocks: array is the pool item, inUse the native list that the
  // caller reads.
  e->candidates.kept = g.kept;
  e->candidates.capacity = names;
  e->candidates.array = block;
  e->candidates.inUse = array;
  return g.kept;
}

// Gives back both blocks of candidatesBuild, each through its own allocator, and zeroes the record
// so that a repeated call finds no pool item to free twice.
void candidatesRelease(DclEngine* e) {
  if (e->candidates.array != nullptr)
    DclPoolItemFree(e->candidates.array, static_cast<uint16_t>(e->candidates.capacity * 4u));
  DclFree(e->candidates.inUse);
  e->candidates = DclCandidates{};
}

// The result of the fill is ignored and its error cleared: a candidate that can't be described in
// full still stays in the list. The range is stored last, so the record refers to it whatever the
// fill did.
void fillFromValue(DclEngine* e, DclTableRec* t, const void* value) {
  DclFillTableRecord(e, t, value);
  DclEngineSetError(e, 0);
  t->rangeValue = value;
}

// Works on an empty chain too, as DclChainFree stops at a null head. With the cursor zeroed,
// DCLGETNEXTINPUTTABLE answers kDclNoIteration.
void chainForget(DclSession* s) {
  DclChainFree(s->inputTables.first, sizeof(DclTableRec));
  s->inputTables = DclTableCursor{};
}

// Copies the current candidate out; the last one frees the chain.
uint16_t handOut(DclSession* s, DclTableRec* out) {
  // Chain pointers are pool items, not readable addresses. DclPoolItemPtr must map one before its
  // fields are touched, while comparisons such as the one with last use the item itself.
  DclTableRec* item = s->inputTables.current;
  auto* at = static_cast<DclTableRec*>(DclPoolItemPtr(item));
  if (out != nullptr && at != nullptr) {
    std::memcpy(out, at, sizeof *out);
    // The links name pool items that are freed at the end of the iteration, so the caller's copy
    // must not carry them.
    out->previous = out->next = nullptr;
  }
  // The last record is delivered together with kDclLastEntry. With a single candidate the very
  // first call returns that code, and the chain is gone by then.
  if (item == s->inputTables.last) {
    chainForget(s);
    return kDclLastEntry;
  }
  s->inputTables.current = at != nullptr ? at->next : nullptr;
  if (s->inputTables.current == nullptr) chainForget(s);
  return kDclOk;
}

}  // namespace

// Builds the whole chain of filled records up front, so the calls for the next tables just step
// along it. An iteration still open from before is dropped first.
uint16_t DCLGETFIRSTINPUTTABLE(DclSession* s, DclTableRec* table) {
  DCL_ENGINE(s);
  chainForget(s);
  const uint16_t kept = candidatesBuild(e);
  // Zero can also mean that names were found but none qualified, in which case blocks are waiting
  // to be released.
  if (kept == 0) {
    candidatesRelease(e);
    return kDclNoIteration;
  }
  auto** values = static_cast<void**>(e->candidates.inUse);
  void* last = nullptr;
  for (uint16_t i = 0; i < kept; ++i) {
    void* item = DclPoolItemAlloc(sizeof(DclTableRec), kTableItemSlot);
    // The items made so far are already linked from first, so freeing from there takes back the
    // partial chain. The candidate list goes as well before the error is recorded.
    if (item == nullptr) {
      DclChainFree(s->inputTables.first, sizeof(DclTableRec));
      s->inputTables = DclTableCursor{};
      candidatesRelease(e);
      DclRecordError(s, kDclKindError, 0, dclcode::kOutOfMemory);
      return kDclFailed;
    }
    auto* t = static_cast<DclTableRec*>(DclPoolItemPtr(item));
    std::memset(t, 0, sizeof *t);
    fillFromValue(e, t, values[i]);
    // Each DclPoolItemPtr call sets the same access slot, so mapping the previous item may
    // displace the address held in t. That is why t is fetched again before its own links are
    // written. The links store items, not mapped addresses.
    if (last != nullptr) static_cast<DclTableRec*>(DclPoolItemPtr(last))->next = static_cast<DclTableRec*>(item);
    t = static_cast<DclTableRec*>(DclPoolItemPtr(item));
    t->previous = static_cast<DclTableRec*>(last);
    t->next = nullptr;
    if (s->inputTables.first == nullptr) s->inputTables.first = static_cast<DclTableRec*>(item);
    last = item;
  }
  s->inputTables.current = s->inputTables.first;
  s->inputTables.last = static_cast<DclTableRec*>(last);
  s->inputTables.count = kept;
  // The records carry their range pointers themselves, so the candidate list is no longer needed
  // once the chain stands.
  candidatesRelease(e);
  return handOut(s, table);
}

uint16_t DCLGETNEXTINPUTTABLE(DclSession* s, DclTableRec* table) {
  DCL_ENGINE(s);
  (void)e;
  if (s->inputTables.first == nullptr || s->inputTables.current == nullptr) return kDclNoIteration;
  return handOut(s, table);
}

// ---------------------------------------------------------------------------
// Selected input tables.

namespace {

// Delivers the n-th input table, counted from 1, and moves the iteration there. For n = 3 the loop
// takes two steps from firstTable. The caller gets the query's own record, not a copy, so changes
// to it reach the query.
uint16_t handSelected(DclSession* s, DclEngine* e, DclQueryRec* q, uint16_t n, DclTableRec** out) {
  if (n == 0 || n > q->tableCount) return DclFinishExport(s, DclFail(e, dclcode::kNoSuchField));
  DclTableRec* t = q->firstTable;
  for (uint16_t i = 1; i < n && t != nullptr; ++i) t = t->next;
  if (t == nullptr) return DclFinishExport(s, DclFail(e, dclcode::kNoSuchField));
  // The record is refreshed from its range before it is handed out. A range that was not renewed
  // or has no name is accepted and its error cleared; any other failure ends the call with the
  // position unchanged.
  if (t->rangeValue != nullptr) {
    const uint16_t r = DclFillTableRecord(e, t, t->rangeValue);
    if (r != 0 && r != dclcode::kNotRenewed && r != dclcode::kRangeNoName) return DclFinishExport(s, r);
    DclEngineSetError(e, 0);
  }
  if (out != nullptr) *out = t;
  s->selectedPosition = n;
  // The end is judged by the count taken at the start. With three tables, positions 1 and 2 return
  // kDclOk; position 3 returns kDclLastEntry and closes the iteration.
  if (n >= s->selectedAtStart) {
    s->selectedStarted = 0;
    return kDclLastEntry;
  }
  return kDclOk;
}

}  // namespace

uint16_t DCLGETFIRSTSELECTEDINPUTTABLE(DclSession* s, DclTableRec** table) {
  DCL_ENGINE(s);
  DclQueryRec* q = nullptr;
  // A missing query and a query without input tables are reported alike, as an empty list.
  if (DclCurrentQuery(e, &q) != 0 || q->tableCount == 0) {
    DclRecordError(s, kDclKindError, 1, kDclListEmpty);
    return kDclFailed;
  }
  s->selectedStarted = 1;
  // The count is frozen here. Tables added during the iteration are not reached, and if some are
  // removed, a position beyond the current tableCount fails in handSelected with kNoSuchField.
  s->selectedAtStart = q->tableCount;
  s->selectedLastRead = q->tableCount;
  return handSelected(s, e, q, 1, table);
}

uint16_t DCLGETNEXTSELECTEDINPUTTABLE(DclSession* s, DclTableRec** table) {
  DCL_ENGINE(s);
  DclQueryRec* q = nullptr;
  // selectedStarted is cleared on delivery of the last table, so a further call ends here without
  // an error being recorded.
  if (s->selectedStarted == 0 || DclCurrentQuery(e, &q) != 0) return kDclNoIteration;
  if (s->selectedPosition >= s->selectedAtStart) return kDclNoIteration;
  return handSelected(s, e, q, static_cast<uint16_t>(s->selectedPosition + 1), table);
}

uint16_t DCLGETSELECTEDOUTPUTTABLE(DclSession* s, DclTableRec** table) {
  DCL_ENGINE(s);
  DclQueryRec* q = nullptr;
  uint16_t r = DclCurrentQuery(e, &q);
  // A query that has no output table yet is an error here, not an empty answer.
  if (r == 0 && q->outputTable == nullptr) r = DclFail(e, dclcode::kNoSuchField);
  if (r == 0 && table != nullptr) *table = q->outputTable;
  return DclFinishExport(s, r);
}

namespace {

// Adds one table to the query and writes the finished record back into given. made receives the
// query's own record, and stays null on every failure.
uint16_t addInput(DclEngine* e, DclQueryRec* q, DclTableRec* given, DclTableRec** made) {
  if (made != nullptr) *made = nullptr;
  if (given == nullptr) return DclFail(e, dclcode::kNoSuchField);
  // A query that updates its source may have one input table at most.
  if ((q->options & kQueryOptUpdateSource) != 0 && q->tableCount > 0) return DclFail(e, dclcode::kManyTables);
  // Resolving works on a copy, so given keeps its contents if any step fails.
  DclTableRec copy;
  std::memcpy(&copy, given, sizeof copy);
  copy.previous = copy.next = nullptr;
  uint16_t r = DclResolveTable(e, q, &copy);
  if (r == 0 && q->tableCount > 0) r = DclOutputUpdate(e, q);
  if (r != 0) return r;
  q->options |= kQueryOptTableAdded;
  DclTableRec* added = nullptr;
  if ((r = DclAddTable(e, q, &copy, &added)) != 0) return r;
  // given may be part of a chain of the caller's. It takes over the contents of the added record
  // but keeps its own neighbours, as the copied links would lead into the query's chain.
  DclTableRec* const previous = given->previous;
  DclTableRec* const next = given->next;
  std::memcpy(given, added, sizeof *given);
  given->previous = previous;
  given->next = next;
  if (made != nullptr) *made = added;
  return 0;
}

}  // namespace

uint16_t DCLSETFIRSTSELECTEDINPUTTABLE(DclSession* s, DclTableRec* table, DclTableRec** made) {
  DCL_ENGINE(s);
  DclQueryRec* q = nullptr;
  uint16_t r = DclCurrentQuery(e, &q);
  if (r != 0) return DclFinishExport(s, r);
  // This entry is for an empty selection; DCLSETNEXTSELECTEDINPUTTABLE has no such check and also
  // accepts the first table.
  if (q->tableCount > 0) {
    DclRecordError(s, kDclKindError, 0, kDclTablesSelected);
    return kDclFailed;
  }
  return DclFinishExport(s, addInput(e, q, table, made));
}

uint16_t DCLSETNEXTSELECTEDINPUTTABLE(DclSession* s, DclTableRec* table, DclTableRec** made) {
  DCL_ENGINE(s);
  DclQueryRec* q = nullptr;
  uint16_t r = DclCurrentQuery(e, &q);
  if (r == 0) r = addInput(e, q, table, made);
  return DclFinishExport(s, r);
}

uint16_t DCLCHANGESELECTEDINPUTTABLE(DclSession* s, DclTableRec* table, DclTableRec* replaced) {
  DCL_ENGINE(s);
  DclQueryRec* q = nullptr;
  uint16_t r = DclCurrentQuery(e, &q);
  if (r != 0) return DclFinishExport(s, r);
  // Without a table to replace, the first one is meant. If the query has no tables, old is null,
  // the loop below never runs and the membership test fails, so old is not read before it is known
  // to be in the query.
  DclTableRec* old = replaced != nullptr ? replaced : q->firstTable;
  bool inQuery = false;
  for (DclTableRec* t = q->firstTable; t != nullptr; t = t->next) inQuery = inQuery || t == old;
  if (table == nullptr || !inQuery) return DclFinishExport(s, DclFail(e, dclcode::kNoSuchField));
  DclTableRec fresh;
  std::memcpy(&fresh, table, sizeof fresh);
  if ((r = DclResolveTable(e, q, &fresh)) != 0) return DclFinishExport(s, r);
  if ((q->options & kQueryOptUpdateSource) != 0 &&
      (fresh.rangeKind == kTableKindRangeSeven || fresh.rangeKind == kTableKindRangeEight))
    return DclFinishExport(s, DclFail(e, dclcode::kFirstTableKind));
  // The same range again is a success that leaves the query untouched.
  if (fresh.rangeValue == old->rangeValue) return kDclOk;
  if (q->tableCount > 0 && (r = DclOutputUpdate(e, q)) != 0) return DclFinishExport(s, DclFail(e, r));
  // The old record must still be intact here, since DclReplaceTable is given both. Its texts are
  // released afterwards, before the copy overwrites the pointers to them.
  if ((r = DclReplaceTable(e, q, &fresh, old)) != 0) return DclFinishExport(s, r);
  DclTableTextsFree(old);
  // The record is overwritten in place, with its links kept. Fields refer to their table by
  // address, so the address must outlive the exchange.
  DclTableRec* const previous = old->previous;
  DclTableRec* const next = old->next;
  std::memcpy(old, &fresh, sizeof *old);
  old->previous = previous;
  old->next = next;
  // The remaining tables are resolved again next to the new one. The result is not passed on,
  // because the exchange itself has already been done.
  if (q->tableCount > 1) {
    DclResolveTables(e, q, kResolveInputs);
    DclEngineSetError(e, 0);
  }
  return kDclOk;
}

// The two unnamed words are accepted and ignored; index alone picks the table.
uint16_t DCLDELETESELECTEDINPUTTABLE(DclSession* s, uint16_t, uint16_t, uint16_t index) {
  DCL_ENGINE(s);
  DclQueryRec* q = nullptr;
  uint16_t r = DclCurrentQuery(e, &q);
  if (r == 0) r = DclRemoveTable(e, q, index);
  return DclFinishExport(s, r);
}

// ---------------------------------------------------------------------------
// The output table.

namespace {

// Two inclusive intervals meet when each starts no later than the other ends, tested for columns
// and for rows. Columns 0 to 2 and 2 to 3 meet in column 2; rows 0 to 4 and 5 to 9 do not, since 5
// <= 4 fails. A range without a start address overlaps nothing.
bool overlaps(const void* a, const void* b) {
  const auto as = static_cast<uint32_t>(DclHost<hs::kArgRangeStart>(a));
  const auto ae = static_cast<uint32_t>(DclHost<hs::kArgRangeEnd>(a));
  const auto bs = static_cast<uint32_t>(DclHost<hs::kArgRangeStart>(b));
  const auto be = static_cast<uint32_t>(DclHost<hs::kArgRangeEnd>(b));
  if (as == kDclNoAddr || bs == kDclNoAddr) return false;
  return DclAddrSheet(as) == DclAddrSheet(bs) && DclAddrColumn(as) <= DclAddrColumn(be) &&
         DclAddrColumn(bs) <= DclAddrColumn(ae) && DclAddrRow(as) <= DclAddrRow(be) && DclAddrRow(bs) <= DclAddrRow(ae);
}

// Expects q to be in the table: 0 is both the first index and the answer for a query that was not
// found.
uint16_t queryIndexOf(DclEngine* e, const DclQueryRec* q) {
  for (uint16_t i = 0; i < e->queryCount; ++i)
    if (e->queryTable[i] == q) return i;
  return 0;
}

void fileQueryForget(DclEngine* e, int16_t fileId, uint16_t index) {
  DclFileQueries* l = DclFileQueriesOf(e, fileId);
  if (l == nullptr) return;
  for (uint16_t i = 0; i < l->count; ++i)
    if (l->indexes[i] == index) {
      // Closes the gap and keeps the order. With 4 entries and a hit at i = 1, the 2 entries
      // behind it move down; a hit on the last one moves 0 bytes.
      std::memmove(l->indexes + i, l->indexes + i + 1, sizeof(uint16_t) * (l->count - i - 1u));
      l->count = static_cast<uint16_t>(l->count - 1);
      return;
    }
}

uint16_t setOutput(DclEngine* e, DclQueryRec* q, DclTableRec* given) {
  // While the host replays an undo, the existing output record is reset from the given text alone.
  // This path skips the checks for protection, overlap and width made below, and moves no
  // criteria.
  if (DclHost<hs::kUndoReplaying>() != 0 && q->outputTable != nullptr) {
    DclTableRec* t = q->outputTable;
    std::memset(t->correlation, 0, sizeof t->correlation);
    t->rangeValue = nullptr;
    std::memset(t->tableText, 0, sizeof t->tableText);
    // One byte less than the array is copied, so the zero set by memset still ends the text.
    std::memcpy(t->tableText, given->tableText, sizeof t->tableText - 1);
    uint16_t r = DclResolveOutputTable(e, q, t);
    if (r != 0) return r;
    q->outputRange = t->rangeValue;
    q->options |= kQueryOptRenewFormats;
    if ((r = DclOutputUpdate(e, q)) != 0) return DclFail(e, r);
    // Linked items follow the output: each entry in use, that is with a nonzero id, is told the
    // new range.
    if (e->linkValue != 0)
      for (DclLinkBlock* b = q->links; b != nullptr; b = b->next)
        for (const DclLinkEntry& entry : b->entries)
          if (entry.id != 0)
            DclHost<hs::kServerItemUpdate>(entry.id, q->outputRange, uint16_t{0}, static_cast<uint16_t>(entry.flag));
    return 0;
  }
  uint16_t r = 0;
  if (q->outputTable != nullptr && (r = DclOutputUpdate(e, q)) != 0) return DclFail(e, r);
  DclTableRec fresh;
  std::memcpy(&fresh, given, sizeof fresh);
  fresh.previous = fresh.next = nullptr;
  if ((r = DclResolveOutputTable(e, q, &fresh)) != 0) return r;
  if (DclHost<hs::kRangeCheckProtected>(fresh.rangeValue) != 0) return DclFail(e, dclcode::kSourceProtected);
  // The inputs are resolved so that the overlap test sees current ranges. If they were not
  // renewed, the call goes on but skips the test against them.
  const uint16_t renewed = DclResolveTables(e, q, kResolveInputs);
  if (renewed != 0 && renewed != dclcode::kNotRenewed) return renewed;
  DclEngineSetError(e, 0);
  if (renewed == 0)
    for (const DclTableRec* t = q->firstTable; t != nullptr; t = t->next)
      if (t->rangeValue != nullptr && t->rangeKind != kTableKindRangeSeven && t->rangeKind != kTableKindRangeEight &&
          overlaps(fresh.rangeValue, t->rangeValue))
        return DclFail(e, dclcode::kOverlapsInput);
  // Outputs of other live queries must stay clear too. The query itself is left out, so its new
  // output may overlap its old one.
  for (uint16_t i = 0; i < e->queryCount; ++i) {
    DclQueryRec* other = e->queryTable[i];
    if (other == q || (other->state & kQueryStateDeleted) != 0 || other->outputRange == nullptr) continue;
    if (overlaps(fresh.rangeValue, other->outputRange)) return DclFail(e, dclcode::kOverlapsOutput);
  }
  const auto start = static_cast<uint32_t>(DclHost<hs::kArgRangeStart>(fresh.rangeValue));
  // The shown fields take shownCount columns from the start, the last being start + shownCount -
  // 1, which must not pass kDclLastColumn.
  if (start != kDclNoAddr && DclAddrColumn(start) + q->shownCount > kDclLastColumn + 1)
    return DclFail(e, dclcode::kMoveFailed);
  const uint16_t index = queryIndexOf(e, q);
  // Records whether this call enters the query in the file's list, so that the failures below take
  // back just an entry made here.
  const bool entered = q->outputTable == nullptr;
  if (entered && (r = DclFileQueryAdd(e, fresh.fileId, index)) != 0) return r;
  // The criteria follow the output from its old place to the new one.
  const uint32_t oldPlace = DclOutputBase(e, q);
  const auto newPlace = static_cast<uint32_t>(DclHost<hs::kArgRangeStart>(fresh.rangeValue));
  if (oldPlace != 0 && newPlace != kDclNoAddr) {
    r = DclCriteriaMove(e, q->criteria, oldPlace, newPlace);
    if (r == 0) r = DclCriteriaMove(e, q->joinCriteria, oldPlace, newPlace);
    if (r != 0) {
      if (entered) fileQueryForget(e, fresh.fileId, index);
      return r;
    }
  }
  if (q->outputTable == nullptr) {
    q->outputTable = static_cast<DclTableRec*>(DclAlloc(sizeof(DclTableRec)));
    if (q->outputTable == nullptr) {
      fileQueryForget(e, fresh.fileId, index);
      return DclFail(e, dclcode::kOutOfMemory, dclcode::kHostOutOfMemory);
    }
  }
  // The query's record changes only after the checks and moves have succeeded. outputRange repeats
  // its rangeValue and must be set along with it.
  std::memcpy(q->outputTable, &fresh, sizeof fresh);
  q->outputRange = fresh.rangeValue;
  return 0;
}

}  // namespace

uint16_t DCLSETSELECTEDOUTPUTTABLE(DclSession* s, DclTableRec* table, uint16_t word) {
  DCL_ENGINE(s);
  // Stored before any check, so the word is kept even if the call then fails.
  s->outputWork = word;
  DclQueryRec* q = nullptr;
  uint16_t r = DclCurrentQuery(e, &q);
  if (r == 0 && table == nullptr) r = DclFail(e, dclcode::kNoSuchField);
  if (r == 0) r = setOutput(e, q, table);
  return DclFinishExport(s, r);
}

// ---------------------------------------------------------------------------
// Tables referenced by criteria and fields, and outside tables.

namespace {
bool ofTable(const DclFieldRec* f, const void* table) { return f->table == table; }
}  // namespace

// Answers one of two questions. With a cell: is the first operand of that criterion a field of the
// table? Without one: does the formula of any computed field refer to the table?
uint16_t DCLISTABLEREFERENCED(DclSession* s, DclHandle table, const void* cell, uint16_t* answer) {
  DCL_ENGINE(s);
  if (answer != nullptr) *answer = 0;
  DclQueryRec* q = nullptr;
  uint16_t r = DclCurrentQuery(e, &q);
  if (r != 0) return DclFinishExport(s, r);
  if (cell != nullptr) {
    CritCell c{};
    std::memcpy(&c, cell, sizeof c);
    const auto* f = static_cast<const DclFieldRec*>(c.first.data);
    bool of = false;
    // The operand is compared with the query's own fields before its table is read. A pointer that
    // matches none of them is thus never followed.
    if (c.firstKind == kFieldOperand && f != nullptr)
      for (uint16_t i = 0; i < q->fieldCount && !of; ++i) of = q->fieldArray[i] == f && f->table == table;
    if (answer != nullptr) *answer = of ? 1 : 0;
    return kDclOk;
  }
  bool used = false;
  for (uint16_t i = 0; i < q->fieldCount && !used; ++i) {
    DclFieldRec* f = q->fieldArray[i];
    if ((f->status & kFieldComputed) == 0 || f->compiled == nullptr) continue;
    // A failed search ends the call with an error, and the answer stays at the 0 set on entry.
    if (DclExprSearch(e, q, f->compiled, kSearchTable, ofTable, table, &used) != 0)
      return DclFinishExport(s, DclFail(e, dclcode::kSearchFailed));
  }
  if (answer != nullptr) *answer = used ? 1 : 0;
  return kDclOk;
}

// Applies the same test as offerName to a single range. A rejection is an answer, not a failure,
// so the error is cleared and the call returns kDclOk.
uint16_t DCLVALIDATEDBTABLE(DclSession* s, const void* range, uint16_t* answer) {
  DCL_ENGINE(s);
  uint16_t ok = 1;
  const uint16_t kind = DclRefKind(range);
  if (kind == kRefKindName) ok = DclCheckTableRange(e, range, kCheckInput) == 0 ? 1 : 0;
  else if (kind != kRefKindOutside) ok = 0;
  DclEngineSetError(e, 0);
  if (answer != nullptr) *answer = ok;
  return kDclOk;
}

uint16_t DCLGETFILEIDSINMEMORY(DclSession* s, int16_t* ids, uint16_t count) {
  DCL_ENGINE(s);
  (void)e;
  if (ids == nullptr || count == 0) return kDclOk;
  const auto current = static_cast<int16_t>(DclHost<hs::kCurrentFile>());
  // The current file comes first and is skipped in the walk, so it isn't listed twice. No number
  // is returned, and places beyond the files found keep what the caller had in them.
  ids[0] = current;
  uint16_t n = 1;
  for (auto id = static_cast<int16_t>(DclHost<hs::kFileBySheet>(uint16_t{0})); id != -1 && n < count;
       id = static_cast<int16_t>(DclHost<hs::kFileNextId>(id)))
    if (id != current) ids[n++] = id;
  return kDclOk;
}
