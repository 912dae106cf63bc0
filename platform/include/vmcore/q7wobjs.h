// The object store Q7WOBJS of the version manager's core, bound by ordinal:
// the session, its files, their named ranges with versions, scenarios that
// group versions, the users who made them, iterators and lists, the
// notifications the interface follows, undo snapshots, settings and the
// registered persistence module.
//
// Objects belong to the store: callers hold pointers to them and never free
// them; an object is gone once deleted (its file's destruction deletes all
// of it). Results are 0 or a code: kObjsNoVersion, kObjsNoRange,
// kObjsNoFile, kObjsNoUser for what was not found, 258 out of memory,
// kObjsBadArgument for a null or empty argument, kObjsExists for a name
// taken already, kObjsDamaged for persisted bytes that cannot be read.
//
// A version keeps the cells of its range as the sheet held them when it
// was made or updated: each cell by its place in the range, its kind and
// value and, when the version retains styles, its format. The store reaches
// the sheet through the sheet host that the spreadsheet side registers
// (ObjsSetSheetHost); without one a version holds no cells and showing one
// changes no cell.
//
// Notifications are posted as the interface's events (Q7WEMGR): a change of
// a range's current version as event 526 with {version, former version},
// a removal as event 525, everything else as 524, each with an ObjsEvent.
#pragma once
#include <win/wintypes.h>

#include <cstddef>
#include <string>
#include <vector>

// Ordinals.
constexpr WORD kObjsOrdCreateRangeVersion = 7;
constexpr WORD kObjsOrdCreateVersion = 8;
constexpr WORD kObjsOrdCreateScenario = 12;
constexpr WORD kObjsOrdCreateFile = 13;
constexpr WORD kObjsOrdDeleteRange = 17;
constexpr WORD kObjsOrdDestroyFile = 21;
constexpr WORD kObjsOrdFindVersionByName = 22;
constexpr WORD kObjsOrdFindVersion = 23;
constexpr WORD kObjsOrdFindRangeByName = 25;
constexpr WORD kObjsOrdFindRange = 26;
constexpr WORD kObjsOrdFindScenarioByCreator = 28;
constexpr WORD kObjsOrdFindScenario = 29;
constexpr WORD kObjsOrdFindFile = 30;
constexpr WORD kObjsOrdSession = 32;
constexpr WORD kObjsOrdCurrentUser = 33;
constexpr WORD kObjsOrdSetCurrentUser = 34;
constexpr WORD kObjsOrdCurrentFile = 35;
constexpr WORD kObjsOrdGetPersistence = 40;
constexpr WORD kObjsOrdSetPersistence = 51;
constexpr WORD kObjsOrdReadSetting = 53;
constexpr WORD kObjsOrdReset = 55;
constexpr WORD kObjsOrdWriteSetting = 56;
constexpr WORD kObjsOrdSetSharedName = 60;
constexpr WORD kObjsOrdIterInit = 94;
constexpr WORD kObjsOrdListCreate = 114;
constexpr WORD kObjsOrdAlloc = 145;
constexpr WORD kObjsOrdFree = 146;
constexpr WORD kObjsOrdListAppend = 173;
constexpr WORD kObjsOrdShowVersion = 179;
constexpr WORD kObjsOrdUpdateVersion = 189;
constexpr WORD kObjsOrdUndoSnapshot = 197;
constexpr WORD kObjsOrdRestoreSnapshot = 198;
constexpr WORD kObjsOrdNotify = 230;
constexpr WORD kObjsOrdCreatorOf = 233;
constexpr WORD kObjsOrdIterVersions = 252;
constexpr WORD kObjsOrdIterScenarioVersions = 253;
constexpr WORD kObjsOrdIterScenarioRanges = 255;
constexpr WORD kObjsOrdIterChildren = 256;
constexpr WORD kObjsOrdIterAll = 257;
// What the version manager's interface asks of objects and iterations: the
// day of an object's last change (its creation when never changed; days
// since 1970), whether an iteration gives an object, whether a file may be
// written (not one opened for reading).
constexpr WORD kObjsOrdChangeDay = 235;    // (object) -> day number
constexpr WORD kObjsOrdIterHas = 251;      // (iterator, object) -> 1 when it gives the object
constexpr WORD kObjsOrdFileWritable = 402; // (file) -> 0 when it may not be written
constexpr WORD kObjsOrdIterNext = 248;
constexpr WORD kObjsOrdSetComment = 261;
constexpr WORD kObjsOrdMarkRead = 262;
constexpr WORD kObjsOrdDeleteVersion = 287;
constexpr WORD kObjsOrdDeleteScenario = 291;
constexpr WORD kObjsOrdVersionOf = 293;
constexpr WORD kObjsOrdRangeOf = 295;
constexpr WORD kObjsOrdScenarioOf = 296;
constexpr WORD kObjsOrdListAt = 318;
constexpr WORD kObjsOrdListCount = 333;
constexpr WORD kObjsOrdGrowRange = 350;
constexpr WORD kObjsOrdRangeExtent = 354;
constexpr WORD kObjsOrdHighlight = 355;
constexpr WORD kObjsOrdMoveRange = 358;
constexpr WORD kObjsOrdShrinkRange = 361;
constexpr WORD kObjsOrdAddReference = 364;
constexpr WORD kObjsOrdShowScenario = 365;
constexpr WORD kObjsOrdScenarioVersion = 366;
constexpr WORD kObjsOrdRemoveReference = 371;
constexpr WORD kObjsOrdScenarioSnapshot = 374;
constexpr WORD kObjsOrdSetCurrent = 378;
constexpr WORD kObjsOrdUserName = 397;
constexpr WORD kObjsOrdRenameRange = 400;
constexpr WORD kObjsOrdFindUser = 405;
constexpr WORD kObjsOrdSetReference = 412;
// The store's own services for the spreadsheet side and the persistence
// module.
constexpr WORD kObjsOrdSetSheetHost = 600;
constexpr WORD kObjsOrdSaveFile = 601;
constexpr WORD kObjsOrdLoadFile = 602;
constexpr WORD kObjsOrdCompareFiles = 603;
// Operations the command workers ask of the store: a version copied into
// another range (merging, copying versioned cells), a range made with its
// extent, range updates held back while versions are shown in turn (the
// report), a file's option.
constexpr WORD kObjsOrdCopyVersion = 610;
constexpr WORD kObjsOrdCreateRange = 611;
constexpr WORD kObjsOrdUpdateReferences = 612;
constexpr WORD kObjsOrdRangeSnapshot = 613;
constexpr WORD kObjsOrdHoldRangeUpdates = 614;
constexpr WORD kObjsOrdSetFileOption = 615;
constexpr WORD kObjsOrdShowUnsaved = 616;

