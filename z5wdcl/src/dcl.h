// The data retriever's own records and shared routines: the engine context,
// queries and fields, the heap in the criteria library, the host binding
// and the export pattern every export follows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include <dqa/z5wdcrit.h>
#include <hostenv.h>
#include <hs_calc.h>
#include <hs_commands.h>
#include <hs_core.h>
#include <hs_display.h>
#include <hs_engine.h>
#include <hs_exchange.h>
#include <hs_file.h>
#include <hs_formula.h>
#include <hs_interface.h>
#include <hs_macro.h>
#include <hs_mbcs.h>
#include <hs_mem.h>
#include <hs_query.h>
#include <hs_refs.h>
#include <hs_view.h>
#include <z5wdcl.h>

// Codes the retriever raises (message numbers and its own codes).
namespace dclcode {
constexpr uint16_t kHostOutOfMemory = 9218;
constexpr uint16_t kLibraryMissing = 9222;
constexpr uint16_t kFieldNeedsTable = 9446;
constexpr uint16_t kOutputPastColumn = 11269;
constexpr uint16_t kFieldNotInQuery = 11306;
constexpr uint16_t kFirstTableKind = 11312;
constexpr uint16_t kOutOfMemory = 11313;
constexpr uint16_t kBufferSmall = 11315;
constexpr uint16_t kFieldShown = 11316;
constexpr uint16_t kNoSuchField = 11317;
constexpr uint16_t kMoveFailed = 11320;
constexpr uint16_t kGridBuild = 11326;
constexpr uint16_t kNoQuery = 11332;
constexpr uint16_t kBadSortPosition = 11334;
constexpr uint16_t kBadSortDirection = 11335;
constexpr uint16_t kDuplicateName = 11336;
constexpr uint16_t kSourceProtected = 11337;
constexpr uint16_t kUpdatesSource = 11340;
constexpr uint16_t kUsesAggregate = 11344;
constexpr uint16_t kManyTables = 11343;
constexpr uint16_t kSearchFailed = 11347;
constexpr uint16_t kRefusesUnique = 11348;
constexpr uint16_t kUsedInJoin = 11350;
constexpr uint16_t kUsedInCriteria = 11351;
constexpr uint16_t kUsedByComputed = 11352;
constexpr uint16_t kCritOutOfMemory = 12326;
constexpr uint16_t kGridChange = 57648;
constexpr uint16_t kNoAlias = 57655;
constexpr uint16_t kNoAggregate = 57656;
constexpr uint16_t kQueryDeleted = 57666;
}  // namespace dclcode

struct DclQueryRec;
struct DclFieldRec;

#pragma pack(push, 1)
// One worksheet file's queries: indexes into the engine's query table.
struct DclFileQueries {
  DclFileQueries* previous;
  DclFileQueries* next;
  uint16_t* indexes;
  int16_t fileId;
  uint16_t count;
};

struct DclLinkEntry {
  uint16_t id;     // 0: free
  uint8_t flag;
  uint8_t spare;
};
constexpr int kDclLinksPerBlock = 16;
struct DclLinkBlock {
  DclLinkBlock* previous;
  DclLinkBlock* next;
  uint16_t used;
  DclLinkEntry entries[kDclLinksPerBlock];
};

struct DclCandidates {
  uint16_t kept;
  uint16_t kind;
  uint16_t capacity;
  void* array;     // a host-pool block held in handle slot 2
  void* inUse;
};

struct DclEngine {
  DclQueryRec* current;
  uint16_t currentIndex;
  uint16_t queryCount;
  uint16_t queryNumbers;
  DclQueryRec* queryList;
  DclQueryRec** queryTable;
  uint16_t fileListCount;
  DclFileQueries* fileLists;
  DclFileQueries* fileListFound;
  uint32_t linkValue;
  uint16_t errorCode;
  uint32_t errorDetail;
  uint16_t errorSecond;
  DclCandidates candidates;
  uint32_t callerValue;
  HostEnvRecord* env;
  uint8_t rest[768];   // the run, file and event fields of the engine (the run's first: DclRun)
};

struct DclQueryRec {
  DclQueryRec* previous;
  DclQueryRec* next;
  char* name;
  uint16_t number;
  uint8_t options;
  uint8_t state;
  uint8_t reserved16[2];
  uint32_t nameKey;
  DclTableRec* firstTable;
  DclTableRec* outputTable;
  const void* outputRange;
  uint16_t tableCount;
  uint16_t rowLimit;
  uint16_t rowSpan;
  DclFieldRec* fieldList;
  DclFieldRec** fieldArray;
  uint16_t shownCount;
  uint16_t lastField;
  uint16_t fieldCount;
  uint8_t reserved54[2];
  uint32_t criteria;
  uint32_t joinCriteria;
  DclLinkBlock* links;
  uint32_t assistantHandle;
  uint16_t lastWritten;     // records written by the last run
  uint8_t lastAction;       // flags of the last run
  uint8_t reserved75[7];
  uint8_t criteriaBits;
  struct DclCollected* collected;   // distinct values of a field
  char* sampleText;         // a sample value of a field for the preview
  uint8_t reserved91[11];
};

