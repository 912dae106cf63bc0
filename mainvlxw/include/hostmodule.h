// Host modules: libraries that the program loads itself and binds by
// ordinals 1 to 4 (initialise, request, terminate, create record), kept in
// one list in ascending id order; and the hook chains through which modules
// watch numbered events. Every call into a module goes through
// CallFarEntry with the module's record as frame record.
#pragma once

#include <cstdint>

#include "callgate.h"
#include "driver.h"
#include "events.h"
#include "hostenv.h"

// Call reasons the host stores in a module's record for a call.
enum : int16_t {
  kReasonInitialise = -100,
  kReasonRequest = -101,
  kReasonUnload = -102,
  kReasonUnloadAtExit = -103,
  kReasonUndoReplay = -2,
  kReasonCall = -3,
};

// Module ordinals.
enum : int { kModuleInitialise = 1, kModuleRequest = 2, kModuleTerminate = 3, kModuleCreateRecord = 4 };
constexpr int kModuleEntries = 4;

// Module answers.
constexpr uint16_t kModuleNothingToDo = 2;
constexpr uint16_t kModuleOwnText = 3;        // failure with a text posted (HostErrorTextSet)
constexpr uint16_t kModuleNothing = 9739;

// Request codes the host uses.
enum : uint16_t { kRequestByName = 0, kRequestNotify = 6 };

constexpr int kModuleNameSize = 9;
constexpr int kModuleFileSize = 157;
constexpr uint16_t kHostRecordSize = 300;     // a record the host allocated itself

// The record of a module. The frame fields come first (reason at byte 4,
// suspended position at byte 6, stack top, own stack and data segments);
// the list link is a native pointer and follows them.
struct HostModuleRec {
  AddinModuleRecord frame;
  HostModuleRec* next;
  uint16_t id;
  DllOps binding;             // count 4: initialise, request, terminate, create record
  uint16_t reserved;
  char fileName[kModuleFileSize];
  AddinEntry undoEntry;       // replays the module's undo records; null until set
  char name[kModuleNameSize]; // the module name, upper-cased
  uint16_t blockSize;         // 300 when the host allocated the record
  uint16_t answer;            // set by the module; while 0 the load answers 2
};

// The module entries' argument blocks (CallFarEntry copies them).
#pragma pack(push, 1)
struct ModuleInitArgs {
  HostEnvRecord* env;
};
struct ModuleRequestArgs {
  uint16_t code;
};
struct ModuleCallArgs {
  uint16_t count;
};
struct ModuleUndoArgs {
  const void* data;
  uint16_t word;
};
#pragma pack(pop)
// The create-record entry makes the module's record before there is one to
// call under, so it is called directly.
using ModuleCreateRecordFn = HostModuleRec* (*)(HostEnvRecord* env);

// Entries of the environment record.
HostModuleRec* HostModuleListHead();                                       // entry 6
HostModuleRec* HostModuleFind(uint16_t id);                                // entry 7
HostModuleRec* HostModuleAppend(const DllOps* binding, HostModuleRec* record);  // entry 18
void HostModuleRemove(uint16_t id);                                        // entry 19
uint16_t HostModuleNotify(uint16_t id);                                    // entry 25
// HostModuleEntryRegister (entry 11): an @function or command routine of the
// module, registered through service 462 (flags 12, no argument kinds); 1 or 0.
uint16_t HostModuleEntryRegister(const char* name, AddinEntry routine, uint16_t count, HostModuleRec* record,
                                 uint16_t type);
// HostModuleUndoRecord (entry 12): records undo kind 82 with the 6 data bytes
// (first word the module id) and the word; the first call installs the
// kind's replay routine. 0 or a message.
int HostModuleUndoRecord(const void* data, uint16_t word);

// HostModuleLoad: binds the library (default extension "DLL") by ordinals
// 1-4 and appends its record (own record: the host allocates 300 bytes and
// never calls the library's entries). 0, or 2 while the record's answer word
// is 0; 9218 or 9222 on failure. *id is the new module's id.
int HostModuleLoad(const char* file, uint16_t* id, int ownRecord);
// HostModuleInit: the initialise entry; a non-zero answer unloads the module
// without its terminate call; 2 and 9739 give 0; -1 for an unknown id.
int HostModuleInit(uint16_t id);
// HostModuleRequest: the request entry with the code; -1 for an unknown id.
int HostModuleRequest(uint16_t id, uint16_t code);
// HostModuleUnload: terminate entry (with terminate), hooks dropped,
// unlinked, library freed, record freed when the host made it; -1 unknown.
int HostModuleUnload(uint16_t id, int terminate);
// HostModulesUnloadAll: at program exit, every module in list order.
void HostModulesUnloadAll();
// HostModuleCall: an @function or command routine of the module (reason -3).
int HostModuleCall(AddinEntry routine, uint16_t count, HostModuleRec* record);
// HostModuleResult: 3 posts the module-error text as the pending message
// text; answers the code.
int HostModuleResult(int code);
int HostModuleCallResult(int code, HostModuleRec* record);
// HostModuleUndoReplay: the replay routine of undo kind 82.
int HostModuleUndoReplay(const void* data, uint16_t word);
// HostModuleErrorText: the module-error buffer.
char* HostModuleErrorText();

// Hooks. Groups 0 to 99 carry the event bits of events 8g to 8g+7 (bits
// 2k+1 before, 2k after); group 100 carries hooks without bits.
constexpr uint16_t kHookGroups = 101;
constexpr uint16_t kHookGroupNoBits = 100;
constexpr uint16_t kHookExclusive = 0x8000;
// HostHookAdd (entry 9): a new hook (hook null) or new bits for an existing
// one; the hook, or null when refused (or when an existing hook is left
// without bits and freed).
HookNode* HostHookAdd(uint16_t group, uint16_t bits, uint16_t exclusive, AddinEntry routine, HookNode* hook,
                      AddinModuleRecord* frame, void* context);
// HostHookRemove (entry 2): sets an existing hook's bits; a hook left with
// none is unlinked and freed (null).
HookNode* HostHookRemove(uint16_t bits, HookNode* hook);
// HostHooksDrop (entry 13): every hook whose frame record is the module's.
uint16_t HostHooksDrop(uint16_t id);
// HookGroupOf: the group number of a hook (its exclusive bit cleared).
uint16_t HookGroupOf(const HookNode* hook);
