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

#include "chartrec.h"
#include "chartset.h"

// ChartNotifyOn: 1 unless a journal replay works on a chart other than the
// current one; while 0, setting changes do not notify.
extern uint16_t ChartNotifyOn;

// ChartChangedNotify: event 584, the chart objects that show the current
// chart refreshed, the chart view redrawn (task 6) or, without a usable data
// range, cleared (task 7). The same operation as GraphRefreshRequest.
void ChartChangedNotify();

// Range watches of a record's slots (0-180). Add and remove journal the
// change (sub-kinds 10 and 11).
int ChartRangeWatchAdd(int slot, ChartSettings* c);      // 0 or 9218
int ChartRangeWatchRemove(int slot, ChartSettings* c);   // 0 or the journal's error
// ChartSlotClear: the watch of slot n of the current record removed, then
// its hidden name; the first error.
int ChartSlotClear(int slot);