// Results.
constexpr DWORD kObjsNoVersion = 14593;
constexpr DWORD kObjsNoScenario = 14594;
constexpr DWORD kObjsNoRange = 14596;
constexpr DWORD kObjsNoFile = 14597;
constexpr DWORD kObjsNoUser = 14600;
constexpr DWORD kObjsExists = 14601;
constexpr DWORD kObjsBadArgument = 14602;
constexpr DWORD kObjsHiddenVersion = 14603;
constexpr DWORD kObjsDamaged = 14604;
constexpr DWORD kObjsNoMemory = 258;

// Object classes, as the notifications carry them.
constexpr WORD kObjsClassFile = 0;
constexpr WORD kObjsClassScenario = 1;
constexpr WORD kObjsClassVersion = 2;
constexpr WORD kObjsClassRange = 3;
constexpr WORD kObjsClassUser = 4;
constexpr WORD kObjsClassSession = 5;

// Notification events (the change codes of ObjsEvent).
constexpr WORD kObjsEventCreated = 0;
constexpr WORD kObjsEventBulkStart = 1;
constexpr WORD kObjsEventBulkEnd = 2;
constexpr WORD kObjsEventChanged = 3;
constexpr WORD kObjsEventCurrent = 5;
constexpr WORD kObjsEventFileObject = 6;
constexpr WORD kObjsEventMergeStart = 8;
constexpr WORD kObjsEventMergeEnd = 9;
constexpr WORD kObjsEventRead = 10;
constexpr WORD kObjsEventShared = 11;
constexpr WORD kObjsEventRemoved = 12;

