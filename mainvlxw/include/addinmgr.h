// The add-in manager: the list of add-in records, the built-in tool table,
// the add-in driver record shared with the add-in interface library Z5WLCI
// (bound by ordinal on first need), start-up, attaching tools and loading
// add-in files, and its messages from "ZKVADDIN.RI".
#pragma once

#include <cstdint>

#include "driver.h"
#include "hostenv.h"

struct HostModuleRec;
struct AddinRecord;

// Tool states.
constexpr int16_t kToolNeverTried = -1;
constexpr int16_t kToolFailed = -256;
constexpr int16_t kToolInterface = 0x7FFF;

constexpr int kToolNameSize = 25;     // "Foreign Sheet Translator" and its terminator
constexpr int kToolLibrarySize = 18;
constexpr int kToolCount = 12;

struct ToolDescriptor {
  ToolDescriptor* next;
  int16_t state;
  char toolName[kToolNameSize];
  char libraryName[kToolLibrarySize];
  uint8_t atStartup;
  uint8_t throughInterface;
  int (*init)(ToolDescriptor* tool);
  HostModuleRec* hostModule;
  AddinRecord* addinRecord;
  uint16_t nameTextId;   // in "ZKVADDIN.RI"; 0: the tool name
};

// Add-in record flags.
constexpr uint32_t kAddinKeySlotMask = 0x00000007;
constexpr uint32_t kAddinInvokeSlotMask = 0x00000038;
constexpr uint32_t kAddinHidden = 0x00000040;
constexpr uint32_t kAddinInterface = 0x00000080;
constexpr uint32_t kAddinHostModule = 0x00002000;
constexpr uint32_t kAddinByName = 0x00004000;
constexpr uint32_t kAddinInUse = 0x00800000;
constexpr uint32_t kAddinDocListMask = 0x3F000000;
constexpr uint32_t kAddinGlobalList = 0x40000000;
constexpr uint32_t kAddinRegistered = 0x80000000;

// An add-in the program knows (pool 51). The file name is a pool copy of the
// path's text.
struct AddinRecord {
  AddinRecord* next;
  AddinRecord* previous;
  uint32_t flags;
  char* fileName;
  uint16_t reserved[2];
  uint16_t sequence;
  int16_t moduleId;      // the host-module id; -1 for other add-ins
};

constexpr int kRunLevels = 10;         // levels -1 to 8 (run stack), 0 to 9 (flags)
constexpr int kAddinMessageBlock = 80;
constexpr int kAddinInsertedName = 64;
constexpr int kAddinDirSize = 157;
constexpr int kAddinPathSize = 160;
constexpr int kDriverTextSize = 128;
constexpr int kDriverTexts = 8;
constexpr const char kDriverVersion[] = "5.01.00";

// Run flags.
constexpr uint16_t kRunFlag8 = 0x0008;
constexpr uint16_t kRunEndsCommand = 0x0080;
constexpr uint16_t kRunAutoStart = 0x0200;
constexpr uint16_t kRunLoading = 0x0400;

// The driver-callback table the library's driver works through.
struct DriverCallbackTable {
  uint16_t size;           // 68
  uint16_t four;           // 4
  uint16_t charset;
  uint16_t zero1[2];
  uint16_t flags;          // 0x8000
  uint16_t zero2[2];
  uint16_t hostValue;
  uint16_t zero3;
  const char* version;
  void* zero4[2];
  const void* routines[9];
};

// The driver record, shared with Z5WLCI: fields in their order.
struct AddinDriverRecord {
  void* libraryValues[3];
  AddinRecord* head;
  AddinRecord* tail;
  uint8_t reserved3[12];
  AddinRecord* keySlots[3];
  uint8_t reserved5[4];
  char* messageBlock;                    // 80 bytes, pool 51
  void* libraryKept;
  AddinRecord* runStack[kRunLevels];     // levels -1 to 8
  void* runValues[kRunLevels];
  void* loadedLists[kRunLevels];
  void* walkContexts[kRunLevels];        // levels 0 to 9
  DriverCallbackTable* callbacks;
  void* functionDictionary;
  void* commandDictionary;
  const char* qualifierClose;            // message 5143
  const char* qualifierOpen;             // message 5142
  const char* startupDir;
  uint8_t reserved16[44];
  const void* idleRoutine;
  uint8_t reserved18[40];
  uint16_t functionCount;
  uint16_t commandCount;
  uint16_t qualifierCloseLength;
  uint16_t qualifierOpenLength;
  uint16_t sequenceCounter;
  uint16_t runFlags[kRunLevels];         // levels 0 to 9
  int16_t level;                         // -1 outside any add-in call
  uint16_t doneWord;
  uint8_t reserved25[2];
  uint16_t messageNumber;
  uint16_t pendingMacroResult;
  uint16_t quiet;
  char extension[7];                     // message 3351
  char insertedName[kAddinInsertedName];
  uint8_t charsetByte;
  uint8_t displaySettings[8];
  char path[kAddinPathSize];             // the add-in file being located or loaded
  HostEnvRecord* environment;
  uint16_t hostFunctionCount;
  uint16_t hostCommandCount;
  void* libraryValue35;
  const char* version;                   // "5.01.00"
  void* libraryBlock;                    // 66 bytes of the library; null until opened
};

