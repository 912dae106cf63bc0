// The core services around the chart settings records (chartrec.h) that the
// file layer, the views, the undo journal and the chart code share: a
// file's default chart record, the current chart and print settings of the
// current file, the chart window's two scheduler tasks (6 refresh, 7 output
// flush), the draw-command stream that feeds the display driver, and the
// chart start-up of stage 100.
#pragma once

#include <cstddef>
#include <cstdint>

#include "chartengine.h"
#include "chartrec.h"
#include "events.h"   // kEventChartRefresh

struct PrintSettings;

// The record's own bytes outside the settings image, in the order the
// image continues: the chart index (byte 331) and the identity that follows
// it (owner file, watch count, watch list) survive a reset.
constexpr int kChartRecordIndexByte = 331;

// The chart window record through which the chart tasks work is the chart
// view's drawing request of the chart engine: its flags (bit 0 redraw
// wanted), the chart record it shows, the picture and the 32-bit word after
// it, the completion flags (bit 7 output busy) and the output area.
using ChartWindowRecord = ChartDrawRequest;
constexpr uint8_t kChartWindowRedraw = kChartRequestPending;
constexpr uint8_t kChartOutputBusy = kChartCompletionPlayed;

// The chart defaults read from section "chart" of the settings file.
struct ChartDefaults {
  uint8_t type;      // 0-21
  uint8_t subtype;   // 0-5
  uint8_t grid[6];   // X major, X minor, Y major, Y minor, 2Y major, 2Y minor
};

// Undo kinds whose replays the start-up registers.
constexpr int16_t kUndoKindChartSettings = 2;
constexpr int kChartTypeNames = 22;
constexpr int kMsgChartTypeFirst = 7319;   // 7319-7340
constexpr int kMsgChartStartText = 3352;   // with chart option byte 1
constexpr int kMsgChartStartTextOff = 3340;

// GraphRecordCreate: the file's default chart record, made current and
// attached to the file, which becomes the current file; 0, 9218 (no block:
// nothing changes) or the attach's error.
int GraphRecordCreate(int16_t file);
// GraphRecordReset: every byte at its default, except the chart index, the
// chart id (bytes 283-284) and the identity after the index. The blocks the
// cleared pointers held are not freed: callers hand them to the journal
// first.
void GraphRecordReset(ChartSettings* c);
// GraphSetCurrentFile: the file's chart and print settings become current;
// answers the file's print settings record (null when it has none).
PrintSettings* GraphSetCurrentFile(int16_t file);
// GraphRefreshRequest: raises event 584, refreshes the drawn objects and
// the open chart window.
void GraphRefreshRequest();
// ChartFontsMark: marks the record's fonts used; 0, so that a walk goes on.
int ChartFontsMark(const ChartSettings* c);
// FileChartFontsMark: the same for the file's default record and, when that
// answers 0, every named chart of the file.
int FileChartFontsMark(int16_t file);
// ChartContextSave: the current chart's name (a named chart) or record, for
// the journal of a command.
void ChartContextSave();
const char* ChartContextName();
ChartSettings* ChartContextRecord();
// ChartWindowMark: unless the refresh guard is set, the open chart window
// is marked for a redraw and task 6 requested.
void ChartWindowMark();
uint16_t& ChartRefreshGuard();
// ChartOutputRequest: not 0 when a chart view object exists (nothing done);
// else the pending output is dropped and task 7 requested (0).
int ChartOutputRequest();
// ChartOutputDiscard: drops the chart window's pending output; 0.
int ChartOutputDiscard();
// FilesGraphObjectsNotify: the drawn objects of every open file refreshed.
void FilesGraphObjectsNotify();
int FileChartObjectsRefresh(int16_t sheet);
// SheetObjectsPrint: the drawn objects of the working sheet over the block
// of cells printed: the print layer's hooks begin, take the block's corners
// and end around them; the object layer is set to the block and the objects
// are drawn over the area with the redraw flags (ObjectsRedrawPass).
struct RECT;
void SheetObjectsPrint(const RECT* area, int firstRow, int firstColumn, int lastRow, int lastColumn, uint16_t flags);
// DrawCmdEmit: a 10-byte command record at the draw stream's position
// (opcode, flags with bit 3, four words); the position moves past it.
void DrawCmdEmit(uint8_t opcode, int16_t a, int16_t b, int16_t c, int16_t d, uint8_t flags);
// DrawStreamSet: the draw stream's write position (the chart engine's
// output buffer); DrawStreamPosition reads it.
void DrawStreamSet(uint8_t* at);
uint8_t* DrawStreamPosition();
// DrawStreamClose: the closing command stream to the display driver.
void DrawStreamClose();
// ChartOptionsAddress: byte 0 the automatic-graph switch, byte 1 a switch
// of the file layer and the chart code.
uint8_t* ChartOptionsAddress();
const ChartDefaults& ChartDefaultsCurrent();
// The 7-byte start-up text chosen by ChartStartup.
const char* ChartStartText();
// ChartWindowRecordCurrent: the record the chart tasks work through (the
// static start-up record until a chart window is open), null when none.
ChartWindowRecord* ChartWindowRecordCurrent();
// ChartWindowRecordSet: the chart window's request becomes the tasks'
// record; null gives them the start-up record back.
void ChartWindowRecordSet(ChartWindowRecord* record);
// ChartStartup: stage 100: the replay of undo kind 2, the start-up text,
// the chart defaults and the chart window's start-up state; 0 or 9218.
int ChartStartup();
// ChartRecordsForget: the chart services as before the first start (no
// current chart record, settings file or chart window record); run by the
// shutdown before the pools the records live in are freed.
void ChartRecordsForget();
void ChartDefaultsRead();
int ChartWindowInit();
// The scheduler's tasks 6 and 7.
uint16_t ChartRefreshTask();
uint16_t ChartOutputFlushTask();
