// Linked-file records: the cells of a worksheet file that is not open, read
// from its file on disk as formulas of the open files need them, kept in a
// private sheet table that the cell store can be switched onto.
#pragma once

#include <cstdint>

#include "celltypes.h"
#include "rangedesc.h"

struct SheetCellTableEntry;

#pragma pack(push, 1)
struct LinkedFileRecord {
  CellAddr boxStart;              // everything registered; all bits set: empty
  CellAddr boxEnd;
  uint16_t pool;                  // the private cells' pool, 0 none
  int16_t file;                   // external file id; 0 or more an open file; -1 free
  SheetCellTableEntry* sheets;    // sheet 0 to highestSheet
  int16_t highestSheet;           // -1 none
};
#pragma pack(pop)
static_assert(sizeof(LinkedFileRecord) == 14 + sizeof(void*));

constexpr uint16_t kMsgLinkedFileUnreadable = 9484;

// What ArgLinkedFile answers when the record's file cannot be read.
inline void* const kLinkedFileUnreadable = reinterpret_cast<void*>(intptr_t(-1));

// ArgLinkedFile: null when the record is not of a file that is not open;
// else the linked-file record its cells come through, or
// kLinkedFileUnreadable.
void* ArgLinkedFile(const void* record);

// Flag bits of an external file's entry that this layer reads and sets:
// cells, names and sheets to be read from the file on disk, its date to be
// checked, and every name of the file wanted (an item made for each read).
constexpr uint8_t kLinkedCellsToRead = 0x02;
constexpr uint8_t kLinkedNamesToRead = 0x04;
constexpr uint8_t kLinkedSheetsToRead = 0x08;
constexpr uint8_t kLinkedDateCheck = 0x20;
constexpr uint8_t kLinkedAllNames = 0x40;

// What LinkedFileForRange leaves when no record could be made.
inline LinkedFileRecord* const kLinkedRecordNone = reinterpret_cast<LinkedFileRecord*>(intptr_t(-1));

// The table of records (pool 0xF000, grown by four), numbered from 0; a
// name item keeps the number plus 1. The current record is set around every
// switch of the cell store and for the reader's call-backs.
extern LinkedFileRecord* LinkedFileTable;
extern uint16_t LinkedFileCount;
extern LinkedFileRecord* g_linkedCurrent;
extern uint16_t g_linkedLastError;
// The last record made for a temporary range item of an open file.
extern LinkedFileRecord* g_linkedLastTemp;

// LinkedFileFind: the file's record or null. LinkedFileGet: the found one
// or, always with `fresh`, a free or new one for the file with its box
// emptied; null when memory runs out.
LinkedFileRecord* LinkedFileFind(int16_t file);
LinkedFileRecord* LinkedFileGet(int16_t file, int fresh);
// LinkedFileSheetsEnsure: the private table holds sheets 0 to n; 9218.
int LinkedFileSheetsEnsure(int n, LinkedFileRecord* record);
// LinkedFileNeed: the range (its corners ordered) is registered as needed:
// every sheet's needed box widened, the flags (with cells and sheets to read
// as that asks) set on an external file, the overall box widened.
int LinkedFileNeed(uint16_t flags, RangeDesc* range, LinkedFileRecord* record);
// LinkedFileNeedRange: the file's record (made when missing; 9218) and
// LinkedFileNeed with the flags; *number (when not null) the record's
// number. LinkedFileNeedRangeNames: the same with all of the file's names
// wanted when the descriptor's flag 0x40 is set.
int LinkedFileNeedRange(int16_t file, const void* range, uint16_t flags, uint16_t* number);
int LinkedFileNeedRangeNames(int16_t file, const RangeDesc* range);
// LinkedFileRequire: the file's names are to be read and its record exists.
int LinkedFileRequire(int16_t file);
// LinkedFileForRange: the record (made when missing), the range registered
// and the record loaded; *out is kLinkedRecordNone and 9218 answered when
// no record can be made.
int LinkedFileForRange(int16_t file, const RangeDesc* range, LinkedFileRecord** out);
// LinkedFileLoad: reads from the file on disk what the flags of its entry
// ask for (its names and sheet names, then every needed box not yet read);
// the served bits are cleared and the result kept as the entry's status
// (not when memory ran out, so that the load is tried again).
int LinkedFileLoad(LinkedFileRecord* record);
// LinkedFileNamesLoad: the names alone, when they are to be read; then the
// references to names of the file that changed are brought up to date.
int LinkedFileNamesLoad(int16_t file);
// LinkedFileReset: the private cells go (and with the flag the registered
// boxes). LinkedFileRelease: the record is freed for reuse;
// LinkedFileReleaseAt by its number. LinkedFileFree: everything of the file
// is to be read again, its record reset with the flag.
void LinkedFileReset(int flag, LinkedFileRecord* record);
void LinkedFileRelease(LinkedFileRecord* record);
void LinkedFileReleaseAt(uint16_t number);
void LinkedFileFree(int16_t file, int flag);
// LinkedFilesClear: every record goes (undoable while undo records: the
// journal frees the table when it is discarded). LinkedFilesUndoInit
// registers the replay and the clean-up.
int LinkedFilesClear();
void LinkedFilesUndoInit();
// LinkedRangeOpen: the argument's range and, for a file that is not open,
// the record its cells come through (loaded); 0 or a message.
int LinkedRangeOpen(const void* arg, LinkedFileRecord** out, RangeDesc* range);
// Cells of a record: the slot at an address (0 when empty), a push of a
// cell's value through an argument (ERR when its range cannot be opened;
// host service 717), and a store of the top of the value stack.
CellSlot ExtCellFind(LinkedFileRecord* record, CellAddr a);
int ExtCellPushValue(const void* arg, CellAddr a);
int ExtCellPutStackValue(CellAddr a, LinkedFileRecord* record);
// ExtRangeMap: a range of another file onto sheet numbers: 1 when it fits
// the file's sheets (moved by the file's first sheet), else 0.
int ExtRangeMap(RangeDesc* range, int16_t file);
// The reader's call-backs while a linked file's names are read (the current
// record set): a range name, and a sheet's name.
int ExtNameRead(const char* text, CellAddr start, CellAddr end);
int ExtSheetNameSet(const char* text, int sheet);
// LinkedSheetNameRecordRead: a sheet-name record of the format data (kind,
// sheet, name) handed to ExtSheetNameSet; a damaged one is passed over.
int LinkedSheetNameRecordRead(const uint8_t* data, uint16_t length);
// A sheet's name in the file's record (null none), and the sheet of a name
// (the sheets read when not known yet; -1 none).
void* ExtSheetNameGet(int sheet, int16_t file);
const char* ExtSheetName(int16_t file, int sheet);
int ExtSheetFindByName(const char* text, int16_t file);
