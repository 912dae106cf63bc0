// The add-in driver's side of the program: the 16 driver entries of the
// add-in interface library (bound by ordinal), the records the program and
// the library share - the driver record, the add-in records of its list, the
// driver-callback table, the automatic-start list nodes - and an add-in's
// host environment data, which the program keeps as one of its module
// records.
//
// Far pointers are native pointers here, so the 16-bit offsets become ours:
// the fields keep their order and meaning, and the offsets that other code
// reads by position are fixed below with static_assert.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hostenv.h"

// ---------------------------------------------------------------- add-in records

// The 32-bit flags word of an add-in record: the driver's flag bytes A and B
// and its 16-bit state word, in their order.
constexpr uint32_t kAddinKeySlotMask = 0x00000007;    // A bits 0-2: key slot of the manager lists
constexpr uint32_t kAddinInvokeSlotMask = 0x00000038; // A bits 3-5: invocation / hook slot
constexpr int kAddinInvokeSlotShift = 3;
constexpr uint32_t kAddinHidden = 0x00000040;         // A 0x40: survives a clear
constexpr uint32_t kAddinInterface = 0x00000080;      // A 0x80: in the driver's list
constexpr uint32_t kAddinBound = 0x00000100;          // B 0x01: cleared at unload
constexpr uint32_t kAddinInitRun = 0x00000200;        // B 0x02: initialisation has run
constexpr uint32_t kAddinFlagB04 = 0x00000400;        // B 0x04
constexpr uint32_t kAddinCallActive = 0x00000800;     // B 0x08: a call of it is active
constexpr uint32_t kAddinAutoInvoked = 0x00001000;    // B 0x10: its automatic invoke has run
constexpr uint32_t kAddinHostModule = 0x00002000;     // B 0x20: a host module
constexpr uint32_t kAddinByName = 0x00004000;         // B 0x40: has a main entry, invocable by name
constexpr uint32_t kAddinClearsPending = 0x00010000;  // state bit 0: unload clears the pending code
constexpr uint32_t kAddinInUse = 0x00800000;          // state bit 7: in a call
constexpr uint32_t kAddinDocListMask = 0x3F000000;    // state high bits 0-5: document lists holding it
constexpr uint32_t kAddinGlobalList = 0x40000000;     // state high bit 6: a global list holds it
constexpr uint32_t kAddinReferences = 0x7F000000;     // every other reference
constexpr uint32_t kAddinRegistered = 0x80000000;     // state sign bit: linked and loaded

// An add-in the program knows. The program and the library make and free
// these records, and the path copy, with the C++ allocator both share
// (new / delete, new[] / delete[]).
struct AddinRecord {
  AddinRecord* next;
  AddinRecord* previous;
  uint32_t flags;
  char* fileName;        // the path copy
  void* instance;        // the library's instance record; null for other add-ins
  void* mainEntry;       // the add-in's main entry when it exports one
  uint16_t sequence;
  int16_t moduleId;      // host module id, or the environment id of an interface add-in; -1 none
};
static_assert(offsetof(AddinRecord, previous) == sizeof(void*));
static_assert(offsetof(AddinRecord, flags) == 2 * sizeof(void*));

// A node of an automatic-start list (one list per call level).
struct AddinAutoStartNode {
  AddinAutoStartNode* next;
  AddinRecord* record;
  uint16_t invoke;       // not 0: the add-in is invoked as well
};

// An entry of the name dictionaries of registered @functions and macro
// commands (the program's dictionaries hold these items). Dictionary items
// lie at 2-byte boundaries, so the record is packed.
#pragma pack(push, 1)
struct AddinEntryHead {
  const void* routine;     // null until the owning add-in is loaded
  const void* context;
  uint8_t argumentCount;
  uint8_t maximumArguments;
  const uint16_t* argumentKinds;
  uint32_t classFlags;
  uint16_t owner;          // the owning record's sequence number
  uint16_t type;
  char name[17];
  void* tool;
};
#pragma pack(pop)
static_assert(sizeof(AddinEntryHead) == 4 * sizeof(void*) + 27,
              "routine, context, counts, kinds, class flags, owner, type, name, tool");
