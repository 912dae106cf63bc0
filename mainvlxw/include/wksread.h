// Reading worksheet files: the header with the kind of the file, the one
// record loop that hands every record to the handler of the reader state,
// the reading state shared by the handlers, and the mapping of record
// addresses onto the target sheets.
//
// One read at a time: the state is global. Nothing read from the file is
// trusted: every record length, count, index, sheet, row and column is
// checked before it is used, and a damaged file ends the read with 9236.
#pragma once

#include <cstdint>

#include "celltypes.h"
#include "filehandle.h"
#include "rangedesc.h"

constexpr uint16_t kKindCurrent = 4096;
constexpr uint16_t kKindCurrentBento = 4098;
constexpr uint16_t kMsgReadDamaged = 9236;
constexpr uint16_t kMsgReadNotWorksheet = 9287;
constexpr uint16_t kMsgReadWrongClass = 9288;
constexpr uint16_t kMsgReadPassword = 9381;
constexpr uint16_t kMsgReadTranslator = 9385;
constexpr uint16_t kMsgReadNotHere = 9418;
constexpr uint16_t kMsgReadOutside = 9502;
constexpr uint16_t kMsgReadLaterKind = 9504;

// Bits of the program's transfer flags that the read looks at: bit 0 data
// passes through the exchange layer (older addresses are taken unchanged),
// bit 3 the caller reads further data after the records.
constexpr uint16_t kTransferExchange = 0x01;
constexpr uint16_t kTransferReadsOn = 0x08;

// Read modes.
constexpr uint16_t kReadOpen = 0, kReadCombine = 1, kReadFindName = 2, kReadLinked = 3;
// Reader states.
constexpr uint16_t kReaderOlder = 2, kReaderCurrent = 3, kReaderAddin = 4, kReaderTranslated = 5;

#pragma pack(push, 1)
struct WksHeaderInfo {
  uint16_t kind;
  uint16_t revision;
  CellAddr first;
  CellAddr extent;          // last minus first, per part
  uint16_t revisionCount;
  uint8_t charsetCode;
  uint8_t flags;
  uint8_t charsetDescriptor[8];
};
#pragma pack(pop)

struct WksReadState {
  uint16_t mode;
  uint16_t combineKind;
  uint16_t fullFormula;
  uint16_t fileKind;
  CellAddr target;
  int16_t targetFile;
  int16_t currentFile;
  uint16_t containerFlag;
  uint16_t templateFlag;
  uint16_t readerState;
  uint16_t loopResult;
  uint32_t recordPosition;
  uint16_t readFlags;       // bit 0 property library, bit 3 (header word)
  uint16_t firstSheet;      // of the target
  uint16_t sheetCount;      // sheets the read may fill
  uint16_t sheetExtent;     // header's sheet extent (last minus first)
  uint16_t propertyFlag;
  uint16_t headerWord;
  // Combine.
  uint16_t fixedOffsets;
  int16_t columnOffset, rowOffset, sheetOffset;
  uint16_t overflow;
  CellAddr sourceStart, sourceEnd;
  int16_t linkSheetLimit;
  // Set while an older-kind cell address is filtered.
  uint16_t olderAddress;
  // Find a named range.
  char soughtName[16];
  CellAddr foundStart, foundEnd;
  uint16_t found;
  // A failure of a read that its open could not return because the file is
  // in the session by then (the close after a described open's read); the
  // file commands end with it. 0 for none.
  uint16_t pendingFailure;
};
extern WksReadState g_wksRead;
extern WksHeaderInfo g_wksHeaderLast;
extern uint8_t WksHeaderSameCharset;
extern uint8_t WksHeaderNoRecalc;
extern uint16_t WksHeaderStampFlag;
// The read origin of older records (subtracted from absolute addresses).
extern uint16_t g_wksReadOriginRow;
extern uint8_t g_wksReadOriginCol;