struct DclFieldRec {
  DclFieldRec* previous;
  DclFieldRec* next;
  char* name;
  DclTableRec* table;
  uint8_t formatFlag;       // the output columns carry the remembered words
  char* alias;
  char* aggregate;
  char* sample;
  uint16_t previewPosition;
  uint16_t column;          // column of its table, from 0
  uint16_t index;
  uint16_t form;
  uint16_t sortPosition;
  uint8_t sortDirection;
  uint16_t tablePosition;   // input tables before its own when it was added
  uint16_t word42;
  uint8_t* compiled;
  uint8_t reserved48[2];
  uint8_t* work;
  uint32_t nameKey;
  uint32_t status;
};
#pragma pack(pop)

static_assert(offsetof(DclEngine, errorCode) == 32 + 5 * kDclPtrGrowth);
static_assert(offsetof(DclEngine, candidates) == 40 + 5 * kDclPtrGrowth);
static_assert(offsetof(DclEngine, callerValue) == 54 + 7 * kDclPtrGrowth);
static_assert(sizeof(DclEngine) == 830 + 8 * kDclPtrGrowth);
static_assert(sizeof(DclLinkBlock) == 74 + 2 * kDclPtrGrowth);
static_assert(offsetof(DclQueryRec, number) == 12 + 3 * kDclPtrGrowth);
static_assert(offsetof(DclQueryRec, nameKey) == 18 + 3 * kDclPtrGrowth);
static_assert(offsetof(DclQueryRec, tableCount) == 34 + 6 * kDclPtrGrowth);
static_assert(offsetof(DclQueryRec, fieldList) == 40 + 6 * kDclPtrGrowth);
static_assert(offsetof(DclQueryRec, shownCount) == 48 + 8 * kDclPtrGrowth);
static_assert(offsetof(DclQueryRec, criteria) == 56 + 8 * kDclPtrGrowth);
static_assert(offsetof(DclQueryRec, assistantHandle) == 68 + 9 * kDclPtrGrowth);
static_assert(offsetof(DclQueryRec, criteriaBits) == 82 + 9 * kDclPtrGrowth);
static_assert(offsetof(DclQueryRec, collected) == 83 + 9 * kDclPtrGrowth);
static_assert(sizeof(DclQueryRec) == 102 + 11 * kDclPtrGrowth);
static_assert(offsetof(DclFieldRec, alias) == 17 + 4 * kDclPtrGrowth);
static_assert(offsetof(DclFieldRec, previewPosition) == 29 + 7 * kDclPtrGrowth);
static_assert(offsetof(DclFieldRec, index) == 33 + 7 * kDclPtrGrowth);
static_assert(offsetof(DclFieldRec, sortDirection) == 39 + 7 * kDclPtrGrowth);
static_assert(offsetof(DclFieldRec, word42) == 42 + 7 * kDclPtrGrowth);
static_assert(offsetof(DclFieldRec, compiled) == 44 + 7 * kDclPtrGrowth);
static_assert(offsetof(DclFieldRec, work) == 50 + 8 * kDclPtrGrowth);
static_assert(offsetof(DclFieldRec, nameKey) == 54 + 9 * kDclPtrGrowth);
static_assert(sizeof(DclFieldRec) == 62 + 9 * kDclPtrGrowth);

// Option flags of a query (byte 14).
enum : uint8_t {
  kQueryOptTableAdded = 0x02,
  kQueryOptUnique = 0x04,
  kQueryOptAutoRefresh = 0x08,
  kQueryOptAutoConnect = 0x10,
  kQueryOptRenewFormats = 0x20,
  kQueryOptSampleValues = 0x40,
  kQueryOptUpdateSource = 0x80,
};
// State flags of a query (byte 15).
enum : uint8_t {
  kQueryStateLimitOn = 0x02,
  kQueryStateSorted = 0x04,
  kQueryStateReadHeadings = 0x10,
  kQueryStateDeleted = 0x20,
  kQueryStateOutputChanged = 0x40,
};
constexpr uint16_t kDclRowLimit = 8191;

// Status bits of a field.
enum : uint32_t {
  kFieldShown = 0x001,
  kFieldComputed = 0x002,
  kFieldSorted = 0x004,
  kFieldAliased = 0x008,
  kFieldAggregated = 0x020,
  kFieldHidden = 0x040,
  kFieldDeleteLater = 0x100,
};
// Reference forms of a field.
enum : uint16_t { kFormName = 1, kFormFileTableName = 7, kFormTableName = 8 };
constexpr uint16_t kDclLastColumn = 255;
constexpr size_t kDclComputedCode = 1100;
constexpr size_t kDclRefText = 512;
constexpr size_t kDclFileNameText = 161;
// Table kinds the field and query rules test.
enum : uint16_t { kTableKindRangeSeven = 7, kTableKindRangeEight = 8, kTableKindOutside = 11 };
constexpr uint16_t kRangeValueKindTen = 10;

