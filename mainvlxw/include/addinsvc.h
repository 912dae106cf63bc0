// The add-in host's services for add-ins' iterators, watches, walks and
// macro runs. An add-in keeps its own copy of an iterator or a cursor: the
// service copies it in, runs the host's routine and copies it back, so that
// no add-in points into the host's memory. The watch lists let the host
// keep the cells, sheets and files that add-ins hold across structural
// edits; the run records start macros for an add-in through the interface
// library and finish them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "argref.h"
#include "celltypes.h"
#include "chain.h"

// ---------------------------------------------------------------- watches

// A watch's key once its cell or sheet is gone.
constexpr uint32_t kWatchGone = 0xFFFFFFFFu;
// The general pool's tag of watch records.
constexpr uint8_t kTagAddinWatch = 51;

// A cell or sheet watch. The add-in reads and writes its fields in this
// order (kind is its use count); pool blocks lie at 2-byte boundaries, so
// the record is packed.
#pragma pack(push, 1)
struct AddinWatchRecord {
  uint32_t kind;             // 1 when made
  AddinWatchRecord* link;    // the next watch of its list
  uint32_t key;              // packed cell address; a sheet watch's row and column are 0
  int16_t fileId;            // the file that holds the sheet
};
struct AddinFileWatch {
  uint32_t kind;             // 1 when made
  AddinFileWatch* link;
  uint16_t changed;          // 1 when made
  uint16_t key;              // the add-in's own value
};
#pragma pack(pop)

// AddinCellWatchAdd (876): a watch of the cell at the head of the cell
// watches; null when memory is out.
AddinWatchRecord* AddinCellWatchAdd(CellAddr address);
// AddinSheetWatchAdd (988): a watch of the sheet at the head of the sheet
// watches; null when memory is out or the sheet is none.
AddinWatchRecord* AddinSheetWatchAdd(uint16_t sheet);
// AddinFileWatchAdd (532): a file watch with the key; null when memory is out.
AddinFileWatch* AddinFileWatchAdd(uint16_t key);
// The removals (986, 989, 987): the record unlinked and freed; 1, or 0 and
// nothing done when it is not a watch of that list.
uint16_t AddinCellWatchRemove(AddinWatchRecord* record);
uint16_t AddinSheetWatchRemove(AddinWatchRecord* record);
uint16_t AddinFileWatchRemove(AddinFileWatch* record);
// The lists' heads (newest first).
AddinWatchRecord* AddinCellWatches();
AddinWatchRecord* AddinSheetWatches();
AddinFileWatch* AddinFileWatches();

// AddinCellWatchesAdjust: while a structural edit's adjustment is in force,
// every watched cell follows its cell; one the edit removed reads -1.
void AddinCellWatchesAdjust();
// AddinSheetWatchesAdjust: sheets first to after - 1 went (first > after:
// sheets after to first - 1 were inserted): a watched sheet s at or past
// `after` becomes first + s - after; one of the removed sheets reads -1.
void AddinSheetWatchesAdjust(int first, int after);
// AddinWatchesFree: every watch of the three lists freed (the host ends).
void AddinWatchesFree();

// ---------------------------------------------------------------- cursors

// A range cursor as the caller keeps it: the cursor and a word of its own
// that travels with it.
#pragma pack(push, 1)
struct AddinCursorCopy {
  RangeCursor cursor;
  uint16_t extra;
};
#pragma pack(pop)

// The chained-list cursors (832-841) on the caller's copy of an iterator.
// A null copy, or a copy on no list, answers 0 and is left alone.
uint16_t ChainCursorOpen(ChainList* list, ChainIter* copy, uint16_t slot);
uint16_t ChainCursorReset(ChainIter* copy);
uint16_t ChainCursorToEnd(ChainIter* copy);
int32_t ChainCursorSeek(ChainIter* copy, uint16_t n);
void* ChainCursorNext(ChainIter* copy);
void* ChainCursorCurrent(ChainIter* copy);
void* ChainCursorPrev(ChainIter* copy);
void* ChainCursorPopFirst(ChainIter* copy);
void* ChainCursorPopLast(ChainIter* copy);
void* ChainCursorAppend(ChainIter* copy);

