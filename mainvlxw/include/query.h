// The query engine: query commands over tables (worksheet ranges whose first
// row holds the field names, tables of outside databases, work tables),
// criteria trees compiled from criteria ranges and criterion formulas, and
// the record sources that the plan builds over them.
//
// Every routine answers 0 or a message number. Inside a query, deep steps
// leave through one internal exception (query/query_internal.h) that the
// entries below catch; nothing thrown crosses them. Everything a query
// allocates lives in its scratch arenas and dies when QueryFinish closes
// them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "celltypes.h"
#include "pool.h"
#include "rangedesc.h"

// --- message numbers --------------------------------------------------------
constexpr uint16_t kQmNoMemory = 9218;
constexpr uint16_t kQmNeedsRecord = 9219;
constexpr uint16_t kQmFieldNoValue = 9220;
constexpr uint16_t kQmEndOfRecords = 9225;
constexpr uint16_t kQmOutputFull = 9226;
constexpr uint16_t kQmInputMissing = 9228;
constexpr uint16_t kQmCriteriaMissing = 9229;
constexpr uint16_t kQmOutputMissing = 9230;
constexpr uint16_t kQmFieldNotFound = 9257;
constexpr uint16_t kQmBadFilePart = 9258;
constexpr uint16_t kQmUnsupported = 9275;
constexpr uint16_t kQmNoCurrentRecord = 9276;
constexpr uint16_t kQmFindNeedsRange = 9283;
constexpr uint16_t kQmCriteriaShape = 9300;
constexpr uint16_t kQmNoFields = 9312;
constexpr uint16_t kQmNotPlain = 9313;
constexpr uint16_t kQmPastLastRow = 9330;
constexpr uint16_t kQmInsertUnbounded = 9339;
constexpr uint16_t kQmCannotDelete = 9373;
constexpr uint16_t kQmNoFieldOperand = 9396;
constexpr uint16_t kQmSeveralSheets = 9397;
constexpr uint16_t kQmOneInputOnly = 9401;
constexpr uint16_t kQmNotAllowed = 9402;
constexpr uint16_t kQmDateSixty = 9404;
constexpr uint16_t kQmSelfReference = 9415;
constexpr uint16_t kQmNestedErr = 9437;
constexpr uint16_t kQmNestingDeep = 9442;
constexpr uint16_t kQmBadFieldNames = 9445;
constexpr uint16_t kQmAmbiguousField = 9446;
constexpr uint16_t kQmComputedInModify = 9473;
constexpr uint16_t kQmOutputOverlapsInput = 9480;
constexpr uint16_t kQmCriteriaOverlapsOutput = 9481;
constexpr uint16_t kQmTooDeep = 9483;
constexpr uint16_t kQmUndefinedName = 9496;
constexpr uint16_t kQmCriteriaRefKind = 9532;
constexpr uint16_t kQmUnknownTable = 10253;

// --- query kinds, events, last-query codes -----------------------------------
enum QueryKind : uint16_t {
  kQueryExtract = 1,
  kQueryFind = 2,
  kQueryUnique = 3,
  kQueryDelete = 4,
  kQueryModifyReplace = 5,
  kQueryModifyInsert = 6,
  kQueryModifyExtract = 7,
  kQueryFindRange = 8,
  kQueryExtractByText = 9,
  kQueryExtractRecord = 10,
  kQueryUniqueRecord = 11,
  kQueryFindRecord = 12,
  kQueryDeleteRecord = 13,
  kQueryModifyExtractRecord = 14,
  kQueryModifyReplaceRecord = 16,
  kQueryDeliverValues = 17,
  kQueryDeliverFirst = 18,
};

constexpr uint16_t kEventQueryModifyReplace = 208;
constexpr uint16_t kEventQueryReset = 209;
constexpr uint16_t kEventQueryUnique = 210;
constexpr uint16_t kEventQueryDelete = 211;
constexpr uint16_t kEventQueryExtract = 212;
constexpr uint16_t kEventQueryFind = 213;
constexpr uint16_t kEventQueryModifyExtract = 214;
constexpr uint16_t kEventQueryModifyInsert = 215;

