// The reference layer's view of services of other subsystems that are not
// built yet (the file layer, sheet names, linked files, recalculation, the
// display layer, the scheduler). Each name is the one the rest of the
// program uses; the definitions in neighbours_*.cpp are the least working
// forms and are weak, so the real service replaces them without a change
// here or in any caller.
#pragma once

#include "attrstore.h"

#include <cstdint>

#include "changemap.h"
#include "sheetname.h"

#include "celltypes.h"

struct PathObj;                     // 173 bytes, the file layer's
constexpr int kPathObjSize = 173;
constexpr int kFilePartMax = 157;   // a bracketed file part, terminator included

// ---- File layer ----------------------------------------------------------
int16_t FileBySheet(int sheet);
int16_t CurrentFile();
int FileFirstSheet(int16_t id);
int FileLastSheet(int16_t id);
int FileIdExists(int16_t id);
// FileNameText: part 0 is the whole path; withBrackets writes "<<" ">>"
// around it; cut to size. Answers the length.
int FileNameText(int16_t id, int part, int withBrackets, char* out, int size);
// The external-file table: negative ids name files that formulas refer to.
int ExtFileIdValid(int16_t id);        // 1 when the table holds the id loaded
int ExtFileIsOpen(int16_t id);         // 1 when the file is also open
int16_t ExtFileOpenId(int16_t id);     // the open file's id, -1 when not open
int ExtFileSheetSpan(int16_t id, int* last);   // first sheet, -1 when unknown
int ExtFileRefIntern(const PathObj* path, int16_t* id);   // 0 or a message
int ExtFileMarkNotLoaded(int16_t id);
int PathFromText(PathObj* path, const char* text);        // 0 or a message

// ---- Sheet names of files that are not loaded (linked files) --------------
const char* ExtSheetName(int16_t file, int sheet);         // null: none

// ---- Recalculation and range names ---------------------------------------
void RefRecordTouched(void* record);
void RefRecordChanged(void* record);
void RecalcNoteChange();
int RangeChangeBegin(const void* rangeArg, uint16_t flags);
void RangeChangeEnd();
void FormulaRetouch(CellAddr formula);
int NameDelete(void* item, int flags);
void AnyFileItemRefresh(void* item);
void ValueNameRelease(uint32_t value);

// ---- Linked files ---------------------------------------------------------
int LinkedFileRequire(int16_t file);           // 0 or 9218
void LinkedFileRelease(uint16_t recordNumber);
int LinkedFileRangeAdd(int16_t file, const void* range, uint16_t flags, uint16_t* recordNumber);
int LinkedFileNamesLoad(int16_t file);         // 0 or a message
void* ArgLinkedFile(const void* record);

// ---- Cell contents, attributes ----------------------------------
int CellContentClass(CellAddr a);
int CellPutStackValue(CellAddr a);             // pops the top into the cell

// ---- Display, dialogs, charts, number formats -----------------------------
void ViewMarkChanged();
void DrawObjectsRefreshAll();
int SheetWindowState(void* window);
void SheetWindowInvalidate(void* window, int updateNow);
void ClockShowAgain();
void FormatDateTemplatesDrop();
void FormatTimeTemplatesDrop();
void FormatCurrencyListed(int index);

// ---- Scheduler -------------------------------------------------------------
int ScheduleTask(uint16_t n);

// ---- Cell writers ------------------------------------------------------------
