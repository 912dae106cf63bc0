// Open-file records and the open-file list.
//
// Each open worksheet file has one OpenFileRec, reached everywhere by its
// 16-bit file id through the accessors and setters below, never by pointer.
// Setters that change what the user sees record undo entries first (undo
// being off counts as success). The records form one list in sheet order:
// sheets 0-255 are numbered across all open files, each file owning a
// contiguous run that ends at its record's last sheet.
//
// An id that names no open file: accessors answer 0 (or null, or leave the
// out buffer untouched), setters do nothing and answer 0.
#pragma once

#include <cstdint>

#include "chain.h"
#include "filehandle.h"
#include "pathobj.h"

constexpr int kDocInfoTexts = 7;      // types 0, 1, 2, 3, 4, 9, 5 in this order
constexpr int kStyleBlockBytes = 2627;
constexpr int kOpenDescriptionBytes = 519;
constexpr int kSheetsMax = 256;

#pragma pack(push, 1)
struct DocInfoTime {
  uint32_t date;                      // date serial
  uint16_t hour, minute, second;
};
struct DocInfoBlock {
  char* texts[kDocInfoTexts];         // null = empty
  uint32_t editMinutes;
  DocInfoTime opened, created, revised;
  uint16_t revisions;                 // saves that kept document information
};
struct OpenFileRec {
  OpenFileRec* next;
  int16_t id;
  uint16_t lastSheet;
  uint16_t groupFlag;
  uint16_t reserveType;
  uint16_t reserveHeld;
  uint16_t changed;                   // 0 = not yet known
  uint16_t saved;
  uint16_t sealFlag;
  uint16_t seal2;
  uint8_t sealPassword[16];
  uint16_t passwordFlag;
  uint8_t windowBlock[28];
  uint16_t calc[3];                   // type, order, iterations
  void* sortOrderList;
  uint16_t rec33, rec11;
  uint16_t diskDate[3];               // year - 1900, month, day
  uint16_t diskTime[3];
  uint32_t diskSize;
  FileHandleRec reserveHandle;
  uint16_t pathBlockSize;
  PathObj* path;
  void* addinRecords;
  void* formatTable;
  void* chartState;
  void* namedCharts;
  uint32_t labelFill;
  int16_t whatIfKind;
  uint16_t whatIfInputs[3];
  long double fillStart, fillStep, fillStop;
  uint16_t fillStepUnit;
  uint16_t addinFlag;
  void* addinBlock;
  uint16_t revisionCount;
  uint8_t passwordBlock[16];
  void* addinBlock2;
  uint32_t containerWord1, containerWord2;
  uint8_t styleBlock[kStyleBlockBytes];
  char* openDescription;              // kOpenDescriptionBytes, or null
  uint16_t backupMade;
  uint32_t openPathValue;
  DocInfoBlock docInfo;
  uint16_t fileCommandWord;
  // Other programs' values read from the file's container (a list of
  // ExtendedObjectNode, bento.h), written back by its saves; null none.
  void* extendedObjects;
};
// What the open step hands to FileRecordCreate (the fields FileFill copies).
struct FileOpenDesc {
  PathObj path;                       // empty: an untitled file
  uint16_t revisionCount;
  uint16_t groupFlag;
  uint16_t reserveType;
  uint16_t reserveHeld;
  uint32_t diskSize;
  FileHandleRec reserveHandle;
  uint32_t containerWord1, containerWord2;
  char* openDescription;
  uint32_t openPathValue;
  uint16_t diskDate[3], diskTime[3];
};
struct FileListRecord {               // 50 bytes
  char name[24];
  uint16_t date[3];
  uint16_t time[3];
  uint32_t size;
  uint16_t sheetCount;
  uint16_t changed;
  uint16_t reserveHeld;
  uint16_t lastSheet;
  int16_t id;
};
#pragma pack(pop)
static_assert(sizeof(FileListRecord) == 50);

