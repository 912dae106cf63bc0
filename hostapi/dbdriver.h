// The outside-database interface: the driver-manager library the program
// opens once as its GAB session and binds by ordinals 1 to 16, and the
// driver objects the library hands out, whose method tables the drivers own.
//
// Far pointers of the original interface are native pointers here, so the
// records keep their field order and the offsets below are ours; the one
// block addressed by byte offsets (the capabilities block) keeps its size.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------
// Result codes
// ---------------------------------------------------------------------------

using DriverResultCode = int16_t;

constexpr DriverResultCode kDrvOk = 0;
constexpr DriverResultCode kDrvUnsupported = 1;    // the driver does not offer it
constexpr DriverResultCode kDrvStaleObject = 4;    // a handle or object already closed
constexpr DriverResultCode kDrvFailed = 5;         // the database refused; see the error text
constexpr DriverResultCode kDrvBadRequest = 6;     // a malformed argument from the caller
constexpr DriverResultCode kDrvNoMemory = 10;
constexpr DriverResultCode kDrvNoLibrary = 12;     // a driver module that cannot be loaded
constexpr DriverResultCode kDrvEnd = 14;           // end of an enumeration, catalog or fetch
constexpr DriverResultCode kDrvTableNotFound = 43;
// The program's own codes, passed through every mapping unchanged.
constexpr DriverResultCode kDrvReported = 3;
constexpr DriverResultCode kDrvShownInBox = 11354;

// ---------------------------------------------------------------------------
// The GAB host record handed to entry 1, and its error buffer
// ---------------------------------------------------------------------------

constexpr uint16_t kGabHostSignature = 0x0044;
constexpr int kGabErrorBufferSize = 237;
constexpr int kDriverConnectErrorSize = 256;
constexpr char kGabReleaseText[] = "VLXW Release 4.00.00";

using GabPoolAllocFn = void* (*)(uint32_t size, uint16_t reg);
using GabPoolFreeFn = int16_t (*)(void* block, uint32_t size);
using GabPointerSetFn = void* (*)(void* pointer, uint16_t index);
using GabDataSegmentFn = uint16_t (*)(uint16_t, uint16_t, uint16_t);
using GabMemAllocFn = void* (*)(uint32_t size);
using GabMemFreeFn = void (*)(void* block, uint32_t size);
using GabToolLoadFn = int16_t (*)(const char* name, void** record, uint32_t* value);
using GabToolFreeFn = int16_t (*)(void* record);
using GabRunCommandFn = int16_t (*)(const char* command);
using GabToolBindFn = int16_t (*)(const char* name, void** record, uint16_t count, void** entries);
using GabTextFn = const char* (*)();

struct GabHostRecord {
  uint16_t signature;        // kGabHostSignature
  uint16_t version;          // 4
  uint16_t display;          // a byte of the host's display settings
  uint16_t reserved6;
  uint16_t eight;            // 8
  uint16_t modeWord;         // 0x4000 or 0x8000
  uint32_t zero12;
  uint16_t blockLimit;       // the size limit of add-in blocks
  uint16_t zero18;
  const char* releaseText;   // kGabReleaseText
  void* zero24;
  const char* dataFilePath;  // the manager's data file (DOS or host path), or null
  GabPoolAllocFn poolAlloc;
  GabPoolFreeFn poolFree;
  GabPointerSetFn pointerSet;
  GabDataSegmentFn dataSegment;
  GabMemAllocFn memAlloc;
  GabMemFreeFn memFree;
  GabToolLoadFn toolLoad;
  GabToolFreeFn toolFree;
  GabRunCommandFn runCommand;
  uint32_t marker;
  uint16_t two;              // 2
  GabToolBindFn toolBind;
  GabToolFreeFn toolFree2;
  GabTextFn countryDriverName;
  GabTextFn personalDir;
  GabTextFn programDir;
};
static_assert(offsetof(GabHostRecord, blockLimit) == 16);
static_assert(offsetof(GabHostRecord, releaseText) == 24);
static_assert(offsetof(GabHostRecord, dataFilePath) == 40);
static_assert(offsetof(GabHostRecord, poolAlloc) == 48);
static_assert(offsetof(GabHostRecord, runCommand) == 112);
static_assert(offsetof(GabHostRecord, marker) == 120);
static_assert(offsetof(GabHostRecord, two) == 124);
static_assert(offsetof(GabHostRecord, toolBind) == 128);
static_assert(offsetof(GabHostRecord, programDir) == 160);
static_assert(sizeof(GabHostRecord) == 168);

