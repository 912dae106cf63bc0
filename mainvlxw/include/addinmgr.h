// The add-in manager: the list of add-in records, the built-in tool table,
// the add-in driver record shared with the add-in interface library Z5WLCI
// (bound by ordinal on first need; its records are in addindrv.h),
// start-up, attaching tools and loading add-in files, and its messages from
// "ZKVADDIN.RI".
#pragma once

#include <cstdint>

#include "addindrv.h"
#include "driver.h"
#include "hostenv.h"
#include "wksrecord.h"

struct HostModuleRec;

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

constexpr int kAddinDirSize = 157;
constexpr int kDriverTextSize = 128;
constexpr int kDriverTexts = 8;
constexpr const char kDriverVersion[] = "5.01.00";

// Run flags of a level word that the run-end step acts on.
constexpr uint16_t kRunPopsLevel = 0x0002;
constexpr uint16_t kRunPopsLevelToo = 0x0004;
constexpr uint16_t kRunKeySlot = 0x0020;
constexpr uint16_t kRunClosesDriver = 0x0100;

// The records of macro runs started for add-ins: ten, on a free list and a
// list of those in use (newest first). Record i has a caller entry and a
// completion entry of its own, which the macro reader calls.
constexpr int kAddinRunRecords = 10;
struct AddinRunRecord {
  AddinRunRecord* next;
  AddinRunRecord* previous;
  void* context;                                  // the caller's context; null while free
  const char* (*caller)(uint16_t step);           // the add-in's routine, with the context
  uint16_t (*completion)(uint16_t code);          // release, then the driver told
  const char* (*routine)(uint16_t step, void* context);
};
// AddinRunRecordsInit: every record free, none in use (when the driver is
// bound).
void AddinRunRecordsInit();
int AddinRunRecordsFreeCount();
// AddinRunEnd (the driver record's idle routine): after an add-in's run,
// by the next level's run flags: removes the current add-in (0x80), pops
// the level (0x02, 0x04), releases the driver (0x100) or leaves the key-slot
// run (0x20). Nothing without a record at the current level.
void AddinRunEnd();
// AddinLevelPop: the current level's run-stack entry cleared; the pending
// result stays in the driver record for whoever asks for it.
int AddinLevelPop();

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
// AddinDriverRecordPrepare: start-up's step: the driver record opened; 0 or
// the driver record's message.
int AddinDriverRecordPrepare();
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
// AddinDirSetChecked: the text as a directory (9252 when it is none): made
// current to read it back whole, with its trailing backslash, as the add-in
// directory; the current directory is as before afterwards.
int AddinDirSetChecked(const char* text);
// AddinWorkDirSet: makes the directory current, keeping the one that was
// (the first set keeps it until the restore); 0 or 9252. AddinWorkDirRestore
// makes the kept one current again; AddinWorkDirReset makes the add-in
// directory current.
int AddinWorkDirSet(const char* directory);
void AddinWorkDirRestore();
void AddinWorkDirReset();

// Host services of the manager.
uint16_t AddinRunFlag8();                          // 177
int AddinAttachByName(const char* name);           // 214
int AddinRecordDropById(uint16_t id);              // 277
AddinRecord* AddinFindByName(const char* file);    // 468
int ToolInvokeByName(const char* name);            // 1084
int AddinUnregister(AddinRecord* record);          // 1085
int AddinLoadByName(const char* file);             // 1199
int AddinRunInit();                                // 1200

// UserNameGet: the user name of the user name service, at most `maximum`
// bytes into the buffer; 0 or 9222.
int UserNameGet(uint16_t maximum, char* buffer);
// UserAliasNameSet: the user's alias: told to the version manager while it
// is loaded (after-event 721), else kept by the user name service library's
// "UNSSetAliasName" when the library and the entry are there; else nothing.
void UserAliasNameSet(const char* alias);
// SortKeyCount: the sort keys of the current file (0 without its order
// list); of exactly two, a secondary key without a range is not counted.
int SortKeyCount();
// UnsProgramPathGet: the user name service's directory from the shared
// settings file (upper case, kept after the first read) into out (129
// bytes); 0, or 9222 when none is set.
int UnsProgramPathGet(char* out);
// UnsLibraryLoad: the user name service library loaded and started once
// (its handle in the shell's slot); 0 or 9222.
int UnsLibraryLoad();
// LibraryLoadFromDir: the library of that name in the directory (the name
// alone without one); 0 and the module, or 9222.
int LibraryLoadFromDir(const char* directory, const char* name, HINSTANCE* out);