// The range cursors (566-569) on the caller's copy; each the routine's
// answer, 0 for a null copy or argument. The flags of RangeCursorOpenSvc:
// the low word skips empty cells, the high word pushes each cell's value.
int16_t ColumnCursorOpenSvc(const void* argument, uint16_t column, AddinCursorCopy* copy);
int16_t RangeCursorStoreRowSvc(AddinCursorCopy* copy);
int16_t RangeCursorNextSvc(AddinCursorCopy* copy);
int16_t RangeCursorOpenSvc(const void* argument, uint32_t flags, AddinCursorCopy* copy);

// ---------------------------------------------------------------- walks

// An add-in's routine for each item of a walk: the item (a name's item, a
// named chart's item) and the add-in's context; non-zero ends the walk.
using AddinItemFn = uint16_t (*)(const void* item, uint32_t context);
// AddinRangeNameEnum (453): every range name of the file; the walk's answer.
uint16_t AddinRangeNameEnum(int16_t file, AddinItemFn routine, uint32_t context);
// AddinRangeNameCount (534): the file's names that stand for a range or an
// outside table.
uint16_t AddinRangeNameCount(int16_t file);
// AddinRangeNamesReset (537): every range name of the file deleted; 0 or
// 9361 when the file is sealed.
uint16_t AddinRangeNamesReset(int16_t file);
// AddinNamedChartEnum (463): every named chart of the file.
uint16_t AddinNamedChartEnum(int16_t file, AddinItemFn routine, uint32_t context);
// FileLinkRefsWalk: the routine (may be null) with each reference of the
// file's formulas to another file and each of its names of another file's
// name or range; the walk's answer. AddinFileLinksWalk (451) keeps the
// context for the current add-in level meanwhile; AddinFileLinksCount (531)
// is the number of such references.
uint16_t FileLinkRefsWalk(int16_t file, AddinItemFn routine);
uint16_t AddinFileLinksWalk(int16_t file, AddinItemFn routine, uint32_t context);
uint16_t AddinFileLinksCount(int16_t file);

// AddinRangeRecalc (741): every formula cell of the argument's range
// evaluated now: with flag 1 only the stored cells between its corners,
// else every cell of the range; 0 or a message.
uint16_t AddinRangeRecalc(const void* argument, uint16_t flag);
// ViewModeWordGet (176): the current worksheet window's panes: 1 one, 2
// split in two (either way), 3 three in perspective.
uint16_t ViewModeWordGet();

// ---------------------------------------------------------------- files, text and the sheet

struct PathObj;
struct FileHandleRec;
struct CellSpan;

// PendingPathSet (178): the text parsed as a file name like any other,
// completed with the working directory and the save extension, and kept as
// the host's pending path; 0 or the parse's message (the pending path is
// left as it was).
uint16_t PendingPathSet(const char* text);
const PathObj* AddinPendingPath();
// AddinFileOpenRead (535), AddinFileOpenCreate (536): the file named by the
// caller's path object opened for reading, or opened or created for
// writing (read and write, deny all); the path's text is parsed again as a
// file name, so that its offsets steer nothing. 0 or the file-error class.
uint16_t AddinFileOpenRead(const PathObj* path, FileHandleRec* out);
uint16_t AddinFileOpenCreate(const PathObj* path, FileHandleRec* out);
// FileLastOpenedId (467): the id last given to an open-file record.
int16_t FileLastOpenedId();
// FileTargetSet (533): the file that the seal, reservation and
// revision-count services work on; the id, or -1 and nothing changed when
// no open file has it.
int16_t FileTargetSet(int16_t file);

// The value formatter (449): five 32-bit format arguments, each two words
// (low word first): the label's and the cell's widths; the currency index
// and the format word; the characters of a label already shown to the left
// and the flag that trims a percentage's fraction zeros; the text shown for
// a zero (may be null); the flag that zeros show that text and a spare
// word. The top value is popped and its text (at most 511 bytes and a
// terminator) copied to the caller's text; its length and the blank space
// in front of it go to the out words. With `measured` 1 the widths count
// characters, a double-byte character as one, else bytes. Widths outside
// 0-512, or no text, pop the value and answer 0 with nothing written.
// Answers FormatValueText's result word.
uint16_t ValueFormatToText(uint32_t widths, uint32_t currencyFormat, uint32_t shownTrim, const char* zeroText,
                           uint32_t zeroFlag, char* out, uint16_t measured, int16_t* outLength, int16_t* outOffset);