// ---------------------------------------------------------------------------
// Enumeration entries and error information
// ---------------------------------------------------------------------------

constexpr uint16_t kListEntryUnusable = 0x4000;      // word 0, bit 14
constexpr uint16_t kListFlagMode1 = 0x0010;          // flag word bits 4..7: modes 1..4
constexpr uint16_t kListFlagNeedsUser = 0x8000;
constexpr uint16_t kListFlagNeedsPassword = 0x4000;

// What an enumeration handle designates after each successful next entry:
// the handle points at this record (owned by the library, valid until the
// enumeration is closed).
struct DriverListEntry {
  uint16_t word0;
  uint16_t flags;
  const char* name;
  const char* description;
};
static_assert(offsetof(DriverListEntry, flags) == 2);
static_assert(offsetof(DriverListEntry, name) == 8);
static_assert(offsetof(DriverListEntry, description) == 16);

// Zeroed by the caller before method 13 fills it.
struct DriverErrorInfo {
  uint32_t reserved0;
  uint32_t reserved4;
  int32_t nativeCode;        // the database's own (extended) error code
  int32_t status1;           // the driver result code of the failure
  int32_t status2;           // the database's primary error code
  uint32_t reserved20;
  const char* text;          // the driver's message, or null
  uint32_t reserved32;
};
static_assert(offsetof(DriverErrorInfo, nativeCode) == 8);
static_assert(offsetof(DriverErrorInfo, status1) == 12);
static_assert(offsetof(DriverErrorInfo, status2) == 16);
static_assert(offsetof(DriverErrorInfo, text) == 24);

// The character set a driver's texts are in (word at the end of its
// description): the Windows character set.
constexpr uint16_t kDriverCharsetWindows = 1;

struct DriverDescription {
  const char* name;
  const char* secondText;
  const uint16_t* version;   // major, minor
  const char* shortText;
  const char* const* texts;
  uint16_t textCount;
  uint16_t charset;
};
static_assert(offsetof(DriverDescription, secondText) == 8);
static_assert(offsetof(DriverDescription, version) == 16);
static_assert(offsetof(DriverDescription, shortText) == 24);
static_assert(offsetof(DriverDescription, texts) == 32);
static_assert(offsetof(DriverDescription, textCount) == 40);
static_assert(offsetof(DriverDescription, charset) == 42);

// ---------------------------------------------------------------------------
// Driver objects and their methods
// ---------------------------------------------------------------------------

using DriverMethod = void (*)();
constexpr int kDriverMethodSlots = 63;

// A driver connection object (entry 7) or a database object (entry 13):
// the first field is the object's method table.
struct DriverObject {
  const DriverMethod* methods;
};

template <typename Fn>
inline Fn DriverMethodAt(const DriverObject* object, int slot) {
  return reinterpret_cast<Fn>(object->methods[slot]);
}

enum DriverMethodSlot : int {
  // Driver connection object.
  kConnCheck = 11,
  kConnDescription = 12,
  kConnLastError = 13,
  // Database object: the catalog.
  kCatalogOpen = 0,
  kCatalogNextTable = 1,
  kCatalogNextColumn = 2,
  kCatalogAttribute = 3,
  kCatalogClose = 4,
  // Tables.
  kDbCreateTable = 12,
  kDbDropTable = 16,
  kDbDropView = 17,
  kDbCapabilities = 23,
  kDbTypeList = 24,
  kDbTypeName = 25,
  kDbMapType = 26,
  kDbChooseText = 27,
  // Statements and cursors.
  kDbPrepareSelect = 28,
  kDbPrepareSql = 29,
  kDbOpenResult = 30,
  kDbBindColumns = 31,
  kDbReexecute = 33,
  kDbFetch = 34,
  kDbCloseResult = 35,
  kDbFreeCursor = 36,
  kDbDropCursor = 37,
  kDbDeleteCurrent = 46,
  kDbDeleteMatching = 47,
  kDbUpdateCurrent = 48,
  kDbInsertRow = 51,
  kDbTablePairBegin = 52,
  kDbTablePairEnd = 53,
  kDbCommit = 54,
  kDbRollback = 55,
  kDbExecute = 58,
  kDbFreeStatement = 59,
  kDbCommand = 62,
};