// Tool init routines.
int ToolInitSolver(ToolDescriptor* tool);
int ToolInitRouting(ToolDescriptor* tool);
int ToolInitMaps(ToolDescriptor* tool);
int ToolInitVersionManager(ToolDescriptor* tool);

// The manager's global lists, key slots and the invocation table. A node
// is read by the interface library as an automatic-start node: `open`
// marks the add-in for invoking when the list is loaded.
struct AddinListNode {
  AddinListNode* next;
  AddinRecord* record;
  uint16_t open;
};
// The lists: 1 the global lists, 2 the document lists of the current file
// (of the file whose add-in records are read, meanwhile).
// AddinListAdd: the record onto the list of its kind (host modules,
// others), whose head becomes the current level's automatic-start list; a
// document list counts in the record's bits 24-29 and marks its file
// changed. 0, 9729 for a file of that name already there, 9733 when the
// list is full, 9218, 9737 for no such list.
int AddinListAdd(AddinRecord* record, int list);
// AddinAttachFile: attaches an add-in file to a list, loading and starting
// it unless `listOnly` (then the answer is shown and an interface add-in it
// loaded leaves memory again); a file that cannot be loaded stays listed.
// `hidden` hides the record. Answers 2 when the add-in can be invoked by
// name, 0, or a message (9733 before anything is loaded when full).
int AddinAttachFile(const char* path, int list, int listOnly, int hidden);
// AddinLastAdded: the list's node added last (the document lists': of
// whichever file it went to); null when it went.
AddinListNode* AddinLastAdded(int list);
// AddinSlotAssign: invocation slot 1-3 of the key-slot table becomes the
// record's (0: nothing).
void AddinSlotAssign(uint16_t slot, AddinRecord* record);
// AddinListsOpen: after a list was filled, the in-use host modules of the
// global lists (of the document's with the flag set) are initialised, the
// first other add-in becomes the current level's run-stack entry, and the
// last open host module that started is told (request 4, 5 for the
// document).
int AddinListsOpen(int document);
// AddinRecordInitRun: a host module's initialisation (0 or its answer;
// one that fails is no longer in use).
int AddinRecordInitRun(AddinRecord* record);
// AddinListRemove: the add-in of that file name off a list (a global list
// takes its key slot); a record nothing else holds is freed. 0, 9738 when
// it is not listed, 9737 for no such list.
int AddinListRemove(int list, const char* name);
// The commands' forms that act on the node added last: the open mark set
// or cleared (setting a document add-in's clears every other of its
// file), and the global list key slot (1-3) given to it, which every other
// node of the global lists gives up.
void AddinListOpenSet(int list, int open);
void AddinKeySlotSet(uint16_t slot);
// AddinKeySlotClear: no node of the list keeps that key slot.
void AddinKeySlotClear(int list, uint16_t slot);
// The commands' tests, shown through AddinStatusMessage: 9733 when the list
// is full, 9732 when it is empty, else 0.
int AddinListFullTest(int list);
int AddinListEmptyTest(int list);
// AddinListNames: the file name of every node, host modules first, handed
// to `take`; 9735 when both lists are empty.
int AddinListNames(int list, void (*take)(const char* name, void* context), void* context);
// AddinSlotInvoke: the add-in of invocation slot 1-3 (a host module gets
// request `slot`, an interface add-in its invoke); 9734 when the slot is
// empty. The answer is shown through AddinStatusMessage.
int AddinSlotInvoke(uint16_t slot);
// AddinKeySlotHeld: n is a key-slot keyword's text number less 7279 (7-9
// for slots 1-3); 1 while that slot holds an add-in.
int AddinKeySlotHeld(uint16_t n);
// AddinListsSave: the add-in directory and the global lists written to
// [DIRECTORIES] and [AUTOLOAD ADDINS]; 0 or 9242.
int AddinListsSave();
// AddinListWalk: one record a node through the writer, host modules
// first (type 3 for the global lists, 32 for the document's with which 2: a
// 32-bit flags word, 0x8000 open and the key slot, then the path and its
// terminator). 0 or the first failing write.
int AddinListWalk(FileHandleRec* context, WksRecordWriter writer, int which);
int AddinRecordsWrite(FileHandleRec* handle, WksRecordWriter writer, uint16_t mode);
// The add-in set file: its records written in order (header word 0x2000,
// directory, the global lists, end), and one record read (type, length,
// data): 1 ends the read, 2 sets the add-in directory, 3 attaches the add-in
// to the global list with its open mark and key slot.
int AddinSettingsWrite(FileHandleRec* handle, WksRecordWriter writer);
int AddinSettingsRead(const uint8_t* record);
int AddinAttachFromRecord(const uint8_t* data, uint16_t length, int list);
// AddinRecordsRead: a worksheet file's add-in record (mode 2): the add-in
// onto the document list of the file being read.
int AddinRecordsRead(const uint8_t* data, uint16_t length, int mode);
int AddinKindDispatch(const uint8_t* record);
// The global lists' heads (host modules, or the others) and their count;
// the current document's.
AddinListNode* AddinGlobalList(int hostModules);
int AddinGlobalCount();
AddinListNode* AddinDocList(int hostModules);
int AddinDocCount();
// AddinDocFileOverride: the file whose document lists the manager works on
// (-1: the current file).
void AddinDocFileOverride(int16_t file);
// DocAddinListsRelease: a closing file's document lists given up; records
// only they held are freed.
void DocAddinListsRelease(int16_t file);
// The panels' repaint marks: set when their list (1, 2) changed.
bool AddinPanelStale(int list);
void AddinPanelStaleSet(int list);
void AddinPanelPainted(int list);
// The manager's panel of the global lists (AddinPanelShow) or of the
// current document's (AddinDocPanelShow): the classic window at 24 lines
// and the sheet's display hook painting the list; 0 or the hook's message.
// AddinPanelClose puts the hook and the window back; AddinPanelShown is the
// list shown (0 none). AddinPanelPaint paints a list that changed: headings
// on line 4, a line for each add-in from line 5 (its name, whether it is
// opened, for the global lists its key).
int AddinPanelShow();
int AddinDocPanelShow();
void AddinPanelClose();
int AddinPanelShown();
void AddinPanelPaint(int list);
// AddinListsRelease: the global lists emptied (the manager closes); records
// that only a list held are freed.
void AddinListsRelease();