// The last-query code of a file (undo kind 43 through the file's setter).
enum QueryLastCode : uint16_t {
  kLastQueryNone = 0,
  kLastQueryFind = 1,
  kLastQueryExtract = 2,
  kLastQueryDelete = 3,
  kLastQueryUnique = 4,
  kLastQueryModifyExtract = 5,
  kLastQueryDeletePointing = 6,
  kLastQueryModifyPointing = 7,
};

// Criteria kinds of a QueryState (offset 8).
constexpr uint8_t kQsCriteriaRange = 1;
constexpr uint8_t kQsCriteriaText = 2;
constexpr uint8_t kQsCriteriaRecord = 3;

// A request: kind in the high word, last-query code in the low word.
constexpr uint32_t QueryRequest(uint16_t kind, uint16_t code) { return (uint32_t(kind) << 16) | code; }

#pragma pack(push, 1)
// The record through which a caller (the data retriever among them)
// describes a query. Its pointers are pool far pointers (PoolNear).
struct QueryState {
  FarPtr inputs;         // null-ended list of FarPtrs to input references; 0: the setting
  FarPtr output;         // output reference; kinds 17, 18: the delivered field's text
  uint8_t criteriaKind;  // kQsCriteria..., or a state of the modify commands
  FarPtr criterion;      // range reference, text, or the caller's criterion record
  uint8_t unused[16];
  uint16_t recordCount;  // written back
  uint16_t countOnly;    // non-zero: count matches, write nothing
  FarPtr foundRange;     // written back by kinds 8 and 12
};
#pragma pack(pop)
static_assert(sizeof(QueryState) == 37, "QueryState is 37 bytes");

// --- tables, fields, field values ---------------------------------------------
// The kind mark that opens a table object (its "operation table"); the
// evaluator's field operands test for the worksheet mark.
constexpr uint16_t kTableWorksheet = 5980;
constexpr uint16_t kTableOutside = 5981;
constexpr uint16_t kTableWork = 5982;

// Capability flags of a table.
constexpr uint16_t kCapSheetOrOutside = 0x8000;
constexpr uint16_t kCapDistinct = 0x4000;
constexpr uint16_t kCapOrdered = 0x2000;
constexpr uint16_t kCapDriverCriteria = 0x1000;
constexpr uint16_t kCapJoinCriteria = 0x0800;
constexpr uint16_t kCapDeleteAll = 0x0080;
constexpr uint16_t kCapDeleteCurrent = 0x0020;
constexpr uint16_t kCapReplace = 0x0010;
constexpr uint16_t kCapInsert = 0x0008;
constexpr uint16_t kCapWorksheet = 0x8098;
constexpr uint16_t kCapWorkTable = 0x6000;

// Field flags (the field record's byte and the field value's byte).
constexpr uint8_t kFieldBound = 0x01;
constexpr uint8_t kFieldInCriteria = 0x02;
constexpr uint8_t kFieldComputed = 0x05;

struct QueryField;
struct QueryCursor;
struct CriteriaNode;
struct FieldValueList;

