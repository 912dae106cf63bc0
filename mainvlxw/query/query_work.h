// What the query engine keeps of records between tables: field value lists
// and their comparison, key lists, work tables with their pages and spill
// files, release lists, the sort and the joins of work tables, and the
// grouped output. Internal to the query engine.
#pragma once

#include <cstdint>
#include <vector>

#include "fileops.h"
#include "query.h"

// --- key lists ---------------------------------------------------------------------
// One key: its direction (1 descending, any other value ascending), the
// position of its field in the record (the entry's index in the field value
// list, which is also the slot number in a work table made over that list)
// and the entry itself.
constexpr uint16_t kKeyDescending = 1;
struct QueryKey {
  uint16_t direction;
  uint16_t spare;
  uint16_t position;
  FieldValue* entry;
  QueryKey* next;
};
struct QueryKeyList {
  QueryKey* first;
  QueryKey* last;
  uint16_t count;
};
QueryKeyList* QueryKeyListNew(uint16_t arena);
// Appends a key (raises 9218).
void QueryKeyAdd(QueryKeyList* keys, uint16_t direction, uint16_t position, FieldValue* entry, uint16_t arena);
bool QueryKeyListHas(const QueryKeyList* keys, const FieldValue* entry);

// --- field value lists ------------------------------------------------------------
// The entry at index i (null past the end).
FieldValue* FieldValueAt(FieldValueList* list, int i);
// Nonzero when item i of a and item i of b count as equal.
int FieldValuesEqualAt(FieldValueList* a, int i, FieldValueList* b);
// The whole record, a text duplicated into a general-pool block that the
// destination owns; 9218 when that block cannot be had.
int FieldValueCopy(FieldValue* destination, const FieldValue* source);
// A new list in the arena with copies of every item, the computed
// columns' code re-bound to it; 0, 9218 or the re-binding's message.
int FieldValueListCopy(uint16_t arena, FieldValueList** out, FieldValueList* source);
// The same without re-binding: a snapshot whose computed columns keep
// reading the entries they were bound to.
int FieldValueListSnapshot(uint16_t arena, FieldValueList** out, FieldValueList* source);
// Copies the values of the source into the existing items, item by item,
// freeing each destination's owned text first; 9218.
int FieldValueListAssign(FieldValueList* destination, FieldValueList* source);
int FieldValueListsEqual(FieldValueList* a, FieldValueList* b);
// The index held by the first key whose items differ; -1 when all equal.
int FieldValueListsFirstDiff(FieldValueList* a, FieldValueList* b, const QueryKeyList* keys);
// Frees the owned texts of every item (only for lists of owned copies).
void FieldValueListFree(FieldValueList* list);
// Frees the owned text of one item.
void FieldValueTextFree(FieldValue* v);

// --- work tables -------------------------------------------------------------------
constexpr uint16_t kWorkBlockBytes = 15872;
constexpr uint16_t kWorkPageSize = 15871;
constexpr uint16_t kWorkTrailer = 9;
constexpr uint16_t kWorkDataTop = kWorkPageSize - kWorkTrailer;   // 15,862
constexpr uint16_t kWorkSlot = 13;
constexpr uint8_t kWorkEndMark = 0x90;
constexpr uint8_t kPageFilling = 0xF0;
constexpr uint8_t kPageWritten = 0x90;
constexpr uint8_t kPageRunEnd = 0xB0;
constexpr uint16_t kQmSpillFailed = 9278;
constexpr uint16_t kQmRecordTooBig = 9279;

// Slot layout inside a page.
constexpr uint16_t kSlotAttr = 0;
constexpr uint16_t kSlotLength = 4;
constexpr uint16_t kSlotOffset = 6;
constexpr uint16_t kSlotCell = 8;
constexpr uint16_t kSlotType = 12;
// Trailer layout (from P - 9).
constexpr uint16_t kTrailerFirst = kWorkPageSize - 9;
constexpr uint16_t kTrailerCount = kWorkPageSize - 5;
constexpr uint16_t kTrailerFields = kWorkPageSize - 3;
constexpr uint16_t kTrailerFlag = kWorkPageSize - 1;

// A spill file: a temporary file of whole pages.
struct SpillFile {
  FileHandleRec handle;
  uint16_t exists;
  PathObj path;
};

struct WorkBuffer {
  uint8_t* page;
  uint32_t pagesWritten;
  SpillFile spill;
  uint16_t recordSize;
  uint16_t dirty;
  uint16_t keysUnique;
  uint16_t mergePosition;
  uint16_t position;        // read position, or while appending the slot end
  uint16_t dataBoundary;
  uint16_t pageSize;
  uint32_t readAt;          // the spill file's next page to read
  uint16_t arena;
  uint16_t pageOwned;       // the page is a general-pool block, not the chain's
  WorkBuffer* nextLive;
};

