// The version manager's undo records: what a worker hands the sheet's undo
// before or after a change, and what comes back in command 0x0A0C (slot 0
// the record, with its size in the slot's value; slot 1 a mode) when the
// user undoes the step. Objects are named by native pointers; a record
// comes back from outside, so the undo worker checks its size against its
// kind's and every object it names against the store before using it.
#pragma once
#include <cstddef>

#include "imports.h"

namespace q7wcmd {

// Kinds.
constexpr WORD kUndoCreateVersion = 0;
constexpr WORD kUndoStoreVersion = 1;  // the store's own, undone as kind 0
constexpr WORD kUndoShowVersion = 2;
constexpr WORD kUndoCreateScenario = 3;
constexpr WORD kUndoShowScenario = 4;
constexpr WORD kUndoScenarioDeleted = 5;
constexpr WORD kUndoVersionDeleted = 6;
constexpr WORD kUndoVersionChanged = 7;
constexpr WORD kUndoScenarioChanged = 8;
constexpr WORD kUndoFileClosed = 9;
constexpr WORD kUndoRangeExtent = 10;
constexpr WORD kUndoRangeLink = 11;
constexpr WORD kUndoCurrentVersion = 12;
constexpr WORD kUndoMerge = 13;
constexpr WORD kUndoRenameRange = 14;
constexpr WORD kUndoFileRead = 15;
constexpr WORD kUndoSharedState = 16;
constexpr WORD kUndoScenarioVersion = 17;
constexpr WORD kUndoHighlight = 18;
constexpr WORD kUndoRangeRemoved = 19;
constexpr WORD kUndoRangeDefined = 20;
constexpr WORD kUndoScenarioMacro = 21;
constexpr WORD kUndoScenarioState = 22;
constexpr WORD kUndoKinds = 23;  // kinds from here on are not the version manager's

constexpr size_t kUndoNameBytes = 158;
constexpr size_t kUndoRangeNameBytes = 177;
constexpr size_t kUndoScenarioStateBytes = 1000;

#pragma pack(push, 1)
struct UndoHeader {
  WORD kind;
};

// 0: a version was created; the flag at the end says the range's name was
// defined for it.
struct UndoCreateVersionRecord {
  WORD kind;
  ObjsVersion* version;
  ObjsVersion* former;
  ObjsRange* range;
  void* unsaved;
  WORD newName;
};

// 2: a version was shown over a range.
struct UndoShowVersionRecord {
  WORD kind;
  DWORD zero;
  ObjsVersion* former;
  ObjsRange* range;  // when it had no current version
  void* unsaved;
  WORD word;
};

// 3: a scenario was created.
struct UndoScenarioRecord {
  WORD kind;
  ObjsScenario* scenario;
};

// 4: a scenario was shown.
struct UndoShowScenarioRecord {
  WORD kind;
  ObjsScenario* former;
  ObjsFile* file;
};

// 9, 15: a file closed (kept, marked closed) or made by a read.
struct UndoFileRecord {
  WORD kind;
  ObjsFile* file;
};

// 12: the current version of a range changed.
struct UndoCurrentGroup {
  char range[kUndoNameBytes];
  char version[kUndoNameBytes];
  WORD creator;
};
struct UndoCurrentVersionRecord {
  WORD kind;
  ObjsRange* range;
  UndoCurrentGroup former;
  UndoCurrentGroup current;
};

// 13: a merge; the created ranges' and then scenarios' pointers follow.
// Without a destination file of its own before the merge the record ends
// after the header.
struct UndoMergeRecord {
  WORD kind;
  WORD existed;
  ObjsFile* file;
  WORD ranges;
  WORD scenarios;
};

// 14: a range was renamed.
struct UndoRenameRecord {
  WORD kind;
  ObjsRange* range;
  char former[kUndoRangeNameBytes];
};

// 16: a file's shared state before a save or an open; the short form ends
// after the handle.
struct UndoSharedStateRecord {
  WORD kind;
  WORD flags;
  DWORD handle;
  char sharedName[kUndoNameBytes];
};
constexpr size_t kUndoSharedShort = offsetof(UndoSharedStateRecord, sharedName);

// 17: a scenario was pointed at another version of a range.
struct UndoScenarioVersionRecord {
  WORD kind;
  ObjsFile* file;
  ObjsScenario* scenario;
  ObjsVersion* version;
  ObjsVersion* removed;  // the version the replaced reference named, or null
};

// 18: a file's highlighting was turned on or off.
struct UndoHighlightRecord {
  WORD kind;
  WORD on;
  ObjsFile* file;
};

// 20: a range was defined or its cells moved.
struct UndoRangeRecord {
  WORD kind;
  ObjsRange* range;
};

// 21, 22: scenario macro commands: the scenario and, for 22, its state.
struct UndoScenarioMacroRecord {
  WORD kind;
  ObjsScenario* scenario;
};
struct UndoScenarioStateRecord {
  WORD kind;
  ObjsScenario* scenario;
  BYTE state[kUndoScenarioStateBytes];
};

// What event 516 carries: the file name at its seventh byte.
struct SharedStateEvent {
  BYTE lead[6];
  char file[kUndoNameBytes];
};
#pragma pack(pop)

static_assert(sizeof(UndoCreateVersionRecord) == 2 + 4 * sizeof(void*) + 2);
static_assert(offsetof(UndoCreateVersionRecord, newName) == sizeof(UndoCreateVersionRecord) - 2);
static_assert(sizeof(UndoShowVersionRecord) == 2 + 4 + 3 * sizeof(void*) + 2);
static_assert(sizeof(UndoScenarioRecord) == 2 + sizeof(void*));
static_assert(sizeof(UndoShowScenarioRecord) == 2 + 2 * sizeof(void*));
static_assert(sizeof(UndoFileRecord) == 2 + sizeof(void*));
static_assert(sizeof(UndoCurrentGroup) == 318);
static_assert(sizeof(UndoCurrentVersionRecord) == 2 + sizeof(void*) + 2 * 318);
static_assert(sizeof(UndoMergeRecord) == 8 + sizeof(void*));
static_assert(sizeof(UndoRenameRecord) == 2 + sizeof(void*) + 177);
static_assert(sizeof(UndoSharedStateRecord) == 166 && kUndoSharedShort == 8);
static_assert(sizeof(UndoScenarioVersionRecord) == 2 + 4 * sizeof(void*));
static_assert(sizeof(UndoHighlightRecord) == 4 + sizeof(void*));
static_assert(sizeof(UndoRangeRecord) == 2 + sizeof(void*));
static_assert(sizeof(UndoScenarioMacroRecord) == 2 + sizeof(void*));
static_assert(sizeof(UndoScenarioStateRecord) == 2 + sizeof(void*) + 1000);
static_assert(offsetof(SharedStateEvent, file) == 6);

// The least size of a record of each kind below kUndoKinds (the store's
// snapshot kinds: their kind word; the merge: its header; the shared state:
// its short form).
size_t UndoRecordSize(WORD kind);

// Restores a file's shared-file name and handles from a kind-16 record
// through the persistence interface (the shared-file workers').
DWORD CMDIRESTORESHAREDSTATE(const UndoSharedStateRecord* record, WORD size);

// Undoes one record (the undo worker's body, also reached by the fuzz
// target): 0 or the code of the kind's operation.
DWORD CmdUndoRecord(ObjsSession* session, const void* record, WORD size, WORD mode);

}  // namespace q7wcmd
