// What the files of the query engine share: the error exit, arena
// allocation of native records, the criteria compiler's levels and the
// worksheet table's operations.
#pragma once

#include <cstdint>

#include "query.h"

// The error exit: deep routines of a query leave by throwing this with a
// message number; the entries of query.h catch it. Whatever a throwing
// routine allocated lives in the query's arenas, which QueryFinish closes
// on every path, or in a guard that frees it while the exception passes.
struct QueryError {
  uint16_t code;
};
[[noreturn]] void QueryRaise(int code);
// Throws a non-zero code.
inline void QueryCheck(int code) {
  if (code != 0) QueryRaise(code);
}

// QueryAlloc: zeroed bytes in the arena, aligned for native pointers (the
// arena's blocks are not); null when memory is out.
void* QueryAlloc(uint16_t arena, uint32_t size);
// QueryAllocOrRaise: the same, raising 9218.
void* QueryAllocOrRaise(uint16_t arena, uint32_t size);
template <typename T>
T* QueryNew(uint16_t arena) {
  return static_cast<T*>(QueryAllocOrRaise(arena, sizeof(T)));
}
char* QueryDupText(uint16_t arena, const char* text);

// The bounds of recursion over criteria (in place of a stack probe): the
// depth of a walk and the nodes that the normal-form rewrite may make.
constexpr int kCriteriaDepthMax = 200;
constexpr int kCriteriaNormalNodesMax = 4000;
constexpr int kCriteriaLevelsMax = 12;
constexpr uint16_t kCriteriaBufferBytes = 1100;

// Counts the depth of a recursive walk; 9483 past the bound.
class CriteriaDepth {
 public:
  CriteriaDepth();
  ~CriteriaDepth();
  CriteriaDepth(const CriteriaDepth&) = delete;
  CriteriaDepth& operator=(const CriteriaDepth&) = delete;
};

// One open criteria compilation: its 1,100-byte buffer and its place in
// the nesting count, both given back when the level closes, also when an
// error leaves through it. A thirteenth open level raises 9442.
class CriteriaLevel;
// Opens the level (the object's constructor), copies the finished code
// into the arena, closes the level (its destructor).
void CriteriaBufferOpen(CriteriaLevel* level, bool counted);
const uint8_t* CriteriaBufferFinish(CriteriaLevel* level, uint16_t arena, uint16_t* length);
void CriteriaBufferRelease(CriteriaLevel* level);
class CriteriaLevel {
 public:
  // A counted level is one nested compilation; the others are plain
  // buffers of the same size.
  explicit CriteriaLevel(bool counted = false);
  ~CriteriaLevel();
  CriteriaLevel(const CriteriaLevel&) = delete;
  CriteriaLevel& operator=(const CriteriaLevel&) = delete;
  uint8_t* buffer() const { return buffer_; }
  uint16_t length() const { return length_; }
  // Appends bytes; 9402 when the criterion would not fit the buffer.
  void Put(const void* bytes, uint16_t n);
  void PutByte(uint8_t b) { Put(&b, 1); }
  void PutFar(uint8_t code, const void* record);
  void Truncate(uint16_t n);

 private:
  friend void CriteriaBufferOpen(CriteriaLevel* level, bool counted);
  friend const uint8_t* CriteriaBufferFinish(CriteriaLevel* level, uint16_t arena, uint16_t* length);
  friend void CriteriaBufferRelease(CriteriaLevel* level);
  uint8_t* buffer_;
  uint16_t length_ = 0;
  bool counted_ = false;
};

// The assistant mode of the criteria conversions (set around them).
extern uint16_t g_criteriaAssistantMode;

// Criteria compilation (throwing forms).
CriteriaNode* CriteriaRangeCompile(const void* range, QueryTable* tables, uint16_t arena);
CriteriaNode* CriteriaFormulaCompile(const uint8_t* code, QueryTable* tables, uint16_t arena);
// One leaf's code for a criterion given as text for a named field (a value
// of the criteria grid): the value's kind says how a text without an
// operator is read.
constexpr uint16_t kCriteriaValueNumber = 1;
constexpr uint16_t kCriteriaValueErr = 64;
constexpr uint16_t kCriteriaValueNa = 128;
const uint8_t* CriteriaTextCompile(const char* text, const char* fieldName, uint16_t kind, uint16_t* length,
                                   QueryTable* tables, uint16_t arena);
