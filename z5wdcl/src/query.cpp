// Queries: the engine's query list and table, the current query, per-file
// query lists, deletion, option flags, row limits and links.
#include <cstring>

#include "dcl.h"

namespace {

using LinkHead = void**;

uint16_t queryIndex(const DclEngine* e, const DclQueryRec* q) {
  for (uint16_t i = 0; i < e->queryCount; ++i)
    if (e->queryTable[i] == q) return i;
  return 0xFFFF;
}

// Fills `table` (room for every listed query) from the list.
uint16_t fillTable(DclEngine* e, DclQueryRec** table) {
  uint16_t n = 0;
  for (DclQueryRec* q = e->queryList; q != nullptr; q = q->next) table[n++] = q;
  return n;
}

uint16_t listCount(const DclEngine* e) {
  uint16_t n = 0;
  for (const DclQueryRec* q = e->queryList; q != nullptr; q = q->next) ++n;
  return n;
}

void setCurrentIndex(DclEngine* e, uint16_t index) {
  if (index < e->queryCount) {
    e->currentIndex = index;
    e->current = e->queryTable[index];
  } else {
    e->currentIndex = 0;
    e->current = nullptr;
  }
}

}  // namespace

uint16_t DclQueryTableRebuild(DclEngine* e) {
  const uint16_t n = listCount(e);
  if (n <= e->queryCount && e->queryTable != nullptr) {
    // Never larger than before: rebuilt in place, so it cannot fail.
    e->queryCount = fillTable(e, e->queryTable);
  } else {
    auto* table = static_cast<DclQueryRec**>(DclAlloc(sizeof(DclQueryRec*) * (n == 0 ? 1 : n)));
    if (table == nullptr) return DclFail(e, dclcode::kOutOfMemory, dclcode::kHostOutOfMemory);
    DclFree(e->queryTable);
    e->queryTable = table;
    e->queryCount = fillTable(e, table);
  }
  if (e->queryCount == 0) {
    DclFree(e->queryTable);
    e->queryTable = nullptr;
  }
  if (e->current != nullptr) setCurrentIndex(e, queryIndex(e, e->current));
  return 0;
}

uint16_t DclCurrentQuery(DclEngine* e, DclQueryRec** q) {
  *q = nullptr;
  if (e->queryCount == 0 || e->current == nullptr) return DclFail(e, dclcode::kNoQuery);
  *q = e->current;
  return 0;
}

uint16_t DclQueryLookup(DclEngine* e, DclHandle h, DclQueryRec** q) {
  *q = nullptr;
  if (e->queryCount == 0 || h == nullptr) return DclFail(e, dclcode::kNoQuery);
  const uint16_t i = queryIndex(e, static_cast<DclQueryRec*>(h));
  if (i == 0xFFFF) return DclFail(e, dclcode::kNoQuery);
  *q = e->queryTable[i];
  if (((*q)->state & kQueryStateDeleted) != 0) return DclFail(e, dclcode::kQueryDeleted);
  return 0;
}

uint16_t DclQueryNew(DclEngine* e) {
  const uint16_t n = static_cast<uint16_t>(e->queryCount + 1);
  if (n == 0) return DclFail(e, dclcode::kOutOfMemory);
  auto* table = static_cast<DclQueryRec**>(DclAlloc(sizeof(DclQueryRec*) * n));
  if (table == nullptr) return DclFail(e, dclcode::kOutOfMemory, dclcode::kHostOutOfMemory);
  auto* q = static_cast<DclQueryRec*>(DclAlloc(sizeof(DclQueryRec)));
  if (q == nullptr) {
    DclFree(table);
    return DclFail(e, dclcode::kOutOfMemory, dclcode::kHostOutOfMemory);
  }
  e->queryNumbers = static_cast<uint16_t>(e->queryNumbers + 1);
  q->number = e->queryNumbers;
  e->queryList = static_cast<decltype(e->queryList)>(DclListAppend(e->queryList, q));
  DclFree(e->queryTable);
  e->queryTable = table;
  e->queryCount = fillTable(e, table);
  setCurrentIndex(e, static_cast<uint16_t>(e->queryCount - 1));
  q->rowLimit = kDclRowLimit;
  return 0;
}

