// The save walk of worksheet files of the current kinds (4096 and 4098):
// the save state the writers share, the fixed table of 26 record writers
// in file order, the file-level records, and the cell and range-name
// records. The save path fills g_wksSave, loads the file's password state
// (WksPasswordStateLoad) and runs WksSaveWalkEntry through
// FileWriteBuffered.
#pragma once

#include <cstdint>

#include "celltypes.h"
#include "filehandle.h"
#include "wksrecord.h"

constexpr uint16_t kWksKindPlain = 4096;
constexpr uint16_t kWksKindContainer = 4098;
constexpr uint16_t kWksKindOlder = 1030;
constexpr uint16_t kWksFormatRevision = 4;
constexpr uint16_t kWksPropertyWord = 32;
constexpr int kWksSaveWriters = 26;
constexpr uint16_t kEventSaveEnd = 752;
constexpr uint16_t kWksFormulaFileMax = 2034;   // formula code of one record 25

// Record types of the current kinds.
enum WksRecordType : uint16_t {
  kRecHeader = 0, kRecEnd = 1, kRecPassword = 2, kRecCalc = 3, kRecWindowBlock = 4,
  kRecWindowA = 5, kRecWindowB = 6, kRecWindowC = 7, kRecWindowD = 8,
  kRecName = 9, kRecNameOther = 10, kRecRegression = 11, kRecSortList = 12, kRecSeal = 13,
  kRecFileReals = 14, kRecNamedChartA = 15, kRecNamedChartB = 16, kRecChartA = 17, kRecChartB = 18,
  kRecAttrRow = 19, kRecErr = 20, kRecNa = 21, kRecLabel = 22, kRecNumber = 23, kRecPacked = 24,
  kRecFormula = 25, kRecFormulaString = 26, kRecSub = 27, kRecWhatIf = 28, kRecWhatIfValue = 29,
  kRecWindowFlag = 30, kRecStorage = 31, kRecAddin = 32, kRecQuery = 33, kRecHiddenSheets = 34,
};

// Header flags.
constexpr uint8_t kHeaderReservation = 2;
constexpr uint8_t kHeaderGroupMode = 4;
constexpr uint8_t kHeaderNoRecalc = 8;

#pragma pack(push, 1)
struct WksHeaderRecord {        // 26 bytes
  uint16_t kind;
  uint16_t revision;            // 4
  CellAddr first;               // 0
  CellAddr extent;              // last minus first of the range saved
  uint16_t revisionCount;
  uint16_t propertyWord;        // 32
  uint8_t charSetCode;
  uint8_t flags;
  uint8_t charSetDescriptor[8];
};
#pragma pack(pop)
static_assert(sizeof(WksHeaderRecord) == 26);

// The save state.
struct WksSaveState {
  CellAddr first;               // first cell of the range saved
  CellAddr last;
  uint16_t firstSheet;          // of the file being written
  uint16_t lastSheet;
  uint16_t sheetCount;
  int16_t fileId;
  uint16_t fileKind;            // set by FileSaveKindSet
  uint16_t extract;             // 1 while a range extract is written
  uint16_t fullFormulas;        // 1 formulas as formulas, 0 as their values
  FileHandleRec* handle;        // kept by the header writer
  uint16_t eventWords[2];       // the save path's words passed with event 752
};
extern WksSaveState g_wksSave;
// 1 for kind-4098 files: all format data lives in the file.
extern uint16_t g_wksContainerFlag;

// WksSaveStateForFile: a whole-file save of the file: its extent (sheets
// in use from its first to its last sheet, highest row and column used),
// formulas as formulas, no extract, the kind given. 0, or 9218 when the id
// names no open file.
int WksSaveStateForFile(int16_t id, uint16_t kind);

// The table of the walk, in file order.
extern const WksSaveWriter WksSaveOrder[kWksSaveWriters];
// WksSaveWalk: the writers in order; 0 or the first non-zero answer.
int WksSaveWalk(FileHandleRec* handle);
// WksSaveWalkEntry: the form the save path hands to FileWriteBuffered.
int WksSaveWalkEntry(FileHandleRec* handle);

// The file-level writers (each 0 or a message number).
int WksWriteHeader(FileHandleRec* handle);
int WksWritePassword(FileHandleRec* handle);
int WksWriteAddins(FileHandleRec* handle);
int WksWriteStorage(FileHandleRec* handle);
int WksWriteCalc(FileHandleRec* handle);
int WksWriteWindowBlock(FileHandleRec* handle);
int WksWriteWindowA(FileHandleRec* handle);
int WksWriteWindowB(FileHandleRec* handle);
int WksWriteWindowC(FileHandleRec* handle);
int WksWriteHiddenSheets(FileHandleRec* handle);
int WksWriteWindowD(FileHandleRec* handle);
int WksWriteQuery(FileHandleRec* handle);
int WksWriteRegression(FileHandleRec* handle);
int WksWriteSortList(FileHandleRec* handle);
int WksWriteSeal(FileHandleRec* handle);
int WksWriteFileReals(FileHandleRec* handle);
int WksWriteNamedCharts(FileHandleRec* handle);
int WksWriteChartSettings(FileHandleRec* handle);
int WksWriteWhatIf(FileHandleRec* handle);
int WksWriteWhatIfValues(FileHandleRec* handle);
int WksWriteWindowFlag(FileHandleRec* handle);
int WksWriteEnd(FileHandleRec* handle);

// Cells and range names.
int WksWriteCells(FileHandleRec* handle);
int WksCellRecordWrite(CellSlot slot, CellAddr a);
int WksWriteNames(FileHandleRec* handle);
int WksNameRecordWrite(void* item);
// WksAddrRelative: the address made relative to the first cell saved.
CellAddr WksAddrRelative(CellAddr a);

// FileExtIsDatabaseTable: 1 when the path's extension is that of text 3399
// or 3400, letter case ignored.
int FileExtIsDatabaseTable(const PathObj* path);
// FileSaveKindSet: the kind to write from the name's extension and the
// save command's file type; 0 or a message number (the parse failure).
int FileSaveKindSet(const char* name, uint16_t fileType);

// 9539: the file's kind keeps no document information; the save reports it
// after it has succeeded.
constexpr uint16_t kMsgDocInfoNotStored = 9539;
// The pending message of the save: 0, or 9539. Cleared when a save starts.
extern uint16_t g_fileIoPendingMessage;
// FileIoPendingMessageSet: records 9539 (host service 387). 0.
int FileIoPendingMessageSet();

// WksSaveToPath: saves the whole file as the kind to the path (the older
// kind 1030 for a file of one sheet without a seal, else 9405), through a
// temporary sibling that replaces the path only when it is whole; the
// file's password (when it has one) enciphers its records. 0 or a message
// number; on failure the old file stays as it was.
int WksSaveToPath(int16_t id, const PathObj* path, uint16_t kind);