// File modes of ObjsCreateFile.
constexpr WORD kObjsFileMake = 0;
constexpr WORD kObjsFileRead = 1;
constexpr WORD kObjsFileShared = 64;

// Version flags.
constexpr WORD kObjsRetainStyles = 0x0001;
constexpr WORD kObjsOption = 0x0002;
constexpr WORD kObjsHidden = 0x0004;
constexpr WORD kObjsProtected = 0x0008;
constexpr WORD kObjsMerged = 0x0010;

// Iteration filters (the interface's Shown codes): 0 gives every object;
// otherwise kObjsShowVisible lets the objects that are not hidden through,
// kObjsShowHidden the hidden ones, and the further bits narrow that to the
// unread, protected or current ones. Ranges are not filtered; "new" and
// "unsaved" narrow nothing.
constexpr WORD kObjsShowVisible = 0x0001;
constexpr WORD kObjsShowUnread = 0x0100;
constexpr WORD kObjsShowHidden = 0x0200;
constexpr WORD kObjsShowProtected = 0x0400;
constexpr WORD kObjsShowCurrent = 0x0800;

// Iteration kinds.
constexpr WORD kObjsIterScenarios = 171;
constexpr WORD kObjsIterRanges = 172;
constexpr WORD kObjsIterFiles = 2;
constexpr WORD kObjsIterUsers = 4;

// Setting types.
constexpr WORD kObjsSettingInteger = 260;
constexpr WORD kObjsSettingText = 270;
// The section of the program's settings file that holds the settings.
constexpr const char* kObjsSettingsSection = "VERSION";
constexpr const char* kObjsSettingsFile = "VEVO5.INI";

constexpr size_t kObjsFileNameMax = 157;   // a file's name, without its terminator
constexpr size_t kObjsRangeNameMax = 15;
constexpr size_t kObjsVersionNameMax = 32;
constexpr size_t kObjsCommentMax = 512;
constexpr size_t kObjsLocalNameBytes = 158;

// Undo snapshot kinds.
constexpr WORD kObjsSnapScenarioDeleted = 5;
constexpr WORD kObjsSnapVersionDeleted = 6;
constexpr WORD kObjsSnapVersionChanged = 7;
constexpr WORD kObjsSnapScenarioChanged = 8;
constexpr WORD kObjsSnapRangeExtent = 10;   // a range's extent, before it changes
constexpr WORD kObjsSnapRangeRemoved = 19;  // a whole range, before it is removed
// What ObjsUpdateReferences does with the references to a range.
constexpr WORD kObjsRefsDeleted = 3;   // the range went: references to it go
constexpr WORD kObjsRefsUndefined = 4; // the name was undefined: the references stay
constexpr WORD kObjsRefsRenamed = 5;   // the range has a new name: references follow it

#pragma pack(push, 1)
// A range's place in its file: first and last cell (row, sheet, column).
struct ObjsAddress {
  WORD firstRow;
  BYTE firstSheet;
  BYTE firstCol;
  WORD lastRow;
  BYTE lastSheet;
  BYTE lastCol;
  WORD spare;
};
#pragma pack(pop)
static_assert(sizeof(ObjsAddress) == 10, "range address");

// One cell of a version, by its offsets from the range's first cell.
// Kinds: 0-2 special values, 3, 5, 7 integers, 4 a number (10-byte real),
// 6 a label; `value` holds the bytes of the value, `format` the cell's
// format when the version retains styles.
struct ObjsCell {
  WORD row;
  BYTE sheet;
  BYTE col;
  WORD kind;
  std::string value;
  std::string format;
};

struct ObjsFile;
struct ObjsRange;
struct ObjsVersion;
struct ObjsScenario;

// Every object starts with its class and its name.
struct ObjsObject {
  WORD kind;
  std::string name;
  WORD creator = 0;   // user id
  WORD modifier = 0;  // user id of the last change
  DWORD created = 0;  // seconds since 1970, local time
  DWORD modified = 0;
  std::string comment;
};

struct ObjsVersion : ObjsObject {
  ObjsRange* range = nullptr;
  WORD flags = 0;  // kObjsRetainStyles ...
  bool unread = false;
  std::vector<ObjsCell> cells;
};

