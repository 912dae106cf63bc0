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
#include "chartnamed.h"
#include "chartsvc.h"   // kUndoKindChartSettings

// Sub-kinds: the first byte of an entry. Any other first byte starts an
// operation list.
constexpr uint8_t kChartJrnList = 7;           // named chart: name, index, file, operations
constexpr uint8_t kChartJrnDefaultList = 9;    // default chart: file, operations
constexpr uint8_t kChartJrnWatchAdded = 10;
constexpr uint8_t kChartJrnWatchRemoved = 11;
constexpr uint8_t kChartJrnBytes = 12;
constexpr uint8_t kChartJrnRename = 13;
constexpr uint8_t kChartJrnAlloc = 14;
constexpr uint8_t kChartJrnField = 15;
constexpr uint8_t kChartJrnRemoved = 253;      // named chart removed: name, file, the record
constexpr uint8_t kChartJrnDetached = 254;
constexpr uint8_t kChartJrnCreated = 255;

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

// An entry holds at most this many bytes; a longer save is split.
constexpr uint16_t kChartJournalEntryMax = 1038;
constexpr int kChartNameField = 16;
constexpr uint16_t kMsgNoSuchChart = 9318;
constexpr int kChartRenameField = 17;

#pragma pack(push, 1)
// The head of a sub-kind 12 entry; the old bytes follow.
struct ChartJrnBytesHead {
  uint8_t kind;
  uint8_t zero;
  uint16_t length;
  void* address;
};
struct ChartJrnAllocEntry {
  uint8_t kind;
  uint8_t unused;
  uint16_t size;
  void* block;
};
// The head of a sub-kind 15 entry; the old bytes follow.
struct ChartJrnFieldHead {
  uint8_t kind;
  char name[kChartNameField];
  uint8_t unused;
  uint16_t position;
};
struct ChartJrnWatchEntry {
  uint8_t kind;
  uint8_t slot;
};
struct ChartJrnDetachedEntry {
  uint8_t kind;
  int16_t file;
  ChartSettings* record;
};
// The head of a sub-kind 253 entry; the whole record as it was before it
// was cleared follows.
struct ChartJrnRemovedHead {
  uint8_t kind;
  char name[kChartNameField];
  int16_t file;
  const ChartSettings* record;   // where it lived
};
struct ChartJrnCreatedEntry {
  uint8_t kind;
  char name[kChartNameField];
  int16_t file;
};
// The heads of sub-kinds 7 and 9; the operations follow.
struct ChartJrnListHead {
  uint8_t kind;
  char name[kChartNameField];
  uint8_t index;
  int16_t file;
};
struct ChartJrnDefaultListHead {
  uint8_t kind;
  int16_t file;
};
struct ChartJrnRenameEntry {
  uint8_t kind;
  char former[kChartRenameField];
  char now[kChartRenameField];
};
#pragma pack(pop)
static_assert(sizeof(ChartJrnBytesHead) == 4 + sizeof(void*));
static_assert(sizeof(ChartJrnAllocEntry) == 4 + sizeof(void*));
static_assert(sizeof(ChartJrnFieldHead) == 20);
static_assert(sizeof(ChartJrnWatchEntry) == 2);
static_assert(sizeof(ChartJrnDetachedEntry) == 3 + sizeof(void*));
static_assert(sizeof(ChartJrnCreatedEntry) == 19);
static_assert(sizeof(ChartJrnListHead) == 20);
static_assert(sizeof(ChartJrnDefaultListHead) == 3);
static_assert(sizeof(ChartJrnRenameEntry) == 35);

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

// The chart state's mode word: 1 while a file is read, 2 while the journal
// replays.
constexpr uint16_t kChartModeReading = 1;
constexpr uint16_t kChartModeReplay = 2;
uint16_t& ChartStateMode();
// ChartSealCheck: the file-seal test of the named-chart operations; off
// while the journal replays.
uint16_t& ChartSealCheck();
// GraphRecordEnsure: unless the journal replays, the file being read or the
// current file is marked changed.
void GraphRecordEnsure();

// The setting operation and its forms.
int ChartSettingSet();                                 // byte n := v of the registers
int ChartSettingSetTo(int n, uint8_t v);
int ChartFlagChange(int axis, uint8_t mask, int on);
// ChartTextGroupApply(base, c): byte base + g := v, then every font slot of
// text group g changed by the base's routine (0 face and style, 22 size, 68
// colour); 9218 when the font table is full.
constexpr int kChartGroupFace = 0;
constexpr int kChartGroupSize = 22;
constexpr int kChartGroupColour = 68;
int ChartTextGroupApplyBase(int base);
// ChartTextGroupSlots: the font slots of text group g and their number.
int ChartTextGroupSlots(int group, const uint8_t** slots);

// The journal's writers. Each answers 0 (undo off counts as success) or the
// journal's error.
int ChartJournalSaveBytes(void* address, uint16_t length);
int ChartJournalAlloc(uint16_t size, void** out);
int ChartJournalSaveField(ChartSettings* c, int position, uint16_t length);
// ChartJournalOps: an operation list as one entry, then the record's
// identity and the current file, so that Undo makes this chart current.
int ChartJournalOps(uint16_t length, const uint8_t* ops);
int ChartJournalOp(uint8_t op, uint8_t n, const void* data, uint16_t dataBytes);
// ChartJournalKeepText: a text the journal holds for Undo to put back into
// a record (its replay puts back no other).
void ChartJournalKeepText(const char* text);
// ChartJournalNamedRemoved: sub-kind 253 after a named chart left the
// dictionary, with its record as it was before it was cleared: its undo
// makes the chart again by name in the file with those settings, the
// blocks and texts the clear handed to the journal, and its identity; the
// whole-record save of the clear is then already put back.
int ChartJournalNamedRemoved(const ChartSettings* before, const ChartSettings* record, const char* name, int16_t file);
// ChartJournalDetached: sub-kind 254 for a file's default record taken off
// the file (its undo stores it back).
int ChartJournalDetached(int16_t file, ChartSettings* record);

// ChartJournalReplay: the replay of undo kind 2 (registered at start-up).
int ChartJournalReplay(void* data, uint16_t size);
// ChartOpListApply: an operation list on the current chart; 0 or the first
// error.
int ChartOpListApply(const uint8_t* ops, uint16_t length);
// ChartUndoPrepare: before Undo replays, the chart that was current when
// the undone command started is made current again.
void ChartUndoPrepare();

// The named charts the replay finds, makes and deletes: chartnamed.h.