enum : uint16_t {
  kEntryModuleFunction = 0,
  kEntryModuleCommand = 1,
  kEntryInterfaceFunction = 2,
  kEntryInterfaceCommand = 3,
  kEntryLibraryRoutine = 4,
};

// ---------------------------------------------------------------- callback table

constexpr int kDriverCallbackSlots = 9;

// The program's table of routines for add-ins. The program fills the words
// and its own nine routines; the library puts its forwarders in their place
// when the driver opens.
struct DriverCallbackTable {
  uint16_t size;           // 68
  uint16_t version;        // 4
  uint16_t charset;
  uint16_t zero1[2];
  uint16_t flags;          // 0x8000
  uint16_t zero2[2];
  uint16_t hostValue;
  uint16_t zero3;
  const char* versionText;
  void* zero4[2];          // the second far value is kept at 0: a cleared hook slot takes it
  const void* routines[kDriverCallbackSlots];
};
constexpr uint16_t kDriverCallbackSize = 68;
constexpr uint16_t kDriverCallbackVersion = 4;

// ---------------------------------------------------------------- driver record

constexpr int kRunLevels = 10;         // run stack: levels -1 to 8; level words: levels 0 to 9
constexpr int kAddinMessageBlock = 80;
constexpr int kAddinInsertedName = 64;
constexpr int kAddinPathSize = 160;
constexpr int kDriverHookSlots = 7;
constexpr int kDriverTextBuffer = 32;

// The program's one driver record, handed to every driver entry. The
// program clears and fills it; the stretches it never touches are the
// library's (hook slots, text buffers, pending code).
struct AddinDriverRecord {
  void* libraryValues[3];                // copied into the context at open
  AddinRecord* head;                     // the add-in list (the list record: head, tail)
  AddinRecord* tail;
  uint8_t reserved3[12];
  AddinRecord* keySlots[3];
  uint8_t reserved5[4];
  char* messageBlock;                    // 80 bytes: the composed message text
  void* driverState;                     // the library's state once the driver is open
  AddinRecord* runStack[kRunLevels];     // levels -1 to 8: the add-in whose call runs there
  void* levelStacks[kRunLevels];         // levels -1 to 8: where a suspended call resumes
  void* loadedLists[kRunLevels];         // levels -1 to 8: automatic-start lists (AddinAutoStartNode)
  void* walkContexts[kRunLevels];        // levels 0 to 9
  DriverCallbackTable* callbacks;
  void* functionDictionary;
  void* commandDictionary;
  const char* qualifierClose;            // message 5143
  const char* qualifierOpen;             // message 5142
  const char* startupDir;
  void* hookSlots[kDriverHookSlots];     // slots 1-7 that an add-in may own
  const void* idleRoutine;
  char textBuffers[2][kDriverTextBuffer];  // message arguments of the driver
  uint16_t functionCount;
  uint16_t commandCount;
  uint16_t qualifierCloseLength;
  uint16_t qualifierOpenLength;
  uint16_t sequenceCounter;              // also the library's count of loaded add-ins
  uint16_t runFlags[kRunLevels];         // level words, levels 0 to 9
  int16_t level;                         // -1 outside any add-in call
  uint16_t doneWord;
  uint16_t pendingCode;                  // the driver's failure code waiting for its message
  uint16_t messageNumber;
  uint16_t pendingMacroResult;           // the result of the last completed suspended call
  uint16_t quiet;                        // the driver's state word: 1 a macro run waits, 2 an add-in waits
  char extension[7];                     // message 3351
  char insertedName[kAddinInsertedName];
  uint8_t charsetByte;
  uint8_t displaySettings[8];
  char path[kAddinPathSize];             // the add-in file being located or loaded
  HostEnvRecord* environment;
  uint16_t hostFunctionCount;
  uint16_t hostCommandCount;
  void* userWord;                        // copied into the context at open
  const char* version;                   // "5.01.00"
  void* context;                         // the library's context block; null until opened
};