// ---------------------------------------------------------------------------
// The criteria library, bound by ordinal at DCLSTART.
struct DclCritEntries {
  decltype(&CritGridCreate) gridCreate;         // 1
  decltype(&CritGridDestroy) gridDestroy;       // 2
  decltype(&CritGridAddColumn) gridAddColumn;   // 3
  decltype(&CritGridAddRow) gridAddRow;         // 5
  decltype(&CritGridSize) gridSize;             // 7
  decltype(&CritCellStore) cellStore;           // 11
  decltype(&CritCellPresent) cellPresent;       // 12
  decltype(&CritCellRead) cellRead;             // 13
  decltype(&CritCellReadSized) cellReadSized;   // 14
  decltype(&CritCellReadStored) cellReadStored; // 15
  decltype(&CritStart) start;                   // 46
  decltype(&CritEnd) end;                       // 47
  decltype(&CritHeapCreate) heapCreate;         // 48
  decltype(&CritHeapClose) heapClose;           // 49
  decltype(&CritHeapAlloc) heapAlloc;           // 50
  decltype(&CritHeapFree) heapFree;             // 52
};
// The ordinals of the entries above, in their order.
extern const int kDclCritOrdinals[16];
static_assert(sizeof(DclCritEntries) == 16 * sizeof(void*));

// DclCritUse: the entries to use instead of binding the library (tests);
// null goes back to binding "Z5WDCRIT" by ordinal at the next start.
void DclCritUse(const DclCritEntries* entries);
// The bound entries, or null outside a session.
const DclCritEntries* DclCrit();

// What a criteria failure becomes, by what the caller was doing.
enum class DclCritFor : int { kBuild, kRead, kChange };
// DclCritResult: maps a failing answer of the criteria library (0 passes).
// Building a grid: 11313 or 12326 become 11313, anything else 11326; reading
// cells to store them: 11326; searching, changing or releasing: 57648.
uint16_t DclCritResult(DclCritFor use, uint16_t answer);
// DclGridCreate: ordinal 1, then 3 once per unit of `second` and 5 once per
// unit of `first`; 0 and the handle, else the building code (the half-made
// grid destroyed).
uint16_t DclGridCreate(uint16_t first, uint16_t second, uint32_t* grid);
uint16_t DclGridStore(uint32_t grid, uint16_t index1, uint16_t index2, const CritCell* cell);
uint16_t DclGridSize(uint32_t grid, uint16_t* index1, uint16_t* index2);
uint16_t DclGridPresent(uint32_t grid, uint16_t index1, uint16_t index2, bool* present);
uint16_t DclGridRead(uint32_t grid, uint16_t index1, uint16_t index2, CritCell* cell);
uint16_t DclGridReadSized(uint32_t grid, uint16_t index1, uint16_t index2, CritCell* cell);
uint16_t DclGridReadStored(uint32_t grid, uint16_t index1, uint16_t index2, CritCellStored* cell);
// DclGridDestroy: ordinal 2; 57648 on failure. Clears the handle.
uint16_t DclGridDestroy(uint32_t* grid);

// ---------------------------------------------------------------------------
// Heap blocks of the retriever in the criteria library. DclAlloc answers a
// zeroed block or null when memory is short (or the size passes 16 bits).
void* DclAlloc(size_t size);
void DclFree(void* block);
char* DclStrDup(const char* text);
void DclStrFree(char* text);

// Doubly linked heap lists: previous at offset 0, next at offset 4. The
// owners are packed records whose heads may lie unaligned, so a list is
// changed through its head's value: each routine answers the new head.
struct DclLink {
  DclLink* previous;
  DclLink* next;
};
void* DclListAppend(void* head, void* node);
// Unlinks the node and frees it.
void* DclListRemove(void* head, void* node);
void DclListFreeAll(void* head);

// Host-pool items (the table chains handed to the caller).
void* DclPoolItemAlloc(uint16_t size, uint16_t slot);
void* DclPoolItemPtr(void* item);
void DclPoolItemFree(void* item, uint16_t size);
void DclChainAppend(void** last, void* item);
// Frees a chain of pool items from its head (the caller clears the head).
void DclChainFree(void* head, uint16_t size);

// ---------------------------------------------------------------------------
// Host binding. DclHostBind keeps the record and takes the gate (+60) when
// the settings word at 16 is non-zero, else the direct entry (+56).
void DclHostBind(HostEnvRecord* env, const uint8_t* settings);
void DclHostUnbind();
HostGateEntry DclHostEntry();

