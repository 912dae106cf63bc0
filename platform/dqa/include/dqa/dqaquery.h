// The assistant's one current query and the data retriever it runs it
// through. The module's query ordinals are these routines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <dqa/z5wdqa.h>
#include <win/wintypes.h>

#include <string>
#include <vector>

// The retriever's records and entries (its table record, sessions and
// handles) are its own header's.
#include <z5wdcl.h>

// The retriever's entries the assistant uses, bound by name.
struct DclEntries {
  decltype(&DCLSTART) start;
  decltype(&DCLFINISH) finish;
  decltype(&DCLQUERYNEW) queryNew;
  decltype(&DCLCONNECTTABLE) connectTable;
  decltype(&DCLSETFIRSTSELECTEDINPUTTABLE) setFirstInputTable;
  decltype(&DCLSETSELECTEDOUTPUTTABLE) setOutputTable;
  decltype(&DCLGETFIELDHANDLE) getFieldHandle;
  decltype(&DCLINSERTPREVIEWFIELD) insertPreviewField;
  decltype(&DCLDELETEPREVIEWFIELD) deletePreviewField;
  decltype(&DCLSETFIELDSORTINFO) setFieldSortInfo;
  decltype(&DCLSETMAXOUTPUTROWS) setMaxOutputRows;
  decltype(&DCLSETCRITERIA) setCriteria;
  decltype(&DCLREFRESHPREVIEW) refreshPreview;
  decltype(&DCLDOEXTRACT) doExtract;
  decltype(&DCLDOFIND) doFind;
  // The reason behind an answer 1: the session's last-error record.
  decltype(&DCLGETLASTERROR) getLastError;
  decltype(&DCLREORDERTWOFIELDS) reorderTwoFields;
};
// Their export names, in the order of the fields above.
extern const char* const kDclEntryNames[17];
static_assert(sizeof(DclEntries) == sizeof kDclEntryNames / sizeof kDclEntryNames[0] * sizeof(void*));

// Binds the retriever library by name (a bare module name is looked for in
// the program directory); 0, or 9222 when the library or one of the
// entries is missing, with nothing left loaded.
uint16_t DqaRetrieverBind(const char* library);
// Uses the given entries instead of a library (the tests' recording double).
void DqaRetrieverUse(const DclEntries* entries);
// Finishes the session and frees the library.
void DqaRetrieverRelease();
void DqaHostEnvSet(HostEnvRecord* env);

// The option word; the option of the record limit.
constexpr uint16_t kDqaOptionBusy = 0x0001;
// Items of ordinal 19.
enum : uint16_t { kDqaItemQueryText = 12, kDqaItemFieldValue = 14, kDqaItemRecordLimit = 15 };
// Sort levels run 1 to 3.
constexpr uint16_t kDqaSortLevels = 3;
constexpr size_t kDqaNameSize = 64;     // a field name with its terminator
constexpr size_t kDqaTextSize = 512;    // an item text with its terminator
constexpr size_t kDqaFullNameSize = 511;
constexpr size_t kDqaRefNameSize = 16;
// More answers of the assistant.
constexpr uint16_t kDqaNoTable = 11332;
constexpr uint16_t kDqaNoSuchField = 11330;
constexpr uint16_t kDqaAlreadyShown = 11288;
constexpr uint16_t kDqaBadArgument = 11331;
constexpr uint16_t kDqaNotAField = 9257;