// Host run modes in a level word's high byte (bits 1-2), as the program sets
// them for the next level.
constexpr uint16_t kRunFlag8 = 0x0008;
constexpr uint16_t kRunEndsCommand = 0x0080;
constexpr uint16_t kRunAutoStart = 0x0200;
constexpr uint16_t kRunLoading = 0x0400;
constexpr uint16_t kRunHostModes = kRunAutoStart | kRunLoading;

// ---------------------------------------------------------------- host environment data

// An add-in's host environment data. The program registers it as one of its
// module records (environment entry 18 with a null binding) and releases it
// by the id it gave (entry 19): the registration kind is that record's call
// reason, the environment id its module id, and the part up to
// `savedStack` is the program's. The program checks these offsets against
// its module record.
constexpr int16_t kEmDataUnregistered = -103;
constexpr int kEmDataHostPart = 480;
constexpr int kEmDataNameSize = 16;
struct AddinEmData {
  uint32_t zero;
  int16_t kind;              // the module record's call reason
  int16_t callable;
  uint8_t words[8];
  uint16_t stackTop;
  uint16_t stackSeg;
  uint16_t dataSeg;
  void* hostLink;            // the program's module list
  uint16_t environmentId;    // the module id
  uint8_t hostRest[kEmDataHostPart];
  void* savedStack;          // the add-in stack position to resume; null when made
  uint8_t further[16];
  char name[kEmDataNameSize];  // the add-in's file name without directory and extension, in capitals
};
static_assert(offsetof(AddinEmData, kind) == 4);
static_assert(offsetof(AddinEmData, stackTop) == 16);
static_assert(offsetof(AddinEmData, hostLink) == 24);

// The table into which the program binds an outside library with more
// ordinals than its own operations records hold (the compatibility
// library's 373): a count, the entries of ordinals 1 to count, the module.
constexpr int kCompatTableEntries = 373;
struct CompatLibraryTable {
  uint16_t count;
  const void* entries[kCompatTableEntries];
  uint16_t module;
};

// ---------------------------------------------------------------- driver entries

enum : int {
  kRatdOpenDriver = 1,
  kRatdCloseDriver = 2,
  kRatdLoad = 3,
  kRatdInvoke = 4,
  kRatdRemove = 5,
  kRatdAtFunctionRun = 6,
  kRatdMacRun = 7,
  kRatdDoneMacBuf = 8,
  kRatdRunMacBuf = 9,
  kRatdRunMacCell = 10,
  kRatdRunMacRange = 11,
  kRatdDelObject = 12,
  kRatdRunInit = 13,
  kRatdRunTerm = 14,
  kRatdRunAuto = 15,
  kRatdClear = 16,
};
constexpr int kDriverEntries = 16;

// The forms of the entries. Results are 16-bit values widened to int.
using RatdDriverFn = int (*)(AddinDriverRecord* driver);
using RatdRecordFn = int (*)(AddinRecord* record, AddinDriverRecord* driver);
using RatdLoadFn = int (*)(const char* name, const void* loadRequest, int preinit, AddinDriverRecord* driver);
// The run entries take the registered routine itself (a far address in the
// original layout, a native one here) and the registration block.
using RatdRunFn = int (*)(const void* routine, uint16_t count, void* block, AddinDriverRecord* driver);
// The block an interface add-in's registration leaves in its entry's context:
// the value handed back to its routine and the add-in that owns it.
struct AddinRegistrationBlock {
  uint32_t userData;
  AddinRecord* addin;
};
using RatdDoneMacBufFn = int (*)(uint16_t result, AddinDriverRecord* driver);
using RatdRunMacroFn = int (*)(const void* request, AddinDriverRecord* driver);
using RatdDelObjectFn = int (*)(void* entry, AddinDriverRecord* driver);

// Driver results the program tells apart.
constexpr int kDriverComposed = 3;         // a message was composed in the message block
constexpr int kDriverInvocable = 2;        // loaded, with a main entry
constexpr int kDriverTextsMissing = 10279; // the add-in message file or one of its texts is missing