// ---------------------------------------------------------------------------
// Open-file records
// ---------------------------------------------------------------------------
uint16_t FileGetGroupFlag(int16_t id);       // host service 500
uint16_t FileGetReserveType(int16_t id);     // 505
uint16_t FileGetReserveFlag(int16_t id);     // 506
uint16_t FileGetSavedFlag(int16_t id);
uint16_t FileGetSealFlag(int16_t id);        // 514
void FileGetSealBlock(int16_t id, uint8_t out[16]);
uint16_t FileSealTest(int16_t id);           // 515
int FileGetPasswordState(int16_t id);
void FileGetWindowBlock(int16_t id, uint8_t out[28]);
void FileGetCalcSettings(int16_t id, uint16_t out[3]);   // 504
void FileGetDiskDate(int16_t id, uint16_t out[3]);
void FileGetDiskTime(int16_t id, uint16_t out[3]);
void* FileGetRec12List(int16_t id);
uint16_t FileGetRec33Value(int16_t id);
uint16_t FileGetRec11Value(int16_t id);
uint32_t FileGetReserveHandleValue(int16_t id);
int FileGetNameText(int16_t id, PathObj* out);           // 510
void* FileGetAddinRecords(int16_t id);                   // 545
void* FileGetFormatTable(int16_t id);
void* FileGetChartState(int16_t id);
void* FileGetChartList(int16_t id);
// FileGetPrintSettings: the file's print settings record (printset.h), kept
// in the open-file record's chart state field; null when none.
void* FileGetPrintSettings(int16_t id);
// FileChartRecordAttach / FilePrintRecordAttach: a new default chart record
// (the head of the file's chart list) or print settings record stored in
// the open-file record; 0.
int FileChartRecordAttach(int16_t id, void* record);
int FilePrintRecordAttach(int16_t id, void* record);
uint32_t FileGetRec28Value(int16_t id);
int16_t FileGetRec28Word(int16_t id);
uint16_t FileGetRec29Word(int16_t id, int number);
uint16_t FileGetRealSettings(int16_t id, long double* start, long double* step, long double* stop);
uint16_t FileGetAddinFlag(int16_t id);
void* FileGetAddinBlock(int16_t id);
void* FileGetAddinBlock2(int16_t id);
uint16_t FileGetSaveCount(int16_t id);
uint16_t FileSaveCountOf(int sheet);                     // 1206
uint8_t* FileGetStyleBlock(int16_t id);                  // 1112
char* FileGetOpenParam(int16_t id);
uint16_t FileGetSaveWord(int16_t id);
uint32_t FileGetOpenValue(int16_t id);
uint16_t FileGetCommandWord(int16_t id);
int FileNamedUnreserved(int16_t id);
DocInfoBlock* DocInfoRecord(int16_t id);
uint32_t DocInfoEditingTime(int16_t id);
// DocInfoGetCreated / Revised: out records (may be null): year, month, day
// and hour, minute, second.
void DocInfoGetCreated(int16_t id, uint16_t ymd[3], uint16_t hms[3]);
void DocInfoGetRevised(int16_t id, uint16_t ymd[3], uint16_t hms[3]);
int CurrentFileSealed();
uint16_t CurrentFileSealTest();
int CurrentSheetFileSealed();
int CurrentSheetFileUnsealed();