// The host services the retriever calls, with their argument size in
// 16-bit words where far pointers take two, by the subsystem that serves
// them.
#define DCL_HOST_SERVICES(X)                                                                          \
  /* core services */                                                                                 \
  X(kHsStrCompareNoCase, 4) X(kHsTextMbcsToAnsi, 5) X(hs::kUndoReplaying, 0) X(hs::kMakeRangeDesc, 6) \
  X(hs::kRangeParse, 6) X(hs::kUndoState, 0) X(hs::kUndoClear, 1) X(kHsSlotAlloc, 3) X(kHsMemFree, 3) \
  X(kHsMemAlloc, 2) X(kHsMemFreeOk, 4) X(kHsCharReadNext, 2) X(kHsCharFind, 4) X(hs::kTextById, 1)    \
  X(kHsCharCaseMap, 3) X(kHsCharFindCaseless, 4) X(kHsCharFindLast, 6) X(kHsCharBefore, 4)            \
  /* worksheet engine */                                                                              \
  X(hs::kVsDropOne, 0) X(hs::kVsDropMany, 1) X(hs::kVsPopShort, 0) X(hs::kVsPushLong, 2)              \
  X(hs::kVsPushShort, 1) X(hs::kRangeChangeAttrs, 6) X(hs::kAttrStripRead, 6)                         \
  X(hs::kRangeApplyFontChange, 6) X(hs::kRangeApplyStyle, 6) X(hs::kAttrMakeForStyle, 11)             \
  X(hs::kCellStyleAndFont, 13) X(hs::kAttrFontGet, 3) X(hs::kCellStyleRecordGet, 5)                   \
  X(hs::kTextToNumberFmt, 5) X(hs::kNameItemKey, 2) X(hs::kRangeRefMakeAddrsIn, 9)                    \
  X(hs::kArgRowCount, 2) X(hs::kArgColumnCount, 2) X(hs::kArgSheetCount, 2) X(hs::kRangeErase, 2)     \
  X(hs::kArgIsNotPlainRange, 2) X(hs::kExtCellPushValue, 4) X(hs::kRefTextParse, 5)                   \
  X(hs::kNameItemUndefine, 2) X(hs::kArgRangeStart, 2) X(hs::kArgRangeEnd, 2) X(hs::kRefNameText, 2)  \
  X(hs::kValueTag, 2) X(hs::kRangeDescToText, 6) X(hs::kRangeMove, 4) X(hs::kRangeCheckProtected, 2)  \
  X(hs::kNameItemDrop, 2) X(hs::kRefInnerRange, 2) X(hs::kRefRetain, 3) X(hs::kRangeNameFind, 5)      \
  X(hs::kCellPushValueAt, 2) X(hs::kCellPutStackValue, 2) X(hs::kCellContentClass, 2)                 \
  X(hs::kCellCheckProtected, 2) X(hs::kVsTopType, 0) X(hs::kVsCompare, 1) X(hs::kVsPushStringCopy, 2) \
  X(hs::kVsPeekSlot, 1)                                                                               \
  /* command engine */                                                                                \
  X(hs::kCellEntryTakeError, 0) X(hs::kCellEntryStore, 4)                                             \
  /* worksheet windows */                                                                             \
  X(hs::kWindowsDisplayThaw, 0) X(hs::kWindowsDisplayFreeze, 0) X(hs::kDisplayFrozenGet, 0)           \
  X(hs::kCurrentSheet, 0) X(hs::kSelectionClearEntry, 0) X(hs::kFileGoTo, 1)                          \
  X(hs::kSelectionRangeAdd, 2) X(hs::kCellPointerAddress, 0) X(hs::kCellPointerGoTo, 2)               \
  /* sheet and data commands */                                                                       \
  X(hs::kSortKeyGet, 5) X(hs::kSortDataRangeSet, 3) X(hs::kSortKeySet, 5) X(hs::kSortDataRangeGet, 2) \
  X(hs::kSortResetCommand, 0) X(hs::kSortNextExtraKeyGet, 0)                                                \
  /* worksheet files */                                                                               \
  X(hs::kFileCount, 0) X(hs::kWorkingDirText, 0) X(hs::kBentoReadValueData, 6)                        \
  X(hs::kBentoWriteValueData, 6) X(hs::kBentoOpenValue, 5) X(hs::kFileIoPendingMessageSet, 0)         \
  X(hs::kPathFromText, 4) X(hs::kPathGetDirText, 5) X(hs::kFileSheetCount, 1)                         \
  X(hs::kFileFirstSheet, 1) X(hs::kFileNameText, 6) X(hs::kFileBySheet, 1) X(hs::kCurrentFile, 0)     \
  X(hs::kFileGetNameText, 3) X(hs::kFileNextId, 1) X(hs::kFileFindByPath, 4)                          \
  X(hs::kFileSetChanged, 2) X(hs::kPathApplyDefaults, 3) X(hs::kFileResetChanged, 1)                  \
  X(kHsSlotPtrSet, 3) X(kHsSlotPtrRead, 1)                                                            \
  /* database and query */                                                                            \
  X(hs::kQueryDispatch, 4) X(hs::kCriterionCompile, 13) X(hs::kCriterionRelocate, 4)                  \
  X(hs::kCriterionToText, 12) X(hs::kCriterionFieldsEnum, 12) X(hs::kDbCursorMove, 3)                 \
  X(hs::kQueryStateRun, 2) X(hs::kQueryStateActionB, 0) X(hs::kQueryStateActionA, 0)                  \
  /* data exchange */                                                                                 \
  X(hs::kExchangeBlockGrow, 3) X(hs::kHugeMemMove, 6) X(hs::kServerItemUpdate, 5)                     \
  /* add-in host */                                                                                   \
  X(hs::kValueFormatToText, 17) X(hs::kAddinRangeNameEnum, 5) X(hs::kAddinRangeNameCount, 1)          \
  X(hs::kAddinTextToValue, 7)

