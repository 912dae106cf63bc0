// Named charts: complete chart records stored under a name, beside each
// file's default chart. One dictionary holds the named charts of every open
// file, keyed by the file's id; the names compare without regard to case.
//
// A named chart's identity (its ChartIndex 2-255, or index 0 and a ChartId
// when the short indices of its file are taken) names its hidden ranges, so
// it stays when the record is cleared or overwritten. Command arguments name
// a chart "*name", optionally led by the path of the file it lives in
// between the file-part markers.
//
// Also here: the chart records of worksheet files (records 17 and 18, the
// chart sub-records 10800-10807 of type 27) and the graph commands' steps.
#pragma once

#include <cstdint>

#include "chartrec.h"

struct FileHandleRec;
// The record writers' routine (wksrecord.h).
using WksRecordWriter = int (*)(uint16_t type, FileHandleRec* handle, uint16_t length, const void* data,
                                const void* held);
struct NameDict;
struct NameItemData;

// Host services.
constexpr uint16_t kHsNamedChartsDeleteAll = 317;
constexpr uint16_t kHsNamedChartList = 792;
constexpr uint16_t kHsNamedChartCheckName = 1057;
constexpr uint16_t kHsNamedChartUse = 1074;
constexpr uint16_t kHsNamedChartSave = 1075;
constexpr uint16_t kHsNamedChartDelete = 1076;
constexpr uint16_t kHsNamedChartFindForUse = 1077;

// Events.
constexpr uint16_t kEventNamedChartsDeleteAll = 585;
constexpr uint16_t kEventNamedChartUse = 600;
constexpr uint16_t kEventNamedChartSave = 601;
constexpr uint16_t kEventNamedChartDelete = 602;

// Messages.
constexpr uint16_t kMsgChartFilePart = 9304;
constexpr uint16_t kMsgChartNotRef = 9305;
constexpr uint16_t kMsgListNotPlainRange = 9313;
constexpr uint16_t kMsgChartNameLong = 9333;
constexpr uint16_t kMsgChartFileSealed = 9361;
constexpr uint16_t kMsgChartNoIdentity = 9411;
constexpr uint16_t kMsgChartNameTaken = 9583;

// Texts.
constexpr uint16_t kTextFilePartOpen = 5142;
constexpr uint16_t kTextFilePartClose = 5143;
constexpr uint16_t kTextNewChartName = 3391;

constexpr int kChartNameMax = 15;
// A file part's path must be shorter than this.
constexpr int kChartFilePartMax = 157;

// NamedChartDictionary: the dictionary of all open files; null while no
// file has a named chart.
NameDict* NamedChartDictionary();

// ChartNameParse: the name (16 bytes) and, with a file part, the file it
// names; 0, 9333 or 9304.
int ChartNameParse(const char* text, int16_t* file, char* name);
int NamedChartFind(const char* text, ChartSettings** out);                 // 9318 when none
int NamedChartFindIn(int16_t file, const char* text, ChartSettings** out);
// NamedChartRefParse: a "*name" argument at the cursor; the cursor moves to
// the next argument separator or the end. *item gets an undefined-name item
// for the text when it is null.
int NamedChartRefParse(const char** cursor, NameItemData** item);
int NamedChartRefOfItem(NameItemData* item, ChartSettings** out);
int NamedChartCheckName(const char* text);      // host service 1057
int NamedChartFindForUse(const char* text);     // host service 1077
int NamedChartFreeIdentity(uint8_t* index, uint16_t* id);
ChartSettings* NamedChartByIdentity(uint8_t index, uint16_t id);
// ChartOfRangeName: the chart and slot of a hidden chart range item (its
// watch removed); null when the item's name is no chart range name.
ChartSettings* ChartOfRangeName(NameItemData* item, int* slot);
void NamedChartNewName(char* buffer);           // 16 bytes at least

int NamedChartGetOrCreate(const char* text, ChartSettings** out);
int NamedChartUse(const char* text);            // host service 1074
int NamedChartSave(const char* text);           // host service 1075
int NamedChartDelete(const char* text);         // host service 1076
int NamedChartRemove(ChartSettings* c);
int NamedChartsDeleteAll();                      // host service 317
int NamedChartRename(const char* former, const char* now);
int ChartCopySettings(int16_t sourceFile, int16_t targetFile, ChartSettings* target, const ChartSettings* source);
// FileChartsDiscard: at file close, the file's default chart and its named
// charts given up (journaled).
int FileChartsDiscard(int16_t file);
int NamedChartCreateForObject(const char* text, int setType, uint16_t typeAndVariant);

// Listing.
// NamedChartList: one row per named chart of the current file from the
// range's first cell: name, type, first title (host service 792); 9313 for
// an argument that is no plain range, 9305 when the rows leave the sheet.
int NamedChartList(const void* rangeArgument);
int NamedChartNameWithType(const ChartSettings* c, char* buffer, int size);
// NamedChartNames: the names of the work file's named charts (with
// allFiles, of every open file) appended to a dialog's or prompt's name
// list, one 16-byte item each; 0, or 9218 when the list cannot grow.
struct ChainList;
constexpr int kChartNameListItem = 16;
int NamedChartNames(ChainList* list, int allFiles);
// NamedChartsCount: the named charts of a file.
int NamedChartsCount(int16_t file);

// RangeArgumentStore: a value (null, a range, or a name or reference item)
// stored under a hidden name of the file; 0 or 9218.
int RangeArgumentStore(const void* value, const char* hiddenName, int16_t file);

// The writers of the worksheet file's save: records 15 and 16 (print
// settings, printnamed.h) and records 17 and 18.
int ChartNamedWrite(FileHandleRec* handle, WksRecordWriter writer);
int ChartSettingsWrite(FileHandleRec* handle, WksRecordWriter writer);
// ChartSettingsRecordAt: the file's default chart record; null when none.
ChartSettings* ChartSettingsRecordAt(int16_t file);

// ChartSlotReferenceText: a hidden range's reference as the user would
// type it (a range's corners relative to the cell pointer's sheet, else the
// reference's operand text); 0, or 1 when it cannot be written.
int ChartSlotReferenceText(const NameItemData* item, char* out, int size);

// Chart records of worksheet files.
// Records 17 (settings) and 18 (texts) are wkssave.h's kRecChartA and
// kRecChartB.
constexpr int kChartRecord17Bytes = 178;
constexpr uint16_t kMsgChartFileDamaged = 9236;
int ChartRecordsWrite(FileHandleRec* handle, WksRecordWriter writer);
int ChartRecord17Read(const uint8_t* data, uint16_t length);
int ChartRecord18Read(const uint8_t* data, uint16_t length);
// ChartSubRecordRead: one of sub-records 10800-10807, sub-record type first.
int ChartSubRecordRead(const uint8_t* data, uint16_t length);
int ChartSeriesEntriesSync(ChartSettings* c);
int ChartStyleChangeHook(int style);
// ChartRecordRead: the reader's entry for records 15 to 18.
int ChartRecordRead(uint16_t type, const uint8_t* data, uint16_t length);

// ChartNamedRegister: the host services of named charts; run at start-up.
void ChartNamedRegister();
// ChartNamedForget: no dictionary, as before the first start.
void ChartNamedForget();

// Neighbours called by name (the drawing layer).
void ChartObjectsBeforeUse();
void ChartObjectsBeforeSave(const char* name);
void ChartObjectsBeforeDelete(const char* name);
void ChartObjectsBeforeDeleteAll();
void DrawObjectsDeselect();
// The chart defaults and the type step of the chart commands.
int ChartDefaultsApply();
int ChartTypeVariantSet(int type, int variant);