#pragma pack(push, 1)
// A table of a query. The first five fields are read by the evaluator's
// field operands and keep their order.
struct QueryTable {
  uint16_t kind;         // kTableWorksheet, kTableOutside, kTableWork
  uint16_t arena;        // 16: the general pool
  const char* name;      // the range or table name it was given by; null
  QueryField* fields;    // the fields known to this table, in order made
  void* source;          // worksheet: the range reference
  QueryTable* next;      // the next table of its list
  QueryField* lastField;
  uint16_t foreignColumns;   // the field-name row has columns of no field
};
// A field of a table, matched between tables by id.
struct QueryField {
  QueryTable* table;
  const char* name;
  uint32_t id;
  uint8_t flags;         // kFieldBound, kFieldInCriteria, column flags above 3
  uint16_t column;       // from the table's first column
  uint16_t row;          // from the table's first row (criteria ranges)
  const uint8_t* formula;   // a computed column's code
  QueryField* next;
};
// The current value of a field while a query runs (the evaluator's field
// operand reads the type at offset 8 and the value after it).
struct FieldValue {
  uint32_t attr;         // cell attribute word; 0x80000000 when none read
  FarPtr field;          // QueryField
  uint8_t type;          // VsType; 0 while nothing was read
  uint8_t value[10];     // number, text pointer, or a column's code pointer
  FarPtr boundField;
  uint8_t accumulator[10];
  uint16_t ownedText;
  uint16_t count;
  uint8_t flags;
  uint8_t accType;
  CellAddr cell;         // where the value was read; -1 when none
  uint8_t reserved[2];
};
#pragma pack(pop)
static_assert(sizeof(FieldValue) == 45, "FieldValue is 45 bytes");
// The evaluator's field operand (code 215) reads these fields in place.
static_assert(offsetof(QueryTable, source) == 20 && offsetof(QueryField, column) == 21 &&
              offsetof(QueryField, formula) == 25, "the evaluator's table and field layouts");

struct FieldValueNode {
  FieldValue v;
  FieldValueNode* next;
  const FieldValue* source;   // where a written value comes from; null: v
};
struct FieldValueList {
  FieldValueNode* first;
  FieldValueNode* last;
  uint16_t count;
  uint16_t arena;
};

// The attribute word of a value read from nowhere.
constexpr uint32_t kAttrNotRead = 0x80000000u;

// --- criteria trees ------------------------------------------------------------
constexpr uint8_t kNodeAnd = 1;
constexpr uint8_t kNodeOr = 2;
constexpr uint8_t kNodeLeafBit = 0x08;
constexpr uint8_t kLeafOneTable = 0x08;
constexpr uint8_t kLeafEquiJoin = 0x18;
constexpr uint8_t kLeafTwoTables = 0x28;
constexpr uint8_t kLeafManyTables = 0x48;
// The connection every worksheet table answers.
constexpr uint32_t kWorksheetConnection = 0x57534854u;

struct CriteriaNode {
  QueryTable* firstTable;
  QueryTable* secondTable;
  uint32_t connection;
  CriteriaNode* left;
  CriteriaNode* right;
  const uint8_t* code;
  uint16_t codeLength;
  uint8_t kind;
};
inline bool CriteriaIsLeaf(const CriteriaNode* n) { return n && (n->kind & kNodeLeafBit); }

// --- table and cursor operations ------------------------------------------------
using CriteriaTestFn = int (*)(QueryCursor* c);

struct QueryTableOps {
  int (*openCursor)(QueryTable* tables, FieldValueList* fields, CriteriaNode* tree, uint32_t options,
                    void* uniqueKeys, void* groupKeys, CriteriaTestFn test, QueryCursor** out);
  int (*findField)(uint32_t id, const char* name, QueryTable* table, QueryField** out);
  int (*fieldName)(QueryTable* table, int index, const char** out);
  uint16_t (*capabilities)(QueryTable* table);
  int (*buildFieldList)(QueryTable* table, QueryTable* match, FieldValueList* out);
  int (*prepareOutput)(QueryCursor* cursor);
};

struct QueryCursorOps {
  int (*close)(QueryCursor* c);
  int (*deleteCurrent)(QueryCursor* c);
  int (*deleteAll)(QueryCursor* c);
  int (*next)(QueryCursor* c);
  int (*append)(QueryCursor* c);
  int (*begin)(QueryCursor* c);
  int (*replace)(QueryCursor* c);
  int (*position)(QueryCursor* c, int32_t record);
  int (*moveBy)(QueryCursor* c, int32_t n);
  int (*nextSecond)(QueryCursor* c);
  int (*bracket)(QueryCursor* c, int phase);
  int (*destroy)(QueryCursor* c);
};

// One entry of a cursor's condition table (12 bytes each in the stored
// form, which bounds their number): the successors are entry numbers, 0
// ends the evaluation.
struct CriteriaCondition {
  CriteriaNode* node;
  const uint8_t* code;
  uint16_t onTrue;
  uint16_t onFalse;
};
constexpr uint16_t kConditionEntryBytes = 12;