struct DclHostService {
  uint16_t number;
  uint16_t words;
  const char* name;   // the constant's name in hostapi/
};
#define DCL_HOST_ROW(n, w) DclHostService{n, w, #n},
inline constexpr DclHostService kDclHostServices[] = {DCL_HOST_SERVICES(DCL_HOST_ROW)};
#undef DCL_HOST_ROW
inline constexpr size_t kDclHostServiceCount = sizeof kDclHostServices / sizeof kDclHostServices[0];

// The listed argument words of a service; 0xFFFF when it is not listed.
constexpr uint16_t DclHostWords(uint16_t number) {
  for (const DclHostService& s : kDclHostServices)
    if (s.number == number) return s.words;
  return 0xFFFF;
}

template <class T>
constexpr uint16_t DclFarWords() {
  if constexpr (std::is_pointer_v<T>) return 2;
  else return static_cast<uint16_t>((sizeof(T) + 1) / 2);
}
// Calls the bound host entry; 0 without one.
HostResult DclHostCallWords(uint16_t number, uint16_t count, const uint16_t* words);
// DclHost<N>(args...): the one-service stub of service N. The arguments go
// first one deepest, as the host's convention lays them out; a stub whose
// arguments disagree with the table does not compile.
template <uint16_t N, class... A>
HostResult DclHost(A... a) {
  static_assert(DclHostWords(N) != 0xFFFF, "a service the retriever does not list");
  static_assert(DclHostWords(N) == (0 + ... + DclFarWords<A>()), "arguments other than the table lists");
  hostcall::Pack<A...> p(a...);
  return DclHostCallWords(N, p.count, p.words);
}

// Host services the retriever's own records use.
uint32_t DclNameKey(const char* name);
bool DclSameName(const char* a, const char* b);

// ---------------------------------------------------------------------------
// The engine's pending error and the export layer.
void DclEngineSetError(DclEngine* e, uint16_t code, uint32_t detail = 0, uint16_t second = 0);
inline uint16_t DclFail(DclEngine* e, uint16_t code, uint16_t second = 0) {
  DclEngineSetError(e, code, 0, second);
  return code;
}
// DclRecordError: with code 0 the engine's pending error is copied into the
// record (53584 when there is no engine); else the kind and code are
// recorded as the interface layer's own.
uint16_t DclRecordError(DclSession* s, uint8_t kind, uint32_t detail, uint32_t code);
void DclCursorReset(DclSession* s);
// DclEngineOf: the engine of the library's live session, null for any other
// pointer (a finished or forged session is never read). The pending error
// is cleared, so that only this export's failure is recorded.
DclEngine* DclEnter(DclSession* s);
// Opens an entry point on its session's engine; the entry fails without one.
#define DCL_ENGINE(s)         \
  DclEngine* e = DclEnter(s); \
  if (e == nullptr) return kDclFailed
// The pattern: 0 passes; a failure is recorded from the engine and 1.
uint16_t DclFinishExport(DclSession* s, uint16_t worker);

// Cursor protocol over an engine array.
uint16_t DclIterFirst(DclSession* s, DclListCursor* c, void** array, uint16_t count, DclEntry* out);
uint16_t DclIterNext(DclSession* s, DclListCursor* c, void** array, uint16_t count, DclEntry* out);

// ---------------------------------------------------------------------------
// Queries.
uint16_t DclCurrentQuery(DclEngine* e, DclQueryRec** q);
// DclQueryLookup: 11332 when there are no queries or the handle is not in
// the table; 57666 for a logically deleted query.
uint16_t DclQueryLookup(DclEngine* e, DclHandle h, DclQueryRec** q);
uint16_t DclQueryNew(DclEngine* e);
// DclQueryNameSet: 11336 when a query of the current file that is not
// logically deleted has the name.
uint16_t DclQueryNameSet(DclEngine* e, DclQueryRec* q, const char* name);
uint16_t DclQueryTableRebuild(DclEngine* e);
void DclMarkFileChanged(DclEngine* e, DclQueryRec* q);
// DclFileQueryAdd: enters query index `index` in the per-file list of the
// file (the list made when the file has none); 11313 when memory is short.
uint16_t DclFileQueryAdd(DclEngine* e, int16_t fileId, uint16_t index);
DclFileQueries* DclFileQueriesOf(DclEngine* e, int16_t fileId);

// Fields.
uint16_t DclFieldLookup(DclEngine* e, DclHandle h, DclQueryRec** q, DclFieldRec** f);
// DclFieldAdd: appends a field of a table to a query (the table layer's
// routine); its name, key, form and index set, not shown.
uint16_t DclFieldAdd(DclEngine* e, DclQueryRec* q, DclTableRec* table, const char* name, uint16_t form,
                     DclFieldRec** made);