// FileIoStateReset: the reading state to its rest values (host service 159).
void FileIoStateReset();
// FilePasteRead, FilePasteReadAlt: the two readers of pasted data that the
// DDE server's paste jobs run (its paste modes 3 and 4); 0 or a message.
int FilePasteRead();
int FilePasteReadAlt();
// FileReadHeader: reads the first record, decides the kind and the reader
// state, looks for a password record and rewinds. A kind-1030 memory image
// gives its range (first type-6 record) as the first cell and extent of
// info. 0, 9381, or a message.
int FileReadHeader(FileHandleRec* handle, int expectedClass, WksHeaderInfo* info);
// WksHeaderParse: the kind of a first record (type word first, length
// checked); fills info and the reader state, *cls the class found.
uint16_t WksHeaderParse(const uint8_t* record, WksHeaderInfo* info, int* cls);
int WksHeaderApply(FileHandleRec* handle, const uint8_t* record, WksHeaderInfo* info);
// WksReadRecords: the record loop; 0 or a message number. With transfer
// flag bit 3 the file (or image) is left just after the last record read.
int WksReadRecords(FileHandleRec* handle, uint16_t mode, uint16_t combineKind);
// WksFindNamedRange: 1 and the range when the file has the name, else 0.
int WksFindNamedRange(FileHandleRec* handle, const char* name, CellAddr* start, CellAddr* end);
// WksReadLinkedRange: reads the cells of a link's range (source start to
// end, sheets up to sheetLimit; -1 none) from the remembered position.
int WksReadLinkedRange(FileHandleRec* handle, CellAddr start, CellAddr end, int16_t sheetLimit);
// BentoLabelRecover: finds the container label within the last 64 KB and
// cuts the bytes after it; 1 when the container then opened.
int BentoLabelRecover(FileHandleRec* handle);
void WksReadStop();           // host service 558
// The name records' common ends of the find-name and linked reads: the
// name sought was found with its corners (the read stops), and a name met
// while linked ranges are read (the read stops when it was one of theirs).
void WksReadNameFound(CellAddr start, CellAddr end);
void WksReadLinkedName(const char* name, CellAddr start, CellAddr end);
int WksReadFirstSheet();      // host service 560
CellAddr WksReadAddrMap(uint16_t flags, CellAddr a);
CellAddr WksReadAddrFilter(uint16_t flags, CellAddr a);
// WksReadAddrFilter for a row already checked while a file is opened or
// read into new sheets: the file's sheet folded into the target's, or
// 0xFFFFFFFF for a sheet beyond the ones the read may fill.
// The mapping taken once, for a run of cells read while nothing changes it.
struct WksSheetFold {
  unsigned span = unsigned(g_wksRead.sheetExtent) + 1;
  unsigned count = g_wksRead.sheetCount;
  unsigned first = g_wksRead.firstSheet;
  CellAddr operator()(CellAddr a) const {
    const unsigned sheet = span == 1 ? 0 : CellAddrSheet(a) % span;
    if (sheet >= count) return 0xFFFFFFFFu;
    return MakeCellAddr(CellAddrColumn(a), sheet + first, CellAddrRow(a));
  }
};
inline CellAddr WksReadAddrOfSheets(CellAddr a) { return WksSheetFold{}(a); }
int WksCellInSource(CellAddr a);
int WksReadSheetsInserted(int position, int count);   // host service 1116

// The current-kind handlers (one per record type 0 to 34).
using WksRecordHandler = int (*)(const uint8_t* record);
constexpr int kCurrentHandlerCount = 35;
extern const WksRecordHandler RecordHandlerTable[kCurrentHandlerCount];
int WksCurrentDispatch(const uint8_t* record);

// WksReadFile: the whole read of a worksheet file for opening it into the
// sheets from firstSheet on (sheetCount of them): header, records, close of
// nothing (the caller owns the handle). 0 or a message.
int WksReadFile(FileHandleRec* handle, int16_t file, int firstSheet, int sheetCount);

// Pasted worksheet data. The paste flags of the read (the paste's low
// option word; 0 while no paste reads): 1 cell contents, 2 and 4 the number
// formats and styles (the cells' attributes), 32 formulas as their values.
// Formulas of pasted data were written relative to their range and are
// placed relative to the target.
constexpr uint16_t kWksPasteContents = 1;
constexpr uint16_t kWksPasteAttributes = 2 | 4;
constexpr uint16_t kWksPasteValues = 32;
extern uint16_t g_wksPasteFlags;
struct NativePasteDesc {
  void* link;                 // the link the data is pasted for, or null
  RangeDesc* dest;            // out: the range pasted (start and end -1 when none)
  uint16_t pasteFlags;
  uint16_t mode;
  CellAddr target;            // the target's first cell
  // Called once the image's range is known, with the range it will fill;
  // a non-zero answer ends the paste with it.
  int (*prepare)(const RangeDesc* range, void* user);
  void* user;
};
// ExchangeNativePaste: reads the worksheet file of the memory image
// (FileMemImage, set up by the caller) into the target. 0, 9478 when the
// image's range would pass the sheet's limits, 9236 for damaged data, or
// the reader's message.
int ExchangeNativePaste(NativePasteDesc* desc);