// Catalog attributes.
enum CatalogAttribute : uint16_t {
  kAttrTableName = 1,
  kAttrRemarks = 2,
  kAttrColumnCount = 3,
  kAttrDataType = 4,
  kAttrWidth = 5,
  kAttrOwner = 7,
  kAttrColumnName = 8,
  kAttrColumnText9 = 9,
  kAttrColumnText10 = 10,
  kAttrDecimals = 11,
  kAttrTableKind = 12,
};
constexpr uint16_t kTableKindTable = 1;
constexpr uint16_t kTableKindView = 2;

// DriverDataType.
enum DriverDataType : uint8_t {
  kTypeLogical = 1,
  kTypeDouble = 2,
  kTypeText = 17,
  kTypeRawText = 33,
  kTypeDate = 65,
  kTypeTime = 66,
  kTypeDateTime = 67,
};
constexpr uint8_t kTypeAsksMapping = 0x80;   // attribute 4: ask method 26
constexpr uint8_t DriverTypeList[8] = {2, 1, 17, 33, 65, 66, 67, 0};

// Classes of a DriverValue; filter nodes use all three.
constexpr uint16_t kValueClassOperator = 1;
constexpr uint16_t kValueClassField = 2;
constexpr uint16_t kValueClassValue = 3;

// A value, a catalog attribute or a filter node. A text is its length, the
// length plus one and a pointer; an operator node holds its code and three
// operand node indices (0xFFFF absent); a field node the index of its field
// entry. A number (or a date as a driver day number) is a double; a
// logical a 16-bit word; attribute 4 a type byte.
struct DriverValue {
  union {
    double number;
    int16_t integer;
    uint8_t typeByte;
    struct {
      uint16_t length;
      uint16_t lengthPlus1;
      uint32_t pad;
      const char* text;
    } t;
    struct {
      int16_t code;
      int16_t operand[3];
    } op;
    int16_t field;
  } data;
  uint8_t dataType;
  uint8_t isNull;
  uint16_t cls;
};
static_assert(offsetof(DriverValue, data) == 0);
static_assert(sizeof(DriverValue::data) == 16);
static_assert(offsetof(DriverValue, dataType) == 16);
static_assert(offsetof(DriverValue, isNull) == 17);
static_assert(offsetof(DriverValue, cls) == 18);
static_assert(sizeof(DriverValue) == 24);

// Driver codes of filter nodes.
enum FilterCode : int16_t {
  kFilterAnd = 1,
  kFilterOr = 2,
  kFilterNot = 3,
  kFilterEq = 4,
  kFilterNe = 5,
  kFilterLt = 6,
  kFilterGt = 7,
  kFilterLe = 8,
  kFilterGe = 9,
  kFilterListContinue = 12,
  kFilterLike = 14,
};
constexpr int16_t kFilterNoOperand = -1;
// The most nodes a filter may have: the largest block the host serves
// (15,872 bytes) over the node's original 12 bytes.
constexpr int kMaxFilterNodes = 15872 / 12;

struct DriverFieldEntry {
  int16_t table;             // index in the select's table identifications
  int16_t one;               // 1
  const char* column;
};
static_assert(offsetof(DriverFieldEntry, column) == 8);
static_assert(sizeof(DriverFieldEntry) == 16);

struct OutsideTableId {
  const char* owner;         // null without owner
  const char* table;
  const char* third;
  uint16_t zero;
};
static_assert(offsetof(OutsideTableId, table) == 8);
static_assert(offsetof(OutsideTableId, third) == 16);
static_assert(offsetof(OutsideTableId, zero) == 24);

struct OutsideSelectDesc {
  const OutsideTableId* tables;
  const DriverFieldEntry* fields;
  const DriverValue* filter;      // node 0 is the root; null without filter
  const uint16_t* indexList;      // count, then 0 .. count-1 over the output fields
  uint16_t tableCount;
  uint16_t fieldCount;
  uint16_t distinct;
};
static_assert(offsetof(OutsideSelectDesc, fields) == 8);
static_assert(offsetof(OutsideSelectDesc, filter) == 16);
static_assert(offsetof(OutsideSelectDesc, indexList) == 24);
static_assert(offsetof(OutsideSelectDesc, tableCount) == 32);
static_assert(offsetof(OutsideSelectDesc, fieldCount) == 34);
static_assert(offsetof(OutsideSelectDesc, distinct) == 36);

// One column of a fetched row (method 34). A text stays valid until the
// next fetch on the cursor.
constexpr int16_t kColumnValue = 0;
constexpr int16_t kColumnNull = -2;
struct DriverColumnBuffer {
  union {
    int16_t integer;
    double number;
    const char* text;
  } data;
  int16_t status;
  uint8_t reserved[5];
  uint8_t dataType;
};
static_assert(offsetof(DriverColumnBuffer, status) == 8);
static_assert(offsetof(DriverColumnBuffer, dataType) == 15);
static_assert(sizeof(DriverColumnBuffer) == 16);