// Undoable setters: 0 or the journal's message.
int FileSetChanged(int16_t id, uint16_t value);          // id -2: the current file
int FileSetRec28Dword(int16_t id, uint32_t value);
int FileSetRec28Word(int16_t id, int16_t value);
int FileSetWhatIfWord(int16_t id, int number, uint16_t value);
int FileSetGroupFlag(int16_t id, uint16_t value);
int FileSetReserveHandleValue(int16_t id, uint32_t value);
int FileSetRec11Value(int16_t id, uint16_t value);
int FileSetRec33Value(int16_t id, uint16_t value);
int FileSetReserveType(int16_t id, uint16_t value);      // 9361 while sealed
int FileSetPasswordState(int16_t id);                    // from the current-password state
int FileSetSealed(int16_t id, uint16_t value, const char* password, int which);   // 9351 wrong password
int DocInfoSetText(int16_t id, int type, const char* text);
int DocInfoClearTexts(int16_t id);
// DocInfoStoreText: a text of the block by the same storage rule, without
// undo and without marking the file changed (the container's reader and
// writer fill the block with it); 0 or 9218.
int DocInfoStoreText(int16_t id, int type, const char* text);
// Plain setters.
void FileSetRec12List(int16_t id, void* list);
void FileSetRealSetting1(int16_t id, long double v);
void FileSetRealSetting2(int16_t id, long double v, uint16_t unit);
void FileSetRealSetting3(int16_t id, long double v);
void FileSetChartList(int16_t id, void* p);
void FileSetAddinFlag(int16_t id, uint16_t v);
void FileSetAddinBlock(int16_t id, void* p);
void FileSetAddinBlock2(int16_t id, void* p);
// The document add-in lists of an open file, kept in its add-in manager
// blocks: the head of the host modules' list (kind 1) or of the others'
// (kind 0), and one count for both.
void* DocAddinListGet(int16_t id, int kind);
void DocAddinListSet(int16_t id, void* head, int kind);
int16_t DocAddinCountGet(int16_t id);
void DocAddinCountSet(int16_t id, int16_t n);
void FileSetChartState(int16_t id, void* p);
void FileSetCalcSettings(int16_t id, const uint16_t v[3]);   // 511
// FileNeedsRecalc: the file layer's own answer (through its dialog handler)
// to whether a recalculation is due before a file is saved; 1 when it is.
int FileNeedsRecalc();
void FileSetWindowBlock(int16_t id, const uint8_t v[28]);
void FileSetAddinRecords(int16_t id, void* p);               // 550
void FileSetSaveCount(int16_t id, uint16_t v);
void FileSetFormatTable(int16_t id, void* p);
void FileSetOpenParam(int16_t id, char* p);
void FileSetContainerWord1(int16_t id, uint32_t v);
void FileSetContainerWord2(int16_t id, uint32_t v);
void FileSetSaveWord(int16_t id, uint16_t v);
void FileSetCommandWord(int16_t id, uint16_t v);
void FileSetOpenValue(int16_t id, uint32_t v);
void FileSetSavedFlag(int16_t id, uint16_t v);
// FileSetPath: id or -1 for the selected record; 0 or 9218.
int FileSetPath(int16_t id, const PathObj* path);
// FileFill: the description into the selected record; 0 or 9218.
int FileFill(FileOpenDesc* desc);
// FileWindowTitleSet: the title of the file's worksheet window: the name
// and extension of its path (for a file with an open description the whole
// path text), followed by message text 10022 when the file has a name and
// holds no reservation. Flag 1: the file is held in memory.
void FileWindowTitleSet(uint16_t flag, int16_t id);
// FileWindowRetitle: the same title given to the file's own worksheet
// window, whichever window is current (a file saved under a new name, also
// in a save-all run); nothing when the file has no window.
void FileWindowRetitle(int16_t id);
constexpr uint16_t kTextNotReserved = 10022;
// DocInfoStamp: which 11 opened, 7 created, 10 revised.
void DocInfoStamp(DocInfoBlock* block, int which);
// The current-password state that FileGetPasswordState loads and
// FileSetPasswordState stores.
extern uint16_t g_currentPasswordFlag;
extern uint8_t g_currentPasswordBuffer[16];
extern uint16_t g_passwordDialogWords[2];

// ---------------------------------------------------------------------------
// The open-file list
// ---------------------------------------------------------------------------
extern OpenFileRec* OpenFileList;
extern int16_t FileIdCounter;
extern OpenFileRec* SelectedFileRec;

OpenFileRec* FileLookup(int16_t id);
OpenFileRec* FileSelect(int16_t id);
int FileSelectPrevious(int16_t id);
OpenFileRec* FilePredecessor(int16_t id);
OpenFileRec* FileRecordBySheet(int sheet);
int16_t FileBySheet(int sheet);              // 502
int FileBySheetOut(int sheet, int16_t* id);
uint16_t SheetFileGroupFlag(int sheet);
int16_t CurrentFile();                       // 503
int FileFirstSheet(int16_t id);              // 499
int FileFirstSheetOfSheet(int sheet);        // 1156
int FileLastSheet(int16_t id);
// FileSheetRun: FileFirstSheet and FileLastSheet of an open file (id >= 0)
// in one walk; 0 and 0 when no open file has the id.
int FileSheetRun(int16_t id, int* last);
int FileSheetCount(int16_t id);              // 498
int LastSheetOfAll();                        // 110
int16_t FileNextId(int16_t id);              // 512
int16_t FilePrevId(int16_t id);
int FileCount();                             // 112
int FileNamedCount();
int ManyNamedFiles();
int FileIdExists(int16_t id);
int FileForEach(int (*fn)(int16_t id));
int FileForEachWithArg(int (*fn)(int16_t id, void* arg), void* arg);
constexpr int kFileStateBlock = 396;
int FileForEachSaved(int (*fn)(int16_t id), uint8_t* stateBlock);
// FileFindByPath: the path is made canonical in place; 1 and the id, or 0
// and -1. Host service 513.
int FileFindByPath(PathObj* path, int16_t* id);
int FileCanonicalPath(PathObj* path);
// FileNameText: part of the path (PathGetPart numbering), cut to size.
int FileNameText(int16_t id, int part, int withBrackets, char* out, int size);   // 501
uint16_t FileIsChanged(int16_t id);          // 507
void FileResetChanged(int16_t id);           // 551