void DclMarkFileChanged(DclEngine*, DclQueryRec* q) {
  if (q->outputTable != nullptr && q->outputTable->fileId != -1)
    DclHost<hs::kFileSetChanged>(static_cast<uint16_t>(1), q->outputTable->fileId);
}

DclFileQueries* DclFileQueriesOf(DclEngine* e, int16_t fileId) {
  for (DclFileQueries* l = e->fileLists; l != nullptr; l = l->next)
    if (l->fileId == fileId) {
      e->fileListFound = l;
      return l;
    }
  return nullptr;
}

uint16_t DclFileQueryAdd(DclEngine* e, int16_t fileId, uint16_t index) {
  DclFileQueries* l = DclFileQueriesOf(e, fileId);
  bool made = false;
  if (l == nullptr) {
    l = static_cast<DclFileQueries*>(DclAlloc(sizeof(DclFileQueries)));
    if (l == nullptr) return DclFail(e, dclcode::kOutOfMemory, dclcode::kHostOutOfMemory);
    l->fileId = fileId;
    made = true;
  }
  auto* indexes = static_cast<uint16_t*>(DclAlloc(sizeof(uint16_t) * (l->count + 1u)));
  if (indexes == nullptr) {
    if (made) DclFree(l);
    return DclFail(e, dclcode::kOutOfMemory, dclcode::kHostOutOfMemory);
  }
  if (l->count > 0) std::memcpy(indexes, l->indexes, sizeof(uint16_t) * l->count);
  indexes[l->count] = index;
  DclFree(l->indexes);
  l->indexes = indexes;
  l->count = static_cast<uint16_t>(l->count + 1);
  if (made) {
    e->fileLists = static_cast<decltype(e->fileLists)>(DclListAppend(e->fileLists, l));
    e->fileListCount = static_cast<uint16_t>(e->fileListCount + 1);
    e->fileListFound = l;
  }
  return 0;
}