// ---------------------------------------------------------------- function libraries
// DLLs whose procedures a macro made @functions of (keyword 3946). Each is an
// add-in of the driver's list, found by its id, whose entries are library
// routines (type 4) called through their type strings; the record keeps the
// DLL loaded and counts the registrations beyond the first.
struct FunctionLibraryRec {
  FunctionLibraryRec* next;
  HINSTANCE module;
  uint32_t useCount;
  uint16_t id;               // the add-in's (AddinFindById)
  struct OwnedText* texts;   // the entries' type strings
};
// FunctionLibraryFirst: the first record of the function-library list.
FunctionLibraryRec* FunctionLibraryFirst();
FunctionLibraryRec* FunctionLibraryById(uint16_t id);
// AddinRecordCreate: a new add-in record of the driver's list for the DLL
// path, searchable for its @functions; 0 and its id, or 9218.
int AddinRecordCreate(const char* path, uint16_t* id, int flag);
// FunctionLibraryAdd: the library's record for the add-in; null when memory
// runs out.
FunctionLibraryRec* FunctionLibraryAdd(const char* path, uint16_t id, int flag);
// FunctionLibraryTextKeep: a copy of the text that lives as long as the
// library (an entry's type string); null when memory runs out.
const char* FunctionLibraryTextKeep(FunctionLibraryRec* library, const char* text);
void FunctionLibraryTextDrop(FunctionLibraryRec* library, const void* text);
// AddinUnload: the add-in of that id leaves: its entries dropped, its
// record freed, its DLL released.
void AddinUnload(uint16_t id, int flag);