int FileRecordCreate(FileOpenDesc* desc, int placement);   // 0 before, 1 after, 2 in place
int FileRecordClose(int16_t id);
int FileRecordRemove(int16_t id, int withUndo);
int FileRecordRelease(OpenFileRec* rec);
void FileCloseAll(int undo);
int FileListReset(int undo);
int FileCloseAfter(int16_t id, int16_t lastId);

int SheetRunInsert(int firstSheet, int count);           // 9499 when past 255
int SheetRunInsertPacked(uint32_t packed);
int SheetRunRemove(int firstSheet, int count);

int FileReservation(int16_t id, int acquire, int create);
// FileReservationUndoSave: records undo kind 45 for the file, whose replay
// takes its reservation again (held 1) or gives it back (held 0); 0, the
// journal's 9491 when it records nothing, or its error.
int FileReservationUndoSave(int16_t id, uint16_t held);

int FileListBuild(ChainList* list, uint16_t slot);       // 842
int FileListLine(ChainList* list, uint16_t slot, int index, char out[75]);

// The record reader's current sheet window (kept by the reader; here the
// part that the scope push and pop save and set).
struct ReaderSheetWindow {
  uint16_t firstSheet, lastSheet;
  uint16_t counter;
  uint32_t extentStart, extentEnd;   // cell addresses (celltypes.h)
};
extern ReaderSheetWindow g_fileReaderWindow;
// FileScopePush: saves the window into the block and sets it to the whole
// file (column 0, row 0 of its first sheet to column 255, row 8191 of its
// last); FileScopePop puts it back. Host services 554, 555.
void FileScopePush(int16_t id, ReaderSheetWindow* save);
void FileScopePop(const ReaderSheetWindow* save);

// Undo kind 80, recorded by the save path when a file gets a new name.
#pragma pack(push, 1)
struct FileRenameUndo {
  int16_t id;
  uint16_t pathPresent;
  PathObj* oldPath;
  uint16_t oldPathSize;
  uint16_t diskDate[3], diskTime[3];
};
#pragma pack(pop)
constexpr int16_t kUndoFileRenamed = 80;

// Undo kind 52: a file's fill settings as they were (34 bytes: the file,
// start, step and stop as 10-byte reals, the step's unit).
constexpr int16_t kUndoFillSettings = 52;
#pragma pack(push, 1)
struct FillSettingsUndoEntry {
  int16_t file;
  uint8_t start[10], step[10], stop[10];
  uint16_t unit;
};
#pragma pack(pop)
static_assert(sizeof(FillSettingsUndoEntry) == 34, "file, three 10-byte reals, unit");
// FillSettingsUndoGet: the entry for the file's present settings.
void FillSettingsUndoGet(int16_t id, FillSettingsUndoEntry* out);
// FillSettingsSaveUndo: records the file's present settings as kind 52;
// 0 (also when undo is off) or the journal's message.
int FillSettingsSaveUndo(int16_t id);
// FillSettingsUndo: the replay of kind 52, which stores them back.
int FillSettingsUndo(void* data, uint16_t size);

// Registered by FileUndoInit (workdir.h).
void OpenFileUndoInit();
void FileListUndoInit();

// FileOpenTest: the open-file test of the File menu's item 525 (non-zero
// grays it).
int FileOpenTest(int16_t id);

// FileHeaderRead: reads and checks the header of the named worksheet file
// (the file prompt's other kind, host service 360); 0 or a message.
int FileHeaderRead(const char* name);