// The fields every cursor begins with.
struct QueryCursor {
  QueryCursor* nextOpen;
  uint16_t begun;
  QueryTable* tables;
  FieldValueList* fields;
  CriteriaNode* tree;
  CriteriaCondition* conditions;
  uint16_t conditionBytes;
  uint16_t collapses;
  void* uniqueKeys;
  void* groupKeys;
  CriteriaTestFn test;
  const QueryCursorOps* ops;
};

// The one query context of the program.
struct QueryContext {
  uint16_t kind;
  uint16_t arena;            // 16: none
  uint16_t secondArena;      // 16: none
  QueryCursor* input;
  QueryCursor* output;
  QueryCursor* savedFind;
  uint16_t criteriaFromRecord;
  uint16_t countOnly;
  uint16_t outputOpening;
  const void* outputRef;
  CellAddr outputStart;
  uint8_t aggregateFlags;    // bit 2: the output holds aggregate columns
  void* groupBuffer;
  uint16_t groupWritten;
  uint16_t nestedUse;
  uint16_t nestedUseSaved;
  uint16_t modifyExtractActive;
  int32_t recordsCounted;    // -1: unknown
  QueryCursor* openCursors;
  uint16_t outputUnbounded;
  uint16_t outputForeign;    // the output has columns of no field
  char outputName[16];       // a generated hidden output name, or empty
  void* outputNameItem;      // its name item, dropped when the query ends
  CellAddr criteriaStart;    // the criteria range's first cell
  // Find mode: the shown record's first and last cell, the last column and
  // the record's width.
  CellAddr findStart;
  CellAddr findEnd;
  uint16_t findEndColumn;
  uint16_t findColumns;
  // The modify commands: the extracted records' copies (a work cursor in
  // the modify arena, null when none), the flag of one record being
  // replaced and the state record the state commands work on.
  QueryCursor* modifySet;
  uint16_t modifyArena;
  uint16_t insideReplace;
  QueryState* currentState;
  // The code of a criterion formula being converted from the criteria
  // library's grid, while it uses database @functions; else null.
  const uint8_t* dbFunctionCode;
};
extern QueryContext g_query;

// The database @functions' nesting count: the value stack's argument
// preparation raises it, every open criteria compilation too, and the
// @function core lowers it again.
extern uint8_t DbNestingCount;
// The argument step of the database @functions (n arguments on the value
// stack, the last the criterion unless twoArgs): leaves the field list,
// the criteria tree and the table list (on top), or ERR with the arguments
// dropped.
void DbQueryPrepare(int n, int twoArgs);
// The argument end after an ERR or NA of the argument step: the nesting
// lowered, its arena closed at the outermost level.
void DbQueryFinish();
// DbQueryWalk: the run step: takes the three entries, pushes the value of
// every matching record's non-blank field (a text as an owned copy) and
// calls the step, which combines it with the running result below it.
// Answers the count; on failure the running result becomes ERR and 1 is
// answered.
using DbStepRoutine = void (*)();
int32_t DbQueryWalk(DbStepRoutine step);

// The record row that the evaluator's criteria field and range operands
// add to their rows: the worksheet cursor sets it before reading a row.
extern uint16_t DbCurrentRecordRow;
// DbTableCheck: 1 when a table record can be read by the evaluator's field
// operands (a worksheet-range table), else 0.
int DbTableCheck(const void* table);

// --- query commands ---------------------------------------------------------------
// QueryDispatch: raises the kind's before-event (but for kinds 9, 17, 18),
// runs QueryExecute and answers the after-event's answer. A before-hook
// answering 1 counts as done: 0, nothing run, no after-event. Host service
// 577.
int QueryDispatch(uint32_t request, QueryState* state);
// QueryExecute: the same without events.
int QueryExecute(uint16_t kind, uint16_t code, QueryState* state);
// QuerySetup: opens the input cursor (and the output cursor for kinds with
// output) in the query context; 0 or a message number.
int QuerySetup(uint16_t kind, uint16_t arena, QueryState* state);
// QueryFinish: closes both cursors and every open cursor, frees the
// arenas and a generated output name; answers the final result.
int QueryFinish(int result);