struct WorkCursor {
  QueryCursor base;
  QueryTable* table;
  WorkBuffer* buffer;
  // Per list entry the slot offset it reads and writes (0xFFFF: none).
  uint16_t* slots;
  uint16_t slotCount;
  const FieldValueList* slotsFor;   // the list the slots were found for
};

extern const QueryTableOps kWorkTableOps;
extern const QueryCursorOps kWorkCursorOps;

// A work table over the list's fields, in list order; null when memory
// runs out.
QueryTable* WorkTableCreate(FieldValueList* fields, uint16_t arena);
WorkBuffer* WorkBufferCreate(uint16_t arena);
void WorkBufferRelease(WorkBuffer* buffer);
inline WorkBuffer* WorkTableBuffer(const QueryTable* table) { return static_cast<WorkBuffer*>(table->source); }
void WorkBufferUnlink(QueryCursor* cursor);
void WorkBufferRelink(QueryCursor* cursor);
// Every live buffer made in the arena is released (its spill file
// deleted).
int WorkBuffersReleaseIn(uint16_t arena);
int WorkBuffersLive();
int WorkSpillCreate(SpillFile* spill);
void WorkSpillDelete(SpillFile* spill);
// Writes the buffer's page to its spill file with the flag; 9279 when the
// once-counter is already set, 9278 on a failed write.
int WorkPageWrite(WorkBuffer* buffer, uint16_t* once, uint8_t flag);
// Reads the next page of the source's spill file into the destination's
// page; 9225 at the end, 9278 on failure or a damaged page. With a
// position counter the page is read there and the counter moves on.
int WorkPageRead(WorkBuffer* destination, WorkBuffer* source, uint32_t* position);
// Checks a page read from outside: trailer, slots and values lie inside
// the page; 0 or 9278.
int WorkPageCheck(const uint8_t* page, uint16_t recordSize);
int WorkCursorRewind(WorkCursor* c);
// Page input and output of a spill file by page number (9225 past its
// end, 9278 on failure or a damaged page); writing makes the file on
// first use.
int SpillWritePage(SpillFile* spill, uint32_t index, uint8_t* page, uint8_t flag);
int SpillReadPage(SpillFile* spill, uint32_t index, uint8_t* page, uint16_t recordSize);
// Appends one record built from slots of up to two source records (side
// and slot offset per output field) to the buffer's page; false when the
// page has no room for it.
struct SlotSource {
  uint16_t side;
  uint16_t slot;   // 0xFFFF: the field stays blank
};
bool PageAppendRecord(WorkBuffer* out, const uint8_t* const pages[2], const uint16_t records[2],
                      const SlotSource* map, uint16_t fields);
// Whether the buffer holds no record at all.
bool WorkBufferEmpty(const WorkBuffer* b);
// Starts an empty page after a written one.
void WorkPageStart(WorkBuffer* b, uint32_t firstRecord);

// Little-endian access to page bytes.
inline uint16_t PgRd16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t PgRd32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }
inline void PgWr16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }
inline void PgWr32(uint8_t* p, uint32_t v) { for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i)); }

// --- release lists ------------------------------------------------------------------
using ReleaseRoutine = void (*)(void* argument, uint16_t slot);
struct ReleaseBlock;
struct ReleaseList {
  ReleaseBlock* newest;
  uint16_t used;        // items used in the newest block
};
ReleaseList* ReleaseListCreate();
// Appends; when the item cannot be had the routine runs at once and the
// answer is 9218.
int ReleaseListAdd(ReleaseList* list, ReleaseRoutine routine, void* argument, uint16_t slot);
// Runs the items last to first, then destroys the list.
void ReleaseListRun(ReleaseList* list, uint16_t slot);

// --- sort and joins -----------------------------------------------------------------
// Sorts the cursor's table by its group keys, else its unique keys; the
// buffer's keysUnique answers whether no two records had equal keys.
int WorkTableSort(QueryCursor* cursor);
// 1, 0 or -1 by the keys; all keys equal clears *unique.
int WorkRecordCompare(const uint8_t* a, const uint8_t* pageA, const uint8_t* b, const uint8_t* pageB,
                      const QueryKeyList* keys, uint16_t* unique);
// The slot offset of the key position (keys of a work table count slots).
inline uint16_t KeySlot(const QueryKey* k) { return uint16_t(k->position * kWorkSlot); }
// 0 for no conditions, or when an unapplied one spans three or more
// tables; else 1.
struct ClauseList;
int JoinClausesReady(const ClauseList* conditions);

// --- clause lists (the plan's top-level terms) -----------------------------------------
struct ClauseList {
  CriteriaNode** items;
  uint16_t count;
  uint16_t room;
};
ClauseList* ClauseListNew(uint16_t arena, uint16_t room);
void ClauseListAdd(ClauseList* list, CriteriaNode* clause, uint16_t arena);