uint16_t DclFieldArrayRebuild(DclQueryRec* q);
// DclFieldRefText: the field's reference text in a form into the buffer;
// 11315 when it does not fit.
uint16_t DclFieldRefText(DclFieldRec* f, uint16_t form, char* buffer, size_t size);
void DclFieldFree(DclFieldRec* f);
void DclFieldsFreeAll(DclQueryRec* q);

// ---------------------------------------------------------------------------
// Services of the retriever's later layers, called here behind their final
// names (standin_dcl.cpp answers for those not built).
// Output upkeep: brings the query's output range up to date.
uint16_t DclOutputUpdate(DclEngine* e, DclQueryRec* q);
// Sets the query's output ranges up again from its row span.
uint16_t DclOutputRanges(DclEngine* e, DclQueryRec* q);
// Renews the query's output binding.
uint16_t DclOutputRebind(DclEngine* e, DclQueryRec* q);
// The heading cell of the output column: 0 with its text, else the heading
// could not be read (the alias is then left as it is).
uint16_t DclHeadingGet(DclEngine* e, DclQueryRec* q, uint16_t column, char* text, size_t size);
uint16_t DclHeadingSet(DclEngine* e, DclQueryRec* q, uint16_t column, const char* text);
// The heading text of a table's column (1 and up), for field lists; the
// first and the last call of a list say so.
uint16_t DclTableColumnHeading(DclEngine* e, DclTableRec* t, uint16_t column, bool first, bool last, char* text,
                               size_t size);
uint16_t DclTableColumnCount(DclEngine* e, DclTableRec* t, uint16_t* count);
// Removes one input table of a query.
uint16_t DclTableRemove(DclEngine* e, DclQueryRec* q, DclTableRec* t);
// Releases a criteria grid with the compiled operands of its cells.
uint16_t DclCriteriaRelease(DclEngine* e, uint32_t* grid);
// Whether a computed field of the query uses the criteria (11351) or join
// criteria (11350); 0 when not.
uint16_t DclCriteriaUseField(DclEngine* e, DclQueryRec* q, DclFieldRec* f);
// Compiles an expression into a 1,100-byte block / turns it into text.
uint16_t DclCompileWorker(DclEngine* e, DclQueryRec* q, const char* text, uint8_t* code, uint16_t* length);
uint16_t DclDecompileWorker(DclEngine* e, DclQueryRec* q, const uint8_t* code, char* text, size_t size);
// Searches compiled code for fields (service 587 with the field-reference
// callback): 0 and whether a field that `match` accepts is used.
using DclFieldMatch = bool (*)(const DclFieldRec* f, const void* context);
uint16_t DclExprSearch(DclEngine* e, DclQueryRec* q, const uint8_t* code, uint16_t mode, DclFieldMatch match,
                       const void* context, bool* used);
// The output range's first column; false without an output range.
bool DclOutputFirstColumn(DclEngine* e, DclQueryRec* q, uint16_t* column);

// ---------------------------------------------------------------------------
// Criteria upkeep, compilation and the field-reference callback.

// The program's criteria services and criteria cells carry a field as a
// 32-bit handle: the low half of the field record's address, told apart
// within one query's fields.
uint32_t DclFieldToken(const DclFieldRec* f);
DclFieldRec* DclFieldOfToken(const DclQueryRec* q, uint32_t token);
// The routine the program's criteria services call back for each field
// operand (context: the engine).
uint16_t DclFieldRefCallback(void* context, uint16_t stop, uint16_t mode, uintptr_t a, uintptr_t b, uintptr_t c);
using DclFieldRefRoutine = decltype(&DclFieldRefCallback);
// The first cell of the query's output table, 0 when it has none.
uint32_t DclOutputBase(DclEngine* e, const DclQueryRec* q);
// Turns compiled code into text for keeping (fields by their full names).
uint16_t DclDecompileForStore(DclEngine* e, DclQueryRec* q, const uint8_t* code, char* text, size_t size);
// Releases what compilation attached to compiled code (11347 with the
// program's code as second code).
uint16_t DclCleanupWorker(DclEngine* e, DclQueryRec* q, const uint8_t* code);
// The query's next temporary range name: the character 25, "QD" and two
// five-digit numbers.
uint16_t DclTempRangeName(DclEngine* e, DclQueryRec* q, char* text, size_t size);

// Compiles a computed field's text into a new code block; the field keeps
// no code when it fails.
uint16_t DclFieldCompile(DclEngine* e, DclQueryRec* q, DclFieldRec* f);
uint16_t DclCriteriaToText(DclEngine* e, uint16_t index);
uint16_t DclCriteriaCompile(DclEngine* e, uint16_t index);
// Moves the compiled expressions of a grid from one place to another;
// nothing when both lie on one sheet.
uint16_t DclCriteriaMove(DclEngine* e, uint32_t grid, uint32_t oldPlace, uint32_t newPlace);
// 11350 (join criteria) or 11351 (criteria) when a cell of the grid uses
// the field.
uint16_t DclFieldInCriteria(DclEngine* e, DclQueryRec* q, uint32_t grid, DclFieldRec* f);

