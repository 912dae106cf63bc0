// The commands that insert and delete rows, columns and sheets: the checks
// and limits, the add-in events before and after, and the coordination of
// the cell store, the attribute store, the change maps and the windows
// around the structural edit; and the small range services beside them.
#pragma once

#include <cstdint>

#include "celltypes.h"
#include "rangedesc.h"

// Events around the commands: the range argument and the within flag.
constexpr uint16_t kEventColumnsInsert = 144;
constexpr uint16_t kEventRowsInsert = 145;
constexpr uint16_t kEventColumnsDelete = 146;
constexpr uint16_t kEventRowsDelete = 147;
constexpr uint16_t kEventSheetsDelete = 148;
constexpr uint16_t kEventSheetsInsert = 496;

#pragma pack(push, 1)
struct StructCmdEventArgs {
  const void* range;
  uint32_t within;
};
// The sheets of a deletion, as a range (first sheet to last sheet).
struct SheetsDeleteEventArgs {
  const RangeDesc* range;
};
struct SheetsInsertEventArgs {
  int16_t position;
  int16_t zero;
  int16_t count;
  int16_t zero2;
  uint32_t after;
};
#pragma pack(pop)

constexpr uint16_t kMsgColumnsPastEnd = 9478;
constexpr uint16_t kMsgRowsPastEnd = 9249;
constexpr uint16_t kMsgSheetsTooMany = 9499;
constexpr uint16_t kMsgSheetsAllOfFile = 9302;
constexpr uint16_t kMsgSheetsNoneVisible = 9526;
constexpr uint16_t kMsgSheetProtected = 9284;
constexpr uint16_t kMsgRangeNotPlain = 9313;
constexpr uint16_t kMsgSheetsOutsideFile = 9323;

// The state of the command running (one at a time).
struct StructCmdState {
  RangeDesc range;               // normalised
  int16_t firstColumn, firstRow, lastColumn, lastRow;
  int16_t firstSheet, lastSheet;  // all the file's sheets in group mode
  uint8_t group;
  RangeDesc source, dest;
  int16_t usedColumn, usedRow;   // -1 when the sheets hold no cells
  uint8_t sheetChanged;
};
extern StructCmdState g_structCmd;

// StructCmdSetup: fills the state from a range argument; 9313 when it is
// not a plain range, 9284 when a sheet of the command is protected.
int StructCmdSetup(const void* range);
// StructCmdForSheets: fn (sheet, first, count) for every sheet of the
// command in order; the first error stops the walk.
using StructCmdSheetFn = int (*)(int sheet, int first, int count);
int StructCmdForSheets(int first, int count, StructCmdSheetFn fn);
// StructCmdFail: a failed command's changes are rolled back (while undo
// records) and the cell store is tidied.
void StructCmdFail();
// SheetsProtectedCheck: 9284 when any sheet of the run has protection on.
int SheetsProtectedCheck(int firstSheet, int lastSheet);

// The commands (within 0: whole columns or rows; 1: only inside the
// range). 0 or a message number; 9478 columns pushed past 255, 9249 rows
// past 8,191. Host services 818, 817, 820, 819 (with the flag) and 735,
// 736, 732, 733 (whole).
int ColumnsInsert(const void* range, int within);
int RowsInsert(const void* range, int within);
int ColumnsDelete(const void* range, int within);
int RowsDelete(const void* range, int within);

// RangeRefsShift: the references that point inside the range move by count
// rows (or columns) within it. 0 or a message number.
int RangeRefsShift(const void* range, int count, int byRows);
// CellsInsideRange: 1 when every present cell of `other` lies in `range`.
int CellsInsideRange(const RangeDesc* range, const RangeDesc* other);
// CellPutLabelIfChanged: 0 and nothing written when the cell holds that
// label already (with that prefix, when one is given); else CellPutLabel.
int CellPutLabelIfChanged(CellAddr a, const char* text, char prefix);

// Sheets (SheetsInsert, host service 219, is in sheetedit.h).
// SheetsDelete: count sheets from the first; 9323 past the file's sheets,
// 9302 every sheet of the file, 9526 no visible sheet left, 9284 a
// protected sheet. The deletion cannot be undone: the journal is let go.
// Host service 220.
int SheetsDelete(int first, int count, int flag);
// SheetsDeleteArg: the sheets of a range argument of the current file;
// 9313 not a plain range, 9323 a sheet outside the current file. Host
// service 734.
int SheetsDeleteArg(const void* range);

// The tab strip's interactive insertion.
int SheetInsertRunStart(int after);
int SheetInsertRunSet(int n);
int SheetInsertRunCancel();
int SheetInsertRunShow();
int SheetInsertRunCount();

// StructCmdServicesRegister: the host services of the commands.
void StructCmdServicesRegister();
