// The argument and reference layer: turns any reference record (a range
// operand, a range name, a name of another file, a temporary range or a
// plain RangeDesc) into a RangeDesc, answers questions about it, keeps use
// counts, walks ranges cell by cell with a RangeCursor and hands their
// values to the list walkers of the statistical @functions.
#pragma once

#include <cstdint>

#include "celltypes.h"
#include "rangedesc.h"
#include "refrecord.h"

constexpr uint16_t kMsgNotRange = 9305;
constexpr uint16_t kMsgRefused = 9313;
constexpr uint16_t kMsgRangeOpen = 9330;
constexpr uint16_t kMsgValueName = 9484;
constexpr uint16_t kArgLoadNames = 1;
constexpr uint16_t kArgNoOtherFiles = 2;
constexpr uint16_t kEventRangeErase = 89;

#pragma pack(push, 1)
struct RangeCursor {
  uint16_t done;
  uint16_t skipEmpty;
  uint16_t push;
  void* linkedFile;   // null: the current file
  CellAddr current;
  CellAddr next;
  CellAddr start;
  CellAddr end;
};
#pragma pack(pop)

extern const void* g_lastExaminedRef;
extern uint16_t g_rangeCursorError;

// Conversions.
int ArgToRange(const void* record, RangeDesc* out, int flags);
int ArgRangeDescFlags(const void* record, RangeDesc* out, uint16_t flags);   // 814
void ArgRangeDesc(void* out10, const void* record);                            // 806
void ArgRangeCorners(const void* record, CellAddr* start, CellAddr* end);
CellAddr ArgRangeStart(const void* record);                                    // 723
CellAddr ArgRangeEnd(const void* record);                                      // 724
int ArgRowCount(const void* record);                                           // 712
int ArgColumnCount(const void* record);                                        // 713
int ArgSheetCount(const void* record);                                         // 714
int ArgIsSingleCell(const void* record);
int ArgRangeFlag40(const void* record);
void RangeDescNormalize(RangeDesc* d);
uint8_t RangeCornersOrder(RangeDesc* d);
uint8_t RangeFlagsSwap(uint8_t mask, uint8_t flags);
void RangeDescOrderedMark(RangeDesc* d);
uint8_t AddrPairOrder(CellAddr* start, CellAddr* end);
CellAddr CellAddrWithFlags(uint8_t flags, CellAddr a);
int AddrInRange(CellAddr a, CellAddr start, CellAddr end);
int RangeOverlaps(const RangeDesc* range, const RangeDesc* box);

// Record questions.
uint8_t ValueTag(const void* record);                 // 726
const void* RefDeref(const void* record);             // 822
CellAddr RefInnerRange(const void* record);           // 802
int16_t RefFileId(const void* record);
int RefIsExternal(const void* record);                // 807
int RefIsUsable(const void* record);                  // 808
int ArgIsNotPlainRange(const void* record);           // 716
int LastRefIsNameKind();                              // 137
const char* RefNameText(const void* record);          // 725

// Use counts.
void RefRetain(void* record, int flag);               // 804
void RefUseDrop(void* record, int flags);

// Cell values inside a range.
int RangeFirstCellPush(const void* record, int single);
int ArgRangeIndexPush(const void* record, int column, int row, int sheet);   // 727
int RangeIndexPush(const void* record, const RangeDesc* d, int column, int row, int sheet, int external);
int RangeErase(const void* record);                   // 715
int RangeEraseBox(CellAddr start, CellAddr end);
using RangeCellFn = int (*)(CellAddr a, CellSlot s, void* ctx);
int RangeWalkStoredCells(CellAddr start, CellAddr end, uint16_t walkFlags, RangeCellFn fn, void* ctx);   // 1176
int RangeForEachCell(const void* record, uint32_t flags, RangeCellFn fn, void* ctx);                    // 581
int ArgCountNonEmpty(const void* record);

// Cursors.
int RangeCursorOpen(const void* record, int skip, int push, RangeCursor* c);
int RangeCursorOpenAddrs(CellAddr start, CellAddr end, RangeCursor* c);
int ColumnCursorOpen(const void* record, int columnOffset, RangeCursor* c);
// ColumnCursorOpenName: the same for a name of a file that is not open
// (kinds 7 and 8), whose cells come through its linked-file record.
int ColumnCursorOpenName(const void* record, int columnOffset, RangeCursor* c);
int RangeCursorNext(RangeCursor* c);
CellAddr RangeCursorNextAddr(RangeCursor* c);
int RangeCursorNextInColumn(RangeCursor* c);
int RangeCursorNextInRow(RangeCursor* c);
int RangeCursorNextRow(RangeCursor* c);
int RangeCursorNextColumn(RangeCursor* c);
int RangeCursorNextSheet(RangeCursor* c);
void RangeCursorRewindRow(RangeCursor* c);
void RangeCursorRewindColumn(RangeCursor* c);
int RangeCursorStoreRow(RangeCursor* c);
int RangeCursorClearRow(RangeCursor* c);

// List walkers: the argument is the top entry; the callback consumes the
// top value. Each answers the number of values handed on.
using ListValueFn = void (*)();
int ListWalkFull(ListValueFn fn);
int ListWalkNumeric(ListValueFn fn);
int ListWalkAll(ListValueFn fn);
// ListWalkAllGaps: ListWalkAll for walkers that can take a run of empty
// cells at once. A range of this file is walked over its stored cells only,
// and each run of empty cells before, between and after them reaches `gap`
// as one count, so a walk over a vast, mostly empty range costs what its
// stored cells cost. The answer counts every cell, empty ones included.
using ListGapFn = void (*)(uint32_t emptyCells);
int ListWalkAllGaps(ListValueFn fn, ListGapFn gap);