// The driver entries of Z5WLCI, by ordinal.
enum : int {
  kRatdOpenDriver = 1,
  kRatdCloseDriver = 2,
  kRatdLoad = 3,
  kRatdInvoke = 4,
  kRatdRemove = 5,
  kRatdRunInit = 6,
  kRatdRunTerm = 7,
  kRatdRunAuto = 8,
  kRatdAtFunctionRun = 9,
  kRatdMacRun = 10,
  kRatdRunMacBuf = 11,
  kRatdRunMacCell = 12,
  kRatdRunMacRange = 13,
  kRatdDoneMacBuf = 14,
  kRatdReserved15 = 15,
  kRatdClear = 16,
};
constexpr int kDriverEntries = 16;
using RatdDriverFn = int (*)(AddinDriverRecord* driver);
using RatdRecordFn = int (*)(AddinRecord* record, AddinDriverRecord* driver);
using RatdLoadFn = int (*)(const char* file, const char* directory, int reg, AddinDriverRecord* driver);

// Manager codes and messages.
constexpr uint16_t kAddinComposed = 3;          // a message was composed in the driver record
constexpr uint16_t kAddinToolMissing = 10;
constexpr uint16_t kAddinFileMissing = 13;
constexpr uint16_t kAddinFileUnreadable = 15;
constexpr uint16_t kAddinTextsMissing = 9731;
constexpr uint16_t kAddinBadSignature = 9735;
constexpr uint16_t kAddinNotReady = 9737;
constexpr uint16_t kAddinNothing = 9739;

// The one driver record, the manager's flags, the driver binding.
AddinDriverRecord* AddinDriver();
DllOps* AddinDriverTable();
constexpr uint16_t kMgrPrepared = 0x0001, kMgrEnabled = 0x0004, kMgrDriverOpen = 0x0008;
uint16_t AddinManagerFlags();

int AddinDriverRecordInit();
void AddinDriverTextsFree();
const char* AddinVersionText();
int AddinStartupOpen();
// ToolTableStartup: each tool's init routine, and the start-up tools
// attached from the program directory; the library file name of the first
// tool that fails (the walk stops there), else null.
const char* ToolTableStartup();
int AddinInstallListRead();
void AddinAutoRun(int a);

// The tool list: the first descriptor, and one by name (no regard to case).
ToolDescriptor* ToolTableFirst();
ToolDescriptor* ToolByName(const char* name);
// ToolTableReset: every tool back to its state at program start (tests).
void ToolTableReset();

int ToolFileLocate(ToolDescriptor* tool, const char* directory, char* path, int size);
int DriverBind();
void DriverRelease(int code);
int AddinLoad(const char* file, int reg);
int AddinError(int code, int dflt, const char* file);
int AddinErrorText();
int AddinStatusMessage(int code);
uint16_t AddinHelpContext(uint16_t code);

AddinRecord* AddinRecordNew(const char* path);
AddinRecord* AddinRecordNewHostModule(const char* path, uint16_t id, int invocable);
void AddinRecordLink(AddinRecord* record);
void AddinRecordFree(AddinRecord* record);
AddinRecord* AddinFindById(uint16_t id);
int AddinDetachChain(AddinRecord* record, int all);
void AddinDetachAll();
int AddinRemoveByName(const char* name);
int AddinRemoveCurrent();
int AddinInvokeByName(const char* name);
// The add-in directory (157 bytes).
const char* AddinDirGet();                 // service 370
void AddinDirSet(const char* text);        // service 371
int AddinDirSetChecked(const char* text);

// Host services of the manager.
uint16_t AddinRunFlag8();                          // 177
int AddinAttachByName(const char* name);           // 214
int AddinRecordDropById(uint16_t id);              // 277
AddinRecord* AddinFindByName(const char* file);    // 468
int ToolInvokeByName(const char* name);            // 1084
int AddinUnregister(AddinRecord* record);          // 1085
int AddinLoadByName(const char* file);             // 1199
int AddinRunInit();                                // 1200

// Tool init routines.
int ToolInitSolver(ToolDescriptor* tool);
int ToolInitRouting(ToolDescriptor* tool);
int ToolInitMaps(ToolDescriptor* tool);
int ToolInitVersionManager(ToolDescriptor* tool);

// The manager lists, key slots and the invocation table (owner: the add-in
// manager's lists), and the entry dictionaries.
struct AddinListNode;
// AddinAttachFile: attaches an add-in file to the global list (0) and
// answers 0-2 (2: attached and registered) or a message; *node is its node.
int AddinAttachFile(const char* path, int list, AddinListNode** node);
void AddinListOpenSet(AddinListNode* node);
void AddinKeySlotSet(AddinListNode* node, uint16_t slot);
void AddinSlotAssign(AddinListNode* node, uint16_t slot);
int AddinListsOpen(int a);
// AddinEntryDrop: drops the entries of an add-in (by its sequence number)
// from the @function (0) or command (1) dictionary.
void AddinEntryDrop(int dictionary, uint16_t sequence);
// AddinRegisterCommand: registers an @function (kind 0) or macro command
// (kind 1) of an add-in under a name text; 0 or a message.
int AddinRegisterCommand(AddinRecord* record, int kind, uint16_t nameText, uint16_t argCount, int variable);
