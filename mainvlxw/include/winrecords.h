// The window layer's records of worksheet files: how a file's window looked
// (the window block, type 4), each sheet's view position (5), default
// column width (6), explicit column widths (7), hidden columns (8), the
// window option (30) and the hidden sheets (34). The file writer calls the
// writers in its record order, the file reader the readers for each record
// it meets. Every record is written for a sheet run with an origin (sheet,
// column, row), subtracted from what is stored, so that a range saved into
// a file of its own lands at its first cell.
#pragma once

#include <cstdint>

#include "celltypes.h"
#include "viewrec.h"
#include "wksrecord.h"

constexpr uint16_t kWinRecBlock = 4, kWinRecPosition = 5, kWinRecDefaultWidth = 6, kWinRecColumnWidths = 7,
                   kWinRecHiddenColumns = 8, kWinRecOption = 30, kWinRecHiddenSheets = 34;
constexpr uint16_t kWindowBlockBytes = 28;
constexpr uint16_t kViewPositionRecordBytes = 16;
constexpr uint16_t kDefaultWidthRecordBytes = 5;
constexpr uint16_t kColumnRecordHeadBytes = 4;
// A column is at most 240 characters wide.
constexpr uint8_t kColumnWidthMax = 240;

// The window block's undo record (sub-kind 12 of the view's undo kind): the
// block as it was built, the file's first sheet then, the view position,
// the file and the window option bit.
constexpr uint16_t kViewUndoWindowBlock = 12;
#pragma pack(push, 1)
struct WindowBlockUndo {
  uint16_t subKind;
  uint8_t block[kWindowBlockBytes];
  uint16_t firstSheet;
  ViewPosSaved position;
  int16_t fileId;
  uint16_t option;
};
#pragma pack(pop)
static_assert(sizeof(WindowBlockUndo) == 62);

// WindowBlockBuild: the block of the current window for the view's file
// (none: the file of the current sheet), stored with the file when the view
// has one; with recordUndo it is recorded for undo first. 0 or a message.
int WindowBlockBuild(int recordUndo);
// WindowBlockSave: the build with undo; the status bar's file-name display
// is refreshed when the file holds the current sheet.
int WindowBlockSave(int16_t file);
// WindowBlockRefresh: before the file's block is written: the current
// file's block is built again (no undo); whether the second pane's
// positions are written too is decided here.
void WindowBlockRefresh(int16_t file);
// WindowBlockApplyCurrent: after a file was read or made: the view shows
// the sheet's file at the sheet, laid out again, and the block is rebuilt.
void WindowBlockApplyCurrent(int sheet);
// WindowBlockRestore: the replay of the sub-kind 12 record.
int WindowBlockRestore(const void* record, uint16_t size);

// Writers: the records of one type for the run of sheetCount sheets from
// the origin's sheet, each handed to the writer when it fits the limit;
// 0 or the writer's message.
int ViewPositionRecordsWrite(FileHandleRec* handle, WksRecordWriter writer, uint16_t limit, CellAddr origin,
                             uint16_t sheetCount);
int DefaultWidthRecordsWrite(FileHandleRec* handle, WksRecordWriter writer, uint16_t limit, CellAddr origin,
                             uint16_t sheetCount);
int ColumnWidthRecordsWrite(FileHandleRec* handle, WksRecordWriter writer, uint16_t limit, CellAddr origin,
                            uint16_t sheetCount);
int HiddenColumnRecordsWrite(FileHandleRec* handle, WksRecordWriter writer, uint16_t limit, CellAddr origin,
                             uint16_t sheetCount);
int HiddenSheetsRecordWrite(FileHandleRec* handle, WksRecordWriter writer, uint16_t limit, int firstSheet,
                            int sheetCount);
// WindowRecordsWrite: the writer of record type 5, 6, 7 or 8 (the file
// writer's entry); other types write nothing.
int WindowRecordsWrite(uint16_t type, FileHandleRec* handle, WksRecordWriter writer, uint16_t limit, CellAddr first,
                       uint16_t sheetCount);
// WindowFlagGet: the window option bit that record 30 keeps.
void WindowFlagGet(uint8_t* out);

// Readers: the record's data and the first sheet of the file being read;
// 0, or 9236 for a record too short or holding what no sheet can have (a
// sheet outside the file is passed over).
int WindowBlockRead(const uint8_t* data, uint16_t length, int firstSheet);
int ViewPositionRecordRead(const uint8_t* data, uint16_t length, int firstSheet);
int DefaultWidthRecordRead(const uint8_t* data, uint16_t length, int firstSheet);
int ColumnWidthRecordRead(const uint8_t* data, uint16_t length, int firstSheet);
int HiddenColumnRecordRead(const uint8_t* data, uint16_t length, int firstSheet);
int HiddenSheetsRecordRead(const uint8_t* data, uint16_t length, int firstSheet, int sheetCount);
// WindowRecordsFinish: after all records: the view laid out again on a
// visible sheet of the file.
void WindowRecordsFinish();
// The file reader's entries: records 5 to 8 by type, record 30, record 34,
// and the end of the records.
int WindowRecordRead(uint16_t type, const uint8_t* data, uint16_t length, int firstSheet);
int WindowFlagRead(uint16_t word);
int HiddenSheetsRead(const uint8_t* data, uint16_t length, int firstSheet, int sheetCount);
void WindowEndOfRead();