namespace {

// The per-file lists hold table indexes: every index above a deleted
// query's moves down, in every file's list, and the deleted one leaves the
// list of its own file.
void fileListsForget(DclEngine* e, int16_t fileId, bool hadOutput, uint16_t index) {
  DclFileQueries* l = e->fileLists;
  while (l != nullptr) {
    DclFileQueries* next = l->next;
    uint16_t kept = 0;
    for (uint16_t i = 0; i < l->count; ++i) {
      uint16_t v = l->indexes[i];
      if (hadOutput && l->fileId == fileId && v == index) continue;
      if (v > index) --v;
      l->indexes[kept++] = v;
    }
    l->count = kept;
    if (kept == 0) {
      DclFree(l->indexes);
      if (e->fileListFound == l) e->fileListFound = nullptr;
      e->fileLists = static_cast<decltype(e->fileLists)>(DclListRemove(e->fileLists, l));
      e->fileListCount = static_cast<uint16_t>(e->fileListCount - 1);
    }
    l = next;
  }
}

uint16_t removeQuery(DclEngine* e, DclQueryRec* q, bool shortForm) {
  if (!shortForm) {
    for (DclTableRec* t = q->firstTable; t != nullptr; t = t->next) {
      if (t->rangeKind != kTableKindOutside || t->rangeValue == nullptr) continue;
      const auto kind = static_cast<uint8_t>(*static_cast<const uint8_t*>(t->rangeValue) & 0x0F);
      if (kind != kRangeValueKindTen) DclHost<hs::kRefRetain>(static_cast<uint16_t>(0), t->rangeValue);
    }
  }
  // Through copies: the record is packed, its handles may lie unaligned.
  uint32_t criteria = q->criteria, join = q->joinCriteria;
  if (shortForm) {
    DclGridDestroy(&criteria);
    DclGridDestroy(&join);
  } else {
    DclCriteriaRelease(e, &criteria);
    DclCriteriaRelease(e, &join);
  }
  q->criteria = criteria;
  q->joinCriteria = join;
  for (DclLinkBlock* b = q->links; b != nullptr; b = b->next) {
    if (e->linkValue == 0) break;
    for (const DclLinkEntry& entry : b->entries)
      if (entry.id != 0)
        DclHost<hs::kServerItemUpdate>(entry.id, q->outputRange, static_cast<uint16_t>(1),
                                       static_cast<uint16_t>(entry.flag));
  }
  DclListFreeAll(q->links);
  q->links = nullptr;
  // The fields go with their query in both forms: nothing else holds them.
  DclFieldsFreeAll(q);
  DclCollectedFree(q);
  DclStrFree(q->sampleText);
  q->sampleText = nullptr;
  while (q->firstTable != nullptr) {
    DclTableRec* t = q->firstTable;
    DclTableRemove(e, q, t);
    if (q->firstTable == t) break;   // the table layer kept it
  }
  const bool hadOutput = q->outputTable != nullptr;
  const int16_t fileId = hadOutput ? q->outputTable->fileId : -1;
  DclFree(q->outputTable);
  q->outputTable = nullptr;
  DclStrFree(q->name);
  q->name = nullptr;

  const uint16_t index = queryIndex(e, q);
  const bool wasCurrent = e->current == q;
  uint16_t current = e->currentIndex;
  e->queryList = static_cast<decltype(e->queryList)>(DclListRemove(e->queryList, q));
  e->current = nullptr;
  DclQueryTableRebuild(e);
  if (wasCurrent) current = index > 0 ? static_cast<uint16_t>(index - 1) : 0;
  else if (index < current) current = static_cast<uint16_t>(current - 1);
  setCurrentIndex(e, current);
  fileListsForget(e, fileId, hadOutput, index);
  return 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Exports.

uint16_t DCLGETFIRSTQUERY(DclSession* s, DclEntry* entry) {
  DCL_ENGINE(s);
  return DclIterFirst(s, &s->queries, reinterpret_cast<void**>(e->queryTable), e->queryCount, entry);
}

uint16_t DCLGETNEXTQUERY(DclSession* s, DclEntry* entry) {
  DCL_ENGINE(s);
  return DclIterNext(s, &s->queries, reinterpret_cast<void**>(e->queryTable), e->queryCount, entry);
}

uint16_t DCLGETQUERYLIST(DclSession* s, uint16_t* count, DclHandle** array) {
  DCL_ENGINE(s);
  uint16_t r = 0;
  if (e->queryTable == nullptr) {
    r = DclFail(e, dclcode::kNoQuery);
  } else {
    if (count != nullptr) *count = e->queryCount;
    if (array != nullptr) *array = reinterpret_cast<DclHandle*>(e->queryTable);
  }
  return DclFinishExport(s, r);
}

uint16_t DCLGETCURFILEQUERYLIST(DclSession* s, uint16_t* count, DclHandle* array) {
  DCL_ENGINE(s);
  if (count == nullptr) return kDclOk;
  const DclFileQueries* l = DclFileQueriesOf(e, static_cast<int16_t>(DclHost<hs::kCurrentFile>()));
  if (l == nullptr || array == nullptr) {
    *count = 0;
    return kDclOk;
  }
  uint16_t n = *count < l->count ? *count : l->count;
  uint16_t out = 0;
  for (uint16_t i = 0; i < n; ++i)
    if (l->indexes[i] < e->queryCount) array[out++] = e->queryTable[l->indexes[i]];
  *count = out;
  return kDclOk;
}

uint16_t DCLGETACTIVEQUERYOUTPUTRANGE(DclSession* s, const void** range) {
  DCL_ENGINE(s);
  DclQueryRec* q = nullptr;
  uint16_t r = DclCurrentQuery(e, &q);
  if (r == 0) r = DclOutputRebind(e, q);
  if (r == 0 && range != nullptr) *range = q->outputRange;
  return DclFinishExport(s, r);
}

uint16_t DCLGETQUERYBYFILE(DclSession* s, const char* name, int16_t fileId, DclHandle* query, const void** range) {
  DCL_ENGINE(s);
  const DclFileQueries* l = DclFileQueriesOf(e, fileId);
  if (l == nullptr) return DclFinishExport(s, DclFail(e, dclcode::kNoQuery));
  for (uint16_t i = 0; i < l->count; ++i) {
    if (l->indexes[i] >= e->queryCount) continue;
    DclQueryRec* q = e->queryTable[l->indexes[i]];
    if (q->name == nullptr || !DclSameName(q->name, name)) continue;
    const uint16_t saved = e->currentIndex;
    const bool hadCurrent = e->current != nullptr;
    setCurrentIndex(e, l->indexes[i]);
    const uint16_t r = DclOutputRebind(e, q);
    if (hadCurrent) setCurrentIndex(e, saved);
    else e->current = nullptr;
    if (r != 0) return DclFinishExport(s, r);
    if (query != nullptr) *query = q;
    if (range != nullptr) *range = q->outputRange;
    return kDclOk;
  }
  return DclFinishExport(s, DclFail(e, dclcode::kNoQuery));
}

uint16_t DCLGETCURRENTQUERYHANDLE(DclSession* s, DclHandle* query) {
  DCL_ENGINE(s);
  DclQueryRec* q = nullptr;
  const uint16_t r = DclCurrentQuery(e, &q);
  if (r == 0 && query != nullptr) *query = q;
  return DclFinishExport(s, r);
}

uint16_t DCLQUERYNEW(DclSession* s) {
  DCL_ENGINE(s);
  const uint16_t r = DclQueryNew(e);
  if (r != 0) return DclFinishExport(s, r);
  DclCursorReset(s);
  return kDclOk;
}

namespace {
const char* nameOf(const DclQueryRec* q) { return q->name != nullptr ? q->name : ""; }
}  // namespace

uint16_t DCLGETQUERYNAME(DclSession* s, DclHandle query, const char** text) {
  DCL_ENGINE(s);
  DclQueryRec* q = nullptr;
  const uint16_t r = DclQueryLookup(e, query, &q);
  if (r == 0 && text != nullptr) *text = nameOf(q);
  return DclFinishExport(s, r);
}

uint16_t DCLGETACTIVEQUERYNAME(DclSession* s, const char** text) {
  DCL_ENGINE(s);
  DclQueryRec* q = nullptr;
  const uint16_t r = DclCurrentQuery(e, &q);
  if (r == 0 && text != nullptr) *text = nameOf(q);
  return DclFinishExport(s, r);
}

uint16_t DclQueryNameSet(DclEngine* e, DclQueryRec* q, const char* name) {
  const char* text = name != nullptr ? name : "";
  const uint32_t key = DclNameKey(text);
  const DclFileQueries* l = DclFileQueriesOf(e, static_cast<int16_t>(DclHost<hs::kCurrentFile>()));
  for (uint16_t i = 0; l != nullptr && i < l->count; ++i) {
    if (l->indexes[i] >= e->queryCount) continue;
    const DclQueryRec* other = e->queryTable[l->indexes[i]];
    if (other == q || (other->state & kQueryStateDeleted) != 0) continue;
    if (other->nameKey == key && other->name != nullptr && DclSameName(other->name, text))
      return DclFail(e, dclcode::kDuplicateName);
  }
  // The copy is made before the old name goes, so a short heap keeps it.
  char* copy = DclStrDup(text);
  if (copy == nullptr) return DclFail(e, dclcode::kOutOfMemory, dclcode::kHostOutOfMemory);
  DclStrFree(q->name);
  q->name = copy;
  q->nameKey = key;
  return 0;
}

uint16_t DCLSETACTIVEQUERYNAME(DclSession* s, const char* name) {
  DCL_ENGINE(s);
  DclQueryRec* q = nullptr;
  uint16_t r = DclCurrentQuery(e, &q);
  if (r == 0) r = DclQueryNameSet(e, q, name);
  return DclFinishExport(s, r);
}

uint16_t DCLSETQUERYASCURRENT(DclSession* s, DclHandle query) {
  DCL_ENGINE(s);
  DclQueryRec* q = nullptr;
  const uint16_t r = DclQueryLookup(e, query, &q);
  if (r != 0) return DclFinishExport(s, r);
  setCurrentIndex(e, queryIndex(e, q));
  DclCursorReset(s);
  return kDclOk;
}

uint16_t DCLACTIVATEQUERYASCURRENT(DclSession* s, const char* name, DclHandle* query) {
  DCL_ENGINE(s);
  for (uint16_t i = 0; i < e->queryCount; ++i) {
    DclQueryRec* q = e->queryTable[i];
    if (q->name == nullptr || !DclSameName(q->name, name)) continue;
    setCurrentIndex(e, i);
    if (query != nullptr) *query = q;
    DclCursorReset(s);
    return kDclOk;
  }
  return DclFinishExport(s, DclFail(e, dclcode::kNoQuery));
}

uint16_t DCLDELETEQUERY(DclSession* s, DclHandle query, uint8_t mode) {
  DCL_ENGINE(s);
  if (e->queryCount == 0) return DclFinishExport(s, DclFail(e, dclcode::kNoQuery));
  DclQueryRec* q = nullptr;
  if (query != nullptr) {
    const uint16_t r = DclQueryLookup(e, query, &q);
    // A logically deleted query may still be restored or removed.
    if (r != 0 && r != dclcode::kQueryDeleted) return DclFinishExport(s, r);
  } else {
    const uint16_t r = DclCurrentQuery(e, &q);
    if (r != 0) return DclFinishExport(s, r);
  }
  enum : uint8_t { kLogical = 1, kRestore = 2, kShort = 4 };
  if (mode == kLogical) {
    q->state |= kQueryStateDeleted;
  } else if (mode == kRestore) {
    q->state &= static_cast<uint8_t>(~(kQueryStateDeleted | kQueryStateOutputChanged));
    DclOutputRebind(e, q);
  } else {
    if (mode == kShort) q->state &= static_cast<uint8_t>(~kQueryStateDeleted);
    removeQuery(e, q, mode == kShort || (q->state & kQueryStateOutputChanged) != 0);
  }
  DclEngineSetError(e, 0);
  DclCursorReset(s);
  return kDclOk;
}

uint16_t DCLISLOGICALLYDELETEDQUERY(DclSession* s) {
  DclEngine* e = DclEnter(s);
  if (e == nullptr) return 0;
  for (uint16_t i = 0; i < e->queryCount; ++i)
    if ((e->queryTable[i]->state & kQueryStateDeleted) != 0) return 1;
  return 0;
}

// ---------------------------------------------------------------------------
// Criteria, limits and flags of the current query.

namespace {

template <class F>
uint16_t onCurrent(DclSession* s, F f) {
  DclEngine* e = DclEnter(s);
  if (e == nullptr) return kDclFailed;
  DclQueryRec* q = nullptr;
  uint16_t r = DclCurrentQuery(e, &q);
  if (r == 0) r = f(e, q);
  return DclFinishExport(s, r);
}

uint16_t getBit(DclSession* s, uint8_t* flag, bool state, uint8_t bit) {
  return onCurrent(s, [&](DclEngine*, DclQueryRec* q) -> uint16_t {
    const uint8_t v = state ? q->state : q->options;
    if (flag != nullptr) *flag = (v & bit) != 0 ? 1 : 0;
    return 0;
  });
}

void putBit(DclEngine* e, DclQueryRec* q, bool state, uint8_t bit, bool on) {
  uint8_t& v = state ? q->state : q->options;
  v = static_cast<uint8_t>(on ? v | bit : v & ~bit);
  DclMarkFileChanged(e, q);
}

uint16_t setBit(DclSession* s, uint16_t flag, bool state, uint8_t bit) {
  return onCurrent(s, [&](DclEngine* e, DclQueryRec* q) -> uint16_t {
    putBit(e, q, state, bit, (flag & 0xFF) != 0);
    return 0;
  });
}

bool anyField(const DclQueryRec* q, uint32_t bits) {
  for (uint16_t i = 0; i < q->fieldCount; ++i)
    if ((q->fieldArray[i]->status & bits) != 0) return true;
  return false;
}

}  // namespace

uint16_t DCLSETCRITERIA(DclSession* s, uint32_t grid) {
  return onCurrent(s, [&](DclEngine* e, DclQueryRec* q) -> uint16_t {
    q->criteria = grid;
    DclMarkFileChanged(e, q);
    return 0;
  });
}

uint16_t DCLGETCRITERIA(DclSession* s, uint32_t* grid) {
  return onCurrent(s, [&](DclEngine*, DclQueryRec* q) -> uint16_t {
    if (grid != nullptr) *grid = q->criteria;
    return 0;
  });
}

uint16_t DCLSETJOINCRITERIA(DclSession* s, uint32_t grid) {
  return onCurrent(s, [&](DclEngine* e, DclQueryRec* q) -> uint16_t {
    q->joinCriteria = grid;
    DclMarkFileChanged(e, q);
    return 0;
  });
}

uint16_t DCLGETJOINCRITERIA(DclSession* s, uint32_t* grid) {
  return onCurrent(s, [&](DclEngine*, DclQueryRec* q) -> uint16_t {
    if (grid != nullptr) *grid = q->joinCriteria;
    return 0;
  });
}

namespace {
uint16_t setRows(DclSession* s, uint16_t rows) {
  return onCurrent(s, [&](DclEngine* e, DclQueryRec* q) -> uint16_t {
    q->rowLimit = rows;
    DclMarkFileChanged(e, q);
    return 0;
  });
}
}  // namespace

uint16_t DCLSETMAXOUTPUTROWS(DclSession* s, uint16_t rows) { return setRows(s, rows); }
uint16_t DCLSETMAXPREVIEWROWS(DclSession* s, uint16_t rows) { return setRows(s, rows); }

uint16_t DCLGETMAXOUTPUTROWS(DclSession* s, uint16_t* rows) {
  return onCurrent(s, [&](DclEngine*, DclQueryRec* q) -> uint16_t {
    if (rows != nullptr) *rows = q->rowLimit;
    return 0;
  });
}

uint16_t DCLGETMAXPREVIEWROWS(DclSession* s, uint16_t* rows) {
  return onCurrent(s, [&](DclEngine*, DclQueryRec* q) -> uint16_t {
    if (rows != nullptr) *rows = (q->state & kQueryStateLimitOn) != 0 ? q->rowLimit : kDclRowLimit;
    return 0;
  });
}

uint16_t DCLGETUNIQUEFLAG(DclSession* s, uint8_t* flag) { return getBit(s, flag, false, kQueryOptUnique); }
uint16_t DCLGETAUTOREFRESHFLAG(DclSession* s, uint8_t* flag) { return getBit(s, flag, false, kQueryOptAutoRefresh); }
uint16_t DCLGETAUTOCONNECTFLAG(DclSession* s, uint8_t* flag) { return getBit(s, flag, false, kQueryOptAutoConnect); }
uint16_t DCLGETSAMPLEVALUESFLAG(DclSession* s, uint8_t* flag) {
  return getBit(s, flag, false, kQueryOptSampleValues);
}
uint16_t DCLGETUPDATESOURCEFLAG(DclSession* s, uint8_t* flag) {
  return getBit(s, flag, false, kQueryOptUpdateSource);
}
uint16_t DCLGETOUTPUTLIMITFLAG(DclSession* s, uint8_t* flag) { return getBit(s, flag, true, kQueryStateLimitOn); }

uint16_t DCLSETAUTOREFRESHFLAG(DclSession* s, uint16_t flag) { return setBit(s, flag, false, kQueryOptAutoRefresh); }
uint16_t DCLSETAUTOCONNECTFLAG(DclSession* s, uint16_t flag) { return setBit(s, flag, false, kQueryOptAutoConnect); }
uint16_t DCLSETSAMPLEVALUESFLAG(DclSession* s, uint16_t flag) {
  return setBit(s, flag, false, kQueryOptSampleValues);
}
uint16_t DCLSETOUTPUTLIMITFLAG(DclSession* s, uint16_t flag) { return setBit(s, flag, true, kQueryStateLimitOn); }

namespace {
// Unique records refuse a computed field that uses a field the output
// leaves out.
bool hiddenOrMarked(const DclFieldRec* f, const void*) {
  return (f->status & (kFieldHidden | kFieldDeleteLater)) != 0;
}
}  // namespace

uint16_t DCLSETUNIQUEFLAG(DclSession* s, uint16_t flag) {
  return onCurrent(s, [&](DclEngine* e, DclQueryRec* q) -> uint16_t {
    const bool on = (flag & 0xFF) != 0;
    if (on) {
      for (uint16_t i = 0; i < q->fieldCount; ++i) {
        const DclFieldRec* f = q->fieldArray[i];
        if ((f->status & kFieldComputed) == 0) continue;
        bool used = false;
        const uint16_t r = DclExprSearch(e, q, f->compiled, 2, hiddenOrMarked, nullptr, &used);
        if (r != 0) return DclFail(e, dclcode::kSearchFailed, r);
        if (used) return DclFail(e, dclcode::kRefusesUnique);
      }
    }
    putBit(e, q, false, kQueryOptUnique, on);
    return 0;
  });
}

uint16_t DCLSETUPDATESOURCEFLAG(DclSession* s, uint16_t flag) {
  return onCurrent(s, [&](DclEngine* e, DclQueryRec* q) -> uint16_t {
    if ((flag & 0xFF) == 0) {
      putBit(e, q, false, kQueryOptUpdateSource, false);
      return 0;
    }
    if (anyField(q, kFieldComputed | kFieldAggregated)) return DclFail(e, dclcode::kUpdatesSource);
    if (q->tableCount >= 2) return DclFail(e, dclcode::kManyTables);
    if (q->firstTable != nullptr &&
        (q->firstTable->rangeKind == kTableKindRangeSeven || q->firstTable->rangeKind == kTableKindRangeEight))
      return DclFail(e, dclcode::kFirstTableKind);
    for (uint16_t i = 0; i < e->queryCount; ++i)
      e->queryTable[i]->options &= static_cast<uint8_t>(~kQueryOptUpdateSource);
    putBit(e, q, false, kQueryOptUpdateSource, true);
    return 0;
  });
}

uint16_t DCLSETUILQUERYHANDLE(DclSession* s, uint32_t value) {
  return onCurrent(s, [&](DclEngine*, DclQueryRec* q) -> uint16_t {
    q->assistantHandle = value;
    return 0;
  });
}

uint16_t DCLGETUILQUERYHANDLE(DclSession* s, uint32_t* value) {
  return onCurrent(s, [&](DclEngine*, DclQueryRec* q) -> uint16_t {
    if (value != nullptr) *value = q->assistantHandle;
    return 0;
  });
}

namespace {

void describe(const void* range, RangeDesc* d) {
  const auto start = static_cast<uint32_t>(DclHost<hs::kArgRangeStart>(range));
  const auto end = static_cast<uint32_t>(DclHost<hs::kArgRangeEnd>(range));
  *d = RangeDesc{};
  DclHost<hs::kMakeRangeDesc>(static_cast<void*>(d), start, end);
}

uint16_t rowOf(uint32_t address) { return static_cast<uint16_t>(address & 0xFFFF); }
}  // namespace

// The output table's cells are moved to where the query's output now lies
// (after an insertion pushed them on), unless the source holds protected
// cells; either way the query takes the moved range's row span.
uint16_t DCLMOVEQUERYTABLE(DclSession* s, uint16_t, uint16_t) {
  return onCurrent(s, [&](DclEngine* e, DclQueryRec* q) -> uint16_t {
    const void* source = q->outputTable != nullptr ? q->outputTable->rangeValue : nullptr;
    if (source == nullptr || q->outputRange == nullptr) return 0;
    uint16_t r = 0;
    RangeDesc from{};
    describe(source, &from);
    if (DclHost<hs::kRangeCheckProtected>(source) != 0) {
      r = DclFail(e, dclcode::kSourceProtected);
    } else {
      RangeDesc to{};
      describe(q->outputRange, &to);
      const auto moved = static_cast<uint16_t>(DclHost<hs::kRangeMove>(static_cast<void*>(&from), static_cast<void*>(&to)));
      if (moved != 0) r = DclFail(e, dclcode::kMoveFailed, moved);
    }
    q->rowSpan = static_cast<uint16_t>(rowOf(from.end) - rowOf(from.start));
    const uint16_t ranges = DclOutputRanges(e, q);
    if (r == 0 && ranges != 0) r = DclFail(e, ranges);
    return r;
  });
}

// ---------------------------------------------------------------------------
// Links of outside clients to a query's output.

uint16_t DCLQUERYREGISTERLINK(DclSession* s, DclHandle query, uint16_t id, uint16_t flag, uint32_t value) {
  DCL_ENGINE(s);
  DclQueryRec* q = nullptr;
  uint16_t r = DclQueryLookup(e, query, &q);
  if (r != 0) return DclFinishExport(s, r);
  DclLinkEntry* slot = nullptr;
  DclLinkBlock* block = nullptr;
  for (DclLinkBlock* b = q->links; b != nullptr && slot == nullptr; b = b->next)
    for (DclLinkEntry& entry : b->entries)
      if (entry.id == 0) {
        slot = &entry;
        block = b;
        break;
      }
  if (slot == nullptr) {
    block = static_cast<DclLinkBlock*>(DclAlloc(sizeof(DclLinkBlock)));
    if (block == nullptr) return DclFinishExport(s, DclFail(e, dclcode::kOutOfMemory, dclcode::kHostOutOfMemory));
    q->links = static_cast<decltype(q->links)>(DclListAppend(q->links, block));
    slot = &block->entries[0];
  }
  slot->id = id;
  slot->flag = static_cast<uint8_t>(flag & 0xFF);
  block->used = static_cast<uint16_t>(block->used + 1);
  e->linkValue = value;
  return kDclOk;
}

uint16_t DCLQUERYUNREGISTERLINK(DclSession* s, uint16_t id) {
  DCL_ENGINE(s);
  if (id == 0) return kDclOk;
  for (uint16_t i = 0; i < e->queryCount; ++i)
    for (DclLinkBlock* b = e->queryTable[i]->links; b != nullptr; b = b->next)
      for (DclLinkEntry& entry : b->entries)
        if (entry.id == id) {
          entry = DclLinkEntry{};
          if (b->used > 0) b->used = static_cast<uint16_t>(b->used - 1);
          return kDclOk;
        }
  return kDclOk;
}