// The merge join of two tables sorted on the keys of the equality
// conditions (the first side's keys unique). Raises.
void WorkJoinMerge(QueryCursor* first, QueryCursor* second, QueryCursor* output, ClauseList* conditions);
// The cross product filtered by the conditions that became one-table
// conditions; with no second cursor only the filter. The cursors may be
// exchanged. `rebind` moves clauses and query fields from a table to its
// replacement. Raises.
using PlanRebindFn = void (*)(void* plan, QueryTable* from, QueryTable* to);
void WorkJoinCross(QueryCursor** first, QueryCursor** second, QueryCursor** output, ClauseList* conditions,
                   PlanRebindFn rebind, void* plan, uint16_t arena);

// --- query plans over several tables ---------------------------------------------------
// A group of the plan: its key (its table; for a connection group the
// outside connection until the connection has joined its tables into a
// work table), the clauses that lie wholly inside it and those that link
// it with something outside.
struct TableGroup {
  void* key;
  ClauseList* local;
  ClauseList* linking;
};
struct TableGroupList {
  TableGroup* items;
  uint16_t count;
  uint16_t room;
};
// The state of one plan: the input tables, the top-level clauses (kind 0
// once applied), the table groups, the fields that the output needs (moved
// to each table that replaces theirs), the tables a connection took over.
struct QueryPlan {
  uint16_t arena = 0;
  QueryTable* tables = nullptr;
  ClauseList* clauses = nullptr;
  TableGroupList* groups = nullptr;
  std::vector<QueryField*> queryFields;
  std::vector<QueryTable*> taken;
  uint16_t joins = 0;     // joins of two tables made so far
  uint16_t merges = 0;    // of them, merge joins
};
// All raise through the query's error exit.
// The whole plan: the cursor over its final table, reading into the
// output's entries.
QueryCursor* PlanJoinRun(QueryPlan& plan, QueryTable* tables, FieldValueList* output, CriteriaNode* tree);
// The top-level AND terms of a tree, in order.
void PlanClauseTerms(CriteriaNode* tree, ClauseList* out, uint16_t arena);
// The fields of the input tables that the output reads (by id).
void PlanQueryFields(QueryPlan& plan, FieldValueList* output);
TableGroupList* PlanConnectionGroups(QueryPlan& plan);
// 1 when the connection of the group took over its tables (the work table
// it made is appended to the results), else 0.
int PlanConnectionJoin(QueryPlan& plan, TableGroup* group, std::vector<QueryTable*>* results);
// One group per table of the extra list, after it the tables that no
// connection took over.
TableGroupList* PlanTableGroups(QueryPlan& plan, std::vector<QueryTable*>* extra);
void PlanClausesDistribute(QueryPlan& plan, TableGroup* group, bool connectionGroup);
void PlanApplyLocal(QueryPlan& plan, TableGroup* group, bool skipWorkTables);
void PlanJoinPairs(QueryPlan& plan);
// The cursor over the final table, reading into the fields' list.
QueryCursor* PlanJoinComponents(QueryPlan& plan, FieldValueList* fields);
void PlanGroupsOf(QueryPlan& plan, const QueryTable* a, const QueryTable* b, TableGroup** ga, TableGroup** gb);
void PlanGroupsMerge(QueryPlan& plan, TableGroup* first, TableGroup* second, QueryTable* output);
FieldValueList* PlanJoinFields(QueryPlan& plan, TableGroup* ga, TableGroup* gb);
QueryKeyList* PlanKeyList(QueryPlan& plan, QueryTable* t, FieldValueList* list, const ClauseList* clauses);
// The unapplied clauses of the kind over the same two tables as the first
// one; null when none is left.
ClauseList* PlanPairClauses(QueryPlan& plan, uint8_t kind);
void PlanComponent(QueryPlan& plan, std::vector<QueryTable*>* component, ClauseList* taken);
void PlanClauseTables(CriteriaNode* clause, std::vector<QueryTable*>* out);
bool PlanTablesWithin(const std::vector<QueryTable*>& tables, const std::vector<QueryTable*>& component);
void PlanRebind(QueryPlan& plan, QueryTable* from, QueryTable* to);
// The table filtered by the clauses into a new work table, and a cursor
// over it; without a clause left to apply, a cursor over the table itself
// reading into the fields' list (its own list when null).
QueryCursor* PlanSingleTable(QueryPlan& plan, QueryTable* t, ClauseList* clauses, FieldValueList* fields);

// --- grouped output -------------------------------------------------------------------
// The key builders: unique keys (every plain bound output field in the
// field-name row not yet in the list) and group keys (every entry bound to
// a plain output column).
void QueryUniqueKeysAdd(QueryKeyList* keys, FieldValueList* list, uint16_t arena);
QueryKeyList* QueryGroupKeysBuild(FieldValueList* list, uint16_t arena);
// The final value of an aggregate column pushed on the value stack.
void QueryAggregateFinalPush(const FieldValue* v);
inline bool FieldIsAggregate(const FieldValue* v) { return (v->flags & 0xF8) != 0; }