// The row-buffer area the caller gives at bind time (method 31); the
// driver fills it with its column buffers, one per result column.
struct DriverRowBuffers {
  DriverColumnBuffer* columns;
  uint16_t count;
  uint16_t reserved[3];
};
static_assert(sizeof(DriverRowBuffers) == 16);

// A column of a table to create (method 12).
struct ColumnDefinition {
  const char* name;
  const char* text6;
  const char* text4;
  const char* text5;
  uint16_t width;
  uint16_t decimals;
  uint8_t type;
  uint8_t zero;
};
static_assert(offsetof(ColumnDefinition, text6) == 8);
static_assert(offsetof(ColumnDefinition, text4) == 16);
static_assert(offsetof(ColumnDefinition, text5) == 24);
static_assert(offsetof(ColumnDefinition, width) == 32);
static_assert(offsetof(ColumnDefinition, decimals) == 34);
static_assert(offsetof(ColumnDefinition, type) == 36);

// The capabilities block (method 23): 16-bit words at the byte offsets
// named, little-endian.
constexpr int kCapabilitiesSize = 128;
enum CapabilityWord : int {
  kCapOperatorMask = 2,
  kCapDropView = 4,
  kCapTableDdl = 6,
  kCapTableOps = 18,
  kCapCatalog = 26,
  kCapOperands = 34,
  kCapOperators38 = 38,
  kCapOperators42 = 42,
  kCapOperators46 = 46,
  kCapOperators50 = 50,
  kCapOperators54 = 54,
  kCapOperators56 = 56,      // a double word
  kCapOperators62 = 62,
  kCapDistinctWord = 70,
  kCapSqlText = 78,
  kCapTransactions = 82,
};
inline uint16_t CapabilityWordGet(const uint8_t* block, int offset) {
  return static_cast<uint16_t>(block[offset] | (block[offset + 1] << 8));
}

// ---------------------------------------------------------------------------
// The driver-manager library's entries (ordinals 1 to 16)
// ---------------------------------------------------------------------------

enum DriverManagerEntry : int {
  kDmOpen = 1,
  kDmClose = 2,
  kDmDriverEnumOpen = 3,
  kDmDriverEnumOpenNamed = 4,
  kDmDriverEnumNext = 5,
  kDmDriverEnumClose = 6,
  kDmConnect = 7,
  kDmDisconnect = 8,
  kDmDatabaseEnumOpen = 9,
  kDmDatabaseEnumOpenNamed = 10,
  kDmDatabaseEnumNext = 11,
  kDmDatabaseEnumClose = 12,
  kDmDatabaseOpen = 13,
  kDmDatabaseClose = 14,
  kDmEntries = 16,
};

using DmOpenFn = DriverResultCode (*)(GabHostRecord* host, char* error);
using DmCloseFn = DriverResultCode (*)(GabHostRecord* host);
using DmDriverEnumOpenFn = DriverResultCode (*)(uint32_t reserved, const char* name, void** handle,
                                                GabHostRecord* context);
using DmEnumNextFn = DriverResultCode (*)(void* handle);
using DmEnumCloseFn = DriverResultCode (*)(void* handle);
using DmConnectFn = DriverResultCode (*)(uint32_t reserved, const char* driver, const char* user,
                                         const char* password, uint16_t mode, DriverObject** connection,
                                         char* error, uint16_t errorSize, GabHostRecord* context);
using DmDisconnectFn = DriverResultCode (*)(DriverObject* connection);
using DmDatabaseEnumOpenFn = DriverResultCode (*)(DriverObject* connection, uint32_t reserved, const char* name,
                                                  void** handle);
using DmDatabaseOpenFn = DriverResultCode (*)(DriverObject* connection, uint32_t reserved, const char* name,
                                              const char* user, const char* password, uint16_t mode,
                                              DriverObject** database);
using DmDatabaseCloseFn = DriverResultCode (*)(DriverObject* database);
using DmReservedFn = DriverResultCode (*)();

// ---------------------------------------------------------------------------
// Method signatures (the object first)
// ---------------------------------------------------------------------------