struct ObjsRange : ObjsObject {
  ObjsFile* file = nullptr;
  ObjsAddress extent{};
  std::vector<ObjsVersion*> versions;
  ObjsVersion* current = nullptr;
  std::vector<ObjsCell> unsaved;  // the cells as they were before a version was shown over them
  bool protectedCells = false;
  bool highlighted = false;
  WORD highlight[4] = {};
  WORD versionCounter = 1;
};

// A scenario's reference to a version of one range of a file.
struct ObjsReference {
  std::string file;
  std::string range;
  std::string version;
  WORD creator = 0;
};

struct ObjsScenario : ObjsObject {
  ObjsFile* file = nullptr;
  WORD index = 0;  // tells scenarios of one name apart
  bool hidden = false;
  bool protect = false;
  bool unread = false;
  bool modifiedMark = false;
  WORD flagBits = 0;
  std::vector<ObjsReference> references;
};

struct ObjsFile : ObjsObject {
  WORD mode = 0;
  bool shared = false;
  bool newVersions = false;
  bool closed = false;
  bool highlight = false;
  bool keepHandles = false;  // the status flag after the shared flag
  DWORD handle = 0;          // the persistence module's handle of the shared copy
  DWORD handle2 = 0;         // a second handle, kept during a shared save
  char localCopy[kObjsLocalNameBytes] = {};
  std::string sharedName;
  DWORD option = 0;
  std::vector<ObjsRange*> ranges;
  std::vector<ObjsScenario*> scenarios;
  ObjsScenario* currentScenario = nullptr;
  WORD rangeCounter = 1;
  WORD scenarioCounter = 1;
};

struct ObjsUser : ObjsObject {
  WORD id = 0;
};

struct ObjsSession : ObjsObject {
  std::vector<ObjsFile*> files;
  ObjsFile* currentFile = nullptr;
  WORD currentUser = 0;
  void* persistence = nullptr;  // the persistence module's interface
  HINSTANCE persistenceModule = 0;
  void* persistenceBlock = nullptr;
  WORD rangeUpdatesHeld = 0;
};

// What a notification event carries.
struct ObjsEvent {
  WORD objectClass;
  WORD change;
  void* object;
  DWORD value;
  void* other;
};

// An iterator: filled by the iteration's start, read by ObjsIterNext.
struct ObjsIterator {
  std::vector<void*> items;
  size_t next = 0;
};

// A list of pointers.
struct ObjsList {
  std::vector<void*> items;
};

// The key of a setting read.
struct ObjsSettingKey {
  WORD count;  // 1
  const char* key;
};

// The spreadsheet side's services the store uses; any entry may be null.
struct ObjsSheetHost {
  // The address of a named range of a file: 0 or an error.
  DWORD (*rangeAddress)(const char* file, const char* range, ObjsAddress* out);
  // The cells of an address now (with their formats when `formats`).
  DWORD (*readCells)(const char* file, const ObjsAddress* where, WORD formats, std::vector<ObjsCell>* out);
  // Puts cells into an address; cells not listed are emptied.
  DWORD (*writeCells)(const char* file, const ObjsAddress* where, const std::vector<ObjsCell>* cells);
  // Hands an undo record to the sheet's undo.
  DWORD (*postUndo)(const void* record, WORD size);
  // The current time, in the store's date numbers; null: the layer's clock.
  DWORD (*now)();
};

