// Chart setting changes and the chart journal (undo kind 2).
//
// Every change to a chart record records the old state first and keeps the
// bytes that depend on it consistent: ChartSettingSet changes one setting
// byte with its side effects, the text-group setters change the fonts of a
// group of chart texts, and operation lists record several changes at once.
// Undo replays the entries with the same operations, so each replayed
// change is consistent in itself.
#pragma once

#include <cstddef>
#include <cstdint>

#include "chartrec.h"
#include "chartsvc.h"   // kUndoKindChartSettings

// Operations of an operation list: operation byte, parameter n, data.
constexpr uint8_t kChartOpByte = 0;       // 8-bit old value of setting n
constexpr uint8_t kChartOpWord = 1;       // 16-bit old word n
constexpr uint8_t kChartOpReal = 2;       // 10-byte old real n
constexpr uint8_t kChartOpSlot = 3;       // range slot n changed
constexpr uint8_t kChartOpFormat = 4;     // 32-bit old axis label format word n
constexpr uint8_t kChartOpText = 5;       // old pointer of text n
constexpr uint8_t kChartOpAllRanges = 8;  // every range slot changed
constexpr uint8_t kChartOpWatchRemove = 10;
constexpr uint8_t kChartOpWatchAdd = 11;

// The pending registers that command steps fill before an operation.
struct ChartPending {
  uint16_t slot;       // ChartPendingSlot: setting, slot or text number n
  uint16_t byte;       // ChartPendingByte: the value v
  uint16_t selector;   // ChartPendingSelector: axis, series or text group g
  uint16_t word;       // ChartPendingWord
  uint8_t real[10];    // ChartPendingReal
  uint16_t item;       // ChartCommandItem
};
ChartPending& ChartPendingRegisters();

// The setting operation and its forms.
int ChartSettingSetTo(int n, uint8_t v);

// The journal's writers. Each answers 0 (undo off counts as success) or the
// journal's error.
int ChartJournalSaveField(ChartSettings* c, int position, uint16_t length);
// ChartJournalOps: an operation list as one entry, then the record's
// identity and the current file, so that Undo makes this chart current.
int ChartJournalOps(uint16_t length, const uint8_t* ops);