// Query definitions: the queries of the current file written to and read
// from its container, and one query's record stream (to the current
// container value, or to a clip buffer when one is given).
uint16_t DclWriteQueryDefs(DclEngine* e);
uint16_t DclReadQueryDefs(DclEngine* e);
uint16_t DclWriteQueryValue(DclEngine* e, uint16_t index, uint32_t* length, void* clip);

// The reactions to worksheet events: 0, or 1 with the engine's pending
// error set.
uint16_t DclEventReactFirst(DclEngine* e, const void* event, uint32_t a, uint32_t b);
uint16_t DclEventReactSecond(DclEngine* e, const void* event, uint32_t a, uint32_t b);
uint16_t DclEventReactThird(DclEngine* e, const void* event, uint32_t a, uint32_t b);
uint16_t DclEventReactFourth(DclEngine* e, const void* event, uint32_t a, uint32_t b);

// Cell values through the program's value stack.
uint16_t DclCellPutValue(DclEngine* e, uint32_t cell, const char* text);
uint16_t DclCellPutEntry(DclEngine* e, uint32_t cell, const char* text);
uint16_t DclCellGetText(DclEngine* e, uint32_t cell, char* text, size_t room);

namespace dclcode {
constexpr uint16_t kComputedNotAField = 9257;
constexpr uint16_t kNoSuchTable = 9258;
constexpr uint16_t kClipShort = 11323;
constexpr uint16_t kClipGrow = 11324;
constexpr uint16_t kDefUnreadable = 11325;
constexpr uint16_t kCellValue = 57631;
}  // namespace dclcode

// ---------------------------------------------------------------------------
// The table layer, the input and output tables and the query runs
// (tablelayer.cpp, iotables.cpp, run.cpp).
namespace dclcode {
constexpr uint16_t kCannotRenewName = 11279;
constexpr uint16_t kColumnsDiffer = 11311;
constexpr uint16_t kNotATable = 11318;
constexpr uint16_t kSortFailed = 11319;
constexpr uint16_t kOverlapsInput = 11322;
constexpr uint16_t kOutsideRefused = 11331;
constexpr uint16_t kOverlapsOutput = 11338;
constexpr uint16_t kNotRenewed = 11339;
constexpr uint16_t kNoRecordsWarning = 11345;
constexpr uint16_t kSeveralSheets = 11353;
constexpr uint16_t kQueryReported = 11354;
constexpr uint16_t kRangeNoName = 57617;
constexpr uint16_t kProtectedCell = 9284;
constexpr uint16_t kNoMoreRecords = 9225;
}  // namespace dclcode

// Reference kinds as the table layer tells them apart (the low nibble of a
// reference record's first byte).
enum : uint16_t {
  kRefKindName = 3,
  kRefKindItem = 4,
  kRefKindFileRange = 6,
  kRefKindFileName = 7,
  kRefKindTempItem = 8,
  kRefKindUndefined = 10,
  kRefKindOutside = 11,
  kRefKindAlias = 12,
  kRefKindMissing = 14,
  kRefKindInline = 15,
};
uint16_t DclRefKind(const void* ref);
// Packed cell addresses: column in the high byte, then the sheet, then the
// row in the low word.
inline uint16_t DclAddrColumn(uint32_t a) { return static_cast<uint16_t>(a >> 24); }
inline uint16_t DclAddrSheet(uint32_t a) { return static_cast<uint16_t>((a >> 16) & 0xFF); }
inline uint16_t DclAddrRow(uint32_t a) { return static_cast<uint16_t>(a & 0xFFFF); }
inline uint32_t DclAddr(uint16_t column, uint16_t sheet, uint16_t row) {
  return (static_cast<uint32_t>(column) << 24) | (static_cast<uint32_t>(sheet & 0xFF) << 16) | row;
}
constexpr uint32_t kDclNoAddr = 0xFFFFFFFFu;
constexpr uint16_t kDclLastRow = 8191;

// The program's range descriptor: what it turns into range text and what
// its engine reads input and output ranges from.
#pragma pack(push, 1)
struct RangeDesc {
  uint8_t type;
  uint8_t flags;
  uint32_t start;
  uint32_t end;
};
#pragma pack(pop)
static_assert(sizeof(RangeDesc) == 10);
// First and last cell of a range reference; kDclNoAddr without one.
inline uint32_t DclRefStart(const void* ref) {
  return ref != nullptr ? static_cast<uint32_t>(DclHost<hs::kArgRangeStart>(ref)) : kDclNoAddr;
}
inline uint32_t DclRefEnd(const void* ref) {
  return ref != nullptr ? static_cast<uint32_t>(DclHost<hs::kArgRangeEnd>(ref)) : kDclNoAddr;
}