using ConnCheckFn = DriverResultCode (*)(DriverObject* conn, uint16_t* a, uint16_t* b, uint32_t* value);
using ConnDescriptionFn = DriverResultCode (*)(DriverObject* conn, const DriverDescription** out);
using ConnLastErrorFn = DriverResultCode (*)(DriverObject* conn, DriverObject* database, DriverErrorInfo* out);

using CatalogOpenFn = DriverResultCode (*)(DriverObject* db, void** handle);
using CatalogNextTableFn = DriverResultCode (*)(DriverObject* db, void* handle, const OutsideTableId* id);
using CatalogNextColumnFn = DriverResultCode (*)(DriverObject* db, void* handle, uint32_t reserved);
using CatalogAttributeFn = DriverResultCode (*)(DriverObject* db, void* handle, uint16_t attribute,
                                                DriverValue* out);
using CatalogCloseFn = DriverResultCode (*)(DriverObject* db, void* handle);

using DbCreateTableFn = DriverResultCode (*)(DriverObject* db, const OutsideTableId* id,
                                             const ColumnDefinition* columns, uint16_t count,
                                             const char* creationText);
using DbDropFn = DriverResultCode (*)(DriverObject* db, const OutsideTableId* id);
using DbCapabilitiesFn = DriverResultCode (*)(DriverObject* db, uint8_t* block);
using DbTypeListFn = DriverResultCode (*)(DriverObject* db, const char** out);
using DbTypeNameFn = DriverResultCode (*)(DriverObject* db, uint8_t code, const char** out);
using DbMapTypeFn = DriverResultCode (*)(DriverObject* db, uint8_t type, uint8_t* out);
using DbChooseTextFn = DriverResultCode (*)(DriverObject* db, uint16_t index);

using DbPrepareSelectFn = DriverResultCode (*)(DriverObject* db, const OutsideSelectDesc* desc, uint32_t, uint32_t,
                                               const uint16_t* indexList, void** cursor, uint32_t, uint32_t,
                                               uint32_t, uint32_t);
using DbPrepareSqlFn = DriverResultCode (*)(DriverObject* db, const char* text, void** statement, uint32_t,
                                            uint32_t, uint16_t* hasRows, uint32_t, uint32_t);
using DbOpenResultFn = DriverResultCode (*)(DriverObject* db, void* statement, void** cursor);
using DbBindColumnsFn = DriverResultCode (*)(DriverObject* db, void* cursor, const DriverFieldEntry* fields,
                                             const uint16_t* indexList, DriverRowBuffers* rows,
                                             const OutsideTableId* tables, const uint8_t* typeList);
using DbReexecuteFn = DriverResultCode (*)(DriverObject* db, void* cursor, uint32_t, uint32_t, uint32_t);
using DbFetchFn = DriverResultCode (*)(DriverObject* db, void* cursor, DriverRowBuffers* rows, uint16_t, uint16_t,
                                       uint16_t, uint16_t);
using DbCursorFn = DriverResultCode (*)(DriverObject* db, void* cursor);
using DbFreeCursorFn = DriverResultCode (*)(DriverObject* db, void* cursor, DriverRowBuffers* rows);
using DbDeleteCurrentFn = DriverResultCode (*)(DriverObject* db, const OutsideTableId* id, void* cursor, uint32_t);
using DbDeleteMatchingFn = DriverResultCode (*)(DriverObject* db, const OutsideTableId* id,
                                                const DriverValue* filter, const DriverFieldEntry* fields, uint32_t,
                                                uint32_t, uint32_t);
using DbUpdateCurrentFn = DriverResultCode (*)(DriverObject* db, const OutsideTableId* id, void* cursor,
                                               const DriverFieldEntry* fields, const uint16_t* indexList,
                                               const DriverValue* values, uint32_t, uint32_t);
using DbInsertRowFn = DriverResultCode (*)(DriverObject* db, const OutsideTableId* id,
                                           const DriverFieldEntry* fields, const uint16_t* indexList,
                                           const DriverValue* values, uint32_t, uint32_t, uint32_t, uint32_t,
                                           uint32_t, uint32_t);
using DbTablePairFn = DriverResultCode (*)(DriverObject* db, const OutsideTableId* id);
using DbTransactionFn = DriverResultCode (*)(DriverObject* db);
using DbExecuteFn = DriverResultCode (*)(DriverObject* db, void* statement, uint32_t, uint32_t, uint32_t);
using DbFreeStatementFn = DriverResultCode (*)(DriverObject* db, void* statement, uint32_t, uint32_t, uint32_t,
                                               uint32_t);
using DbCommandFn = DriverResultCode (*)(DriverObject* db, const char* text);