// ValueFormatToTextEx (412): the same with the format word alone in the
// second argument and the default currency.
uint16_t ValueFormatToTextEx(uint32_t widths, uint16_t format, uint32_t shownTrim, const char* zeroText,
                             uint32_t zeroFlag, char* out, uint16_t measured, int16_t* outLength, int16_t* outOffset);
inline uint32_t FormatWords(uint16_t low, uint16_t high) { return uint32_t(low) | uint32_t(high) << 16; }

// AddinSheetCellsWalk (454): count columns of the row of the first cell,
// from its column, laid out with the view's widths; the routine gets each
// cell's span (its cell, columns, text position and width) with the
// context. The last routine's answer; 0 without a routine, for a count of 0
// or one that runs past the last column.
using AddinCellSpanFn = uint16_t (*)(const CellSpan* span, void* context);
uint16_t AddinSheetCellsWalk(void* context, AddinCellSpanFn routine, uint16_t count, CellAddr first);

// SheetZeroTextGetNear: the sheet's zero-display text through the caller's
// out pointer; 1, or 0 (and null) when the sheet has none or is no sheet.
uint16_t SheetZeroTextGetNear(int16_t sheet, const char** out);

struct RangeDesc;
// AddinDataBlockDetect (737): the chart layer's data block around the cell
// pointer. Flag 0: the detection alone, answering the whole block's
// descriptor; any other flag: the block's data part copied into the
// caller's range, which is answered. Null when there is no block.
RangeDesc* AddinDataBlockDetect(RangeDesc* range, uint16_t flag);

// ---------------------------------------------------------------- macro runs

// An add-in's routine for the text of its run: step 1 moves on; the text
// of the current line, null when there is none left.
using AddinRunRoutine = const char* (*)(uint16_t step, void* context);

struct AddinRunRecord;
// The request the interface library gets for a run: its first four entries
// are a macro input source (the record's caller entry, its completion entry,
// no location, the finish routine); a run from a cell or a range reads the
// completion entry, the finish routine and its start.
struct AddinRunRequest {
  const char* (*caller)(uint16_t step);
  uint16_t (*completion)(uint16_t code);
  void (*location)(const char** out);
  uint16_t (*finish)(uint16_t flag);
  const void* range;          // a run from a range: its value
  CellAddr address;           // a run from a cell: the cell
  AddinRunRecord* record;
};

// The macro runs (455, 877, 742): a run record taken for the add-in's
// routine and context, and the driver's run entry called with the request;
// the driver's answer (9222 without the interface library).
int AddinRunMacroBuffer(AddinRunRoutine routine, void* context);
int AddinRunMacroCell(AddinRunRoutine routine, void* context, CellAddr cell);
int AddinRunMacroRange(AddinRunRoutine routine, void* context, const void* range);
// AddinRunRecordTake: the first free record, else the oldest in use taken
// back; at the head of the records in use.
AddinRunRecord* AddinRunRecordTake();
// AddinRunRecordRelease: record i drained of its text (its caller entry
// asked to move on until it has none) and freed.
void AddinRunRecordRelease(int i);
// AddinRunDone: the driver told of the run's end with the macro's result;
// its answer of 0 ends the add-in's run.
void AddinRunDone();
// AddinRunFinished: the run's continuation; flag set answers 0. Else the
// driver is told when nothing is pending yet, and the pending code is
// taken, shown and answered.
uint16_t AddinRunFinished(uint16_t flag);
// MacroRunResultTake: the macro engine's pending result of the last run,
// taken and cleared.
uint16_t MacroRunResultTake();
// The records as tests see them: record i, and whether it is in use.
AddinRunRecord* AddinRunRecordAt(int i);
bool AddinRunRecordInUse(const AddinRunRecord* record);

// AddinHostServicesRegister: the services above, and the rest of the small
// services of the host for add-ins, into the host-service table.
void AddinHostServicesRegister();