// Query option bits of the table layer.
enum : uint8_t { kQueryOptOutputResolved = 0x01 };
// Flags of DclResolveTables.
enum : uint16_t {
  kResolveInputs = 1,
  kResolveOutput = 2,
  kResolveFindFiles = 4,
  kResolveKeepOtherNames = 0x10,
};
enum : uint16_t { kCheckInput = 1, kCheckOutput = 2 };

#pragma pack(push, 1)
// One collected value of a field: (text length + 11) bytes.
struct DclCollected {
  DclCollected* previous;
  DclCollected* next;
  uint16_t length;
  char text[1];
};
struct DclSavedSortKey {
  uint32_t start;
  uint32_t end;
  uint16_t number;
  uint16_t order;
  uint16_t second;
};
// The run's fields at the start of the engine's rest.
struct DclRunFields {
  const void* prepared;        // the prepared output range
  const void** heldInputs;     // held by an extract for modify
  struct DclQueryState* heldState;
  struct DclQueryCallback* heldCallback;
  uint32_t sortStart;
  uint32_t sortEnd;
  uint16_t savedKeyCount;
  DclSavedSortKey* savedKeys;
};
#pragma pack(pop)
static_assert(sizeof(DclCollected) == 11 + 2 * kDclPtrGrowth);
static_assert(sizeof(DclRunFields) <= sizeof(DclEngine::rest));
inline DclRunFields* DclRun(DclEngine* e) { return reinterpret_cast<DclRunFields*>(e->rest); }

uint16_t DclTableReference(DclEngine* e, DclQueryRec* q, DclTableRec* t, const void** ref);
uint16_t DclCheckTableRange(DclEngine* e, const void* ref, uint16_t mode);
uint16_t DclFillTableRecord(DclEngine* e, DclTableRec* t, const void* ref);
uint16_t DclResolveTable(DclEngine* e, DclQueryRec* q, DclTableRec* t);
uint16_t DclResolveOutputTable(DclEngine* e, DclQueryRec* q, DclTableRec* t);
uint16_t DclResolveTables(DclEngine* e, DclQueryRec* q, uint16_t flags);
uint16_t DclRenewOutputBinding(DclEngine* e, DclQueryRec* q, bool* renewed);
uint16_t DclAddTable(DclEngine* e, DclQueryRec* q, const DclTableRec* t, DclTableRec** made);
uint16_t DclReplaceTable(DclEngine* e, DclQueryRec* q, const DclTableRec* replacement, const DclTableRec* old);
// Removes the input table at a position (1 and up).
uint16_t DclRemoveTable(DclEngine* e, DclQueryRec* q, uint16_t position);
void DclTableTextsFree(DclTableRec* t);
uint16_t DclCollectValues(DclEngine* e, DclQueryRec* q, DclFieldRec* f);
// 1 when the list was empty before or has become empty.
uint16_t DclNextCollectedValue(DclEngine* e, DclQueryRec* q, char* buffer, size_t size);
void DclCollectedFree(DclQueryRec* q);
// Hands a collected value (mode 3 of the field-reference callback) or the
// sample value (mode 4) to the query; `more` becomes 0 when the caller is
// to stop.
uint16_t DclCollectedAdd(DclEngine* e, DclQueryRec* q, const char* text, int16_t* more);
uint16_t DclSampleSet(DclEngine* e, DclQueryRec* q, const char* text, int16_t* more);

// The query runs.
#pragma pack(push, 1)
struct DclQueryCallback {
  uint32_t criteria;
  uint32_t joinCriteria;
  DclEngine* engine;
  DclFieldRefRoutine fieldCallback;
};
struct DclQueryState {
  const void** inputs;
  const void* output;
  uint8_t mode;               // 3; 4 before an update
  DclQueryCallback* callback;
  uint8_t reserved13[16];
  uint16_t written;           // records written to the output
  uint8_t reserved31[2];
  const void* found;          // the range of the record found
};
#pragma pack(pop)
static_assert(offsetof(DclQueryState, callback) == 9 + 2 * kDclPtrGrowth);
static_assert(offsetof(DclQueryState, written) == 29 + 3 * kDclPtrGrowth);
static_assert(offsetof(DclQueryState, found) == 33 + 3 * kDclPtrGrowth);
static_assert(sizeof(DclQueryState) == 37 + 4 * kDclPtrGrowth);
static_assert(sizeof(DclQueryCallback) == 16 + 2 * kDclPtrGrowth);
// Action codes of a run.
enum DclActionCode : uint16_t {
  kActExtract = 11,
  kActExtractUnique = 12,
  kActFind = 13,
  kActDelete = 14,
  kActExtractForModify = 15,
  kActAppend = 16,
  kActUpdate = 17,
  kActCollect = 18,
  kActSample = 19,
};
uint16_t DclRunAction(DclEngine* e, uint16_t code);
uint16_t DclRunQuery(DclEngine* e, DclQueryRec* q, const void** inputs, const void* output, uint32_t criteria,
                     uint32_t join, uint16_t code);
// Lets go of what an extract for modify holds.
void DclRunRelease(DclEngine* e);