int QueryFindCommand();
int QueryExtractCommand();   // host service 1008
int QueryUniqueCommand();    // 1009
int QueryDeleteCommand();    // 1010
int QueryReset();            // 1011
// QueryRepeatLast: the repeat key: reruns an extract (code 2) or unique (4);
// codes 1, 3 and 5 answer 2, others -1.
int QueryRepeatLast();

// QueryRangesSet: replaces the settings given non-null (inputs: a
// null-ended list). The references are copied. Host service 765.
int QueryRangesSet(const void* const* inputs, const void* criteria, const void* output);
// QueryRangesGet: up to `room` inputs (null-ended) and the two others; null
// out-pointers are skipped. Host service 795.
int QueryRangesGet(const void** inputs, int room, const void** criteria, const void** output);
// QueryRangesOverlap: 1 when both are given and overlap. Host service 589.
int QueryRangesOverlap(const void* a, const void* b);
// QueryRangesClear: forgets the three settings.
void QueryRangesClear();

uint16_t QueryLastCodeGet();
int QueryFindStateAnswer();
int QueryModifyStateAnswer();

// --- find mode ----------------------------------------------------------------------
// The command engine's calls of find mode: 0 done, -25 leave the mode
// without a message, -500 a message has been set.
constexpr int kFindLeave = -25;
constexpr int kFindMessageSet = -500;
int QueryFindStart();
int QueryFindKey(uint16_t key);
int QueryFindEnd();
int QueryFindEndReturn();
// QueryFindKeyHandle: one program key in find mode: 0 stays, -1 leaves,
// else the cursor's message.
int QueryFindKeyHandle(uint16_t key);
// QueryFindModeLeave: gives the saved find cursor back, closes the second
// arena and leaves the find display.
void QueryFindModeLeave();
// DbCursorMove: moves in find mode (0 end, 1 previous, 2 next, 3 last, 4
// first); the record's row goes into both cells of the 10-byte descriptor.
// 0, -1 for another action, or the cursor's message. Host service 766.
int DbCursorMove(RangeDesc* range, int action);

// --- modify commands and state records --------------------------------------------
constexpr uint16_t kQmReplaceNotActive = 9311;
constexpr uint16_t kQmRecordsChanged = 9327;
constexpr uint8_t kQsInsert = 2;
constexpr uint8_t kQsReplaceAsked = 4;
constexpr uint8_t kQsExtracted = 5;
int QueryModifyExtractCommand();
int QueryModifyReplaceCommand();
int QueryModifyInsertCommand();
int QueryModifyCancelCommand();   // host service 1012
// The state commands of callers: 1013, 1015, 1014 and 588.
int QueryStateRun(QueryState* state);
int QueryStateActionA();
int QueryStateActionB();
int QueryStateReplace(QueryState* state);
// QueryModifyInsertWith: modify insert with the record current for the
// call only.
int QueryModifyInsertWith(QueryState* state);

// QueryServicesRegister: the host services 577, 589, 765, 795, 1008 to 1011,
// 333 and 1081 into the host-service table (start-up).
void QueryServicesRegister();

// --- tables, fields and cursors -----------------------------------------------------
// QueryTableListBuild: one table per reference of the null-ended list, in
// the arena; 9218 when memory runs out.
int QueryTableListBuild(const void* const* refs, uint16_t arena, QueryTable** out);
const QueryTableOps* QueryTableOpsOf(const QueryTable* table);
uint16_t QueryTableCapabilities(const QueryTable* table);
// QueryFieldFind: plain or qualified lookup of a name in the tables; a
// field found is made known to `asking` (may be null) with the same id. 0,
// 9257, 9258 or 9446.
int QueryFieldFind(const char* name, QueryTable* tables, QueryField** out, QueryTable* asking);
// QueryFieldNew: a field record of the table in its arena; 9218.
int QueryFieldNew(QueryTable* table, uint32_t id, const char* name, uint16_t column, uint16_t row,
                  QueryField** out);