CriteriaNode* CriteriaLeafAdd(CriteriaNode* tree, const uint8_t* code, uint16_t length, uint8_t join, uint16_t arena);
CriteriaNode* CriteriaNodeJoin(CriteriaNode* a, CriteriaNode* b, uint8_t kind, uint16_t arena);
void CriteriaLeafTables(CriteriaNode* leaf);
void CriteriaLeafClassify(CriteriaNode* leaf);
// A leaf's tables again after its field operands moved to other tables;
// a leaf over three or more tables is classified again.
void CriteriaLeafReclassify(CriteriaNode* leaf);
void CriteriaTablesCompute(CriteriaNode* tree);
bool CriteriaNeedsNormalize(const CriteriaNode* tree);
CriteriaNode* CriteriaNormalize(CriteriaNode* tree, uint16_t arena);
CriteriaNode* CriteriaTreeCopy(const CriteriaNode* tree, uint16_t arena);
QueryTable* CriteriaFirstTable(const CriteriaNode* tree);
// The field of a criteria field operand (13 or 12 before binding, 215).
QueryField* CriteriaOperandField(const uint8_t* element);
// The translation of a computed output column (aggregate mode): the
// column's flags come back in *columnFlags.
const uint8_t* CriteriaColumnTranslate(const uint8_t* source, QueryTable* tables, uint16_t arena,
                                       uint16_t* length, uint8_t* columnFlags);

// The plan (throwing form) and the binding of field operands.
QueryCursor* QueryPlanBuild(QueryTable* tables, FieldValueList* output, CriteriaNode* tree, int unique, void* keys,
                            uint16_t arena);
void QueryOperandsBind(uint8_t* code, FieldValueList* usage, uint16_t arena);
FieldValue* FieldValueFor(FieldValueList* list, const QueryField* field);

// Worksheet tables.
extern const QueryTableOps kWorksheetTableOps;
// The operations of a worksheet cursor, for tests of the cursor itself.
extern const QueryCursorOps kWorksheetCursorOps;
// The range of a worksheet table as a descriptor.
RangeDesc QueryTableRange(const QueryTable* table);
// Outside tables (outsideclass.cpp): the class, and the table object of a
// range name standing for an outside table (9323 when it stands for none).
extern const QueryTableOps OutsideTableClass;
extern const QueryCursorOps kOutsideCursorOps;
int OutsideTableObjectCreate(const void* ref, uint16_t arena, QueryTable** out);
// Field find inside one table (its list first, then its find operation).
int QueryFieldFindIn(const char* name, uint16_t row, QueryTable* table, QueryField** out);
// The next field id of the program.
uint32_t QueryFieldIdNext();
// Whether the current file's last query is a modify extract (5 or 7).
bool QueryModifyExtractIsLast();

// The match element of criteria (code 130) in the @function table's entry
// while the object lives: the criteria test evaluates its conditions under
// one; the entry is given back when it goes.
class QueryMatchScope {
 public:
  QueryMatchScope();
  ~QueryMatchScope();
  QueryMatchScope(const QueryMatchScope&) = delete;
  QueryMatchScope& operator=(const QueryMatchScope&) = delete;

 private:
  void (*saved_)(int);
};

// Later parts of the engine, reached through these names.
// Several tables: the join plan. Raises.
QueryCursor* QueryPlanJoin(QueryTable* tables, FieldValueList* output, CriteriaNode* tree, int unique, void* keys,
                           uint16_t arena);
// The copy of a source into a work table, for order, distinct records or
// groups. Raises.
QueryCursor* WorkTableSource(QueryCursor* source, FieldValueList* usage, int unique, void* keys, uint16_t arena);
// The caller's criterion record (a grid of the criteria library) as a
// tree. Raises.
CriteriaNode* CriteriaGridToTree(const void* record, QueryTable* tables, uint16_t arena);
// The unique and group step per record (may clear *write) and the flush
// after the loop.
int QueryGroupStep(uint16_t arena, uint16_t kind, uint16_t* write);
int QueryGroupFlush(int result);
// Find mode, entered with the saved find cursor on its first match: the
// record shown (but for kinds 8 and 12).
void QueryFindModeEnter(uint16_t kind);
// The record offset of a worksheet cursor from its field-name row (-1 for
// other cursors).
int32_t QueryCursorCurrentRecord(QueryCursor* c);
// Runs a modify command of the kind (5, 6, 7, 14, 16) without events.
int QueryModifyExecute(uint16_t kind, uint16_t code, QueryState* state);
// The modify commands' record set.
int QueryModifyRecordSetRelease();
void QueryModifyCancel();
// Work tables still pending at the end of a query.
int WorkTablesRelease();

// The entries of the query assistant's libraries by ordinal (null when
// the library or the entry is not there).
constexpr int kLibraryCriteria = 0;
constexpr int kLibraryAssistant = 1;
void* CriteriaLibraryEntry(int library, int ordinal);
// Another source of the entries (the tests' recording libraries); null:
// the libraries themselves.
using CriteriaLibraryResolver = void* (*)(int library, int ordinal);
void CriteriaLibraryResolverSet(CriteriaLibraryResolver resolver);

// Builds the cursor's condition table over the tree (null: none); 0,
// 9218 or 9483.
int QueryCursorConditionsSet(QueryCursor* c, CriteriaNode* tree);

// The set-up's own steps that the commands use.
int QueryInputValidate(const void* input);