// The query ordinals.
uint16_t DqaListRelease(char** list);                                     // 12
// 15: a state the program's property service asks of the assistant, one
// word: for property 1073, 1 while the query has a table, else 0; other
// properties are no state of the assistant's (kDqaBadArgument, word 0).
constexpr uint16_t kDqaStateQueryDefined = 1073;
// 27: names the query (the query given by the caller's selection, -1 for
// the current one; the assistant keeps only that one). A name fits a
// 16-byte block and is not empty; a new query starts without one.
constexpr int16_t kDqaCurrentQuery = -1;
constexpr size_t kDqaQueryNameSize = 16;
uint16_t DqaQueryNameSet(int16_t query, const char* name);
uint16_t DqaStateGet(uint16_t property, uint16_t* state);                 // 15
uint16_t DqaOptionsGet(uint16_t* word);                                   // 16
uint16_t DqaOptionsSet(uint16_t value, uint16_t mask);                    // 17
uint16_t DqaItemSet(uint16_t item, const char* text, uint16_t zero);      // 19
uint16_t DqaRecordCriterionSet(uint32_t grid);                            // 21
uint16_t DqaFieldList(uint16_t zero, uint16_t shown, char*** list);       // 25
uint16_t DqaQueryNew();                                                   // 31
uint16_t DqaTargetSet(const char* table, const char* output);             // 32
uint16_t DqaRecordCriterionGet(uint32_t* grid);                           // 35
uint16_t DqaTableSelect(const char* table, uint16_t open);                // 38
uint16_t DqaViewRefresh(uint16_t mark);                                   // 41
uint16_t DqaOutputShow(uint16_t show);                                    // 43
uint16_t DqaTableClose(uint16_t zero);                                    // 44
uint16_t DqaAfterFailure();                                               // 60
uint16_t DqaGroupCriterionGet(uint32_t* grid);                            // 64
uint16_t DqaGroupCriterionSet(uint32_t grid);                             // 65
uint16_t DqaFieldListState(uint16_t a, uint16_t b, uint16_t keep, uint16_t d);  // 69
uint16_t DqaFieldFind(const char* name, uint32_t* field);                 // 70
uint16_t DqaFieldToOutput(uint32_t field);                                // 72
uint16_t DqaFieldAdd(const char* name);                                   // 73
uint16_t DqaFieldListUse(char** list);                                    // 74
uint16_t DqaFieldRemove(uint32_t field);                                  // 83
// 82: two fields of the query change places (the upper handle, the lower);
// the retriever's output follows when both are shown.
uint16_t DqaFieldsReorder(uint32_t upper, uint32_t lower);
// 96 keeps the query's criterion, options and record-limit text as they
// were before a change; 97 gives them back (the query's own while nothing
// is kept). The limit text fills a block of kDqaLimitTextSize bytes.
constexpr size_t kDqaLimitTextSize = 5;
uint16_t DqaQueryKeep(uint32_t criterion, uint16_t options, const char* limit);      // 96
uint16_t DqaQueryKept(uint32_t* criterion, uint16_t* options, char* limit);          // 97
uint16_t DqaExtract();                                                    // 85
uint16_t DqaRecover();                                                    // 86
uint16_t DqaFind();                                                       // 87
uint16_t DqaFieldsCheck();                                                // 89
uint16_t DqaQueryRun();                                                   // 90
uint16_t DqaSortKeySet(uint32_t field, const char* direction, uint16_t level);  // 92
uint16_t DqaSortKeysClear();                                              // 93
uint16_t DqaGroupingPossible();                                           // 111
uint16_t DqaAllFields();                                                  // 113
uint16_t DqaUndoClears();                                                 // 115
// Item 23 of ordinal 13: the query's tables, as an assistant list.
constexpr uint16_t kDqaListTables = 23;
uint16_t DqaItemList(uint16_t item, char** block, uint16_t size);         // 13
uint16_t DqaQueryFieldFind(const char* qualifier, const char* name, uint32_t* field);  // 55
uint16_t DqaFieldDrop(uint16_t, uint16_t, uint16_t number);               // 56
uint16_t DqaNameSplit(const char* text, char* first, char* second, uint16_t size);  // 57
uint16_t DqaGroupingPrepare();                                            // 59
uint16_t DqaValueRelease(const uint8_t* code);                            // 79
uint16_t DqaValueCompile(uint8_t* code, uint16_t* length, const char* text, uint16_t zero);  // 80
uint16_t DqaValueText(char* text, uint16_t* length, uint16_t mode, const uint8_t* code);  // 81
// The field table: entry 0 stands for the query's table, entries 1 on are
// the query's fields in the order they were added (a field's number in
// ordinal 56); valid until the fields change.
uint16_t DqaFieldTable(const uint32_t** table, uint16_t* count);          // 95
// A table named by text in a database @function of the file: the
// assistant's query tables are worksheet ranges it is given, never named,
// so no name resolves (kDqaNoTable).
uint16_t DqaTableByName(const char* name, int16_t file, const void** reference);  // 104
// 18: an item's text into the caller's room (12 the query text, 14 the
// field value text, 15 the record limit in decimal); the index is the
// dialogs' and does not choose among items here.
uint16_t DqaItemGet(uint16_t item, int16_t index, char* text, uint16_t size);
uint16_t DqaFieldCount(uint16_t* count);                                  // 88
uint16_t DqaAllFieldsShown(uint8_t* all);                                 // 108
// 94: whether a condition's side (a field's name, possibly qualified with
// the query's table) is the field; a null side uses nothing.
uint16_t DqaFieldUsed(uint32_t field, const char* side, uint16_t* used);
// 52: a field's name into the caller's room (the mode, display or full
// name, names alike here).
uint16_t DqaFieldNameGet(uint32_t field, char* text, uint16_t size, uint16_t mode);

// A computed field's name begins with this mark.
constexpr char kDqaComputedMark = '+';
// The largest compiled criterion value and the room ordinal 80 needs.
constexpr uint16_t kDqaCodeMax = 1100;

// The caller's routine the assistant hands the program with its criteria;
// the context is the current query (DqaCallerContext).
uint16_t DqaCallerRoutine(void* context, uint16_t zero, uint16_t operation, uintptr_t a, uintptr_t b, uintptr_t c);
void* DqaCallerContext();
enum : uint16_t {
  kRoutinePrintField = 0,
  kRoutineFindField = 1,
  kRoutineEvalCell = 2,
  kRoutineEnumType1 = 5,
  kRoutineEnumType2 = 6,
  kRoutineRefName = 7,
  kRoutineFullName = 8,
};

// What the query holds now, for the window and the tests.
struct DqaQueryView {
  const char* name;   // "" while the query has no name
  const char* table;
  const char* output;
  size_t fields;
  uint32_t recordCriterion;
  uint32_t groupCriterion;
  uint16_t options;
  uint16_t recordLimit;
  uint32_t sortField[kDqaSortLevels];
  char sortDirection[kDqaSortLevels];
};
DqaQueryView DqaQueryNow();
// Forgets the query and the retriever (between tests).
void DqaReset();
// The names of the query's fields (only the ones in the output when
// shown is true), and the name of a field by its number ("" for none).
std::vector<std::string> DqaFieldNames(bool shown);
std::string DqaFieldName(uint32_t field);

// The assistant's window: shown when the tool is invoked, repainted when
// the view is refreshed, closed when the module ends. Its lines are what
// it paints.
HWND DqaWindowShow();
void DqaWindowRefresh();
void DqaWindowClose();
HWND DqaWindowHandle();
std::vector<std::string> DqaWindowLines();