// QueryCursorOpen: the first table's open, the condition table, and the
// cursor on the open list; 9483 when the conditions do not fit a block.
// Criteria an outside driver takes whole get no local test. Bit 0 of the
// options asks a table that can for each distinct record once. 0 with no
// cursor: a condition given as SQL text ran and returned no rows.
int QueryCursorOpen(QueryTable* tables, FieldValueList* fields, CriteriaNode* tree, uint32_t options,
                    QueryCursor** out);
// QueryCriteriaTest: 1 when the cursor's current record meets its criteria.
int QueryCriteriaTest(QueryCursor* c);
// QueryCursorBaseInit: the fields every table class's cursor starts with.
void QueryCursorBaseInit(QueryCursor* c, QueryTable* tables, FieldValueList* fields, CriteriaNode* tree,
                         void* unique, void* group, CriteriaTestFn test, const QueryCursorOps* ops);
void QueryCursorUnlink(QueryCursor* c);
void QueryCursorRelink(QueryCursor* c);
int QueryCursorsRelease();
// Ending pending outside changes (333 commit, 1081 roll back): every open
// database's transaction, stopping at the first failure.
int OutsideChangesEnd(int commit);
int OutsideChangesEndByName(const char* connection, const char* table, int commit);

// FieldValueListNew: an empty list in the arena (null: 9218).
FieldValueList* FieldValueListNew(uint16_t arena);
FieldValue* FieldValueAppend(FieldValueList* list, QueryField* field);
inline QueryField* FieldValueField(const FieldValue* v) { return static_cast<QueryField*>(PoolNear(v->field)); }

// --- criteria ----------------------------------------------------------------------
// CriteriaRangeCompile: the tree of a criteria range (null when no row
// yields a condition) in the arena; 0 or a message number in *err.
CriteriaNode* CriteriaRangeCompileEntry(const void* range, QueryTable* tables, uint16_t arena, int* err);
// CriteriaFormulaCompileEntry: the same for a criterion formula's code.
CriteriaNode* CriteriaFormulaCompileEntry(const uint8_t* code, QueryTable* tables, uint16_t arena, int* err);
// The number of leaves of a tree.
int CriteriaLeafCount(const CriteriaNode* tree);

// --- query plan --------------------------------------------------------------------
// QueryPlanBuildEntry: the record source over the tables; null with *err
// 0 when no field is read; a message number in *err otherwise.
QueryCursor* QueryPlanBuildEntry(QueryTable* tables, FieldValueList* output, CriteriaNode* tree, int unique,
                                 void* keys, uint16_t arena, int* err);

// --- compiled criteria of the criteria library ----------------------------------
// The two operand kinds of compiled criteria: 220 a cell kept through a
// named reference (code, the absolute flags of the row's bits 13-15, far
// pointer: 6 bytes), 221 a field (code, far pointer to the name's
// reference, the caller's 4-byte field handle: 9 bytes).
constexpr uint8_t kCritCellOperand = 220;
constexpr uint8_t kCritFieldOperand = 221;
// The caller's routine: (context, 0, operation, three arguments) -> 0 or
// a message number; its operations.
using CriteriaRoutine = uint16_t (*)(void* context, uint16_t zero, uint16_t operation, uintptr_t a, uintptr_t b,
                                     uintptr_t c);
enum : uint16_t {
  kCritOpPrintField = 0,
  kCritOpFindField = 1,
  kCritOpEvalCell = 2,
  kCritOpEnumType1 = 5,
  kCritOpEnumType2 = 6,
  kCritOpRefName = 7,
  kCritOpFullName = 8,
};
// The length of the compiled criterion's element at p when it lies wholly
// before end (6 for code 220, 9 for 221, else the formula code's); 0 when
// it does not.
uint16_t CriterionElementSize(const uint8_t* p, const uint8_t* end);
// CriterionCompile: the text compiled at the cell into the output (at
// most 1,100 bytes, ended by code 3); *outLength the bytes written. Host
// service 578.
int CriterionCompile(void* context, uint8_t* out, uint16_t* outLength, const char* text, uint16_t ignored,
                     CellAddr cell, CriteriaRoutine routine);