using ObjsSessionFn = ObjsSession* (*)();
using ObjsAllocFn = void* (*)(DWORD size, WORD heap, WORD flags);
using ObjsFreeFn = void (*)(void* block);
using ObjsFindFileFn = DWORD (*)(const char* name, ObjsFile** out);
using ObjsCreateFileFn = DWORD (*)(const char* name, ObjsFile** out, WORD mode);
using ObjsDestroyFileFn = DWORD (*)(ObjsFile* file);
using ObjsCurrentFileFn = DWORD (*)(ObjsFile** out);
using ObjsSetSharedNameFn = DWORD (*)(ObjsFile* file, const char* text);
using ObjsResetFn = DWORD (*)();
using ObjsFindRangeFn = DWORD (*)(ObjsFile* file, const char* range, ObjsRange** out);
using ObjsFindRangeByNameFn = DWORD (*)(const char* file, const char* range, ObjsRange** out);
using ObjsRangeOfFn = ObjsRange* (*)(const char* range, WORD, ObjsFile* file);
using ObjsRenameRangeFn = DWORD (*)(ObjsRange* range, const char* newName, ObjsFile* file);
using ObjsDeleteRangeFn = DWORD (*)(ObjsFile* file, ObjsRange* range);
using ObjsGrowRangeFn = DWORD (*)(ObjsRange* range, WORD rows, WORD cols, WORD sheets);
using ObjsShrinkRangeFn = DWORD (*)(ObjsRange* range, WORD rows, WORD cols, WORD sheets);
using ObjsMoveRangeFn = DWORD (*)(ObjsRange* range, SHORT rows, SHORT cols, SHORT sheets);
using ObjsRangeExtentFn = DWORD (*)(ObjsRange* range, ObjsAddress* out);
using ObjsFindVersionFn = DWORD (*)(ObjsRange* range, const char* name, WORD creator, ObjsVersion** out);
using ObjsFindVersionByNameFn = DWORD (*)(const char* file, const char* range, const char* name, WORD creator,
                                          ObjsVersion** out);
using ObjsCreateVersionFn = DWORD (*)(ObjsRange* range, const char* name, WORD flags, ObjsVersion** out,
                                      const char* comment);
using ObjsCreateRangeVersionFn = DWORD (*)(ObjsFile* file, const char* range, const char* name, WORD flags,
                                           ObjsVersion** out, const char* comment);
using ObjsDeleteVersionFn = DWORD (*)(ObjsVersion* version, WORD, ObjsRange* range);
using ObjsUpdateVersionFn = DWORD (*)(WORD takeContents, WORD flags, WORD commentFlag, const char* comment,
                                      ObjsVersion* version);
using ObjsShowVersionFn = DWORD (*)(WORD option, WORD, ObjsVersion* version);
using ObjsSetCurrentFn = DWORD (*)(ObjsVersion* version, ObjsRange* range);
using ObjsMarkReadFn = DWORD (*)(WORD, ObjsRange* range);
using ObjsVersionOfFn = ObjsVersion* (*)(const char* name, WORD creator, WORD, ObjsRange* range);
using ObjsFindScenarioFn = DWORD (*)(ObjsFile* file, const char* name, WORD index, ObjsScenario** out);
using ObjsFindScenarioByCreatorFn = DWORD (*)(const char* file, const char* name, const char* user,
                                              ObjsScenario** out);
using ObjsScenarioOfFn = ObjsScenario* (*)(const char* name, WORD index, WORD, ObjsFile* file);
using ObjsCreateScenarioFn = DWORD (*)(ObjsFile* file, const char* name, ObjsScenario** out, const char* comment,
                                       WORD hidden, WORD protect);
using ObjsAddReferenceFn = DWORD (*)(const char* file, const char* range, const char* version, WORD creator,
                                     WORD position, WORD, ObjsScenario* scenario);
