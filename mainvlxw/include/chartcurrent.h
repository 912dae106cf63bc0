// The current chart: which chart record the chart operations work on, the
// file whose named charts they look up, how the program learns that the
// current chart changed, the range watches that redraw a chart when a cell
// of one of its graph ranges changes, and the full-screen chart view.
//
// Every record keeps one watch per watched range slot; a watch calls
// ChartRangeChanged, which redraws the file's default chart in the chart
// window or refreshes the drawn objects that show a named chart.
#pragma once

#include <cstdint>

#include "chartengine.h"
#include "chartrec.h"
#include "chartset.h"

// Host-service numbers of these operations.
constexpr uint16_t kHsChartWorkIdReset = 318;
constexpr uint16_t kHsChartViewShow = 319;
constexpr uint16_t kHsChartViewEnd = 321;
constexpr uint16_t kHsChartEngineDataSet = 1047;

// Events.
constexpr uint16_t kEventChartView = 48;

// The range-watch list's key of a chart slot is the slot plus this.
constexpr int kChartWatchKeyBase = 91;
// Slots 54-56 (cleared with the graph ranges) and 59 (the range a named
// chart was made from) are never watched.
constexpr int kChartSlotDataGroup = 54;
constexpr int kChartSlotLabelGroup = 55;
constexpr int kChartSlotLegendRange = 56;

// Message slot of the chart messages on the message line.
constexpr int kChartMessageSlot = 2;

// ChartRedrawDeferred while a worksheet file is read.
constexpr uint16_t kChartRedrawReading = 255;

// ChartWorkFile: the file whose named-chart dictionary names are looked up
// and created in.
extern int16_t ChartWorkFile;
// ChartNotifyOn: 1 unless a journal replay works on a chart other than the
// current one; while 0, setting changes do not notify.
extern uint16_t ChartNotifyOn;
// ChartRedrawDeferred: while not 0 a change does not mark the chart window
// for redrawing (the chart records' refresh guard).
uint16_t& ChartRedrawDeferred();

int16_t ChartWorkIdReset();            // host service 318
int16_t ChartWorkIdSet(int16_t file);
int16_t ChartWorkIdGet();

// ChartChangedNotify: event 584, the chart objects that show the current
// chart refreshed, the chart view redrawn (task 6) or, without a usable data
// range, cleared (task 7). The same operation as GraphRefreshRequest.
void ChartChangedNotify();
// ChartDataRangesUsable: 1 when the data range of one of the 23 series of
// the current chart is a plain cell range or a name of a range.
int ChartDataRangesUsable();
// The bracket around reading a worksheet file: no redraw is marked while
// the file is read; afterwards the redraw stays deferred only after a good
// read with an automatic recalculation pending; a refresh follows.
void ChartRedrawDeferBegin();
void ChartRedrawDeferEnd(int loadResult);

// Range watches of a record's slots (0-180). Add and remove journal the
// change (sub-kinds 10 and 11).
int ChartRangeWatchHas(int slot, const ChartSettings* c);
int ChartRangeWatchAdd(int slot, ChartSettings* c);      // 0 or 9218
int ChartRangeWatchRemove(int slot, ChartSettings* c);   // 0 or the journal's error
// ChartRangeChanged: the watches' notification.
void ChartRangeChanged(ChartSettings* c);
// ChartSlotClear: the watch of slot n of the current record removed, then
// its hidden name; the first error.
int ChartSlotClear(int slot);
int ChartWatchesAddAll(ChartSettings* c);
int ChartWatchesRemoveAll(ChartSettings* c);
// ChartWatchesRefresh: with mode not 0 every slot with a range gets its
// watch and every other loses it; then, with mode 0 or when the number of
// watches changed, ChartRangeChanged.
int ChartWatchesRefresh(int mode, ChartSettings* c);
int ChartWatchesRefreshAll(int mode);
// ChartForEachInFile / ChartForEachInAllFiles: the routine on the file's
// default chart, then on each of its named charts, with the file as the
// work file meanwhile; stops at the first non-zero answer and returns it.
using ChartRecordRoutine = int (*)(ChartSettings* c);
int ChartForEachInFile(int16_t file, ChartRecordRoutine routine);
int ChartForEachInAllFiles(ChartRecordRoutine routine);
int ChartWatchesRemoveEverywhere();

// The full-screen chart view and its drawing.
int ChartViewShow();                  // host service 319, event 48
int ChartViewEnd();                   // host service 321
void ChartViewStart(int reason);
int ChartViewIdle();
int ChartViewRefresh(int value);
void ChartViewClose();
int ChartEngineDataSet(int result, uint8_t* picture);   // host service 1047
// ChartViewRequestLive: the chart view's request while the view draws,
// null before ChartViewStart and after ChartViewEnd.
ChartDrawRequest* ChartViewRequestLive();
// ChartViewSwitches: bit 0 the view is shown, bit 1 a drawing was handed to
// the engine.
uint16_t ChartViewSwitches();

// ChartCurrentRegister: the host services of the current chart, the chart
// journal and the setting operations; run at start-up.
void ChartCurrentRegister();
// ChartCurrentForget: the chart state as before the first start.
void ChartCurrentForget();

// Neighbours called by name.
// ChartViewWindowCall: the window layer shows (1) or ends (0) the
// full-screen chart view for code 2.
int ChartViewWindowCall(int code, int show);
// ChartViewModeEnter / ChartViewModeLeave: the command engine's chart view
// mode.
int ChartViewModeEnter();
void ChartViewModeLeave();
// ActiveChartObjectTest: 1 while a chart object is being edited in place.
int ActiveChartObjectTest();
// ChartSourceRefresh: the chart objects whose source is the named chart.
int ChartSourceRefresh(const ChartSettings* c);