// CriterionRelocate: releases the records the criterion refers to (the
// option's high word's low byte names the sheet whose file takes them
// back); the bytes are not changed. Host service 579.
int CriterionRelocate(const uint8_t* criterion, uint32_t option);
// CriterionToText: the criterion printed at the cell; the output's first
// word on entry is the printing mode (4: fields by their full names), *size
// the room on entry and the text's length on return. Host service 580.
int CriterionToText(void* context, char* out, uint16_t* size, const uint8_t* criterion, CellAddr cell,
                    CriteriaRoutine routine);
// CriterionFieldsEnum: the field operands walked (type 0: is the handle
// `search` used; 1 and 2 hand each to the routine); the stop flag ends the
// walk. Host service 587.
int CriterionFieldsEnum(void* context, const uint8_t* criterion, uint32_t type, uint32_t search, uint16_t* stop,
                        CriteriaRoutine routine);
// CriterionStatistics: database @functions, elements, cell and field
// operands, and the last error-value code (31 NA, 32 ERR, else 0).
void CriterionStatistics(const uint8_t* criterion, int* dbFunctions, int* elements, int* operands,
                         uint8_t* lastError);

// The criterion record of a caller (criteria kind 3 of a QueryState): the
// criteria library's record and group criteria, the caller's context and
// routine.
struct CriterionRecordRec {
  uint32_t recordCriterion;
  uint32_t groupCriterion;
  void* context;
  CriteriaRoutine routine;
};
static_assert(offsetof(CriterionRecordRec, context) == 8 && offsetof(CriterionRecordRec, routine) == 8 + sizeof(void*),
              "the criterion record keeps its order");

// --- the query assistant's macro commands -----------------------------------------
// QueryAssistantDriver: command ids 3848 to 3863 with their arguments (a
// target and a source reference, a criterion text, or for 3859 a criteria
// range, the null-ended field names, a number); 0 or a message number, the
// assistant's answers passed through.
int QueryAssistantDriver(uint16_t id, const void* target, const void* source, const void* criterion,
                         const char* const* texts, int number);
// The options command (3860): option 0-4, on, the number of option 2.
int QueryAssistantOption(int option, int on, int number);
// One sort key (3862) and up to three pairs (3861): each pair needs both
// parts (9297).
int QueryAssistantSortKey(const char* field, int ascending, int level);
int QueryAssistantSortKeys(const char* const fields[3], const int ascending[3], const bool given[3][2]);
// The macro handler of ids 3848 to 3863 over the running keyword's
// arguments; 11354 (cancelled) answers 3.
int QueryAssistantMacro(uint16_t id);
// CriteriaFieldUse: 1 when the criteria library's criterion uses the field.
int CriteriaFieldUse(uint32_t criterion, uint32_t field);
// The tree written into a new grid of the criteria library (kind 81 the
// record criterion, 82 the group criterion); 0, 9218, 9300 or 9483.
int CriteriaTreeToGrid(const CriteriaNode* tree, uint16_t kind, uint16_t arena, uint32_t* grid);

// --- query status ------------------------------------------------------------------
// The last driver error (its native number and a copy of its text, none
// for null) and the count of records the last query affected (-1: no count
// is known), as the query-status @functions read them.
void QueryErrorNumberSet(int32_t number);
int32_t QueryErrorNumberGet();
void QueryErrorTextSet(const char* text);
const char* QueryErrorTextGet();
void QueryAffectedCountSet(int32_t count);
int32_t QueryAffectedCountGet();
// Number 0, count 0, no text.
void QueryStatusClear();

// OutsideCriteriaPushable: 1 when the table is an outside table whose
// driver takes the whole tree itself (a null tree included).
int OutsideCriteriaPushable(QueryTable* table, const CriteriaNode* tree);