using ObjsSetReferenceFn = DWORD (*)(ObjsVersion* version, WORD, ObjsScenario* scenario);
using ObjsRemoveReferenceFn = DWORD (*)(ObjsReference* reference, WORD, ObjsScenario* scenario);
using ObjsShowScenarioFn = DWORD (*)(ObjsScenario* scenario);
using ObjsScenarioVersionFn = ObjsVersion* (*)(ObjsScenario* scenario, WORD i);
using ObjsDeleteScenarioFn = DWORD (*)(ObjsScenario* scenario, ObjsFile* file);
using ObjsSetCommentFn = DWORD (*)(const char* text, ObjsObject* object);
using ObjsFindUserFn = DWORD (*)(const char* name, ObjsUser** out, ObjsFile* file);
using ObjsCreatorOfFn = WORD (*)(const ObjsObject* object);
using ObjsUserNameFn = const char* (*)(WORD id, ObjsFile* file);
using ObjsCurrentUserFn = WORD (*)();
using ObjsSetCurrentUserFn = WORD (*)(const char* name);
using ObjsIterInitFn = void (*)(ObjsIterator* it);
using ObjsIterChildrenFn = DWORD (*)(ObjsObject* object, WORD kind, WORD filter, ObjsIterator* it);
using ObjsIterOfFn = DWORD (*)(ObjsObject* object, WORD filter, ObjsIterator* it);
using ObjsIterAllFn = DWORD (*)(WORD kind, ObjsIterator* it);
using ObjsIterNextFn = void* (*)(ObjsIterator* it);
using ObjsChangeDayFn = DWORD (*)(const ObjsObject* object);
using ObjsIterHasFn = WORD (*)(const ObjsIterator* it, const void* object);
using ObjsFileWritableFn = WORD (*)(const ObjsFile* file);
using ObjsListCreateFn = DWORD (*)(WORD heap, WORD, WORD, ObjsList** out);
using ObjsListAppendFn = DWORD (*)(ObjsList* list, void* item);
using ObjsListAtFn = void* (*)(ObjsList* list, WORD i);
using ObjsListCountFn = WORD (*)(ObjsList* list);
using ObjsNotifyFn = DWORD (*)(WORD objectClass, WORD event, void* object, DWORD value, void* other);
using ObjsUndoSnapshotFn = DWORD (*)(WORD kind, const char* file, const char* range, ObjsSession* session,
                                     ObjsVersion* version);
using ObjsScenarioSnapshotFn = DWORD (*)(const char* file, ObjsSession* session, WORD mode, ObjsScenario* scenario);
using ObjsRestoreSnapshotFn = DWORD (*)(const void* record, WORD size);
using ObjsHighlightFn = DWORD (*)(ObjsSession* session, WORD on, WORD type, WORD color, WORD style, WORD width, WORD,
                                  ObjsRange* range);
using ObjsReadSettingFn = DWORD (*)(WORD, WORD, const ObjsSettingKey* key, WORD* type, void* value, WORD size);
using ObjsWriteSettingFn = DWORD (*)(const char* key, LONG value);
using ObjsGetPersistenceFn = DWORD (*)(HINSTANCE* module, void** interface);
using ObjsSetPersistenceFn = DWORD (*)(void* interface, HINSTANCE module, void* block);
using ObjsSetSheetHostFn = void (*)(const ObjsSheetHost* host);
using ObjsSaveFileFn = DWORD (*)(const ObjsFile* file, std::string* out);
using ObjsLoadFileFn = DWORD (*)(ObjsFile* file, const void* bytes, DWORD size);
using ObjsCompareFilesFn = DWORD (*)(const ObjsFile* a, const ObjsFile* b);
// A copy of `source` in `range`: its name, creator, dates, comment and
// cells, its flags with `flags` added; kObjsExists when the range holds a
// version of that name by that creator.
using ObjsCopyVersionFn = DWORD (*)(const ObjsVersion* source, ObjsRange* range, WORD flags, ObjsVersion** out);
// A range of the file over `extent`; kObjsExists (and the range in *out)
// when the file has one of that name.
using ObjsCreateRangeFn = DWORD (*)(ObjsFile* file, const char* name, const ObjsAddress* extent, ObjsRange** out);
// 1 holds back the notification of shown versions, 0 lets it go again
// (holds nest).
using ObjsHoldRangeUpdatesFn = void (*)(WORD hold);
// Every scenario's references to range `range` of file `file`, by `kind`
// (kObjsRefs*; `newName` for a rename). Answers the number changed.
using ObjsUpdateReferencesFn = WORD (*)(WORD kind, const char* file, const char* range, const char* newName);
// Posts an undo record of the range through the sheet's undo: mode 0 its
// extent (kObjsSnapRangeExtent), mode 1 all of it (kObjsSnapRangeRemoved);
// ObjsRestoreSnapshot puts the extent back or makes the range again.
using ObjsRangeSnapshotFn = DWORD (*)(WORD mode, ObjsRange* range);
// Puts the cells a range held before versions were shown over it back into
// the sheet and leaves the range without a current version (undo of a
// first show).
using ObjsShowUnsavedFn = DWORD (*)(ObjsRange* range);
using ObjsSetFileOptionFn = DWORD (*)(ObjsSession* session, ObjsFile* file, DWORD value);
